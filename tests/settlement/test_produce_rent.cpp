// Rent in produce: a contract's rent basis (the branch's fee, a fee of its own, a quantity of
// produce per AK) valued at the year's price, to the fillér; a year without a price that makes the
// owner wait instead of counting nothing; a closed year that keeps its price; the whole units the
// store hands out; and through the windows, the contract's basis, the price list, the payment
// window's offer, and the produce hand-out's slips, booking and revocation.

#include "app/application.h"
#include "app/registry.h"
#include "codetables/produce.h"
#include "contracts/contracts.h"
#include "datamodule/tdata.h"
#include "foundation/formats.h"
#include "foundation/globals.h"
#include "payments/payments.h"
#include "settlement/groupposting.h"
#include "settlement/paymentregister.h"
#include "settlement/posting.h"
#include "settlement/produceissue.h"
#include "settlement/settlement.h"
#include "settlement/year.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace settlement;

namespace {

int thisYear()
{
    return QDate::currentDate().year();
}

// Y is this year; the standard produce of a new register. Wheat (1) at 86,50 Ft/kg in Y, 78 in Y−1; maize (2)
// has no price. Kiss Anna (1): 12,34 AK of arable land at 40 kg wheat/AK. Nagy Béla (2): 10 AK at the
// branch's fee (300 in Y) and 5 AK at 30 kg wheat/AK. Tóth Ede (3): 4 AK at 20 kg maize/AK. Vass Ida (4): 2,5
// AK at a fee of her own, 1 234,56 Ft/AK. Every contract open-ended; the register settled from Y.
QString produceRegister()
{
    return QString(R"(
INSERT INTO termar (cKod, cPkod, cEv, cAr, cForras) VALUES
  ('1', '1', %1, 86.5, 'AKI PÁIR, étkezési búza'), ('2', '1', %2, 78, 'AKI PÁIR');
INSERT INTO dij (dMkod, dEv, dDij) VALUES ('1', %1, 300);
UPDATE muvag SET mDij = 300 WHERE mKod = '1';
INSERT INTO tulaj (nKod, nNev, nIrszam, nHely, nUtca) VALUES
  ('1', 'Kiss Anna', '6100', 'Kiskunfélegyháza', 'Fő u. 1.'), ('2', 'Nagy Béla', '6114', 'Bugac', 'Kút u. 2.'),
  ('3', 'Tóth Ede', '6131', 'Szank', 'Béke u. 3.'), ('4', 'Vass Ida', '6120', 'Kiskunmajsa', 'Ady u. 4.');
INSERT INTO haszn (hKod, hSzam, hNkod, hAlap, hDij, hPkod, hMenny) VALUES
  ('1', 'T-1', '1', 'T', NULL, '1', 40), ('2', 'P-2', '2', '', NULL, NULL, NULL),
  ('3', 'T-3', '2', 'T', NULL, '1', 30), ('4', 'T-4', '3', 'T', NULL, '2', 20),
  ('5', 'D-5', '4', 'D', 1234.56, NULL, NULL);
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES
  ('1', '1', '1', '1', 12.34, 1), ('2', '2', '1', '1', 10, 1), ('3', '3', '1', '1', 5, 1),
  ('4', '4', '1', '1', 4, 1), ('5', '5', '1', '1', 2.5, 1);
INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam, bElsoEv)
  VALUES ('Homokhát Mezőgazdasági Kft.', '6100', 'Kiskunfélegyháza', 'Majsai út 5.', '12345678-2-03', %1);
-- No tax withheld: the produce's figures on their own.
INSERT INTO szjaev (sEv, sKulcs) SELECT seq, 0 FROM seq_1990_to_2100;
)")
        .arg(thisYear())
        .arg(thisYear() - 1);
}

