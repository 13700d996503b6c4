// A register of two years driven through its windows: the payment register's figures of this year
// (last year's fee 300 paid in full, this year's 320 paid in part, a contract that ended two years
// ago, an owner who paid nothing last year), group posting under this year and its revocation that
// leaves last year's postings; the owner's account by year against the register; closing and
// reopening a year and the register's year settings in their window.

#include "app/application.h"
#include "app/registry.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "owners/owners.h"
#include "settlement/groupposting.h"
#include "settlement/historywindow.h"
#include "settlement/paymentregister.h"
#include "settlement/yearswindow.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

int thisYear()
{
    return QDate::currentDate().year();
}

// Y is this year, P the year before, the register's first settled year. Branch 1: 300 Ft/AK in P,
// 320 in Y. Antal (10 AK) paid P in full and 1000 of Y; Bakos (10 AK) paid nothing; Csonka's
// contract ended on the reference day of Y−2; Dénes (5 AK) was group-posted for P.
QString twoYears()
{
    return QString(R"(
INSERT INTO dij (dMkod, dEv, dDij) VALUES ('1', %2, 300), ('1', %1, 320);
UPDATE muvag SET mDij = 320 WHERE mKod = '1';
INSERT INTO tulaj (nKod, nNev, nIrszam, nHely, nUtca) VALUES
  ('1', 'Antal József', '6100', 'Kiskunfélegyháza', 'Petőfi u. 12.'),
  ('2', 'Bakos Ferenc', '6114', 'Bugac', 'Fő u. 66.'),
  ('3', 'Csonka Irén', '6131', 'Szank', 'Béke u. 1.'),
  ('4', 'Dénes Dávid', '6120', 'Kiskunmajsa', 'Ady u. 2.');
INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg) VALUES
  ('1', 'A', '1', '%3-10-16', '%4-10-15'), ('2', 'B', '2', '%3-10-16', '%4-10-15'),
  ('3', 'C', '3', '%3-10-16', '%5-10-15'), ('4', 'D', '4', '%3-10-16', '%4-10-15');
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES
  ('1', '1', '1', '1', 10, 1), ('2', '2', '1', '1', 10, 1), ('3', '3', '1', '1', 10, 1), ('4', '4', '1', '1', 5, 1);
INSERT INTO kifiz (kKod, kDatum, kMegnev, kNkod, kFt, kFeladas, kEv) VALUES
  ('1', '%2-12-10', 'Bérleti díj', '1', 3000, '', %2),
  ('2', '%1-03-01', 'előleg', '1', 1000, '', %1),
  ('3', '%2-12-10', 'Bérleti dij (csoportos feladás)', '4', 1500, 'x', %2);
INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam, bElsoEv)
  VALUES ('Homokhát Mezőgazdasági Kft.', '6100', 'Kiskunfélegyháza', 'Majsai út 5.', '12345678-2-03', %2);
)")
        .arg(thisYear())
        .arg(thisYear() - 1)
        .arg(thisYear() - 10)
        .arg(thisYear() + 5)
        .arg(thisYear() - 2);
}

// The payment register's figures by owner code: rent, paid, arrears, to pay.
QMap<QString, QString> registerFigures()
{
    QMap<QString, QString> out;
    Query *q = Data().ZQ110;
    for (q->first(); !q->eof(); q->next())
        out.insert(q->fieldText("xNKod"), QStringList{q->fieldText("sum_Dij"), q->fieldText("sum_kifiz"),
                                                      q->fieldText("hatralek"), q->fieldText("sum_fizetni")}
                                              .join(" / "));
    return out;
}

} // namespace

class TestLeaseYears : public QObject
{
    Q_OBJECT
private slots:
    void init() { mv() = ModuleValues{}; }

    void theRegisterOfThisYearCountsLastYearsArrears()
    {
        TestDb db(true);
        db.exec(twoYears());
        db.data();
        UiDriver driver;
        TForm22 w;
        QVERIFY(wt::showActive(w));
        QCOMPARE(w.year(), thisYear());
        const QMap<QString, QString> expected{{"1", "3200 / 1000 / 0 / 2200"}, // last year paid in full
                                              {"2", "3200 / 0 / 3000 / 6200"}, // last year not paid: arrears
                                              {"4", "1600 / 0 / 0 / 1600"}};   // last year group-posted
        QCOMPARE(registerFigures(), expected); // Csonka's contract ended: nothing
        // Last year: fee 300, its payments, no arrears before the first settled year.
        w.YearBox->setValue(thisYear() - 1);
        QCOMPARE(registerFigures(), (QMap<QString, QString>{{"1", "3000 / 3000 / 0 / 0"},
                                                            {"2", "3000 / 0 / 0 / 3000"},
                                                            {"4", "1500 / 1500 / 0 / 0"}}));
    }

