// The figures of a settlement year over a real database: a register of one year as the Parts
// settle it, the contracts that owe rent in a year, fees by year, arrears over the years, a closed
// year, payments of other years, the selection of owners for a print, an owner's account by year,
// and the owner lines of the check lists.

#include "datamodule/tdata.h"
#include "settlement/settlement.h"
#include "settlement/year.h"
#include "support/testdb.h"

#include <QTest>

using namespace settlement;

namespace {

// Owner 1: 10 AK at 300 and 5,5 AK at 200, paid 2000 and 1000. Owner 2: items, no payment.
// Owner 3: payments only. Owner 4: an item whose branch does not exist. Owner 5: nothing.
// A payment of owner 9, who does not exist. Every payment for 2026, every contract open-ended.
const char *kRegister = R"(
UPDATE muvag SET mDij = 300 WHERE mKod = '1';
UPDATE muvag SET mDij = 200 WHERE mKod = '2';
UPDATE muvag SET mDij = 100 WHERE mKod = '3';
INSERT INTO tulaj (nKod, nNev, nSzido, nAnyja, nIrszam, nHely, nUtca, nAdoazon) VALUES
  ('1', 'Kiss Anna', '1950-01-01', 'Nagy Ilona', '2000', 'Szentendre', 'Fő u. 1', '8300000001'),
  ('2', 'Antal József', '1948-03-12', 'Szabó Rozália', '6100', 'Kiskunfélegyháza', 'Petőfi u. 12.', '8300000002'),
  ('3', 'Bakos Ferenc', '1961-11-23', 'Vincze Ilona', '6114', 'Bugac', 'Fő u. 66.', '8300000003'),
  ('4', 'Őry Ödön', '1955-05-05', '', '6131', 'Szank', 'Kút u. 3.', ''),
  ('5', 'Zsákos Zsolt', '1960-06-06', '', '', '', '', '');
INSERT INTO haszn (hKod, hSzam, hNkod) VALUES ('1', 'A', '1'), ('2', 'B', '2'), ('4', 'D', '4'), ('8', 'X', '99');
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES
  ('1', '1', '1', '1', 10, 1), ('2', '1', '2', '2', 5.5, 0.5),
  ('3', '2', '1', '3', 1.13, 0.1),
  ('4', '4', '1', '77', 20, 2),
  ('5', '8', '1', '1', 50, 5);
INSERT INTO kifiz (kKod, kNkod, kFt, kFeladas, kEv) VALUES
  ('1', '1', 2000, '', 2026), ('2', '1', 1000, 'x', 2026), ('3', '3', 500, '', 2026), ('4', '9', 700, '', 2026);
)";

// One owner, one item of 10 AK under branch 1 at 100 Ft/AK, the register settled from 2023.
const char *kOneOwner = R"(
INSERT INTO berlo (BNeve, bElsoEv) VALUES ('Bérlő Kft.', 2023);
INSERT INTO dij (dMkod, dEv, dDij) VALUES ('1', 2023, 100);
INSERT INTO tulaj (nKod, nNev) VALUES ('1', 'Kiss Anna');
INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg) VALUES ('1', 'A', '1', NULL, NULL);
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES ('1', '1', '1', '1', 10, 1);
)";

// owner code -> "sum_AK|sum_Dij|sum_kifiz|hatralek|sum_fizetni" of the year built last
QMap<QString, QString> figures(TData &d)
{
    Query *q = d.ZQ22;
    q->setSql(yearLines(QStringLiteral("xnNev")));
    q->open();
    QMap<QString, QString> out;
    for (q->first(); !q->eof(); q->next())
        out.insert(q->fieldText("xNKod"),
                   QStringList{q->fieldText("sum_AK"), q->fieldText("sum_Dij"), q->fieldText("sum_kifiz"),
                               q->fieldText("hatralek"), q->fieldText("sum_fizetni")}
                       .join('|'));
    return out;
}

QString figuresOf(TData &d, int year, const QString &owner)
{
    const Rebuild r = buildYear(d, year);
    if (!r.ok)
        return r.message;
    return figures(d).value(owner, QStringLiteral("none"));
}

} // namespace

