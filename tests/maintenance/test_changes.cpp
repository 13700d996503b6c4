// The changes window TForm41 over the change log: an owner's changes from the owner list and a
// payment's from the payment list, with who made them, exactly the columns that changed, new and
// deleted rows, the group posting that booked the payment and its revocation, newest first; a
// REPLACE of the edit windows read as one change; the log's statements on its indexes; the log's
// lines neither changed nor deleted nor forged by the program's account; and the window on the demo
// farm with its columns readable.

#include "app/application.h"
#include "app/registry.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "foundation/windows.h"
#include "maintenance/changes.h"
#include "maintenance/changeswindow.h"
#include "owners/owners.h"
#include "payments/payments.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs a statement over the program's own connection, as the program's account.
void program(const QString &sql)
{
    Query q(Data().ZCon1, "test");
    q.execSql({sql});
}

// Returns USER() of the program's own connection, the user that the log stamps on the program's
// changes. Tests compare it with the fixture's user to tell who made each line.
QString sessionUser()
{
    Query q(Data().ZCon1, "test");
    q.setSql({"SELECT USER() AS u"});
    q.open();
    return q.fieldText("u");
}

// The grid's rows as the clerk reads them, but for the time: user|table|operation|code|change.
QStringList shownRows(TForm41 &w)
{
    // Leaves out column 0, the time, because it differs from run to run; the other cells are
    // joined with "|", so an empty code cell shows as "||", as in a group posting's row.
    QStringList out;
    QAbstractItemModel *m = w.DBGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join('|');
    }
    return out;
}

// Newest first: each row's time not after the one above it.
bool newestFirst(TForm41 &w)
{
    // Compares the time cells as text, so it relies on their text sorting the same way as the
    // times. An empty grid returns false, so a window that shows nothing fails the ordering check
    // as well.
    QAbstractItemModel *m = w.DBGrid1->model();
    for (int r = 1; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() > m->index(r - 1, 0).data().toString())
            return false;
    return m->rowCount() > 0;
}

// A group posting's or a revocation's one line, as the posting writes it.
void logRun(const QString &kind, int count, const QString &sum, int year, const QString &text)
{
    // The values go into the statement exactly as given, with the sum as a number literal. For
    // example, logRun("F", 2, "123456.5", ...) writes lDb 2 and lOsszeg 123456.5 into one kifiz
    // line whose lUj holds the text under the key szoveg.
    program(
        QString("INSERT INTO naplo (lTabla, lMuvelet, lDb, lOsszeg, lEv, lUj) VALUES ('kifiz', '%1', %2, %3, "
                "%4, JSON_OBJECT('szoveg', '%5'))")
            .arg(kind)
            .arg(count)
            .arg(sum)
            .arg(year)
            .arg(text));
}

// The sums in a group posting's or revocation's line are grouped by thousands with this no-break
// space: 4500000.0 shows as 4, no-break space, 500, no-break space, 000,00.
const QString kNbsp = QString(QChar(0x00A0));

} // namespace

class TestChanges : public QObject
{
    Q_OBJECT
private slots:
    void init() { mv() = ModuleValues{}; }