    void postingBooksThisYearAndRevocationLeavesLastYears()
    {
        TestDb db(true);
        db.exec(twoYears());
        db.data();
        UiDriver driver;
        {
            TForm21 w;
            QVERIFY(wt::showActive(w));
            QCOMPARE(w.CheckListBox1->count(), 3);
            w.Button6->click();
            QCOMPARE(driver.texts(), QStringList{"A csoportos feladás befejeződött "});
        }
        QCOMPARE(
            db.rows(
                QString("SELECT kNkod, kFt, kEv FROM kifiz WHERE kFeladas = 'x' AND kEv = %1 ORDER BY kNkod")
                    .arg(thisYear())),
            (QStringList{QString("1|2200|%1").arg(thisYear()), QString("2|6200|%1").arg(thisYear()),
                         QString("4|1600|%1").arg(thisYear())}));
        {
            TForm22 w;
            QVERIFY(wt::showActive(w));
            for (const QString &figures : registerFigures())
                QVERIFY2(figures.endsWith(" / 0"), qPrintable(figures));
        }
        driver.clear();
        driver.answers = {true};
        {
            TForm21 w;
            QVERIFY(wt::showActive(w));
            w.Button3->click();
            QCOMPARE(driver.texts().first(),
                     QString("A(z) %1. év 3 csoportosan feladott kifizetését vonja vissza. Folytatja?")
                         .arg(thisYear()));
        }
        QCOMPARE(db.rows("SELECT kKod FROM kifiz ORDER BY kKod"), (QStringList{"1", "2", "3"}));
    }

    // The running balance of this year is, to the fillér, what the payment register has to pay.
    void theHistoryOfAnOwnerAddsUpToTheRegister()
    {
        TestDb db(true);
        db.exec(twoYears());
        // Fillérs: a third of an AK more at 320 on Bakos, paid 0,01 too much in the year before.
        db.exec("UPDATE alresz SET aAK = 10.33 WHERE aKod = '2'");
        db.exec(QString("INSERT INTO kifiz (kKod, kNkod, kFt, kEv) VALUES ('9', '2', 3099.01, %1)")
                    .arg(thisYear() - 1));
        db.data().reopenTableViews(); // the print's letterhead
        UiDriver driver;
        QString toPay;
        {
            TForm22 reg;
            QVERIFY(wt::showActive(reg));
            toPay = registerFigures().value("2").section(" / ", 3);
        }
        QCOMPARE(toPay, QString("3305,59")); // 3305,60 − (3099,01 − 3099,00)
        TForm33 w;
        w.showOwner("2");
        QVERIFY(wt::showActive(w));
        wt::shot(w, "TForm33");
        QCOMPARE(w.balances().size(), 2);
        QCOMPARE(w.balances()[0].year, thisYear() - 1);
        QCOMPARE(w.balances()[0].balance, -0.01);
        QCOMPARE(w.balances()[1].rent, 3305.6);
        QCOMPARE(w.balances()[1].running, 3305.59);
        QCOMPARE(w.Grid1->item(1, 4)->text(), QString("3\u00A0305,59"));
        QCOMPARE(w.Grid1->item(0, 3)->foreground().color(), QColor(Qt::red));
        QCOMPARE(w.Label2->text(), QString("A(z) %1. évben fizetendő: 3\u00A0305,59 Ft").arg(thisYear()));
        QVERIFY(wt::copyTemplate("egyenleg.frf"));
        const QStringList printed = wt::printedTexts(driver, w.Button1);
        QVERIFY2(driver.texts().isEmpty(), qPrintable(driver.texts().join(" | ")));
        for (const QString &part :
             {QString("Bakos Ferenc (kód: 2)"), QString("3\u00A0099,01"), QString("-0,01"),
              QString("3\u00A0305,59 Ft"), QString("A(z) %1. évben fizetendő").arg(thisYear())})
            QVERIFY2(wt::printed(printed, part), qPrintable(part + " in " + printed.join(" | ")));
    }

