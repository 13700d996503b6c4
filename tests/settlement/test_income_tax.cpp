// The personal income tax on the rent: 15 % of a base to the fillér; a split over municipalities
// that adds up exactly; the gross whose net is a given amount; exempt, four-year, open-ended and
// overridden leases and an owner with both kinds; rent in produce reported, not withheld; group
// posting, the transfer batch and the payment register paying the net; a revocation that takes the
// tax back, or corrects it once the month's tax was transferred; the returns adding up to the
// payments' tax; the certificate read back from its pages.

#include "app/application.h"
#include "app/registry.h"
#include "contracts/contracts.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "settlement/certificate.h"
#include "settlement/groupposting.h"
#include "settlement/payout.h"
#include "settlement/posting.h"
#include "settlement/settlement.h"
#include "settlement/tax.h"
#include "settlement/taxwindow.h"
#include "settlement/year.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace settlement;

namespace {

int thisYear()
{
    return QDate::currentDate().year();
}

// Branch 1 at 1 000 Ft/AK this year; three towns. Kiss Anna (1): open-ended, 5 + 3 + 2,345 AK in
// three towns (taxed). Nagy Béla (2): five years to the day (exempt). Tóth Ede (3): a four-year
// lease (taxed) and a six-year one (exempt), 10 AK each. Vass Ida (4): open-ended but exempt by the
// clerk (co-owned land). 15 % tax, nothing else withheld.
QString taxRegister()
{
    return QString(R"(
INSERT INTO dij (dMkod, dEv, dDij) VALUES ('1', %1, 1000);
UPDATE muvag SET mDij = 1000 WHERE mKod = '1';
INSERT INTO varos (vKod, vHelyseg) VALUES ('1', 'Kiskunfélegyháza'), ('2', 'Bugac'), ('3', 'Szank');
INSERT INTO tabla (tKod, tHrsz, tMkod, tAK, tHA, tVkod) VALUES
  ('1', '0101', '1', 100, 10, '1'), ('2', '0202', '1', 100, 10, '2'), ('3', '0303', '1', 100, 10, '3');
INSERT INTO tulaj (nKod, nNev, nIrszam, nHely, nUtca, nAdoazon, nSzla) VALUES
  ('1', 'Kiss Anna', '6100', 'Kiskunfélegyháza', 'Fő u. 1.', '8312345678', '1177301611111018'),
  ('2', 'Nagy Béla', '6114', 'Bugac', 'Kút u. 2.', '8312345679', ''),
  ('3', 'Tóth Ede', '6131', 'Szank', 'Béke u. 3.', '8312345680', ''),
  ('4', 'Vass Ida', '6120', 'Kiskunmajsa', 'Ady u. 4.', '8312345681', '');
INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg, hSzja, hSzjaOk) VALUES
  ('1', 'K-1', '1', NULL, NULL, '', NULL),
  ('2', 'N-2', '2', '%2-10-16', '%3-10-15', '', NULL),
  ('3', 'T-3', '3', '%2-10-16', '%4-10-15', '', NULL),
  ('4', 'T-4', '3', '%2-10-16', '%5-10-15', '', NULL),
  ('5', 'V-5', '4', NULL, NULL, 'M', 'osztatlan közös tulajdon');
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES
  ('1', '1', '1', '1', 5, 1), ('2', '1', '2', '1', 3, 1), ('3', '1', '3', '1', 2.345, 1),
  ('4', '2', '2', '1', 10, 1), ('5', '3', '3', '1', 10, 1), ('6', '4', '1', '1', 10, 1), ('7', '5', '1', '1', 10, 1);
INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam, BSzla, bElsoEv)
  VALUES ('Homokhát Mezőgazdasági Kft.', '6100', 'Kiskunfélegyháza', 'Majsai út 5.', '12345678-2-03',
          '10405114-49512870-00000000', %1);
)")
        .arg(thisYear())
        .arg(thisYear() - 2)
        .arg(thisYear() + 3)
        .arg(thisYear() + 2)
        .arg(thisYear() + 4);
}