// owner code -> "rent|to pay|waiting|produce" of the year built last
QMap<QString, QString> yearFigures(TData &d)
{
    Query *q = d.ZQ22;
    q->setSql(yearLines(QStringLiteral("xNKod")));
    q->open();
    QMap<QString, QString> out;
    for (q->first(); !q->eof(); q->next())
        out.insert(q->fieldText("xNKod"), QStringList{q->fieldText("sum_Dij"), q->fieldText("sum_fizetni"),
                                                      q->fieldText("xVar"), q->fieldText("xTermeny")}
                                              .join('|'));
    return out;
}

} // namespace

class TestProduceRent : public QObject
{
    Q_OBJECT
private slots:
    void init() { mv() = ModuleValues{}; }

    // 12,34 AK × 40 kg × 86,50 Ft/kg = 42 696,40 Ft to the fillér (493,6 kg, 494 to the kilogram);
    // a branch's fee beside a produce for one owner; a fee of the contract's own; maize without a
    // price of the year: its owner waits, with no silent zero in anybody's figures.
    void theRentOfEachBasisInTheYear()
    {
        TestDb db(true);
        db.exec(produceRegister());
        TData &d = db.data();
        QVERIFY(buildYear(d, thisYear()).ok);
        const QMap<QString, QString> expected{{"1", "42696,4|42696,4|0|búza 494 kg"},
                                              {"2", "15975|15975|0|búza 150 kg"}, // 10 × 300 + 5 × 30 × 86,50
                                              {"3", "0|0|1|kukorica 80 kg"}, // waits for the price of maize
                                              {"4", "3086,4|3086,4|0|"}};    // 2,5 × 1 234,56
        QCOMPARE(yearFigures(d), expected);
        const QList<MissingPrice> missing = missingPrices(d, thisYear(), thisYear());
        QCOMPARE(missing.size(), 1);
        QCOMPARE(missing[0].produce, QString("kukorica"));
        QCOMPARE(missing[0].year, thisYear());
        QCOMPARE(missing[0].owners, 1);
        QCOMPARE(missingPricesText(missing), QString("kukorica (%1.)").arg(thisYear()));
        // Last year the wheat was 78: 12,34 × 40 × 78 = 38 500,80; a fee of her own is every year's.
        QVERIFY(buildYear(d, thisYear() - 1).ok);
        QCOMPARE(yearFigures(d).value("1"), QString("38500,8|38500,8|0|búza 494 kg"));
        QCOMPARE(yearFigures(d).value("4"), QString("3086,4|3086,4|0|"));
    }

    // A year with a price missing cannot be closed; once it has one it can, and a price changed
    // afterwards does not change the closed year's rent.
    void aClosedYearKeepsItsPrice()
    {
        TestDb db(true);
        db.exec(produceRegister());
        TData &d = db.data();
        QVERIFY(!closeYear(d, thisYear()));
        QCOMPARE(db.scalar("SELECT count(*) FROM evber"), QString("0"));
        db.exec(
            QString("INSERT INTO termar (cKod, cPkod, cEv, cAr) VALUES ('3', '2', %1, 70)").arg(thisYear()));
        QVERIFY(closeYear(d, thisYear()));
        QCOMPARE(db.rows("SELECT ePkod, eMenny, eAr, eBer FROM evber WHERE eAkod = '1'"),
                 QStringList{"1|493.6|86.5|42696.4"});
        db.exec(QString("UPDATE termar SET cAr = 100 WHERE cPkod = '1' AND cEv = %1").arg(thisYear()));
        QVERIFY(buildYear(d, thisYear()).ok);
        QCOMPARE(yearFigures(d).value("1"), QString("42696,4|42696,4|0|búza 494 kg"));
        QCOMPARE(yearFigures(d).value("3"), QString("5600|5600|0|kukorica 80 kg"));
        // Open again, the year's rent is worked out anew at today's price.
        QVERIFY(reopenYear(d, thisYear()));
        QVERIFY(buildYear(d, thisYear()).ok);
        QCOMPARE(yearFigures(d).value("1"), QString("49360|49360|0|búza 494 kg"));
    }