    void theOwnerListOpensTheCurrentOwnersHistory()
    {
        TestDb db(true);
        db.exec(twoYears());
        db.data();
        UiDriver driver;
        TForm3 list;
        QVERIFY(wt::showActive(list));
        QVERIFY(Data().ZQ30->locate("nNev", "Bakos"));
        QString shown;
        driver.onModal([&](QDialog &d) {
            auto *h = qobject_cast<TForm33 *>(&d);
            QVERIFY(h);
            shown = h->Label1->text();
        });
        list.Button8->click();
        QVERIFY2(shown.startsWith("Bakos Ferenc (kód: 2)"), qPrintable(shown));
    }

    void closingAndReopeningAYearInItsWindow()
    {
        TestDb db(true);
        db.exec(twoYears());
        db.data();
        UiDriver driver;
        TForm32 w;
        QVERIFY(wt::showActive(w));
        wt::shot(w, "TForm32");
        // This year and the one before, newest first; last year is the one selected.
        QCOMPARE(w.Grid1->rowCount(), 2);
        QCOMPARE(w.selectedYear(), thisYear() - 1);
        QVERIFY(w.Button1->isEnabled());
        QVERIFY(!w.Button2->isEnabled());
        driver.answers = {false};
        w.Button1->click();
        QCOMPARE(db.scalar("SELECT count(*) FROM lezart"), QString("0"));
        driver.clear();
        driver.answers = {true};
        w.Button1->click();
        QCOMPARE(driver.texts().last(), QString("A(z) %1. év lezárva.").arg(thisYear() - 1));
        QCOMPARE(db.rows("SELECT eNkod, eBer FROM evber ORDER BY eNkod"),
                 (QStringList{"1|3000", "2|3000", "4|1500"}));
        QCOMPARE(w.Grid1->item(1, 1)->text(), QString("lezárt"));
        QVERIFY(!w.Button1->isEnabled());
        QVERIFY(w.Button2->isEnabled());
        // A fee corrected later leaves the closed year's rent as it was.
        db.exec(QString("UPDATE dij SET dDij = 999 WHERE dEv = %1").arg(thisYear() - 1));
        {
            TForm22 reg;
            QVERIFY(wt::showActive(reg));
            QCOMPARE(registerFigures().value("2"), QString("3200 / 0 / 3000 / 6200"));
        }
        driver.clear();
        driver.answers = {false};
        w.Button2->click();
        QCOMPARE(db.scalar("SELECT count(*) FROM lezart"), QString("1"));
        driver.answers = {true};
        w.Button2->click();
        QCOMPARE(db.scalar("SELECT count(*) FROM lezart") + db.scalar("SELECT count(*) FROM evber"),
                 QString("00"));
        QCOMPARE(w.Grid1->item(1, 1)->text(), QString("nyitott"));
    }

    void theYearSettingsAreStoredWhenTheyRead_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("the default") << "10-15"
                                     << "10-15";
        QTest::newRow("dotted, one digit") << "9.30."
                                           << "09-30";
        QTest::newRow("a leap day") << "02-29"
                                    << "02-29";
        QTest::newRow("no such day") << "09-31"
                                     << "";
        QTest::newRow("not a day") << "okt. 15"
                                   << "";
    }
    void theYearSettingsAreStoredWhenTheyRead()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestDb db(true);
        db.exec(twoYears());
        db.data();
        UiDriver driver;
        TForm32 w;
        QVERIFY(wt::showActive(w));
        QCOMPARE(w.Edit1->value(), thisYear() - 1);
        QCOMPARE(w.Edit2->text(), QString("10-15"));
        w.Edit1->setValue(thisYear() - 3);
        w.Edit2->setText(typed);
        w.Button4->click();
        if (stored.isEmpty()) {
            QCOMPARE(driver.texts(),
                     QStringList{"A fordulónap hónap-nap alakban adható meg, például 10-15."});
            QCOMPARE(db.scalar("SELECT CONCAT(bElsoEv, ' ', bFordulo) FROM berlo"),
                     QString("%1 10-15").arg(thisYear() - 1));
        } else {
            QCOMPARE(db.scalar("SELECT CONCAT(bElsoEv, ' ', bFordulo) FROM berlo"),
                     QString("%1 %2").arg(thisYear() - 3).arg(stored));
            QCOMPARE(w.Grid1->rowCount(), 4);
        }
        // A first year after this one is refused.
        driver.clear();
        w.Edit2->setText("10-15");
        w.Edit1->setValue(thisYear() + 1);
        w.Button4->click();
        QCOMPARE(driver.texts(), QStringList{"Az első elszámolt év nem lehet későbbi az idei évnél."});
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    windows::registerAll();
    TestLeaseYears t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_lease_years.moc"