tax::Rates fifteen()
{
    return tax::Rates{thisYear(), 1500, 0, {}};
}

} // namespace

class TestIncomeTax : public QObject
{
    Q_OBJECT
private slots:
    void init() { mv() = ModuleValues{}; }

    // 15 % of 12 345,67 Ft is 1 851,85 (1 851,8505); the parts of three towns add up exactly, the
    // last fillér on the largest.
    void theTaxToTheFillerAndItsParts_data()
    {
        QTest::addColumn<qint64>("gross");
        QTest::addColumn<QList<qint64>>("weights");
        QTest::addColumn<qint64>("tax");
        QTest::newRow("15 % of 12 345,67") << qint64(1234567) << QList<qint64>{1} << qint64(185185);
        QTest::newRow("three equal towns") << qint64(10001) << QList<qint64>{1, 1, 1} << qint64(1500);
        QTest::newRow("three towns, odd weights")
            << qint64(1034500) << QList<qint64>{500000, 300000, 234500} << qint64(155175);
        QTest::newRow("a correction back") << qint64(-1234567) << QList<qint64>{2, 1} << qint64(-185185);
    }
    void theTaxToTheFillerAndItsParts()
    {
        QFETCH(qint64, gross);
        QFETCH(QList<qint64>, weights);
        QFETCH(qint64, tax);
        tax::Share share;
        share.total = share.taxed = 100;
        for (int i = 0; i < weights.size(); ++i)
            share.towns.insert(QString::number(i + 1), weights[i]);
        const tax::Split s = tax::compute(gross, share, fifteen());
        QCOMPARE(s.base, gross);
        QCOMPARE(s.tax, tax);
        QCOMPARE(s.net(), gross - tax);
        qint64 base = 0, parts = 0, weight = 0;
        for (qint64 w : weights)
            weight += w;
        for (const auto &p : s.parts) {
            base += p.base;
            parts += p.tax;
            // Each part within a fillér of its proportion.
            const double exact = double(tax) * double(share.towns.value(p.town)) / double(weight);
            QVERIFY2(std::abs(double(p.tax) - exact) <= 1.0, qPrintable(p.town));
        }
        QCOMPARE(base, s.base);
        QCOMPARE(parts, s.tax);
    }

    // The gross of a net: the payment that leaves the owner exactly the net after the tax, for
    // every net (a fillér apart), half the rent taxed.
    void theGrossOfANet()
    {
        tax::Share share;
        share.total = 2000000;
        share.taxed = 1000000;
        for (qint64 net = 879000; net < 879500; net += 7) {
            const tax::Split s = tax::forNet(net, share, fifteen());
            QCOMPARE(s.net(), net);
            QCOMPARE(s.tax, tax::compute(s.gross, share, fifteen()).tax);
        }
        // Exempt: the net is the gross.
        share.taxed = 0;
        QCOMPARE(tax::forNet(879500, share, fifteen()).gross, qint64(879500));
    }