    void wholeUnitsHandedOut_data()
    {
        QTest::addColumn<qint64>("due");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("units");
        QTest::newRow("493,6 kg of wheat") << qint64(4269640) << qint64(8650) << qint64(494);
        QTest::newRow("exactly half a kg rounds up")
            << qint64(8650 * 10 + 4325) << qint64(8650) << qint64(11);
        QTest::newRow("just under half rounds down")
            << qint64(8650 * 10 + 4324) << qint64(8650) << qint64(10);
        QTest::newRow("less than half a kg due") << qint64(4000) << qint64(8650) << qint64(0);
        QTest::newRow("nothing due") << qint64(0) << qint64(8650) << qint64(0);
        QTest::newRow("overpaid") << qint64(-500) << qint64(8650) << qint64(0);
    }
    void wholeUnitsHandedOut()
    {
        QFETCH(qint64, due);
        QFETCH(qint64, price);
        QFETCH(qint64, units);
        QCOMPARE(handOut(due, price), units);
    }

    // The owner who waits for a price is neither posted nor paid by the register.
    void anOwnerWaitingForAPriceIsNotPosted()
    {
        TestDb db(true);
        db.exec(produceRegister());
        db.data();
        UiDriver driver;
        {
            TForm21 w;
            QVERIFY(wt::showActive(w));
            QVERIFY(w.noticeLabel->isVisible());
            QVERIFY2(w.noticeLabel->text().contains(QString("kukorica (%1.)").arg(thisYear())),
                     qPrintable(w.noticeLabel->text()));
            w.tickAll(true); // even ticked by hand
            w.Button6->click();
        }
        QCOMPARE(db.rows("SELECT kNkod, kFt FROM kifiz WHERE kFeladas = 'x' ORDER BY kNkod"),
                 (QStringList{"1|42695", "2|15975", "4|3085"}));
    }

    // The hand-out: a line per owner and produce at the year's price, the slips read back, the
    // payments booked with quantity, unit and price, and the year's revocation taking them back.
    void theProduceHandOutBooksWhatTheSlipsSay()
    {
        TestDb db(true);
        db.exec(produceRegister());
        // Nagy Béla was paid 5 000 Ft of the year already: of his 15 975 Ft of rent 10 975 is due,
        // less than his wheat's value (12 975): he is handed out 127 kg (10 985,50 Ft), never more
        // than is due but for the half kilogram of the rounding.
        db.exec(QString("INSERT INTO kifiz (kKod, kNkod, kFt, kFeladas, kEv) VALUES ('7', '2', 5000, '', %1)")
                    .arg(thisYear()));
        db.data().reopenTableViews();
        QVERIFY(wt::copyTemplate("termenykiadas.frf"));
        QVERIFY(wt::copyTemplate("termenylista.frf"));
        UiDriver driver;
        TForm38 w;
        QVERIFY(wt::showActive(w));
        QCOMPARE(w.lines().size(), 2);
        QCOMPARE(w.lines()[0].name, QString("Kiss Anna"));
        QCOMPARE(w.lines()[0].quantity, qint64(494));
        QCOMPARE(w.lines()[0].value, qint64(494 * 8650)); // 42 731,00 Ft: 34,60 Ft over the rent
        QCOMPARE(w.lines()[1].quantity, qint64(127));
        int pages = 0;
        const QStringList slips = wt::printedTexts(driver, w.Button1, &pages);
        QCOMPARE(pages, 2);
        for (const char *text : {"TERMÉNYKIADÁSI BIZONYLAT", "Kiss Anna (kód: 1)", "494 kg", "86,50 Ft/kg",
                                 "42\u00a0731,00 Ft", "Nagy Béla (kód: 2)", "127 kg", "átvette (tulajdonos)"})
            QVERIFY2(wt::printed(slips, QString::fromUtf8(text)), text);
        const QStringList list = wt::printedTexts(driver, w.Button2);
        QVERIFY(wt::printed(list, "Kiadandó: búza 621 kg"));
        driver.clear();
        driver.answers = {true};
        w.Button3->click();
        QCOMPARE(driver.texts().last(), QString("A terménykiadás rögzítve: 2 kifizetés."));
        QVERIFY(!w.Button3->isEnabled()); // what it showed is no longer so
        QCOMPARE(db.rows("SELECT kNkod, kMegnev, kMenny, kMe, kEar, kFt, kFeladas, kEv FROM kifiz "
                         "WHERE kFeladas = 'x' ORDER BY kNkod"),
                 (QStringList{QString("1|búza – terménykiadás|494|kg|86.5|42731|x|%1").arg(thisYear()),
                              QString("2|búza – terménykiadás|127|kg|86.5|10985.5|x|%1").arg(thisYear())}));
        // Kiss Anna got 34,60 Ft more than her rent: it stays on her account.
        QVERIFY(buildYear(Data(), thisYear()).ok);
        QCOMPARE(yearFigures(Data()).value("1"), QString("42696,4|-34,6|0|búza 494 kg"));
        // The year's revocation takes the hand-out back with the group postings.
        QCOMPARE(groupPostings(Data(), thisYear()), 2);
        QVERIFY(revokeGroupPosting(Data(), thisYear()));
        QCOMPARE(db.scalar("SELECT count(*) FROM kifiz WHERE kFeladas = 'x'"), QString("0"));
    }

