// Group posting TForm21 and the payment register TForm22 driven as the clerk drives them: the
// ticks and lines, posting and revocation, the bad date, a rebuild that fails, the register's
// overpayment notice and red names, and its print with the banknote count.

#include "app/application.h"
#include "app/registry.h"
#include "app/tform1.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "settlement/groupposting.h"
#include "settlement/paymentregister.h"
#include "settlement/posting.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Balances by name: Antal 12345 (to pay), Bakos 7 (to pay), Csonka −500 (overpaid), Dénes 0,
// Erdei payments only, Fazekas 1100,55 (to pay, in fillér).
const char *kRegister = R"(
-- A farm that withholds no tax (its rent's tax is tested on its own).
INSERT INTO szjaev (sEv, sKulcs) SELECT seq, 0 FROM seq_1990_to_2100;
UPDATE muvag SET mDij = 1000 WHERE mKod = '1';
UPDATE muvag SET mDij = 1 WHERE mKod = '2';
INSERT INTO tulaj (nKod, nNev, nSzido, nAnyja, nIrszam, nHely, nUtca, nAdoazon) VALUES
  ('1', 'Antal József', '1948-03-12', 'Szabó Rozália', '6100', 'Kiskunfélegyháza', 'Petőfi u. 12.', '8296555883'),
  ('2', 'Bakos Ferenc', '1961-11-23', 'Vincze Ilona', '6114', 'Bugac', 'Fő u. 66.', '8346593279'),
  ('3', 'Csonka Irén', '1950-01-01', 'Kiss Ilona', '6131', 'Szank', 'Béke u. 1.', '8300000003'),
  ('4', 'Dénes Dávid', '1960-06-06', 'Tóth Éva', '6120', 'Kiskunmajsa', 'Ady u. 2.', '8300000004'),
  ('5', 'Erdei Erzsébet', '1955-05-05', 'Nagy Anna', '6000', 'Kecskemét', 'Fő tér 1.', '8300000005'),
  ('6', 'Fazekas Ferenc', '1957-07-07', 'Vass Éva', '6100', 'Kiskunfélegyháza', 'Tó u. 3.', '8300000006');
INSERT INTO haszn (hKod, hSzam, hNkod) VALUES ('1', 'A', '1'), ('2', 'B', '2'), ('3', 'C', '3'), ('4', 'D', '4'), ('6', 'F', '6');
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES
  ('1', '1', '1', '1', 12.345, 1), ('2', '2', '1', '2', 7, 1), ('3', '3', '1', '1', 1, 1),
  ('4', '4', '1', '1', 2, 1), ('5', '6', '1', '2', 1100.55, 1);
INSERT INTO kifiz (kKod, kDatum, kMegnev, kNkod, kFt, kFeladas) VALUES
  ('1039', '2025-01-10', 'előleg', '3', 1500, ''), ('1040', '2025-01-10', 'díj', '4', 2000, ''),
  ('1041', '2025-02-01', 'termény', '5', 800, '');
INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam)
  VALUES ('Homokhát Mezőgazdasági Kft.', '6100', 'Kiskunfélegyháza', 'Majsai út 5.', '12345678-2-03');
-- A register of this year: its payments count for it, whatever their dates.
UPDATE kifiz SET kEv = YEAR(CURDATE());
)";

// Takes the second field of each line when split on double spaces and trims it, so a line such as
// "1  Antal József  Fizetendö = 12345 Ft" gives "Antal József"; a name that itself held a double
// space would be cut there.
QStringList lineNames(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text().section("  ", 1, 1).trimmed();
    return out;
}

// Copies whatever container ticks() returns into a QList<bool> in the same order, so QCOMPARE can
// check it against a literal list.
QList<bool> lineTicks(SettlementWindow &w)
{
    const auto t = w.ticks();
    return QList<bool>(t.begin(), t.end());
}

} // namespace