    // Five years to the day is exempt, four years and an open end are taxed, the clerk's choice
    // overrides both; the program's and the database's words agree.
    void exemptOrTaxed_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("override");
        QTest::addColumn<bool>("exempt");
        QTest::newRow("five years to the day") << QDate(2020, 10, 16) << QDate(2025, 10, 15) << "" << true;
        QTest::newRow("a day short of five years")
            << QDate(2020, 10, 16) << QDate(2025, 10, 14) << "" << false;
        QTest::newRow("ten years") << QDate(2020, 1, 1) << QDate(2029, 12, 31) << "" << true;
        QTest::newRow("four years") << QDate(2022, 10, 16) << QDate(2026, 10, 15) << "" << false;
        QTest::newRow("open-ended") << QDate(2020, 10, 16) << QDate() << "" << false;
        QTest::newRow("no start") << QDate() << QDate(2030, 1, 1) << "" << false;
        QTest::newRow("open-ended, exempt by the clerk") << QDate() << QDate() << "M" << true;
        QTest::newRow("ten years, taxed by the clerk")
            << QDate(2020, 1, 1) << QDate(2029, 12, 31) << "A" << false;
    }
    void exemptOrTaxed()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, override);
        QFETCH(bool, exempt);
        QCOMPARE(contracts::exempt(from, to, override), exempt);
        TestDb db;
        db.exec(QString("INSERT INTO haszn (hKod, hTol, hIg, hSzja) VALUES ('1', %1, %2, '%3')")
                    .arg(from.isValid() ? "'" + from.toString("yyyy-MM-dd") + "'" : QString("NULL"),
                         to.isValid() ? "'" + to.toString("yyyy-MM-dd") + "'" : QString("NULL"), override));
        QCOMPARE(db.scalar(QString("SELECT %1 FROM haszn h").arg(taxedSql())),
                 exempt ? QString("0") : QString("1"));
    }

    // Group posting withholds the tax from the taxed part of each owner's rent and books the gross
    // that leaves the owner the net in cash; the ledger splits it by town; the register counts the
    // notes of the net.
    void postingWithholdsTheTaxOfTheTaxedRent()
    {
        TestDb db(true);
        db.exec(taxRegister());
        db.data().reopenTableViews();
        UiDriver driver;
        {
            TForm21 w;
            QVERIFY(wt::showActive(w));
            w.Edit1->setText(QDate(thisYear(), 11, 30).toString("yyyy.MM.dd"));
            w.Button6->click();
            QCOMPARE(driver.texts(), QStringList{"A csoportos feladás befejeződött "});
        }
        // Kiss: 10 345 due, 1 551,75 tax, 8 793,25 net, 8 795 in cash: 10 347,06 gross settles it
        // (2,06 Ft over stays on her account). Tóth: half taxed, 20 000 − 1 500. The exempt ones
        // whole.
        QCOMPARE(
            db.rows(
                "SELECT kNkod, kFt, kSzja, kNetto, kSzjaOk FROM kifiz WHERE kFeladas = 'x' ORDER BY kNkod"),
            (QStringList{"1|10347.06|1552.06|8795|A", "2|10000|0|10000|M", "3|20000|1500|18500|A",
                         "4|10000|0|10000|M"}));
        // By the towns of the taxed land: Kiss's three in proportion (5 : 3 : 2,345), Tóth's four-year
        // lease in Szank only; each payment's parts add up to its tax.
        // 10 347,06 × 5 000 / 10 345 = 5 000,9956…, × 3 000 / 10 345 = 3 000,5975…, × 2 345 / 10 345 =
        // 2 345,4668…: rounded they come to a fillér over, taken off the largest part.
        QCOMPARE(db.rows("SELECT zNkod, zVkod, zAlap, zSzja FROM szjatetel ORDER BY zNkod, zVkod"),
                 (QStringList{"1|1|5000.99|750.15", "1|2|3000.60|450.09", "1|3|2345.47|351.82",
                              "3|3|10000.00|1500.00"}));
        QCOMPARE(db.scalar("SELECT SUM(zSzja) FROM szjatetel"), db.scalar("SELECT SUM(kSzja) FROM kifiz"));
    }

    // The payment register pays the net: its cash is the net rounded to 5 Ft, and its notes count it.
    void theRegisterCountsTheNotesOfTheNet()
    {
        TestDb db(true);
        db.exec(taxRegister());
        TData &d = db.data();
        QVERIFY(buildYear(d, thisYear()).ok);
        prepareRegisterPrint(thisYear());
        // 8 795 + 10 000 + 18 500 + 10 000 in cash, 1 551,75 + 1 500 withheld.
        QCOMPARE(d.variables.value("v_keszpenz").toDouble(), 47295.0);
        QCOMPARE(d.variables.value("v_szja_ossz").toDouble(), 3051.75);
        QCOMPARE(mv().count5, 1);
        QCOMPARE(mv().count10000, 3); // 10 000, 10 000, and 18 500's
    }

    // The transfer batch sends the net to the forint; booking it records the gross and the tax,
    // and the batch's sum is the payments' net.
    void theTransferBatchSendsTheNet()
    {
        TestDb db(true);
        db.exec(taxRegister());
        TData &d = db.data();
        QVERIFY(buildYear(d, thisYear()).ok);
        const QList<payout::Line> lines = payout::lines(d);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0].name, QString("Kiss Anna"));
        QCOMPARE(lines[0].forint, qint64(8793)); // 8 793,25 net
        QCOMPARE(lines[0].way, payout::Way::Transfer);
        payout::RecordedBatch b;
        b.id = "ZELV-PROBA";
        b.year = thisYear();
        b.made = QDateTime::currentDateTime();
        b.day = QDate::currentDate();
        b.count = 1;
        b.sum = lines[0].forint;
        b.state = "keszult";
        payout::recordBatch(d, b, {lines[0]});
        QCOMPARE(payout::bookBatch(d, "ZELV-PROBA").payments, 1);
        QCOMPARE(db.rows("SELECT kFt, kSzja, kNetto FROM kifiz"), QStringList{"10344.71|1551.71|8793"});
        QCOMPARE(db.scalar("SELECT qFt FROM koteg"), db.scalar("SELECT SUM(kNetto) FROM kifiz"));
    }

    // Rent in produce is reported, not withheld; a payment stored by the window gets its tax; a
    // deleted one takes it back; once its month's tax was transferred, a correction instead.
    void aPaymentsTaxFollowsIt()
    {
        TestDb db(true);
        db.exec(taxRegister());
        TData &d = db.data();
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        db.exec(
            QString("INSERT INTO kifiz (kKod, kNkod, kMegnev, kMenny, kMe, kEar, kFt, kDatum, kEv) VALUES "
                    "('1', '1', 'búza', 100, 'kg', 86.5, 8650, '%1', %2), "
                    "('2', '1', 'előleg', 0, '', 0, 1000, '%1', %2)")
                .arg(today)
                .arg(thisYear()));
        tax::recordPayment(d, "1");
        tax::recordPayment(d, "2");
        QCOMPARE(db.rows("SELECT kKod, kSzja, kNetto, kSzjaOk FROM kifiz ORDER BY kKod"),
                 (QStringList{"1|0|8650|T", "2|150|850|A"}));
        const tax::Table without = tax::untaxed(d, thisYear());
        QCOMPARE(without.rows.size(), 1);
        QCOMPARE(without.rows[0].value(3), tax::reasonText(tax::Reason::InKind));
        // Stored again (changed by the window): its rows are its new ones, not twice.
        tax::recordPayment(d, "2");
        QCOMPARE(db.scalar("SELECT SUM(zSzja) FROM szjatetel"), QString("150.00"));
        // The month transferred, then the payment deleted: the month keeps its figures, and a
        // correction of −150 stands in this month.
        tax::markTransferred(d, thisYear(), QDate::currentDate().month());
        tax::reverse(d, "kKod = '2'");
        db.exec("DELETE FROM kifiz WHERE kKod = '2'");
        QCOMPARE(db.scalar("SELECT SUM(zSzja) FROM szjatetel"), QString("0.00"));
        QCOMPARE(db.scalar("SELECT SUM(zSzja) FROM szjatetel WHERE zFajta = 'L'"), QString("150.00"));
        const tax::Table month = tax::monthly(d, thisYear());
        qint64 corrections = 0;
        for (const auto &v : month.values)
            corrections += v.value(2);
        QCOMPARE(corrections, qint64(-15000));
    }

    // The revocation of a year's group posting takes its tax back; the returns add up to the
    // payments' tax, town by town.
    void theReturnsAddUpAndRevocationTakesTheTaxBack()
    {
        TestDb db(true);
        db.exec(taxRegister());
        TData &d = db.data();
        QVERIFY(buildYear(d, thisYear()).ok);
        d.ZQ22->setSql(yearLines(QStringLiteral("xnNev")));
        d.ZQ22->open();
        const std::vector<bool> all(size_t(d.ZQ22->rowCount()), true);
        QCOMPARE(postGroup(d, *d.ZQ22, all, thisYear(), QDate::currentDate(), "Bérleti díj", {}).posted, 4);
        const tax::Table year = tax::yearly(d, thisYear());
        qint64 tax = 0;
        QStringList towns;
        for (int r = 0; r < year.rows.size(); ++r) {
            tax += year.values[r][1];
            towns << year.rows[r][0];
        }
        QCOMPARE(tax, qint64(155206 + 150000));
        towns.removeDuplicates();
        QCOMPARE(towns, (QStringList{"Bugac", "Kiskunfélegyháza", "Szank"}));
        const tax::Table month = tax::monthly(d, thisYear());
        qint64 toTransfer = 0;
        for (const auto &v : month.values)
            toTransfer += v.value(4);
        QCOMPARE(toTransfer, tax);
        QVERIFY(revokeGroupPosting(d, thisYear()));
        QCOMPARE(db.scalar("SELECT count(*) FROM szjatetel"), QString("0"));
    }

    // The SZJA window shows the year's tables and prints them; the certificate states the tax and
    // the net.
    void theWindowAndTheCertificate()
    {
        TestDb db(true);
        db.exec(taxRegister());
        TData &d = db.data();
        d.reopenTableViews();
        QVERIFY(buildYear(d, thisYear()).ok);
        d.ZQ22->setSql(yearLines(QStringLiteral("xnNev")));
        d.ZQ22->open();
        const std::vector<bool> all(size_t(d.ZQ22->rowCount()), true);
        postGroup(d, *d.ZQ22, all, thisYear(), QDate::currentDate(), "Bérleti díj", {});
        QVERIFY(wt::copyTemplate("szja.frf"));
        QVERIFY(wt::copyTemplate("szja-havi.frf"));
        QVERIFY(wt::copyTemplate("igazolas.frf"));
        UiDriver driver;
        {
            TForm39 w;
            QVERIFY(wt::showActive(w));
            QCOMPARE(w.Grid2->rowCount(), 4); // Kiss in three towns, Tóth in one
            QCOMPARE(w.Grid3->rowCount(), 2); // Nagy and Vass: exempt
            const QStringList texts = wt::printedTexts(driver, w.Button1);
            QVERIFY(
                wt::printed(texts, QString("Havi befizetés önkormányzatonként – %1. adóév").arg(thisYear())));
            QVERIFY(wt::printed(texts, "3\u00a0052,06")); // 1 552,06 + 1 500 to transfer
            // The year's return to CSV for the accountant: amounts as numbers with decimal commas.
            QTemporaryDir dir;
            w.Tabs->setCurrentIndex(1);
            driver.saveNames = {dir.filePath("bevallas.csv")};
            QTest::mouseClick(w.Button2, Qt::LeftButton);
            QFile f(dir.filePath("bevallas.csv"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString csv = QString::fromUtf8(f.readAll());
            QVERIFY2(csv.contains("Szank;3;Tóth Ede;8312345680;6131 Szank Béke u. 3.;10000,00;1500,00"),
                     qPrintable(csv));
        }
        TForm24 c;
        QVERIFY(wt::showActive(c));
        c.Button8->click();
        const QStringList texts = wt::printedTexts(driver, c.Button1);
        QVERIFY(wt::printed(texts, "Ebből levont személyi jövedelemadó"));
        QVERIFY(wt::printed(texts, "1\u00a0552,06 Ft"));
        QVERIFY(wt::printed(texts, "8\u00a0795,00 Ft"));
        QVERIFY(wt::printed(texts, tax::reasonText(tax::Reason::Exempt)));
        QVERIFY(wt::printed(texts, "adószáma: 12345678-2-03"));
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    windows::registerAll();
    TestIncomeTax t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_income_tax.moc"