    // Each row is one log line handed to changes::describe. It carries the table, the operation
    // letter (M a change, U new, T deleted, F a group posting, V a revocation, as the row names
    // show), the row before and after as JSON, and the count, sum and year that a posting line
    // carries.
    void aLineInWords_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("sum");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("expected");
        // IDn differs but is not listed, and a null beside an empty string counts as no change,
        // while a null after a value reads as (üres). Dates are rewritten with dots and numbers
        // get a decimal comma, so 16.5 becomes 16,5.
        QTest::newRow("a change names only what changed, in the table's order")
            << "tulaj"
            << "M"
            << R"({"IDn": 1, "nNev": "Kiss Anna", "nSzido": "1950-03-07", "nUtca": "Fő u. 1.", "nLnev": null, "nSzja": 16.5})"
            << R"({"IDn": 2, "nNev": "Kiss Anna", "nSzido": "1950-03-08", "nUtca": null, "nLnev": "", "nSzja": 17.25})"
            << 0 << 0.0 << 0
            << "Születési idő: 1950.03.07 → 1950.03.08; Utca: Fő u. 1. → (üres); Szja: 16,5 → 17,25";
        QTest::newRow("a column the program does not know keeps its name")
            << "kifiz"
            << "M"
            << R"({"kFt": 100, "kUj": "a"})"
            << R"({"kFt": 100, "kUj": "b"})" << 0 << 0.0 << 0 << "kUj: a → b";
        // With no before row, the new row is described by its values in the program's own order,
        // not the JSON's. The null tMegnev, tKod and IDt are all left out.
        QTest::newRow("a new parcel by its main values, the empty ones left out")
            << "tabla"
            << "U" << QString()
            << R"({"IDt": 4, "tKod": "4", "tTabla": "Nagy-dűlő", "tHrsz": "0101/2", "tMegnev": null, "tAK": 12.5, "tHA": 1.25})"
            << 0 << 0.0 << 0 << "Hrsz: 0101/2; Táblanév: Nagy-dűlő; AK: 12,5; HA: 1,25";
        // A deleted payment lists its values and, because kFeladas is set, ends with the
        // group-posting note. Its sum gets a decimal comma but no grouping, unlike the sums of
        // posting lines.
        QTest::newRow("a deleted group-posted payment says so")
            << "kifiz"
            << "T"
            << R"({"IDk": 9, "kKod": "9", "kDatum": "2025-11-20", "kEv": 2025, "kMegnev": "Bérleti díj", "kFt": 1234567.5, "kNkod": "12", "kFeladas": "x"})"
            << QString() << 0 << 0.0 << 0
            << "Dátum: 2025.11.20; Év: 2025; Megnevezés: Bérleti díj; Összeg: 1234567,5; Tulajdonos kódja: "
               "12; "
               "csoportos feladás";
        // A posting line is built from count, sum and year alone, with the sum given two decimals,
        // followed by the text stored under szoveg; the before value is empty.
        QTest::newRow("a group posting: how many, how much, which year, its text")
            << "kifiz"
            << "F" << QString() << R"j({"szoveg": "Bérleti dij (csoportos feladás)"})j" << 312 << 4500000.0
            << 2025
            << "312 kifizetés, összesen 4" + kNbsp + "500" + kNbsp +
                   "000,00 Ft, 2025. év – Bérleti dij (csoportos feladás)";
        QTest::newRow("a revocation")
            << "kifiz"
            << "V" << QString() << R"({"szoveg": "a csoportos feladás visszavonása"})" << 2 << 1234.5 << 2024
            << "2 kifizetés, összesen 1" + kNbsp + "234,50 Ft, 2024. év – a csoportos feladás visszavonása";
    }
    void aLineInWords()
    {
        QFETCH(QString, table);
        QFETCH(QString, operation);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, count);
        QFETCH(double, sum);
        QFETCH(int, year);
        QFETCH(QString, expected);
        // The braces build describe's argument in the column order of the data table.
        QCOMPARE(changes::describe({table, operation, before, after, count, sum, year}), expected);
    }

    // From the owner list: the owner's own row, contract and payments, changed by the program
    // (the edit window's REPLACE read as one change, one that changed nothing not at all) and by
    // the fixture's administrator; another owner's changes not.
    void anOwnersChangesFromTheOwnerList()
    {
        TestDb db(true);
        db.exec(R"(
INSERT INTO tulaj (nKod, nNev, nSzido, nAnyja, nIrszam, nHely, nUtca, nLnev, nAdoazon, nSzla, nSzemszam)
  VALUES ('1', 'Kiss Anna', '1950-03-07', 'Nagy Ilona', '6114', 'Bugac', 'Fő u. 1.', '', '8300000001', '', '');
INSERT INTO tulaj (nKod, nNev) VALUES ('2', 'Nagy Béla');
INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg) VALUES ('1', 'HB-1', '1', '2020-01-01', '2030-12-31');
)");
        db.data();
        // The fixture writes as a different user from the program's connection; if they were the
        // same, the expected rows could not tell the fixture's inserts from the program's changes.
        const QString me = sessionUser();
        const QString admin = db.scalar("SELECT USER()");
        QVERIFY(!me.isEmpty() && me != admin);
        UiDriver driver;
        // The owner edit window: two boxes changed, then OK again with nothing changed.
        {
            // The first editor run changes the name and street boxes. The second presses OK with
            // nothing changed, which must leave no log line, as the expected rows show.
            auto w = wt::openEditorOn<TForm4>(Data().ZQ30, {"SELECT * FROM tulaj ORDER BY nNev"}, "nKod", "1",
                                              mv().tulajEditMode, "Tulajdonos módositás");
            QVERIFY(w);
            w->box("Edit1")->setText("Kiss Anna Mária");
            w->box("Edit7")->setText("Kossuth u. 2.");
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        }
        {
            auto w = wt::openEditorOn<TForm4>(Data().ZQ30, {"SELECT * FROM tulaj ORDER BY nNev"}, "nKod", "1",
                                              mv().tulajEditMode, "Tulajdonos módositás");
            QVERIFY(w);
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        }
        QCOMPARE(driver.texts(), QStringList());
        QCOMPARE(db.rows("SELECT nNev, nUtca FROM tulaj WHERE nKod = '1'"),
                 QStringList{"Kiss Anna Mária|Kossuth u. 2."});
        // Owner 2's change must not appear under owner 1, while the payment inserted and then
        // deleted for owner 1 must appear as two lines.
        program("UPDATE tulaj SET nAdoazon = '8123456789' WHERE nKod = '1'");
        program("UPDATE tulaj SET nNev = 'Nagy Béla Ödön' WHERE nKod = '2'");
        program("INSERT INTO kifiz (kKod, kNkod, kDatum, kMegnev, kFt) VALUES ('7', '1', '2025-03-01', "
                "'Bérleti díj', 12500)");
        program("DELETE FROM kifiz WHERE kKod = '7'");

        // Opens the owner list and makes owner 1 current; Button9 then opens that owner's changes.
        std::unique_ptr<QDialog> owners(windows::create("TForm3", nullptr));
        QVERIFY(wt::showActive(*owners));
        QVERIFY(Data().ZQ30->locateCode("nKod", "1"));
        QStringList rows;
        QString heading, whole;
        bool ordered = false;
        // The callback runs while the changes window is modal, so the grid is read there, before
        // the window closes.
        driver.onModal([&](QDialog &d) {
            auto *w = qobject_cast<TForm41 *>(&d);
            QVERIFY(w);
            heading = w->Label1->text();
            rows = shownRows(*w);
            ordered = newestFirst(*w);
            // The row clicked shows its change whole below the grid, a column a line.
            wt::clickRow(w->DBGrid1, 3);
            whole = w->Memo1->toPlainText();
            QCOMPARE(wt::gridTitles(w->DBGrid1),
                     (QStringList{"Időpont", "Felhasználó", "Tábla", "Művelet", "Kód", "Változás"}));
        });
        QTest::mouseClick(owners->findChild<QPushButton *>("Button9"), Qt::LeftButton);
        QCOMPARE(driver.modalClasses(), QStringList{"TForm41"});
        QCOMPARE(heading,
                 QString("Tulajdonos: Kiss Anna Mária (kód: 1) – adatai, szerződései, szerződéstételei "
                         "és kifizetései"));
        const QString payment =
            "Dátum: 2025.03.01; Megnevezés: Bérleti díj; Összeg: 12500; Tulajdonos kódja: 1";
        // Newest first: the two payment lines, then the tax number, then the editor's single
        // change naming only the two columns it altered, then the fixture's contract and owner
        // inserts stamped with the administrator's user. Owner 2's change and the unchanged OK
        // leave nothing.
        QCOMPARE(rows,
                 (QStringList{
                     me + "|Kifizetés|Törlés|7|" + payment, me + "|Kifizetés|Új|7|" + payment,
                     me + "|Tulajdonos|Módosítás|1|Adóazonosító: 8300000001 → 8123456789",
                     me + "|Tulajdonos|Módosítás|1|Név: Kiss Anna → Kiss Anna Mária; Utca: Fő u. 1. → "
                          "Kossuth u. 2.",
                     admin + "|Szerződés|Új|1|Szerződésszám: HB-1; Tulajdonos kódja: 1; Kezdete: "
                             "2020.01.01; Vége: 2030.12.31",
                     admin + "|Tulajdonos|Új|1|Név: Kiss Anna; Születési idő: 1950.03.07; Helység: Bugac"}));
        QVERIFY(ordered);
        QCOMPARE(whole, QString("Név: Kiss Anna → Kiss Anna Mária\nUtca: Fő u. 1. → Kossuth u. 2."));
    }

    // From the payment list: one voucher's lines, with the group posting that booked it and the
    // revocation that took it back (not another year's, nor one that ran before it); a payment
    // entered by hand has none.
    void aPaymentsChangesFromThePaymentList()
    {
        TestDb db(true);
        db.exec("INSERT INTO tulaj (nKod, nNev) VALUES ('1', 'Kiss Anna'), ('2', 'Nagy Béla')");
        db.data();
        const QString me = sessionUser();
        // A group-posted voucher 6 (kFeladas 'x'), filled in with its date and sum; it is inserted
        // twice, once before and once after a deletion.
        const QString posted = "INSERT INTO kifiz (kKod, kNkod, kDatum, kEv, kMegnev, kFt, kFeladas) VALUES "
                               "('6', '1', '%1', 2025, 'Bérleti díj', %2, 'x')";
        // The order of these statements is exactly what the expected rows test: a posting logged
        // before voucher 6 exists, one for another year, the matching posting, the deletion and
        // its revocation, and then voucher 6 again with a later posting.
        program("INSERT INTO kifiz (kKod, kNkod, kDatum, kMegnev, kFt) VALUES ('5', '2', '2025-02-01', "
                "'Előleg', 100)");
        program("UPDATE kifiz SET kFt = 150 WHERE kKod = '5'");
        logRun("F", 40, "99999", 2025, "egy korábbi feladás");
        program(posted.arg("2025-11-20").arg("61728.25"));
        logRun("F", 10, "5000", 2024, "a tavalyi év");
        logRun("F", 2, "123456.5", 2025, "Bérleti díj 2025");
        program("DELETE FROM kifiz WHERE kKod = '6'");
        logRun("V", 2, "123456.5", 2025, "a csoportos feladás visszavonása");
        program(posted.arg("2025-11-25").arg("1000"));
        logRun("F", 1, "1000", 2025, "Bérleti díj 2025, pótlás");

        UiDriver driver;
        std::unique_ptr<QDialog> list(windows::create("TForm20", nullptr));
        QVERIFY(wt::showActive(*list));
        QVERIFY(Data().ZQ90->locateCode("kKod", "6"));
        QStringList rows;
        QString heading;
        bool ordered = false;
        driver.onModal([&](QDialog &d) {
            auto &w = static_cast<TForm41 &>(d);
            heading = w.Label1->text();
            rows = shownRows(w);
            ordered = newestFirst(w);
        });
        QTest::mouseClick(list->findChild<QPushButton *>("Button9"), Qt::LeftButton);
        QCOMPARE(driver.modalClasses(), QStringList{"TForm41"});
        QCOMPARE(heading, QString("Kifizetés, bizonylatszám: 6 – Kiss Anna"));
        const QString first =
            "Dátum: 2025.11.20; Év: 2025; Megnevezés: Bérleti díj; Összeg: 61728,25; Tulajdonos "
            "kódja: 1; csoportos feladás";
        const QString again =
            "Dátum: 2025.11.25; Év: 2025; Megnevezés: Bérleti díj; Összeg: 1000; Tulajdonos "
            "kódja: 1; csoportos feladás";
        const QString run = "2 kifizetés, összesen 123" + kNbsp + "456,50 Ft, 2025. év – ";
        // The posting and revocation lines of the voucher's year appear beside the inserts and
        // deletion they followed. The posting logged before voucher 6 existed and the other year's
        // posting are absent.
        QCOMPARE(rows,
                 (QStringList{me + "|Kifizetés|Csoportos feladás||1 kifizetés, összesen 1" + kNbsp +
                                  "000,00 Ft, 2025. év – Bérleti díj 2025, pótlás",
                              me + "|Kifizetés|Új|6|" + again,
                              me + "|Kifizetés|Visszavonás||" + run + "a csoportos feladás visszavonása",
                              me + "|Kifizetés|Törlés|6|" + first,
                              me + "|Kifizetés|Csoportos feladás||" + run + "Bérleti díj 2025",
                              me + "|Kifizetés|Új|6|" + first}));
        QVERIFY(ordered);

        // Voucher 5 was entered by hand with kFeladas unset, so it gets no posting lines even
        // though postings of its year exist.
        TForm41 w;
        w.showPayment("5");
        QCOMPARE(shownRows(w),
                 (QStringList{
                     me + "|Kifizetés|Módosítás|5|Összeg: 100 → 150",
                     me + "|Kifizetés|Új|5|Dátum: 2025.02.01; Megnevezés: Előleg; Összeg: 100; Tulajdonos "
                          "kódja: 2"}));
        // Label2 gives the number of lines shown.
        QCOMPARE(w.Label2->text(), QString("2 változás, a legújabb elöl."));
    }

    // The accountant's account may only read: the owner list opens without its writing buttons, and
    // its "Változások" opens the changes window all the same, which reads and writes nothing.
    void theAccountantSeesTheChanges()
    {
        TestDb db(true);
        db.exec("INSERT INTO tulaj (nKod, nNev) VALUES ('1', 'Kiss Anna');"
                "UPDATE tulaj SET nNev = 'Kiss Anna Mária' WHERE nKod = '1'");
        // The role and the user are both named after the test database.
        const QString role = db.name() + "_konyvelo", user = db.name() + "_k";
        // The role may only read and run procedures on the test database.
        db.exec(QString("CREATE ROLE `%1`; GRANT SELECT, EXECUTE ON `%2`.* TO `%1`;").arg(role, db.name()));
        for (const char *host : {"127.0.0.1", "localhost"})
            db.exec(QString("CREATE USER '%1'@'%2' IDENTIFIED BY 'Olvaso-jelszo-1'; GRANT `%3` TO '%1'@'%2'; "
                            "SET DEFAULT ROLE `%3` FOR '%1'@'%2';")
                        .arg(user, host, role));
        ConnectionSettings settings = db.settings();
        settings.user = user;
        settings.password = "Olvaso-jelszo-1";
        // Session installs its TData as the program's data and switches the windows to read-only,
        // and its destructor undoes both in reverse order. A failing check inside the block
        // returns early, yet later tests still get the normal state back.
        struct Session
        {
            TData data;
            explicit Session(const ConnectionSettings &s)
                : data(s)
            {
                setData(&data);
                windows::setReadOnly(true);
            }
            ~Session()
            {
                windows::setReadOnly(false);
                setData(nullptr);
            }
        };
        {
            Session reader(settings);
            // The data module must see the account as a reader; the list then keeps its writing
            // button Button3 disabled and Button9 enabled.
            QCOMPARE(reader.data.rights(), TData::Rights::Reader);
            UiDriver driver;
            std::unique_ptr<QDialog> owners(windows::create("TForm3", nullptr));
            QVERIFY(wt::showActive(*owners));
            QVERIFY(!owners->findChild<QPushButton *>("Button3")->isEnabled());
            QPushButton *changesButton = owners->findChild<QPushButton *>("Button9");
            QVERIFY(changesButton->isEnabled());
            QStringList rows;
            driver.onModal([&](QDialog &d) { rows = shownRows(static_cast<TForm41 &>(d)); });
            QTest::mouseClick(changesButton, Qt::LeftButton);
            QCOMPARE(driver.modalClasses(), QStringList{"TForm41"});
            // No message box appears, so the changes window neither writes nor fails on a reader's
            // account.
            QCOMPARE(driver.texts(), QStringList());
            // Two lines, the insert and the update; the newest, the name change, comes first.
            QCOMPARE(rows.size(), 2);
            QVERIFY2(rows.first().endsWith("|Tulajdonos|Módosítás|1|Név: Kiss Anna → Kiss Anna Mária"),
                     qPrintable(rows.join('\n')));
        }
        // The user and role are dropped only after the block has ended, by which point Session has
        // destroyed the reader's connection.
        for (const char *host : {"127.0.0.1", "localhost"})
            db.exec(QString("DROP USER '%1'@'%2'").arg(user, host));
        db.exec(QString("DROP ROLE `%1`").arg(role));
    }

    // The window's statements read the log through its indexes, never the whole of it: also when a
    // group posting logged thousands of lines at one moment.
    void theStatementsUseTheLogsIndexes_data()
    {
        QTest::addColumn<int>("subject");
        QTest::addColumn<QString>("code");
        // The owner code is zero-padded and the payment code plain, matching the generated log,
        // where lNkod is padded to five digits and lKod is not.
        QTest::newRow("an owner's") << int(changes::Subject::Owner) << "00017";
        QTest::newRow("a payment's") << int(changes::Subject::Payment) << "17";
    }
    void theStatementsUseTheLogsIndexes()
    {
        QFETCH(int, subject);
        QFETCH(QString, code);
        TestDb db;
        // A log of years: lines at times of their own, and a revocation's thousands at one moment.
        // The times are written here as the log would have stamped them.
        db.exec("DROP TRIGGER naplo_bi;"
                "INSERT INTO naplo (lIdo, lTabla, lMuvelet, lSor, lKod, lNkod, lUj) "
                "SELECT '2020-01-01' + INTERVAL seq MINUTE, ELT(1 + seq % 4, 'tulaj', 'haszn', 'alresz', "
                "'kifiz'), "
                "ELT(1 + seq % 3, 'U', 'M', 'T'), seq, seq % 2000, LPAD(seq % 500, 5, '0'), "
                "'{\"kFeladas\": \"x\", \"kEv\": 2025}' FROM seq_1_to_20000;"
                "INSERT INTO naplo (lIdo, lTabla, lMuvelet, lSor, lKod, lNkod, lRegi) "
                "SELECT '2025-12-01 10:00:00', 'kifiz', 'T', seq, seq, LPAD(seq % 500, 5, '0'), "
                "'{\"kFeladas\": \"x\", \"kEv\": 2025}' FROM seq_1_to_5000;"
                "INSERT INTO naplo (lIdo, lTabla, lMuvelet, lDb, lOsszeg, lEv) "
                "SELECT '2020-01-01' + INTERVAL seq WEEK, 'kifiz', 'F', 10, 100, 2025 FROM seq_1_to_50;"
                "ANALYZE TABLE naplo;");
        // The log filled above has 20000 lines a minute apart across four tables, 5000 deletions
        // sharing one time and 50 posting lines a week apart. The insert trigger was dropped so
        // that these given times are kept, and ANALYZE gives the optimizer statistics for these
        // rows.
        db.load("db/audit.sql");
        db.data();
        Query q(Data().ZCon1, "test");
        // Puts EXPLAIN before the window's statement, with p1 bound to the code, so that each
        // result row describes how one table is read.
        q.setSql(QStringList{"EXPLAIN "} + changes::sql(changes::Subject(subject)));
        q.setText("p1", code);
        q.open();
        QStringList plan;
        for (q.first(); !q.eof(); q.next()) {
            const QString table = q.fieldText("table"), type = q.fieldText("type"), key = q.fieldText("key");
            plan << table + ":" + type + ":" + key;
            if (table.startsWith('<'))
                continue; // a derived table or the union's result: the few rows found above
            // Every real table must be read through a key. Neither ALL, a full scan, nor index, a
            // full index scan, is allowed, and neither is ix_lIdo, which cannot narrow down the
            // 5000 lines logged at one moment.
            QVERIFY2(type != "ALL" && type != "index" && !key.isEmpty() && key != "ix_lIdo",
                     qPrintable(plan.join(' ')));
        }
        // Requires at least seven plan rows, so a statement that lost parts of its plan cannot
        // pass.
        QVERIFY(plan.size() >= 7);
    }

    // The program's account cannot change or delete a line of the log, and a line it adds is
    // stamped with its own user and the time, whatever it says.
    void theLogCannotBeRewritten_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        QTest::newRow("a change") << "UPDATE naplo SET lFelh = 'valaki@mashol', lUj = NULL"
                                  << "SQL Error: A változásnapló sorai nem módosíthatók.";
        QTest::newRow("a deletion") << "DELETE FROM naplo"
                                    << "SQL Error: A változásnapló sorai nem törölhetők.";
    }
    void theLogCannotBeRewritten()
    {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        TestDb db;
        db.exec("INSERT INTO tulaj (nKod, nNev) VALUES ('1', 'Kiss Anna')");
        db.data();
        // Inserting owner 1 left exactly one log line; the statement must throw with the trigger's
        // message, and the log must come out unchanged.
        const QStringList before = db.rows("SELECT * FROM naplo ORDER BY IDl");
        QCOMPARE(before.size(), 1);
        try {
            program(statement);
            QFAIL("the log was rewritten");
        } catch (const DbError &e) {
            QCOMPARE(e.text(), message);
        }
        QCOMPARE(db.rows("SELECT * FROM naplo ORDER BY IDl"), before);
    }
    void aForgedLineIsStampedWithTheTrueUser()
    {
        TestDb db;
        db.data();
        // The insert sets its own user and an old time, but the log must keep the session user and
        // a time within the last hour instead.
        program("INSERT INTO naplo (lIdo, lFelh, lTabla, lMuvelet, lKod, lNkod, lRegi, lUj) VALUES "
                "('2001-01-01', 'konyvelo@iroda', 'tulaj', 'M', '1', '1', '{\"nNev\": \"A\"}', '{\"nNev\": "
                "\"B\"}')");
        QCOMPARE(db.rows("SELECT lFelh, lIdo > NOW() - INTERVAL 1 HOUR FROM naplo"),
                 QStringList{sessionUser() + "|1"});
    }

    // On the demo farm, after a day's work on one owner: every column but the change as wide as
    // its longest text, the change the widest; a picture with ZELVANA_SHOTS set.
    void theWindowOnTheDemoFarm()
    {
        TestDb db(true);
        // The tenant row comes first, then the demo data. The statements after db.data() are a
        // day's changes to owner 2, made as the program's account.
        db.exec("INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam, BSzla) VALUES ('Aranykalász "
                "Mezőgazdasági Kft.', '6100', 'Kiskunfélegyháza', 'Szegedi út 41.', '12345678-2-03', "
                "'10405114-49512870-00000000')");
        db.load("db/demo.sql");
        db.load("db/demo-3.sql");
        db.data();
        program("UPDATE tulaj SET nUtca = 'Kossuth Lajos utca 112.', nIrszam = '6120' WHERE nKod = '2'");
        program("UPDATE haszn SET hIg = '2031-10-15', hMegj = 'Meghosszabbítva öt évvel.' WHERE hNkod = '2' "
                "ORDER BY hKod LIMIT 1");
        // The new payment takes the code after MAX(kKodNum), so it does not collide with the demo
        // vouchers' codes.
        program(
            "INSERT INTO kifiz (kKod, kNkod, kDatum, kEv, kMegnev, kFt, kFeladas) SELECT MAX(kKodNum) + 1, "
            "'2', CURDATE(), YEAR(CURDATE()), 'Bérleti díj (csoportos feladás)', 184250, 'x' FROM kifiz");
        logRun("F", 31, "4218375.5", QDate::currentDate().year(), "Bérleti díj (csoportos feladás)");
        // The last change, renaming a hand-entered payment, is the newest line, so the posting run
        // logged just before it must be the second row.
        program("UPDATE kifiz SET kMegnev = 'Bérleti díj, készpénz' WHERE kNkod = '2' AND kFeladas <> 'x' "
                "ORDER BY kKod LIMIT 1");
        TForm41 w;
        w.showOwner("2");
        QVERIFY(wt::showActive(w));
        QVERIFY(w.DBGrid1->model()->rowCount() > 8);
        QVERIFY2(shownRows(w).value(1).contains("|Kifizetés|Csoportos feladás||31 kifizetés"),
                 qPrintable(shownRows(w).join('\n')));
        // Each of columns 0 to 4 must be wider than the advance of every text in it at the grid's
        // font, and the change column, 5, must be wider than all of them.
        const QFontMetrics fm(w.DBGrid1->font());
        QAbstractItemModel *m = w.DBGrid1->model();
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < m->rowCount(); ++r) {
                const QString text = m->index(r, c).data().toString();
                QVERIFY2(w.DBGrid1->columnWidth(c) > fm.horizontalAdvance(text),
                         qPrintable(QString("column %1 cuts \"%2\"").arg(c).arg(text)));
            }
        for (int c = 0; c < 5; ++c)
            QVERIFY(w.DBGrid1->columnWidth(5) > w.DBGrid1->columnWidth(c));
        wt::shot(w, "TForm41");
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    windows::registerAll();
    TestChanges t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_changes.moc"