class TestSettlementWork : public QObject
{
    Q_OBJECT
private slots:
    // A register of one year with every contract in force settles as the Parts say: the example
    // of 15,5 AK, 4 100 Ft of rent, 3 000 paid, 1 100 to pay.
    void aRegisterOfOneYearSettlesAsBefore()
    {
        TestDb db(true);
        db.exec(kRegister);
        TData &d = db.data();
        QVERIFY(buildYear(d, 2026).ok);
        const QMap<QString, QString> b = figures(d);
        QCOMPARE(b.value("1"), QString("15,5|4100|3000|0|1100"));
        // Items but no payments: paid 0, the balance is the rent rounded to the fillér.
        QCOMPARE(b.value("2"), QString("1,13|113|0|0|113"));
        // Payments only: no rent, so the payment is an overpayment.
        QCOMPARE(b.value("3"), QString("0|0|500|0|-500"));
        // An item whose branch is missing, an owner with nothing, a payment of nobody: not there.
        QVERIFY(!b.contains("4"));
        QVERIFY(!b.contains("5"));
        QVERIFY(!b.contains("9"));
        QCOMPARE(b.size(), 3);
        // Built again: the same.
        QVERIFY(buildYear(d, 2026).ok);
        QCOMPARE(figures(d).value("1"), QString("15,5|4100|3000|0|1100"));
    }