    // A line the owner was paid for meanwhile (another copy) is not booked.
    void aHandOutPaidMeanwhileIsNotBooked()
    {
        TestDb db(true);
        db.exec(produceRegister());
        TData &d = db.data();
        QVERIFY(buildYear(d, thisYear()).ok);
        const QList<ProduceLine> lines = produceLines(d, thisYear());
        QCOMPARE(lines.size(), 2);
        db.exec(
            QString("INSERT INTO kifiz (kKod, kNkod, kFt, kFeladas, kEv) VALUES ('9', '1', 42696.4, '', %1)")
                .arg(thisYear()));
        const ProducePosting done = postProduce(d, lines, {true, true}, thisYear(), QDate::currentDate(), {});
        QCOMPARE(done.posted, 1);
        QCOMPARE(done.changed, 1);
        QCOMPARE(db.rows("SELECT kNkod FROM kifiz WHERE kFeladas = 'x'"), QStringList{"2"});
    }

    // The contract window stores the basis chosen, shows it again, and refuses one without its figure.
    void theContractWindowKeepsItsRentBasis()
    {
        TestDb db(true);
        db.exec(produceRegister());
        TData &d = db.data();
        UiDriver driver;
        d.ZQ10->setSql({"SELECT * FROM haszn ORDER BY hKod"});
        d.ZQ10->open();
        QVERIFY(d.ZQ10->locateCode("hKod", "2"));
        mv().hasznEditMode = "Haszonbérlet módositás";
        mv().hasznEditCode = "2";
        {
            TForm16 w;
            QVERIFY(w.fill());
            QVERIFY(wt::showActive(w));
            QVERIFY(w.RadioButton1->isChecked());
            QVERIFY(!w.Edit12->isEnabled());
            // Produce without a quantity: refused, nothing stored.
            w.RadioButton3->click();
            w.ComboBox1->setCurrentIndex(w.ComboBox1->findText("kukorica"));
            QCOMPARE(w.UnitLabel->text(), QString("kg/AK"));
            driver.clear();
            for (const char *name : {"Edit2", "Edit3", "Edit4"})
                w.box(name)->setText(formats::formatDate(QDate(2020, 1, 1)));
            QTest::mouseClick(w.okButton(), Qt::LeftButton);
            QCOMPARE(driver.texts(),
                     QStringList{"Hibás mennyiség! Az aranykoronánkénti mennyiség nullánál nagyobb "
                                 "szám, legfeljebb két tizedesjeggyel."});
            QCOMPARE(db.scalar("SELECT hAlap FROM haszn WHERE hKod = '2'"), QString());
            w.Edit12->setText("25,5");
            QTest::mouseClick(w.okButton(), Qt::LeftButton);
        }
        QCOMPARE(db.rows("SELECT hAlap, hPkod, hMenny, COALESCE(hDij, '-') FROM haszn WHERE hKod = '2'"),
                 QStringList{"T|2|25.5|-"});
        // Opened again, it shows what it keeps.
        d.ZQ10->setSql({"SELECT * FROM haszn ORDER BY hKod"});
        d.ZQ10->open();
        QVERIFY(d.ZQ10->locateCode("hKod", "5"));
        mv().hasznEditCode = "5";
        TForm16 own;
        QVERIFY(own.fill());
        QVERIFY(own.RadioButton2->isChecked());
        QCOMPARE(own.Edit11->text(), QString("1234,56"));
        QCOMPARE(contracts::basisText("T", 0, "búza", "kg", 40), QString("40 kg búza/AK"));
        QCOMPARE(contracts::basisText("D", 2400, {}, {}, 0), QString("2\u00a0400,00 Ft/AK"));
    }

