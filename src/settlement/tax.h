#pragma once
// Personal income tax on the rent (szja). The tenant pays the rent and so is the payer of the
// owners' income: it withholds the tax (15 % by default, a setting per year) from a money payment
// of rent from a taxed lease, and pays it to the tax office of the municipality where the land lies;
// a lease written for a fixed term of at least five years is exempt; rent handed out in produce has
// nothing to withhold from. Everything here is money in whole fillér.
//
// The rules as built:
// - a contract is exempt when its period is fixed (hTol and hIg given) and at least five years long
//   (hIg on or after hTol + 5 years − 1 day), unless the contract overrides it (hSzja: 'M' exempt,
//   'A' taxed, with the reason in hSzjaOk);
// - a money payment counts for the rent of its year (kEv): the share of it that is taxed is the
//   owner's rent of that year from taxed contracts over the owner's whole rent of that year (no
//   rent that year: nothing is withheld, and the return says why);
// - the base is the gross payment × that share, to the fillér; the tax is the base × the year's
//   rate, to the fillér (half away from zero); so is any other withholding; net = gross − both;
// - the tax year and month are those of the payment's date (income is taxed when received);
// - the base and the tax are split by the municipality (town) where the taxed items' parcels lie, in
//   proportion to those items' rent; each part to the fillér, the difference of the rounding on the
//   largest part, so that the parts add up exactly;
// - a payment deleted or changed takes its tax with it; when its month's tax was transferred
//   already (szjabef), it is not rewritten: a correction of the opposite sign is recorded in the
//   month the change is made.

#include "datamodule/spreadsheet.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

class TData;

namespace settlement::tax {

// The year's rates, in hundredths of a percent (1500: 15 %).
struct Rates
{
    int year = 0;
    int tax = 1500;
    int other = 0;
    QString otherName;
    bool withholds() const { return tax + other > 0; }
};
Rates rates(TData &data, int year);
void storeRates(TData &data, const Rates &rates);

// Why a payment withholds nothing, or does: kSzjaOk.
enum class Reason
{
    Taxed,   // 'A': withheld
    Exempt,  // 'M': every lease of the year is exempt
    InKind,  // 'T': rent handed out in produce
    NoRent,  // 'N': no rent in the payment's year to tell
    Unknown, // '': stored before tax was kept
};
QChar reasonCode(Reason r);
Reason reasonOf(QChar code);
// "adóköteles", "mentes (legalább 5 éves szerződés)", "terményben kiadva", …
QString reasonText(Reason r);

// An owner's rent of a year: all of it and the taxed part, to the fillér as the register shows
// them, and the taxed part's weight by municipality (town code), which splits the tax.
struct Share
{
    qint64 total = 0; // the owner's rent of the year, in fillér (money and produce)
    qint64 taxed = 0; // of it, the rent of taxed contracts
    QMap<QString, qint64> towns;
};
Share shareOf(TData &data, const QString &owner, int rentYear);

// One payment's tax.
struct Split
{
    qint64 gross = 0, base = 0, tax = 0, other = 0;
    qint64 net() const { return gross - tax - other; }
    Reason reason = Reason::Unknown;
    struct Part
    {
        QString town;
        qint64 base = 0, tax = 0, other = 0;
    };
    QList<Part> parts; // by town; they add up to base, tax and other exactly
};
// `x` × num / den in whole fillér, half away from zero (den > 0).
qint64 proportion(qint64 x, qint64 num, qint64 den);
// The tax of a money payment of `gross` fillér (negative: a correction back).
Split compute(qint64 gross, const Share &share, const Rates &rates);
// The gross payment whose net is `net` (the cash or transfer the owner receives), with its tax.
Split forNet(qint64 net, const Share &share, const Rates &rates);

// A produce (in-kind) payment: nothing withheld.
Split inKind(qint64 gross);

// Stores the payment's tax (kifiz's kSzja, kEgyeb, kNetto, kSzjaOk) and its ledger rows (szjatetel),
// in the caller's transaction. `date` gives the tax year and month.
void record(TData &data, const QString &voucher, const QString &owner, const QDate &date, const Split &split);
// Only the ledger rows (a payment inserted with its tax columns already).
void recordLedger(TData &data, const QString &voucher, const QString &owner, const QDate &date,
                  const Split &split);
// The tax of payments that are about to go (deleted, or changed and stored again): their ledger rows
// go with them, unless their month's tax was transferred; then a correction of the opposite sign
// is recorded in this month. `where` selects the payments of kifiz (a condition on its columns).
void reverse(TData &data, const QString &where);
// The tax of one payment stored by the payment window (after its INSERT or REPLACE): reverses what it
// had, works out what it has now.
void recordPayment(TData &data, const QString &voucher);

// ---- the returns ---------------------------------------------------------------------------------

// Months whose tax was transferred, and marking one.
bool monthTransferred(TData &data, int year, int month);
void markTransferred(TData &data, int year, int month);

// A table of a return: titles, rows of texts (numbers already in words), and which columns are
// amounts (right-aligned, summed on the last line of a print).
struct Table
{
    QStringList titles;
    QList<QStringList> rows;
    QList<int> amounts;
    // The amounts of the rows, in fillér, for the sums and the CSV's numbers.
    QList<QList<qint64>> values;
};
// Per month and municipality: the base and the tax withheld with the payments, the corrections,
// other withholding, what to transfer, and whether the month's tax was transferred.
Table monthly(TData &data, int year);
// Per municipality and owner, the year's return data: name, tax id, address, base, tax.
Table yearly(TData &data, int year);
// The owners paid in the year without withholding, with the reason.
Table untaxed(TData &data, int year);
// Contracts whose exemption ended (a fixed term now shorter than five years) while payments of
// their owner counted as exempt, with the years concerned.
Table endedExemptions(TData &data, int year);
// A table as a spreadsheet for the accountant: amounts as numbers (two decimals), the rest as text.
spreadsheet::Sheet sheet(const Table &table, const QString &name);

} // namespace settlement::tax
