// The data export TForm26: the files read back byte for byte (values that need escaping, NULL);
// every table of the demonstration farm, awkward values added, the same bytes as the server's own
// SELECT * INTO OUTFILE, read at once or a few rows at a time; an account without the FILE right
// exports; a second export replacing the first; a place that is no full path refused before
// anything is written; a place that cannot be written reported, and a failure half-way through a
// file, both keeping the last good export; the default place; nothing ticked.

#include "app/application.h"
#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "maintenance/export.h"
#include "maintenance/exportwindow.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The user's data folder of this run: the export's default place lies in it, never in the real
// user's.
QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

QString exportDir()
{
    return home().path() + u"/zelvana/export"_s;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void clearExports()
{
    QDir d(exportDir());
    for (const QString &f : d.entryList(QDir::Files))
        d.remove(f);
}

// Runs OK of a fresh export window with the place `place` (the default when empty).
void exportTo(UiDriver &driver, const QString &place = QString())
{
    TForm26 w;
    QVERIFY(wt::showActive(w));
    if (!place.isEmpty())
        w.Edit1->setText(place);
    driver.clear();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
}

// The register of the demonstration farm, and rows whose values the file format has to escape or
// the server prints in its own way: a quote, an apostrophe, the enclosing colon, the separating
// comma, the closing asterisk, a backslash (before an N, as a NULL is written), NUL, a line break,
// Hungarian letters, letters CP1250 lacks (stored by another client), trailing blanks; the empty
// text beside NULL; doubles at the ends of their range, with 17 digits, negative zero; old and far
// dates; keys with gaps and beyond 32 bits.
void loadAwkwardFarm(TestDb &db)
{
    db.exec(u"INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam, BSzla) VALUES "
            "('Aranykalász Mezőgazdasági Kft.', '6100', 'Kiskunfélegyháza', 'Szegedi út 41.', "
            "'12345678-2-03', '10405114-49512870-00000000')"_s);
    db.load(u"db/demo.sql"_s);
    db.load(u"db/demo-3.sql"_s);
    const QString odd = uR"sql('"K\\N'':,*\0\nŐű ŵ😀 ')sql"_s;
    db.exec(uR"sql(INSERT INTO varos (IDv, vKod, vHelyseg) VALUES (900001, '901', %1),
        (900002, '902', NULL), (900003, '903', ''), (900004, '904', '\\'), (900005, '905', '\\\\\\'))sql"_s
                .arg(odd));
    db.exec(uR"sql(INSERT INTO fekves (IDf, fKod, fFekves) VALUES (77, '77', %1))sql"_s.arg(odd));
    db.exec(uR"sql(INSERT INTO tulaj (IDn, nKod, nNev, nSzido, nSzja, nUtca) VALUES
        (900001, '901', %1, '1000-01-01', 0.1e0 + 0.2e0, 'a:b'),
        (4294967299, '902', 'Ős Ödön', '9999-12-31', -1.2345678901234567e-300, NULL))sql"_s.arg(odd));
    db.exec(uR"sql(INSERT INTO tabla (IDt, tKod, tHrsz, tAK, tHA, tMuvAK, tMuvHA) VALUES
        (900001, '901', %1, 1e300, 5e-324, -0e0, 1e22),
        (900002, '902', '0123/4', 123456789.123456789e0, 2e0 / 3e0 * 1e-7, 1e16, 0.0001))sql"_s.arg(odd));
    db.exec(uR"sql(INSERT INTO haszn (IDh, hKod, hSzam, hNkod, hTol, hIg, hMegj) VALUES
        (900001, '901', %1, '901', '1900-01-01', '2099-12-31', %1))sql"_s.arg(odd));
    db.exec(uR"sql(INSERT INTO alresz (IDa, aKod, aHkod, aTkod, aAK, aHA, aDatum, aSzoveg) VALUES
        (900001, '901', '901', '901', 2000.5e0, 1e0 / 3e0, '2024-02-29', %1))sql"_s.arg(odd));
    db.exec(
        uR"sql(INSERT INTO muvag (IDm, mKod, mMuvag, mDij) VALUES (900001, '901', %1, 1e-5))sql"_s.arg(odd));
    db.exec(uR"sql(INSERT INTO tforma (IDu, uKod, uTulforma) VALUES (900001, '901', %1))sql"_s.arg(odd));
    db.exec(uR"sql(INSERT INTO kifiz (IDk, kKod, kDatum, kMegnev, kMenny, kMe, kEar, kFt, kNkod, kFeladas)
        VALUES (9000000001, '901', '2025-03-01', %1, -1.7976931348623157e308, ':*', 1e-10, 2000.5,
        '901', %1))sql"_s.arg(odd));
}

