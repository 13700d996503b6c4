#pragma once
// Lease years: the rent of each calendar year, the payments that count for it, the arrears of the
// years before, and the figures of one settlement year per owner, computed by the database in a
// few set-based statements into a temporary table of the window's own connection.
//
// The rules:
// - an item owes the rent of year Y when its contract is in force on the reference day of Y (the
//   last day of the economic year that ends in Y, 15 October unless the register says otherwise):
//   hTol <= that day <= hIg, an empty end open on its side;
// - the fee of a branch in Y is its fee of Y, else of its latest earlier year (carried), else of its
//   earliest year (carried), else muvag.mDij (a branch without any fee by year, whose only fee it is);
// - an owner's rent of a year is the sum of its items' rents (AK × fee), rounded to the fillér;
//   payments are amounts to the fillér; both are summed as decimals, so every sum is exact;
// - a payment counts for its year kEv, one without a year for the year of its date, one with
//   neither for the current year (as the lease-year migration counted it);
// - a closed year's rent is what was stored when it was closed (evber), not computed again;
// - to pay in Y = rent(Y) − paid(Y) + arrears, arrears = Σ over the years from the register's first
//   settled year up to Y − 1 of (rent − paid). A register without a first settled year counts no
//   arrears (a register of one year).

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Query;
class TData;

namespace settlement {

// A balance in whole fillér: the stored money rounded to two decimals, so that the floating-point
// noise of AK × fee (1,13 × 100 = 112,99999…) never decides a rounding. (Here, below the
// settlement's money and its tax, which both count in it.)
qint64 toFiller(double forint);

// What a build left: ok, or the message of what failed.
struct Rebuild
{
    bool ok = true;
    QString message;
};

struct Years
{
    int first = 0; // berlo.bElsoEv; 0: not set
    int referenceMonth = 10, referenceDay = 15;
    QList<int> closed; // ascending

    // The reference day of `year` (a 29 February falls back to the 28th in other years).
    QDate referenceDate(int year) const;
    bool isClosed(int year) const { return closed.contains(year); }
    // The first year whose balance counts in `year`: the register's first, or `year` itself.
    int firstCounted(int year) const { return first > 0 && first <= year ? first : year; }
};

// The register's settings of years and its closed years.
Years readYears(TData &data);
// Stores the first settled year and the reference day (month, day) of the register.
void storeYearSettings(TData &data, int first, int referenceMonth, int referenceDay);
// The reference day typed as "MM-DD" (or "MM.DD"): month and day, or false when it is no day of
// the year (29 February is one).
bool readReferenceDay(const QString &text, int &month, int &day);

// The fee of every branch in `year`: columns mKod, fee, carried (1: not a fee of that year).
QString feesOfYearSql(int year);
// The items that owe the rent of `year`: columns aKod, aHkod, aTkod, aMkod, owner, ak, fee, rent;
// of one owner only when `owner` is given (it goes into the statement quoted as a literal).
QString itemsOfYearSql(int year, const Years &years, const QString &owner = {});
// Each owner's figures of every year from `from` to `to`: columns owner, ev, ak (AK of the items in
// force), items (their count), rent (the year's rent to the fillér), waiting (items whose produce
// has no price), taxed (the rent of taxed contracts, not rounded).
QString ownerYearsSql(int from, int to, const Years &years);
// Each owner's rent over the years `from` … `to`: columns owner, rent. Empty when from > to.
QString rentOfYearsSql(int from, int to, const Years &years);

// The figures of `year`, one row per owner who owes rent in it, was paid for it or carries a
// balance into it, in the temporary table evmunk of this connection: xNKod, xnNev, sum_AK (AK of
// the items in force), sum_Dij (the rent of the year), sum_kifiz (paid for the year), hatralek
// (the arrears), sum_fizetni (to pay, to the fillér), berMult and fizMult (the rent and payments of
// the years before, from the first counted), xDb (items in force), the owner's birth date, mother's
// name, address and tax id, xjel (the marks of the owners kept for a print), xVar (items whose
// produce has no price in a year counted: the owner's figures are not complete, and nothing is
// paid to them until there is one), xTermeny (the produce owed in the year, "búza 494 kg") and
// xAdozott (of the year's rent, that of taxed contracts, to the fillér); and
// the produce per owner in evterm (tNkod, tPkod, tNev, tMe, tMenny, tErtek, tAr).
Rebuild buildYear(TData &data, int year);

// The condition that a contract `h` (haszn) is taxed: its rent is exempt from the personal income
// tax when its term is fixed and at least five years (from hTol to hIg: 2020.10.16 – 2025.10.15 is
// five), unless the contract says otherwise (hSzja 'M' exempt, 'A' taxed). contracts::exempt says the
// same in C++.
QString taxedSql();

// The year a payment (of kifiz) counts for.
QString paymentYearSql();
// Each owner's rent in produce in `year`: columns owner, pkod, qty (the quantity owed: AK × quantity
// per AK), value (its money value at the year's price; NULL while there is none), price, waiting.
QString produceOfYearSql(int year, const Years &years);

// A produce whose price of a year is missing while contracts in force owe rent in it.
struct MissingPrice
{
    QString produce; // its name (its code when its row is missing)
    int year = 0;
    int owners = 0; // owners of such contracts
};
// Whether any contract states its rent in produce.
bool hasProduceRents(TData &data);
// The produce and years from `from` to `to` (the closed ones aside) that have no price.
QList<MissingPrice> missingPrices(TData &data, int from, int to);
// "búza (2026.), kukorica (2025.)"
QString missingPricesText(const QList<MissingPrice> &missing);

// The condition that a payment (of kifiz) counts for a year from `from` to `to`.
QString paymentYearsSql(int from, int to);
// The sum of the payments (kFt) of a group, to the fillér.
QString paidSql();

// The branches used by items in force in `year` whose fee of that year is carried from another.
QStringList carriedFees(TData &data, int year);

// ---- closing a year -----------------------------------------------------------------------------

// Stores the rent of every item of `year` as it is now (evber) and marks the year closed, in one
// transaction; from then on the year's rent is read from what was stored. False when it was
// closed already, or when a produce owed in it has no price of the year (nothing changes then).
bool closeYear(TData &data, int year);
// Forgets what was stored: the year's rent is computed again. False when it was not closed.
bool reopenYear(TData &data, int year);
// The closed years with when each was closed ("yyyy.MM.dd HH:mm"), by year.
QList<QPair<int, QString>> closedYears(TData &data);

// ---- an owner's account by year ----------------------------------------------------------------

struct YearBalance
{
    int year = 0;
    double rent = 0, paid = 0;
    double balance = 0; // rent − paid of the year
    double running = 0; // the balances from the first counted year up to this one
    bool closed = false;
    bool waiting = false; // a produce owed in the year has no price: the rent is not complete
    QString produce;      // the produce owed in the year: "búza 494 kg"
};
// The owner's account from the register's first settled year (or the first year with a payment,
// when the register has none) up to `to`.
QList<YearBalance> ownerHistory(TData &data, const QString &owner, int to);
// The rows of an open ownerHistorySql result, from its first.
QList<YearBalance> yearBalances(Query &q);
// The statement behind it, for a print: per year ev, rent, paid, egyenleg (rent − paid), halmozott
// (the running balance: what is still to pay in that year), lezart (1: closed), varakozik (1: a
// produce owed has no price of the year), allapot (its word), termeny (the produce owed: "búza
// 494 kg"), and the owner's
// nKod, nNev, nIrszam, nHely, nUtca on every row. No row when the owner is not in the register.
QStringList ownerHistorySql(TData &data, const QString &owner, int to);

} // namespace settlement