    // An item owes the rent of a year when its contract is in force on 15 October of it.
    void theContractsThatOweRentInAYear_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("owes");
        const QString a = "2020-10-16", b = "2030-10-15"; // ten economic years: 2021 … 2030
        QTest::newRow("economic years: the first starts after its reference day") << a << b << 2020 << false;
        QTest::newRow("economic years: the first year") << a << b << 2021 << true;
        QTest::newRow("economic years: the last ends on it") << a << b << 2030 << true;
        QTest::newRow("economic years: after the last") << a << b << 2031 << false;
        const QString c = "2020-01-01", e = "2029-12-31"; // ten calendar years: 2020 … 2029
        QTest::newRow("calendar years: the first") << c << e << 2020 << true;
        QTest::newRow("calendar years: the last") << c << e << 2029 << true;
        QTest::newRow("calendar years: after the last") << c << e << 2030 << false;
        QTest::newRow("ended before the reference day") << "2016-10-16"
                                                        << "2026-09-30" << 2026 << false;
        QTest::newRow("its last year before that") << "2016-10-16"
                                                   << "2026-09-30" << 2025 << true;
        QTest::newRow("without an end") << "2024-01-01"
                                        << "" << 2050 << true;
        QTest::newRow("without an end, not yet") << "2024-01-01"
                                                 << "" << 2023 << false;
        QTest::newRow("without a start") << ""
                                         << "2030-10-15" << 2000 << true;
    }
    void theContractsThatOweRentInAYear()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, year);
        QFETCH(bool, owes);
        TestDb db(true);
        db.exec(
            "UPDATE muvag SET mDij = 100 WHERE mKod = '1';"
            "INSERT INTO tulaj (nKod, nNev) VALUES ('1', 'Kiss Anna');"
            "INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES ('1', '1', '1', '1', 10, 1);");
        db.exec(QString("INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg) VALUES ('1', 'A', '1', %1, %2)")
                    .arg(from.isEmpty() ? "NULL" : "'" + from + "'", to.isEmpty() ? "NULL" : "'" + to + "'"));
        TData &d = db.data();
        QCOMPARE(figuresOf(d, year, "1"), owes ? QString("10|1000|0|0|1000") : QString("none"));
    }

    // A branch's fee of a year; a year without one takes the latest earlier year's (or the
    // earliest, before the first), and the windows are told which branches do so.
    void feesByYear_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("rent");
        QTest::addColumn<bool>("carried");
        QTest::newRow("before the first fee") << 2022 << "1000" << true;
        QTest::newRow("its own year") << 2024 << "1000" << false;
        QTest::newRow("carried from the year before") << 2025 << "1000" << true;
        QTest::newRow("a new fee") << 2026 << "1500" << false;
        QTest::newRow("carried from the new fee") << 2027 << "1500" << true;
    }
    void feesByYear()
    {
        QFETCH(int, year);
        QFETCH(QString, rent);
        QFETCH(bool, carried);
        TestDb db(true);
        db.exec(
            "UPDATE muvag SET mDij = 150 WHERE mKod = '1';"
            "INSERT INTO dij (dMkod, dEv, dDij) VALUES ('1', 2024, 100), ('1', 2026, 150);"
            "INSERT INTO tulaj (nKod, nNev) VALUES ('1', 'Kiss Anna');"
            "INSERT INTO haszn (hKod, hSzam, hNkod) VALUES ('1', 'A', '1');"
            "INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES ('1', '1', '1', '1', 10, 1);");
        TData &d = db.data();
        QCOMPARE(figuresOf(d, year, "1").section('|', 1, 1), rent);
        QCOMPARE(carriedFees(d, year), carried ? QStringList{"szántó"} : QStringList());
    }

    // Arrears: the balances of the years from the first settled one. 1 000 Ft of rent a year; 2023
    // paid in full, 2024 overpaid by 500, 2025 not paid: 500 carried into 2026.
    void arrearsOverThreeYearsWithAnOverpaidYearBetween()
    {
        TestDb db(true);
        db.exec(kOneOwner);
        db.exec("INSERT INTO kifiz (kKod, kNkod, kFt, kEv) VALUES ('1', '1', 1000, 2023), ('2', '1', 1500, "
                "2024), "
                "('3', '1', 200, 2026)");
        TData &d = db.data();
        QCOMPARE(figuresOf(d, 2023, "1"), QString("10|1000|1000|0|0"));
        QCOMPARE(figuresOf(d, 2024, "1"), QString("10|1000|1500|0|-500"));
        QCOMPARE(figuresOf(d, 2025, "1"), QString("10|1000|0|-500|500"));
        QCOMPARE(figuresOf(d, 2026, "1"), QString("10|1000|200|500|1300"));
        // Years before the first settled year count nothing.
        db.exec("INSERT INTO kifiz (kKod, kNkod, kFt, kEv) VALUES ('4', '1', 9999, 2021)");
        QCOMPARE(figuresOf(d, 2026, "1"), QString("10|1000|200|500|1300"));
        // The owner's account by year, with the running balance.
        QStringList history;
        for (const YearBalance &y : ownerHistory(d, "1", 2026))
            history << QString("%1|%2|%3|%4|%5")
                           .arg(y.year)
                           .arg(y.rent)
                           .arg(y.paid)
                           .arg(y.balance)
                           .arg(y.running);
        QCOMPARE(history, (QStringList{"2023|1000|1000|0|0", "2024|1000|1500|-500|-500",
                                       "2025|1000|0|1000|500", "2026|1000|200|800|1300"}));
    }

    // A closed year's rent is what was stored when it was closed: a later change of its fee does
    // not change it (nor the arrears it leaves), until the year is opened again.
    void aClosedYearIsNotChangedByALaterFeeChange()
    {
        TestDb db(true);
        db.exec(kOneOwner);
        db.exec("INSERT INTO dij (dMkod, dEv, dDij) VALUES ('1', 2025, 100)");
        TData &d = db.data();
        QVERIFY(closeYear(d, 2025));
        QVERIFY(!closeYear(d, 2025)); // closed already: nothing changes
        QCOMPARE(db.scalar("SELECT count(*) FROM evber WHERE eEv = 2025"), QString("1"));
        db.exec("UPDATE dij SET dDij = 300 WHERE dEv = 2025");
        QCOMPARE(figuresOf(d, 2025, "1"), QString("10|1000|0|2000|3000")); // 2023, 2024 unpaid
        // 2026 takes 2025's new fee; the closed 2025 counts as it was stored.
        QCOMPARE(figuresOf(d, 2026, "1"), QString("10|3000|0|3000|6000"));
        QVERIFY(ownerHistory(d, "1", 2026).value(2).closed);
        QVERIFY(reopenYear(d, 2025));
        QCOMPARE(figuresOf(d, 2025, "1"), QString("10|3000|0|2000|5000"));
        QCOMPARE(db.scalar("SELECT count(*) FROM evber"), QString("0"));
    }

    // Payments for a later year do not count in a year; a payment without a year counts for the
    // year of its date.
    void paymentsCountForTheirYear()
    {
        TestDb db(true);
        db.exec(kOneOwner);
        db.exec(
            "UPDATE berlo SET bElsoEv = 2026;"
            "INSERT INTO kifiz (kKod, kNkod, kFt, kEv, kDatum) VALUES ('1', '1', 300, 2027, '2026-12-20'), "
            "('2', '1', 100, NULL, '2026-03-01'), ('3', '1', 50, NULL, '2027-01-05')");
        TData &d = db.data();
        QCOMPARE(figuresOf(d, 2026, "1"), QString("10|1000|100|0|900"));
        QCOMPARE(figuresOf(d, 2027, "1"), QString("10|1000|350|900|1550"));
    }

    void markingKeepsTheTickedOwnersOnly()
    {
        TestDb db(true);
        db.exec(kRegister);
        TData &d = db.data();
        QVERIFY(buildYear(d, 2026).ok);
        Query *owners = d.ZQ110;
        owners->setSql(yearLinesWithAddress("xnNev, xNKod"));
        owners->open();
        QCOMPARE(owners->rowCount(), 3); // Antal (2), Bakos (3), Kiss (1)
        QString message;
        QVERIFY(markSelectedOwners(d, *owners, {true, false, true}, &message));
        owners->setSql({"SELECT xNKod FROM evmunk ORDER BY xNKod"});
        owners->open();
        QStringList kept;
        for (owners->first(); !owners->eof(); owners->next())
            kept << owners->fieldText("xNKod");
        QCOMPARE(kept, (QStringList{"1", "2"}));
        // Built again nothing is marked: with nothing ticked nobody is kept.
        QVERIFY(buildYear(d, 2026).ok);
        owners->setSql(yearLinesWithAddress("xnNev, xNKod"));
        owners->open();
        QVERIFY(markSelectedOwners(d, *owners, {false, false, false}, &message));
        owners->setSql({"SELECT COUNT(*) AS db FROM evmunk"});
        owners->open();
        QCOMPARE(owners->fieldInt("db"), 0);
    }

    void ownerLinesOfTheCheckLists()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.exec("UPDATE tulaj SET nKod = '17', nNev = 'Kiss Anna' WHERE nKod = '1'");
        db.exec("UPDATE haszn SET hNkod = '17' WHERE hNkod = '1'");
        db.exec("UPDATE kifiz SET kNkod = '17' WHERE kNkod = '1'");
        db.exec("UPDATE tulaj SET nNev = 'Legeslegeslegeslegeslegeslegesleghosszabb N' WHERE nKod = '2'");
        TData &d = db.data();
        QVERIFY(buildYear(d, 2026).ok);
        Query *q = d.ZQ110;
        q->setSql(yearLinesWithAddress(QString()));
        q->open();
        QVERIFY(q->locateCode("xNKod", "17"));
        QCOMPARE(ownerLineWithAddress(*q),
                 (QStringList{"17", "  Kiss Anna", "    Lakcim: 2000  Szentendre  Fő u. 1"}));
        QCOMPARE(postingLine(*q),
                 (QStringList{"17", "  Kiss Anna", "    Fizetendö = 1100 Ft", "   Bérletidij = 4100 Ft",
                              "   Kifizetve = 3000 Ft", "   15,5 AK", ""}));
        // An owner with payments only is overpaid; a long name is whole (the list aligns the pieces).
        QVERIFY(q->locateCode("xNKod", "3"));
        QCOMPARE(postingLine(*q).mid(1, 3),
                 (QStringList{"  Bakos Ferenc", "    Fizetendö = -500 Ft", "   Bérletidij = 0 Ft"}));
        QVERIFY(q->locateCode("xNKod", "2"));
        QCOMPARE(ownerLineWithAddress(*q).value(1), QString("  Legeslegeslegeslegeslegeslegesleghosszabb N"));
    }
};

QTEST_GUILESS_MAIN(TestSettlementWork)
#include "test_settlement_work.moc"
