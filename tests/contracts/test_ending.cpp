// Daily work: a list to a spreadsheet read back by a real reader (types, formats, order, accents,
// leading zeros, bold frozen titles, the file the user's alone, a cancelled write leaving nothing,
// a CSV as a Hungarian spreadsheet opens it); the leases that end soon around the boundaries; and a
// renewal in one step, stored at OK and nothing at Mégsem.

#include "app/application.h"
#include "app/registry.h"
#include "contracts/contracts.h"
#include "contracts/ending.h"
#include "datamodule/spreadsheet.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "foundation/windows.h"
#include "maintenance/listswindow.h"
#include "owners/owners.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd");
}

// Reads a workbook with openpyxl: each row's cells as "type:value", then the last row's
// number formats, whether the titles are bold, and the frozen cell.
QStringList readXlsx(const QString &path)
{
    QProcess p;
    // Debian's own Python, which has the reader the bootstrap installs.
    p.start("/usr/bin/python3", {"-c", R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
for row in ws.iter_rows():
    print("|".join("%s:%s" % (type(c.value).__name__, c.value) for c in row))
print("formats|" + "|".join(c.number_format for c in ws[ws.max_row]))
print("bold|" + str(all(c.font.bold for c in ws[1])))
print("frozen|" + str(ws.freeze_panes))
)",
                                 path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestEnding : public QObject
{
    Q_OBJECT
private slots:
    void init() { mv() = ModuleValues{}; }

    // The owner list as the window shows it: codes as text with their leading zeros, accents,
    // dates as dates, numbers as numbers with their decimals; the titles bold and frozen; 0600.
    void aListGoesToAWorkbookAsItShows()
    {
        TestDb db;
        db.exec("INSERT INTO tulaj (nKod, nNev, nSzido, nIrszam, nSzja) VALUES "
                "('0123', 'Őry Ödön', '1948-03-12', '6100', 1234.5), ('7', 'Ács Éva', NULL, '0611', 0.25)");
        TData &d = db.data();
        d.ZQ30->setSql({"SELECT nKod, nNev, nSzido, nIrszam, nSzja FROM tulaj ORDER BY nNev"});
        d.ZQ30->open();
        const spreadsheet::Sheet sheet = spreadsheet::fromQuery(*d.ZQ30,
                                                                {{"nKod", "Kód"},
                                                                 {"nNev", "Név"},
                                                                 {"nSzido", "Született"},
                                                                 {"nIrszam", "Ir.szám"},
                                                                 {"nSzja", "Összeg"}},
                                                                "Tulajdonosok");
        QTemporaryDir dir;
        const QString path = dir.filePath("tulajdonosok.xlsx");
        QCOMPARE(spreadsheet::write(sheet, path), QString());
        QCOMPARE(QFile::permissions(path) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
        QVERIFY(!QFile::exists(path + ".resz"));
        const QStringList rows = readXlsx(path);
        QCOMPARE(rows.value(0), QString("str:Kód|str:Név|str:Született|str:Ir.szám|str:Összeg"));
        // By name, as the list was ordered: Ács before Őry.
        QCOMPARE(rows.value(1), QString("str:7|str:Ács Éva|NoneType:None|str:0611|float:0.25"));
        QCOMPARE(rows.value(2),
                 QString("str:0123|str:Őry Ödön|datetime:1948-03-12 00:00:00|str:6100|float:1234.5"));
        QCOMPARE(rows.value(3), QString("formats|@|@|yyyy.mm.dd|@|#,##0.00"));
        QCOMPARE(rows.value(4), QString("bold|True"));
        QCOMPARE(rows.value(5), QString("frozen|A2"));
        // The same as CSV: a byte-order mark, semicolons, decimal commas, dates with dots.
        const QByteArray csv = spreadsheet::csv(sheet);
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                               "Kód;Név;Született;Ir.szám;Összeg\r\n"));
        QVERIFY(csv.contains("0123;Őry Ödön;1948.03.12;6100;1234,50\r\n"));
        QVERIFY(csv.contains("7;Ács Éva;;0611;0,25\r\n"));
    }

    // A list of 50 000 owners goes out whole and in order, and text that looks like markup or like
    // the spreadsheet's own escapes, control characters and blanks at the ends read back as stored.
    void aLargeListWithAwkwardTextReadsBack()
    {
        TestDb db;
        db.exec("INSERT INTO tulaj (nKod, nNev, nSzido, nSzja) SELECT LPAD(seq, 5, '0'), CONCAT('Tulajdonos "
                "', seq), "
                "'1950-01-01' + INTERVAL seq DAY, seq / 100 FROM seq_1_to_50000;"
                "UPDATE tulaj SET nNev = CONCAT('A&B <C> \"D\" _x0041_ ', CHAR(1), 'ő') WHERE nKod = '00002';"
                "UPDATE tulaj SET nNev = '  Szélén  ' WHERE nKod = '00003';");
        TData &d = db.data();
        d.ZQ30->setSql({"SELECT nKod, nNev, nSzido, nSzja FROM tulaj ORDER BY nKod"});
        d.ZQ30->open();
        const spreadsheet::Sheet sheet = spreadsheet::fromQuery(
            *d.ZQ30, {{"nKod", "Kód"}, {"nNev", "Név"}, {"nSzido", "Született"}, {"nSzja", "Összeg"}},
            "Tulajdonosok");
        QTemporaryDir dir;
        const QString path = dir.filePath("sok.xlsx");
        QCOMPARE(spreadsheet::write(sheet, path), QString());
        QProcess p;
        p.start("/usr/bin/python3", {"-c", R"(
import re, sys, openpyxl
# The reader leaves the format's _xHHHH_ escapes as they stand; a spreadsheet program reads them.
unescape = lambda v: re.sub("_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), v) if isinstance(v, str) else v
ws = openpyxl.load_workbook(sys.argv[1], read_only=True).active
rows = [tuple(unescape(v) for v in r) for r in ws.iter_rows(values_only=True)]
print(len(rows))
for r in (rows[2], rows[3], rows[50000]):
    print(repr(r))
)",
                                     path});
        QVERIFY(p.waitForFinished(120000));
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(out.size() == 4, qPrintable(QString::fromUtf8(p.readAllStandardError()) + out.join('\n')));
        QCOMPARE(out[0], QString("50001"));
        QCOMPARE(out[1], QString("('00002', 'A&B <C> \"D\" _x0041_ \\x01ő', "
                                 "datetime.datetime(1950, 1, 3, 0, 0), 0.02)"));
        QCOMPARE(out[2], QString("('00003', '  Szélén  ', datetime.datetime(1950, 1, 4, 0, 0), 0.03)"));
        QCOMPARE(out[3],
                 QString("('50000', 'Tulajdonos 50000', datetime.datetime(2086, 11, 23, 0, 0), 500)"));
    }

    // "Táblázatba" of a list window writes what its grid shows, in its order; the lists window's,
    // the rows its list prints.
    void theWindowsWriteWhatTheyShow()
    {
        TestDb db(true);
        db.exec("INSERT INTO tulaj (nKod, nNev) VALUES ('1', 'Zsák Zoltán'), ('2', 'Ács Éva');"
                "INSERT INTO varos (vKod, vHelyseg) VALUES ('1', 'Bugac');"
                "INSERT INTO tabla (tKod, tHrsz, tVkod) VALUES ('1', '0101/2', '1');"
                "INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg) VALUES ('1', 'HB-1', '1', '2020-01-01', "
                "'2030-12-31');"
                "INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES ('1', '1', '1', '1', 12.5, "
                "1.25);");
        db.data();
        UiDriver driver;
        QTemporaryDir dir;
        {
            std::unique_ptr<QDialog> owners(windows::create("TForm3", nullptr));
            QVERIFY(wt::showActive(*owners));
            driver.saveNames = {dir.filePath("tulajdonosok.xlsx")};
            QTest::mouseClick(owners->findChild<QPushButton *>("Button8"), Qt::LeftButton);
        }
        QCOMPARE(driver.lastText(),
                 QString("A táblázat elkészült (2 sor): %1").arg(dir.filePath("tulajdonosok.xlsx")));
        const QStringList rows = readXlsx(dir.filePath("tulajdonosok.xlsx"));
        QVERIFY2(rows.value(1).contains("str:Ács Éva") && rows.value(2).contains("str:Zsák Zoltán"),
                 qPrintable(rows.join('\n')));
        TForm25 lists;
        QVERIFY(wt::showActive(lists));
        lists.RadioButton2->setChecked(true); // by owner
        lists.Edit2->setText("1");
        driver.saveNames = {dir.filePath("lista.csv")};
        QTest::mouseClick(lists.Button9, Qt::LeftButton);
        QFile csv(dir.filePath("lista.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        QVERIFY2(text.contains("HB-1;2020.01.01;2030.12.31;1;Zsák Zoltán;0101/2;Bugac;szántó;12,5;1,25"),
                 qPrintable(text));
    }

    // Cancelled half-way, it leaves no file, and an earlier file of the name stays as it was.
    void aCancelledWriteLeavesNothing()
    {
        spreadsheet::Sheet sheet;
        sheet.name = "Próba";
        sheet.columns = {{"Szám", spreadsheet::Column::Kind::Number, 0}};
        sheet.rows = 5000;
        sheet.cell = [](int row, int) { return QVariant(row); };
        QTemporaryDir dir;
        const QString path = dir.filePath("lista.xlsx");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("régi");
        old.close();
        QCOMPARE(spreadsheet::write(sheet, path, [](int done, int) { return done < 2000; }),
                 QString("megszakítva"));
        QVERIFY(!QFile::exists(path + ".resz"));
        QFile back(path);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("régi"));
    }

    // Ending soon: today, within the months, not after them; ended with nothing leasing the land
    // again listed, ended with a successor not; an open-ended lease never.
    void theLeasesThatEndSoon()
    {
        TestDb db(true);
        db.exec(QString(R"(
INSERT INTO tulaj (nKod, nNev) VALUES ('1', 'Kiss Anna'), ('2', 'Nagy Béla');
INSERT INTO tabla (tKod, tHrsz, tAK, tHA) VALUES ('1', '0101', 10, 1), ('2', '0202', 10, 1), ('3', '0303', 10, 1),
  ('4', '0404', 10, 1), ('5', '0505', 10, 1), ('6', '0606', 10, 1);
INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg) VALUES
  ('1', 'MA', '1', '2020-01-01', '%1'), ('2', 'HAT-HONAP', '1', '2020-01-01', '%2'),
  ('3', 'KESOBB', '2', '2020-01-01', '%3'), ('4', 'LEJART-UTOD', '2', '2015-01-01', '%4'),
  ('5', 'UTOD', '2', '%5', '2031-01-01'), ('6', 'LEJART', '2', '2015-01-01', '%6'),
  ('7', 'HATAROZATLAN', '1', '2020-01-01', NULL);
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES
  ('1', '1', '1', '1', 1.5, 0.1), ('2', '2', '2', '1', 2, 0.2), ('3', '3', '3', '1', 3, 0.3),
  ('4', '4', '4', '1', 4, 0.4), ('5', '5', '4', '1', 4, 0.4), ('6', '6', '5', '1', 5, 0.5), ('7', '7', '6', '1', 6, 0.6);
)")
                    .arg(day(0), QDate::currentDate().addMonths(6).toString("yyyy-MM-dd"),
                         QDate::currentDate().addMonths(6).addDays(1).toString("yyyy-MM-dd"), day(-40),
                         day(-39), day(-10)));
        db.data();
        UiDriver driver;
        TForm40 w;
        w.MonthsBox->setValue(6);
        QVERIFY(wt::showActive(w));
        Query *q = Data().ZQ140;
        QStringList shown;
        for (q->first(); !q->eof(); q->next())
            shown << q->fieldText("hSzam") + "|" + q->fieldText("napok") + "|" + q->fieldText("hrsz") + "|" +
                         q->fieldText("ak");
        const int months = int(QDate::currentDate().daysTo(QDate::currentDate().addMonths(6)));
        QCOMPARE(shown, (QStringList{"LEJART|-10|0505|5", "MA|0|0101|1,5",
                                     QString("HAT-HONAP|%1|0202|2").arg(months)}));
        QCOMPARE(w.Label1->text(), QString("3 szerződés, ebből 1 már lejárt."));
        QCOMPARE(contracts::endingWithin(90), 1);
    }

    // Renewal: the same owner and items from the day after the old one ends, five years by
    // default; stored at OK, nothing at Mégsem.
    void aRenewalIsStoredOnlyAtOk()
    {
        TestDb db(true);
        db.exec(QString(R"(
INSERT INTO tulaj (nKod, nNev) VALUES ('1', 'Kiss Anna');
INSERT INTO tabla (tKod, tHrsz, tAK, tHA) VALUES ('1', '0101', 10, 1), ('2', '0202', 10, 1);
INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg, hAlap, hPkod, hMenny) VALUES
  ('1', 'HB-1', '1', '2021-10-16', '%1', 'T', '1', 40);
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA, aJog) VALUES
  ('1', '1', '1', '1', 1.5, 0.1, 'tulajdonos'), ('2', '1', '2', '2', 2.25, 0.2, 'haszonélvező');
)")
                    .arg(day(30)));
        TData &d = db.data();
        UiDriver driver;
        const QDate from = QDate::currentDate().addDays(31);
        // Mégsem in the contract window: nothing stored.
        driver.onModal([](QDialog &ask) { ask.accept(); });
        driver.onModal([](QDialog &editor) {
            auto &w = static_cast<TForm16 &>(editor);
            QCOMPARE(w.box("Edit8")->text(), QString("1"));
            QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
            QVERIFY(!w.Button2->isEnabled());
            QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        });
        contracts::renew(nullptr, "1");
        QCOMPARE(db.scalar("SELECT count(*) FROM haszn"), QString("1"));
        QCOMPARE(db.scalar("SELECT count(*) FROM alresz"), QString("2"));
        // OK: the new contract, its period and basis, and copies of the items.
        driver.onModal([](QDialog &ask) {
            ask.findChild<QSpinBox *>("YearsBox")->setValue(10);
            ask.accept();
        });
        driver.onModal([](QDialog &editor) {
            auto &w = static_cast<TForm16 &>(editor);
            QTest::mouseClick(w.okButton(), Qt::LeftButton);
        });
        contracts::renew(nullptr, "1");
        QCOMPARE(
            db.rows("SELECT hKod, hSzam, hNkod, hTol, hIg, hAlap, hPkod, hMenny FROM haszn ORDER BY IDh"),
            (QStringList{QString("1|HB-1|1|2021-10-16|%1|T|1|40").arg(day(30)),
                         QString("2|HB-1/M%1|1|%2|%3|T|1|40")
                             .arg(from.year())
                             .arg(from.toString("yyyy-MM-dd"),
                                  from.addYears(10).addDays(-1).toString("yyyy-MM-dd"))}));
        QCOMPARE(db.rows("SELECT aKod, aHkod, aTkod, aMkod, aAK, aHA, aJog FROM alresz ORDER BY IDa"),
                 (QStringList{"1|1|1|1|1.5|0.1|tulajdonos", "2|1|2|2|2.25|0.2|haszonélvező",
                              "3|2|1|1|1.5|0.1|tulajdonos", "4|2|2|2|2.25|0.2|haszonélvező"}));
        Q_UNUSED(d);
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    windows::registerAll();
    TestEnding t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_ending.moc"