    // A price of a year: stored with its source; the same produce and year a second time refused.
    void thePriceWindowKeepsOnePriceAProduceAYear()
    {
        TestDb db(true);
        db.exec(produceRegister());
        db.data();
        UiDriver driver;
        mv().termarEditMode = "Új terményár";
        auto store = [&](const char *produce, int year, const char *price) {
            TForm37 w;
            if (!wt::showActive(w))
                return;
            w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(QString::fromUtf8(produce)));
            w.YearBox->setValue(year);
            w.box("Edit1")->setText(price);
            w.box("Edit2")->setText("AKI PÁIR, 2026. 41. hét");
            QTest::mouseClick(w.okButton(), Qt::LeftButton);
        };
        store("kukorica (kg)", thisYear(), "72,4");
        QCOMPARE(
            db.rows(
                QString("SELECT cAr, cForras FROM termar WHERE cPkod = '2' AND cEv = %1").arg(thisYear())),
            QStringList{"72.4|AKI PÁIR, 2026. 41. hét"});
        driver.clear();
        store("búza (kg)", thisYear(), "90");
        QCOMPARE(
            driver.texts(),
            QStringList{
                QString("búza (kg) %1. évi ára már szerepel a listában: azt módosítsa.").arg(thisYear())});
        QCOMPARE(db.scalar(QString("SELECT cAr FROM termar WHERE cPkod = '1' AND cEv = %1").arg(thisYear())),
                 QString("86.5"));
    }

    // A new payment to an owner whose rent is wheat offers the wheat, its unit and the year's price.
    void thePaymentWindowOffersTheYearsPrice()
    {
        TestDb db(true);
        db.exec(produceRegister());
        TData &d = db.data();
        UiDriver driver;
        mv().kifizEditMode = "Új kifizetés";
        TForm19 w;
        QVERIFY(wt::showActive(w));
        d.ZQ30->setSql({"SELECT * FROM tulaj WHERE nKod = '1'"});
        d.ZQ30->open();
        driver.onModal([](QDialog &list) { list.reject(); });
        w.Button3Click();
        QCOMPARE(w.box("Edit1")->text(), QString("búza"));
        QCOMPARE(w.box("Edit3")->text(), QString("kg"));
        QCOMPARE(w.box("Edit4")->text(), QString("86,5"));
        // The quantity typed: leaving its box works out the amount, quantity × the year's price.
        QVERIFY(wt::showActive(w));
        w.box("Edit2")->setFocus();
        w.box("Edit2")->setText("494");
        w.box("Edit4")->setFocus(Qt::TabFocusReason);
        QCOMPARE(w.box("Edit5")->text(), QString("42731"));
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    windows::registerAll();
    TestProduceRent t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_produce_rent.moc"