class TestSettlementWindows : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() before every test function; resetting the module values keeps counts
    // such as count10000 from one print out of the next test.
    void init() { mv() = ModuleValues{}; }

    void postingListsEveryOwnerTickedWhenTheyAreStillOwed()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        // The driver records the messages the windows show, which the tests read back through
        // texts(), and answers their questions from answers.
        UiDriver driver;
        TForm21 w;
        QVERIFY(wt::showActive(w));
        wt::shot(w, "TForm21");
        QCOMPARE(w.windowTitle(), QString("Bérleti díj csoportos feladása"));
        QCOMPARE(lineNames(w.CheckListBox1),
                 (QStringList{"Antal József", "Bakos Ferenc", "Csonka Irén", "Dénes Dávid", "Erdei Erzsébet",
                              "Fazekas Ferenc"}));
        // Ticked are the owners whose balance pays out: Antal 12345, Bakos 7 and Fazekas 1100,55.
        // Csonka is −500 (1 AK × 1000 against 1500 paid), Dénes 0 (2 AK × 1000 against 2000) and
        // Erdei −800 (paid without rent), so they are not ticked.
        QCOMPARE(lineTicks(w), (QList<bool>{true, true, false, false, false, true}));
        // 1100,55 AK at a fee of 1 Ft gives 1100,55, shown to the fillér with a decimal comma.
        QVERIFY(w.CheckListBox1->item(5)->text().contains("Fizetendö = 1100,55 Ft"));
        // A fixed-pitch font is needed so that padded text lines up in columns, as the alignment
        // test expects.
        QVERIFY(QFontInfo(w.CheckListBox1->font()).fixedPitch());
        // The posting date defaults to today, written as yyyy.MM.dd.
        QCOMPARE(w.Edit1->text(), QDate::currentDate().toString("yyyy.MM.dd"));
        QCOMPARE(w.Edit2->text(), QString("Bérleti dij (csoportos feladás)"));
        QCOMPARE(w.Label5->text(), QString("A megjelöltek kerülnek  feladásra."));
        QVERIFY(!w.failureLabel->isVisible());
        // Button8 ticks every line and Button2 clears them all; each is checked against all six
        // lines.
        w.Button8->click();
        QCOMPARE(lineTicks(w), QList<bool>(6, true));
        w.Button2->click();
        QCOMPARE(lineTicks(w), QList<bool>(6, false));
    }

    // A name longer than any before stands whole, and every line's figures start in one column.
    void postingLinesShowWholeNamesAndAlign()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.exec("UPDATE tulaj SET nNev = 'Ács-Szentgyörgyvári Benedekné Kovács Ilona' WHERE nNev = 'Bakos "
                "Ferenc'");
        db.data();
        UiDriver driver;
        TForm21 w;
        QVERIFY(wt::showActive(w));
        QStringList lines;
        for (int i = 0; i < w.CheckListBox1->count(); ++i)
            lines << w.CheckListBox1->item(i)->text();
        QVERIFY2(lines.join('\n').contains("  Ács-Szentgyörgyvári Benedekné Kovács Ilona "),
                 qPrintable(lines.join('\n')));
        // The offsets of both labels on the first line serve as the reference; every other line
        // must match them, so the lines have to be padded to the longest name rather than cut.
        const int due = w.CheckListBox1->item(0)->text().indexOf("Fizetendö"),
                  rent = w.CheckListBox1->item(0)->text().indexOf("Bérletidij");
        for (int i = 1; i < w.CheckListBox1->count(); ++i) {
            QCOMPARE(w.CheckListBox1->item(i)->text().indexOf("Fizetendö"), due);
            QCOMPARE(w.CheckListBox1->item(i)->text().indexOf("Bérletidij"), rent);
        }
    }

    void postingStoresOnePaymentPerTickedOwnerUnderConsecutiveVouchers()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        {
            TForm21 w;
            QVERIFY(wt::showActive(w));
            // The overpaid owner ticked by hand is posted with a negative amount.
            w.CheckListBox1->item(2)->setCheckState(Qt::Checked);
            w.Edit1->setText("2025.11.30");
            w.Edit2->setText("Átutalás 2025");
            // The click fires on release, so checking between press and release sees the waiting
            // text before the run starts.
            QTest::mousePress(w.Button6, Qt::LeftButton);
            QCOMPARE(w.Label5->text(),
                     QString(" Adatfeldolgozás... Kérem várjon az üzenet ablak bezáródásáig!"));
            QTest::mouseRelease(w.Button6, Qt::LeftButton);
            // A single completion message is shown for the whole run, and the window closes
            // afterwards.
            QCOMPARE(driver.texts(), QStringList{"A csoportos feladás befejeződött "});
            QVERIFY(!w.isVisible());
        }
        // Voucher numbers continue from the highest existing code, 1041, with one per ticked owner
        // in list order. Each row carries the entered date and text, and 'x' in kFeladas marks it
        // as a group posting.
        QCOMPARE(db.rows("SELECT kKod, kNkod, kFt, kMenny, kMe, kEar, kDatum, kMegnev, kFeladas FROM kifiz "
                         "WHERE kFeladas = 'x' ORDER BY kKod"),
                 // What the cashier pays, as the payment register rounds it: 7 → 5, 1100,55 → 1100.
                 (QStringList{"1042|1|12345|0||0|2025-11-30|Átutalás 2025|x",
                              "1043|2|5|0||0|2025-11-30|Átutalás 2025|x",
                              "1044|3|-500|0||0|2025-11-30|Átutalás 2025|x",
                              "1045|6|1100|0||0|2025-11-30|Átutalás 2025|x"}));
        // Opened again: the posted owners are at what the rounding left on their account, which
        // rounds to nothing, so nobody is ticked.
        driver.clear();
        TForm21 again;
        QVERIFY(wt::showActive(again));
        QCOMPARE(lineTicks(again), QList<bool>(6, false));
        const char *left[] = {"Fizetendö = 0 Ft",   "Fizetendö = 2 Ft", "Fizetendö = 0 Ft", "", "",
                              "Fizetendö = 0,55 Ft"};
        for (int line : {0, 1, 2, 5})
            QVERIFY2(again.CheckListBox1->item(line)->text().contains(QString::fromUtf8(left[line])),
                     qPrintable(again.CheckListBox1->item(line)->text()));
    }

    // Balances are money to the fillér, whatever the floating-point noise of AK × fee (1,13 × 100
    // is 112,999…); an owner is ticked only when the cash payout gives them something, and what is
    // posted is what the payment register pays (to 5 forint), the rest staying on their account.
    void balancesAreMoneyToTheFillerOnBothSidesOfZero_data()
    {
        // The fee is 100 Ft/AK, so the rent is the sum of the items × 100. For example, 1,13 AK
        // paid 110 gives 3 Ft due, which is ticked and posted as 5, while 110,01 paid leaves 2,99,
        // which posts nothing. An overpaid owner is never ticked, but posts the full negative
        // amount when ticked by hand.
        QTest::addColumn<QString>("items"); // AK values at 100 Ft/AK
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("due"); // as the check list shows it
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("posted"); // after "Feladás" with the owner ticked by hand
        QTest::newRow("1,13 AK paid 113") << "1.13"
                                          << "113"
                                          << "Fizetendö = 0 Ft" << false << "";
        QTest::newRow("0,1 + 0,2 AK paid 30") << "0.1,0.2"
                                              << "30"
                                              << "Fizetendö = 0 Ft" << false << "";
        QTest::newRow("a fillér above zero") << "1.13"
                                             << "112.99"
                                             << "Fizetendö = 0,01 Ft" << false << "";
        QTest::newRow("a fillér below zero") << "1.13"
                                             << "113.01"
                                             << "Fizetendö = -0,01 Ft" << false << "";
        QTest::newRow("2,99 Ft rounds to nothing") << "1.13"
                                                   << "110.01"
                                                   << "Fizetendö = 2,99 Ft" << false << "";
        QTest::newRow("3 Ft rounds to 5") << "1.13"
                                          << "110"
                                          << "Fizetendö = 3 Ft" << true << "5";
        QTest::newRow("1102,99 Ft") << "11.2999"
                                    << "27"
                                    << "Fizetendö = 1102,99 Ft" << true << "1100";
        QTest::newRow("overpaid, ticked by hand") << "1"
                                                  << "600"
                                                  << "Fizetendö = -500 Ft" << false << "-500";
    }
    void balancesAreMoneyToTheFillerOnBothSidesOfZero()
    {
        QFETCH(QString, items);
        QFETCH(QString, paid);
        QFETCH(QString, due);
        QFETCH(bool, ticked);
        QFETCH(QString, posted);
        TestDb db(true);
        // No tax withheld: the balance is what is paid.
        QString sql = "INSERT INTO szjaev (sEv, sKulcs) SELECT seq, 0 FROM seq_1990_to_2100;"
                      "UPDATE muvag SET mDij = 100 WHERE mKod = '1';"
                      "INSERT INTO tulaj (nKod, nNev) VALUES ('1', 'Antal József');"
                      "INSERT INTO haszn (hKod, hSzam, hNkod) VALUES ('1', 'A', '1');";
        int code = 0;
        // Each comma-separated AK value becomes its own item, numbered 1, 2, …; "0.1,0.2" makes
        // two items whose sum, 0,3 AK × 100, must come to exactly 30.
        for (const QString &ak : items.split(','))
            sql += QString("INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES ('%1', '1', '1', "
                           "'1', %2, 1);")
                       .arg(++code)
                       .arg(ak);
        sql += QString("INSERT INTO kifiz (kKod, kNkod, kFt, kFeladas) VALUES ('1', '1', %1, '');").arg(paid);
        db.exec(sql);
        db.data();
        UiDriver driver;
        TForm21 w;
        QVERIFY(wt::showActive(w));
        QCOMPARE(w.CheckListBox1->count(), 1);
        // The trailing space forces the expected figure to end at that point in the line.
        QVERIFY2(w.CheckListBox1->item(0)->text().contains(due + " "),
                 qPrintable(w.CheckListBox1->item(0)->text()));
        QCOMPARE(lineTicks(w), QList<bool>{ticked});
        // Every case is ticked by hand before posting, so the posted column shows what each
        // balance yields whether or not the list ticked it.
        w.CheckListBox1->item(0)->setCheckState(Qt::Checked);
        w.Button6->click();
        QCOMPARE(db.rows("SELECT kFt FROM kifiz WHERE kFeladas = 'x'"),
                 posted.isEmpty() ? QStringList() : QStringList{posted});
        // The run's line in the change log: its count and sum are the payments', sign and all.
        QCOMPARE(db.rows("SELECT CONCAT(lDb, '|', lOsszeg) FROM naplo WHERE lMuvelet = 'F'"),
                 posted.isEmpty() ? QStringList() : QStringList{"1|" + posted + ".00"});
    }

    // A run's sum in the change log, to the fillér and with its sign (a run of overpaid owners
    // under a forint in all is negative).
    void aRunsSumIsLoggedToTheFillerWithItsSign()
    {
        TestDb db(true);
        db.data();
        // Each pair is a sum in fillér and its expected text in forint to two decimals. Sums under
        // a forint keep their sign, so −5 must read "-0.05", and 123456 reads "1234.56".
        const QList<QPair<qint64, QString>> cases{{-50, "-0.50"}, {-5, "-0.05"}, {-150, "-1.50"},
                                                  {0, "0.00"},    {5, "0.05"},   {123456, "1234.56"}};
        for (const auto &[filler, text] : cases)
            settlement::logRun(Data(), 'F', 1, filler, 2026, "próba");
        QStringList want;
        for (const auto &c : cases)
            want << c.second;
        QCOMPARE(db.rows("SELECT lOsszeg FROM naplo WHERE lMuvelet = 'F' ORDER BY IDl"), want);
    }

    void nothingTickedPostsNothingAndSaysItIsDone()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        TForm21 w;
        QVERIFY(wt::showActive(w));
        // Clearing every tick first means the run posts nothing. It still reports completion, and
        // kifiz keeps only its three original rows.
        w.Button2->click();
        w.Button6->click();
        QCOMPARE(driver.texts(), QStringList{"A csoportos feladás befejeződött "});
        QCOMPARE(db.scalar("SELECT count(*) FROM kifiz"), QString("3"));
    }

    void aDateThatDoesNotReadPostsNothing()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        TForm21 w;
        QVERIFY(wt::showActive(w));
        // 30 February does not exist, so the date cannot be read. The run stops before any insert,
        // shows one message, puts focus back on the date field and leaves the label untouched.
        w.Edit1->setText("2025.02.30");
        w.Button6->click();
        // One message, not one per ticked owner, and the window stays open.
        QCOMPARE(driver.texts(), QStringList{"Hibás dátum!"});
        QCOMPARE(w.focusWidget(), w.Edit1);
        QVERIFY(w.isVisible());
        QCOMPARE(db.scalar("SELECT count(*) FROM kifiz"), QString("3"));
        QCOMPARE(w.Label5->text(), QString("A megjelöltek kerülnek  feladásra."));
    }

    void aRefusedInsertFailsThatOwnerAndTheOthersGoOn()
    {
        TestDb db(true);
        db.exec(kRegister);
        // The trigger makes only Bakos's insert fail with a signalled SQL error; the other owners'
        // inserts still go through.
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON kifiz FOR EACH ROW "
                "IF NEW.kNkod = '2' THEN SIGNAL SQLSTATE '45000'; END IF");
        db.data();
        UiDriver driver;
        TForm21 w;
        QVERIFY(wt::showActive(w));
        w.Button6->click();
        // The failure message comes once for the refused owner, followed by the usual completion
        // message.
        QCOMPARE(driver.texts(), (QStringList{"Hiba: Csoportos újban, INSERT-append a kifiz-ben ",
                                              "A csoportos feladás befejeződött "}));
        // Consecutive numbers still: the refused owner's number goes to the next one.
        QCOMPARE(db.rows("SELECT kKod, kNkod FROM kifiz WHERE kFeladas = 'x' ORDER BY kKod"),
                 (QStringList{"1042|1", "1043|6"}));
    }

    // Revocation takes back the group postings of the window's year only, after a question that
    // names the year and the count: those of other years are the farm's payment history.
    void revocationRemovesTheGroupPostingsOfTheYearAndKeepsTheOthers()
    {
        TestDb db(true);
        db.exec(kRegister);
        // There are two group postings this year and one last year. The register's own payments
        // have an empty kFeladas, so the question counts 2.
        db.exec("INSERT INTO kifiz (kKod, kNkod, kFt, kFeladas, kEv) VALUES ('900', '1', 100, 'x', "
                "YEAR(CURDATE())), "
                "('901', '2', 7, 'x', YEAR(CURDATE())), ('902', '2', 7, 'x', YEAR(CURDATE()) - 1)");
        db.data();
        UiDriver driver;
        TForm21 w;
        QVERIFY(wt::showActive(w));
        // Said no: nothing happens, the window stays.
        w.Button3->click();
        const int year = QDate::currentDate().year();
        QCOMPARE(
            driver.texts(),
            QStringList{QString("A(z) %1. év 2 csoportosan feladott kifizetését vonja vissza. Folytatja?")
                            .arg(year)});
        QVERIFY(w.isVisible());
        QCOMPARE(db.scalar("SELECT count(*) FROM kifiz"), QString("6"));
        driver.clear();
        driver.answers = {true};
        QTest::mousePress(w.Button3, Qt::LeftButton);
        // The revocation's waiting text differs from the posting's; it is shown while the button
        // is held and checked before release.
        QCOMPARE(w.Label5->text(),
                 QString(" Adatfeldolgozás... Kérem várjon az üzenet ablak megjelenitéséig!"));
        QTest::mouseRelease(w.Button3, Qt::LeftButton);
        QCOMPARE(driver.texts().last(), QString("A csoportos feladás VISSZAVONÁSA befejeződött "));
        QVERIFY(!w.isVisible());
        // Only 900 and 901 are removed: 902 belongs to last year, and the 1039–1041 rows are not
        // group postings.
        QCOMPARE(db.rows("SELECT kKod FROM kifiz ORDER BY kKod"),
                 (QStringList{"1039", "1040", "1041", "902"}));
    }

    // The figures of the year cannot be worked out: posting is off, the reason is shown, and the
    // window shows no owner; the payment register likewise.
    void aFailingRebuildDisablesPostingAndSaysWhy()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        // Dropping dij after the data is set up makes the window's own rebuild of the year fail,
        // and that failure yields exactly one "SQL Error: " message.
        db.exec("DROP TABLE dij");
        UiDriver driver;
        TForm21 w;
        QVERIFY(wt::showActive(w));
        QCOMPARE(driver.texts().size(), 1);
        QVERIFY2(driver.lastText().startsWith("SQL Error: "), qPrintable(driver.lastText()));
        QVERIFY(!w.Button6->isEnabled());
        QVERIFY(w.Button3->isEnabled()); // revocation does not read the figures
        QVERIFY(w.failureLabel->isVisible());
        QVERIFY(w.failureLabel->text().contains("dij"));
        QCOMPARE(w.CheckListBox1->count(), 0);

        // The register window meets the same failure: its print button is off, the reason is shown
        // and the grid is empty.
        TForm22 r;
        QVERIFY(wt::showActive(r));
        QVERIFY(!r.Button1->isEnabled());
        QVERIFY(r.failureLabel->isVisible());
        QCOMPARE(r.DBGrid1->model()->rowCount(), 0);
    }

    void registerShowsEveryOwnerWithOverpaidNamesInRed()
    {
        TestDb db(true);
        db.exec(kRegister);
        // Antal now pays 20000 against 12345 of rent and Bakos 10 against 7, so both join Csonka
        // and Erdei as overpaid, which makes four.
        db.exec("INSERT INTO kifiz (kKod, kNkod, kFt) VALUES ('2000', '1', 20000), ('2001', '2', 10)");
        db.data();
        UiDriver driver;
        TForm22 w;
        QVERIFY(wt::showActive(w));
        wt::shot(w, "TForm22");
        QCOMPARE(w.windowTitle(), QString("Kifizetési jegyzék"));
        // Erdei, paid without rent, is overpaid too.
        QCOMPARE(w.Label3->text(), QString(" Túlfizetés: 4 személynél. Neve pirossal megjelölve."));
        QCOMPARE(wt::gridTitles(w.DBGrid1),
                 (QStringList{"Kód", "Név", "AK", "Bérleti díj", "Kifizetve", "Hátralék", "Kifizetendő",
                              "Termény", "Ár", "SZJA alapja", "Született", "Anyja neve", "Ir.szám", "Helység",
                              "Utca", "Adóazonosító"}));
        // ZQ110's rows are the six owners, and its current row is the last one.
        Query *q = Data().ZQ110;
        QCOMPARE(q->rowCount(), 6);
        QCOMPARE(q->rowIndex(), 5); // the last owner, by code
        for (int row = 0; row < q->rowCount(); ++row) {
            // Column 6 is "Kifizetendő", so a negative value marks an overpaid owner.
            const bool overpaid = q->cellValue(row, 6).toDouble() < 0;
            // For overpaid owners the name column has a red background and the code column a white
            // one; all other cells keep the default brush.
            QCOMPARE(settlement::registerCellBackground(*q, row, 1), overpaid ? QBrush(Qt::red) : QBrush());
            QCOMPARE(settlement::registerCellBackground(*q, row, 0), overpaid ? QBrush(Qt::white) : QBrush());
        }
    }

    void registerPrintLeavesOutOwnersWithNothingToPayAndCountsTheNotes()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data().reopenTableViews();
        // The print needs the jegyzek.frf layout copied in first.
        QVERIFY(wt::copyTemplate("jegyzek.frf"));
        UiDriver driver;
        TForm22 w;
        QVERIFY(wt::showActive(w));
        // Printing twice checks that the note counts and mv() totals are worked out again each
        // time rather than added to.
        for (int print = 0; print < 2; ++print) { // twice: the same counts
            const QStringList texts = wt::printedTexts(driver, w.Button1);
            // The print must finish without showing any message box.
            QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('\n')));
            for (const char *name : {"Antal József", "Bakos Ferenc", "Fazekas Ferenc"})
                QVERIFY2(wt::printed(texts, QString::fromUtf8(name)), name);
            // Owners with nothing to pay are left out: Csonka at −500, Dénes at 0 and Erdei at
            // −800.
            for (const char *name : {"Csonka Irén", "Dénes Dávid", "Erdei Erzsébet"})
                QVERIFY2(!wt::printed(texts, QString::fromUtf8(name)), name);
            // 12345 + 7 → 5 + 1100,55 → 1100: one 10000, one 2000, one 1000, one 200, two 100 …
            for (const char *line : {"20000 Ft =   0 db", "10000 Ft =   1 db", " 2000 Ft =   1 db",
                                     " 1000 Ft =   1 db", "  200 Ft =   1 db", "  100 Ft =   2 db",
                                     "   50 Ft =   0 db", "   20 Ft =   2 db", "    5 Ft =   2 db"})
                QVERIFY2(texts.contains(QString::fromUtf8(line)), line);
            // A no-break space separates the thousands in the printed figures.
            QVERIFY(wt::printed(texts, "13\u00a0450 Ft")); // the cash: 12345 + 5 + 1100
            // The grand total nets every owner: 16 452,55 of rent less 4300 paid (Erdei's too).
            QVERIFY(wt::printed(texts, "12\u00a0152,55"));
            QVERIFY(wt::printed(texts, "Homokhát Mezőgazdasági Kft."));
            // After each print, mv() holds the same note counts that were printed.
            QCOMPARE(mv().count10000, 1);
            QCOMPARE(mv().count5, 2);
        }
        // The last line of the register query's SQL orders the owners by name.
        QCOMPARE(Data().ZQ110->sql().last(), QString("  ORDER BY xnNev "));
    }

    void menuItemsOpenTheWindows()
    {
        TestDb db(true);
        // Windows are registered before the main form is built, so that its menu actions can open
        // them.
        windows::registerAll();
        UiDriver driver;
        TForm1 form;
        QVERIFY(form.startedUp());
        for (const char *item : {"Csoportos1", "Jegyzk1"}) {
            auto *a = form.findChild<QAction *>(item);
            QVERIFY2(a && a->isEnabled(), item);
            a->trigger();
        }
        // Each action is expected to open its window modally, in trigger order.
        QCOMPARE(driver.modalClasses(), (QStringList{"TForm21", "TForm22"}));
    }
};

int main(int argc, char **argv)
{
    // The Application object is created before the test object and runs for all of the slots,
    // since the windows need it to exist.
    Application app(argc, argv);
    TestSettlementWindows t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_settlement_windows.moc"