// What the server itself writes for the table when the program's account asks it to, with the
// clauses the export's file format is defined by.
QByteArray serversOwnExport(TestDb &db, const QString &table)
{
    // The server's administrator writes it: the program's account has no FILE right.
    const QString file = TestDb::serverDir() + u"/export/server-"_s + table + u".txt"_s;
    QFile::remove(file);
    db.exec(u"SELECT * INTO OUTFILE '%1' FIELDS TERMINATED BY \",\" ENCLOSED BY \":\" ESCAPED BY \"\\\\\" "
            "LINES TERMINATED BY \"*\" FROM %2"_s.arg(file, table));
    const QByteArray bytes = readFile(file);
    QFile::remove(file);
    return bytes;
}

// Where two files part, with a little of each from there on.
QString firstDifference(const QByteArray &mine, const QByteArray &server)
{
    qsizetype i = 0;
    while (i < mine.size() && i < server.size() && mine[i] == server[i])
        ++i;
    return u"at byte %1: the program wrote \"%2\", the server \"%3\""_s.arg(i).arg(
        QString::fromUtf8(mine.mid(i, 40).toPercentEncoding(" :,*")),
        QString::fromUtf8(server.mid(i, 40).toPercentEncoding(" :,*")));
}

} // namespace

class TestMaintenanceExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(home().isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(home().path()));
    }

    void init()
    {
        mv() = ModuleValues{};
        clearExports();
    }

    void windowOffersTheUsersExportFolderAndTenTables()
    {
        TestDb db(true);
        db.data();
        UiDriver driver;
        TForm26 w;
        QVERIFY(wt::showActive(w));
        wt::shot(w, "TForm26");
        QCOMPARE(w.windowTitle(), QString("Adat export"));
        QCOMPARE(w.Edit1->text(), exportDir() + "/");
        QStringList captions;
        for (QCheckBox *c : w.CheckBoxes) {
            QVERIFY(c->isChecked());
            captions << c->text();
        }
        QCOMPARE(captions, (QStringList{"Haszonbérlet", "Alrészlet", "Tulajdonos", "Tábla", "Müvelési ág",
                                        "Helységnév", "Tulajdonforma", "Bérlö", "Fekvés", "Kifizetés"}));
        QVERIFY(!w.Button2->isVisible());
    }

    void everyTickedTableIsWrittenInTheServersFormat()
    {
        TestDb db(true);
        // A colon, a backslash and the row's closing asterisk are escaped, a NULL is \N without
        // colons, a comma inside a value stays as it is (the value is enclosed).
        db.exec(
            QString::fromUtf8("INSERT INTO varos (IDv, vKod, vHelyseg) VALUES (1, '1', 'Bugac'), "
                              "(2, '2', 'a:b\\\\c'), (3, '3', NULL), (4, '4', 'x*y,z'), (5, '5', 'Bősz')"));
        db.exec("INSERT INTO kifiz (IDk, kKod, kDatum, kMegnev, kFt, kNkod) VALUES (7, '1', '2025-03-01', "
                "'előleg', 2000.5, '3')");
        db.data();
        UiDriver driver;
        exportTo(driver);
        QCOMPARE(driver.texts(), QStringList{"Mentés vége. "});
        QCOMPARE(readFile(exportDir() + "/varos.txt"),
                 QByteArray(":1:,:1:,:Bugac:*:2:,:2:,:a\\:b\\\\c:*:3:,:3:,\\N*:4:,:4:,:x\\*y,z:*:5:,:5:,:B") +
                     QString::fromUtf8("ősz").toUtf8() + QByteArray(":*"));
        // (The payment's year, after its date, is NULL: stored without one.)
        QCOMPARE(readFile(exportDir() + "/kifiz.txt"),
                 QByteArray(":7:,:1:,:2025-03-01:,\\N,:") + QString::fromUtf8("előleg").toUtf8() +
                     QByteArray(":,\\N,\\N,\\N,:2000.5:,:3:,::,\\N,\\N,\\N,\\N*"));
        QCOMPARE(readFile(exportDir() + "/haszn.txt"), QByteArray()); // no rows, an empty file
        QStringList files = QDir(exportDir()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, (QStringList{"alresz.txt", "berlo.txt", "fekves.txt", "haszn.txt", "kifiz.txt",
                                     "muvag.txt", "tabla.txt", "tforma.txt", "tulaj.txt", "varos.txt"}));
        // The register's personal data: the user's alone.
        QCOMPARE(QFile::permissions(exportDir() + "/tulaj.txt") & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(exportDir()) & 0x0077, QFileDevice::Permissions());
    }

    // The program writes each file itself, and the bytes are those the server writes with
    // SELECT * INTO OUTFILE: every table of the farm, however many rows are read at a time.
    void everyTableIsWhatTheServerWouldWrite_data()
    {
        QTest::addColumn<int>("rowsPerRead");
        QTest::newRow("all rows in one read") << 20000;
        QTest::newRow("three rows a read") << 3;
        QTest::newRow("one row a read") << 1;
    }
    void everyTableIsWhatTheServerWouldWrite()
    {
        QFETCH(int, rowsPerRead);
        TestDb db(true);
        loadAwkwardFarm(db);
        TData &d = db.data();
        QTemporaryDir place;
        QByteArray all;
        for (const auto &t : maintenance::exportTables()) {
            const QByteArray server = serversOwnExport(db, t.table);
            maintenance::exportTable(d, t, place.path() + u"/"_s, rowsPerRead);
            const QByteArray mine = readFile(place.path() + u"/"_s + t.file);
            QVERIFY2(mine == server, qPrintable(t.file + u": "_s + firstDifference(mine, server)));
            QVERIFY2(!server.isEmpty(), qPrintable(t.file));
            all += server;
        }
        // The awkward values reached the files whole: each escape, the line break as it is, the
        // UTF-8 of letters the connection's code page lacks.
        for (const QByteArray &piece :
             {QByteArray("\\\\N'\\:,\\*\\0\n"), QByteArray(",\\N,"), QByteArray(":903:,::*"),
              QByteArray(":\\\\\\\\\\\\:"), QString(u"ŵ😀 :"_s).toUtf8(),
              QByteArray(":1e300:,:5e-324:,:0:,:1e22:"), QByteArray(":4294967299:"),
              QByteArray(":1000-01-01:")})
            QVERIFY2(all.contains(piece), piece.constData());
    }

    // A clerk's account on an office server has no FILE right: the export works all the same.
    void anAccountWithoutTheFileRightExports()
    {
        TestDb db(true);
        db.exec("INSERT INTO varos (IDv, vKod, vHelyseg) VALUES (1, '1', 'Bugac')");
        const QString user = u"zt_nofile_%1"_s.arg(QCoreApplication::applicationPid());
        db.exec(u"CREATE USER '%1'@'127.0.0.1'"_s.arg(user));
        struct DropUser
        {
            TestDb &db;
            QString user;
            ~DropUser()
            {
                try {
                    db.exec(u"DROP USER IF EXISTS '%1'@'127.0.0.1'"_s.arg(user));
                } catch (const std::exception &) {
                    // The throwaway server goes at the end of the run, and the account with it.
                }
            }
        } dropUser{db, user};
        // The program's account's rights on this register, and none on the whole server.
        int copied = 0;
        for (const QString &grant : db.rows(u"SHOW GRANTS FOR 'zelv2010'@'127.0.0.1'"_s)) {
            if (!grant.contains(u"`"_s + db.name() + u"`."_s))
                continue;
            db.exec(QString(grant).replace(QRegularExpression(u" TO .*$"_s),
                                           u" TO '%1'@'127.0.0.1'"_s.arg(user)));
            ++copied;
        }
        QVERIFY(copied > 0);
        QVERIFY(!db.rows(u"SHOW GRANTS FOR '%1'@'127.0.0.1'"_s.arg(user)).join(u' ').contains(u"FILE"_s));
        ConnectionSettings settings = db.settings();
        settings.user = user;
        TData clerk(settings);
        setData(&clerk);
        struct Restore
        {
            ~Restore() { setData(nullptr); }
        } restore;
        // The server would refuse this account the file of the export.
        QString refusal;
        try {
            clerk.ZQ80->execSql(
                {u"SELECT * INTO OUTFILE '%1/export/nofile.txt' FROM varos"_s.arg(TestDb::serverDir())});
        } catch (const DbError &e) {
            refusal = e.text();
        }
        QVERIFY2(refusal.contains(u"FILE"_s), qPrintable(refusal));

        UiDriver driver;
        exportTo(driver);
        QCOMPARE(driver.texts(), QStringList{"Mentés vége. "});
        QCOMPARE(readFile(exportDir() + "/varos.txt"), QByteArray(":1:,:1:,:Bugac:*"));
        QCOMPARE(QDir(exportDir()).entryList(QDir::Files).size(), 10);
    }

    void secondExportReplacesTheFirstAndUntickedTablesAreLeft()
    {
        TestDb db(true);
        db.exec("INSERT INTO varos (IDv, vKod, vHelyseg) VALUES (1, '1', 'Bugac')");
        db.data();
        UiDriver driver;
        exportTo(driver);
        QCOMPARE(readFile(exportDir() + "/varos.txt"), QByteArray(":1:,:1:,:Bugac:*"));
        const QByteArray muvag = readFile(exportDir() + "/muvag.txt");
        db.exec("UPDATE varos SET vHelyseg = 'Szank'");
        db.exec("DELETE FROM muvag");
        {
            TForm26 w;
            QVERIFY(wt::showActive(w));
            w.CheckBoxes[4]->setChecked(false); // muvag
            QTest::mouseClick(w.Button1, Qt::LeftButton);
        }
        QCOMPARE(readFile(exportDir() + "/varos.txt"), QByteArray(":1:,:1:,:Szank:*"));
        QCOMPARE(readFile(exportDir() + "/muvag.txt"), muvag);
        QCOMPARE(QDir(exportDir()).entryList(QDir::Files).size(), 10); // no temporary file left
        // Nothing ticked: only the closing box.
        TForm26 w;
        QVERIFY(wt::showActive(w));
        for (QCheckBox *c : w.CheckBoxes)
            c->setChecked(false);
        driver.clear();
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(driver.texts(), QStringList{"Mentés vége. "});
        QVERIFY(!w.isVisible());
    }

    // A place that is no full path would land wherever the program was started: refused before
    // anything is written. A place that cannot be written into: said so, and the last good export
    // stays as it was.
    void refusedPlacesKeepTheLastGoodExport_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("message");
        QTest::newRow("drive letter") << "a:\\"
                                      << "teljes elérési útja";
        QTest::newRow("relative") << "mentes"
                                  << "teljes elérési útja";
        QTest::newRow("inside a file") << exportDir() + "/varos.txt/mentes/"
                                       << "varos.txt/mentes/haszn.txt nem írható";
    }
    void refusedPlacesKeepTheLastGoodExport()
    {
        QFETCH(QString, place);
        QFETCH(QString, message);
        TestDb db(true);
        db.exec("INSERT INTO varos (IDv, vKod, vHelyseg) VALUES (1, '1', 'Bugac')");
        db.data();
        UiDriver driver;
        exportTo(driver);
        db.exec("UPDATE varos SET vHelyseg = 'Szank'");
        TForm26 w;
        QVERIFY(wt::showActive(w));
        w.Edit1->setText(place);
        driver.clear();
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(driver.boxes.size(), 1);
        QVERIFY2(driver.lastText().contains(message), qPrintable(driver.lastText()));
        QVERIFY(!driver.lastText().contains("Mentés vége."));
        QVERIFY(w.isVisible());
        QCOMPARE(readFile(exportDir() + "/varos.txt"), QByteArray(":1:,:1:,:Bugac:*"));
        QCOMPARE(QDir(exportDir()).entryList(QDir::Files).size(), 10);
    }

    // The connection breaks after the first rows went into the new file: the new file goes, the
    // last good one stays. The new file was the user's alone from its first bytes on.
    void aFailureHalfWayThroughAFileKeepsTheLastGoodOne()
    {
        TestDb db(true);
        db.exec("INSERT INTO varos (IDv, vKod, vHelyseg) VALUES (1, '1', 'Bugac'), (2, '2', 'Szank'), "
                "(3, '3', 'Gátér')");
        TData &d = db.data();
        const QString place = exportDir() + u"/"_s;
        const maintenance::ExportTable &varos = maintenance::exportTables().at(5);
        QCOMPARE(varos.file, u"varos.txt"_s);
        maintenance::exportTable(d, varos, place);
        const QByteArray good = readFile(place + varos.file);
        db.exec("UPDATE varos SET vHelyseg = 'Bugacpuszta' WHERE IDv = 1");
        int reads = 0;
        QStringList partial;
        d.ZCon1->beforeStatement = [&](const QByteArray &statement) {
            if (!statement.contains("ORDER BY") || ++reads < 2)
                return;
            for (const QFileInfo &f : QDir(exportDir()).entryInfoList(QDir::Files))
                if (f.fileName() != varos.file)
                    partial << u"%1 %2 %3"_s.arg(f.fileName().section(u'.', 0, 1), readFile(f.filePath()))
                                   .arg(int(f.permissions() & 0x0077));
            throw DbError(u"SQL Error: Lost connection to server during query"_s);
        };
        struct Unhook
        {
            Connection *c;
            ~Unhook() { c->beforeStatement = nullptr; }
        } unhook{d.ZCon1};
        QVERIFY_THROWS_EXCEPTION(DbError, maintenance::exportTable(d, varos, place, 2));
        QCOMPARE(partial, QStringList{u"varos.txt :1:,:1:,:Bugacpuszta:*:2:,:2:,:Szank:* 0"_s});
        QCOMPARE(readFile(place + varos.file), good);
        QCOMPARE(QDir(exportDir()).entryList(QDir::Files), QStringList{varos.file});
        QVERIFY(!d.ZCon1->inTransaction());
    }

    // A place typed without its final "/" is a folder all the same.
    void folderWithoutTheFinalSlash()
    {
        TestDb db(true);
        db.exec("INSERT INTO varos (IDv, vKod, vHelyseg) VALUES (1, '1', 'Bugac')");
        db.data();
        UiDriver driver;
        exportTo(driver, exportDir());
        QCOMPARE(driver.texts(), QStringList{"Mentés vége. "});
        QCOMPARE(readFile(exportDir() + "/varos.txt"), QByteArray(":1:,:1:,:Bugac:*"));
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestMaintenanceExport t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_maintenance_export.moc"
