#pragma once
// The rent settlement's own arithmetic: the rounding to 5 forint and the split into banknotes and
// coins, the owners' lines of a year's figures (year.h builds them), the selection of owners for
// printing, the prints' data and the owner lines of the check lists. No window here: the
// settlement windows only show and post what these give.

#include "settlement/tax.h"
#include "settlement/year.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class Query;
class TData;

namespace settlement {

// ---- money ------------------------------------------------------------------------------------

// toFiller (year.h): a balance in whole fillér.

// The amount of a cash payout: the balance rounded to the fillér, then to 5 forint — down when the
// remainder modulo 5 is below 3, up from 3: 1102,99 → 1100, 1103 → 1105, 1107,99 → 1105,
// 1108 → 1110; negative balances stay negative (−500 → −500). FLOOR((ROUND(b, 2) + 2) / 5) × 5.
qint64 roundToFive(double balance);
// The same for a balance already in fillér.
qint64 roundFillerToFive(qint64 filler);

// The denominations of the payout, largest first.
inline constexpr std::array<int, 12> kDenominations{20000, 10000, 5000, 2000, 1000, 500,
                                                    200,   100,   50,   20,   10,   5};
using Counts = std::array<qint32, 12>; // pieces of each denomination, in the order above

// Adds one owner's amount, split greedily (largest first), to the counts; a negative amount adds
// nothing. The counts sum the owners' splits: two owners with 15 Ft each give two 10s and two 5s.
void split(qint64 amount, Counts &counts);

// The payment register's counters (count20000 … count5 of the module-level values) as counts, and
// back; cimletezo adds one owner's amount to them.
Counts moduleCounts();
void setModuleCounts(const Counts &counts);
void cimletezo(qint64 amount);

// "20000 Ft =   3 db": the count line of one denomination (index into kDenominations).
QString countLine(int index, qint32 count);

// ---- the figures of a year (see year.h) --------------------------------------------------------

// The owners' figures of the year built last (evmunk), one row per owner: code, name, AK, rent,
// paid, arrears, to pay, the rent of the years before; with the owner's birth date, mother's name,
// address and tax id. In `order` (empty: none).
QStringList yearLines(const QString &order);
QStringList yearLinesWithAddress(const QString &order);

// Keeps in `evmunk` only the owners whose line is ticked; `ticked[i]` belongs to row i of `owners`
// (ZQ110 as it was opened for the check list). All in one transaction. False, with the message of
// the step that failed ("Hiba:  munk UPDATE ! " or "Hiba:  munk DELETE ! "), when it did not work:
// the table is then as before and nothing may be printed from it.
bool markSelectedOwners(TData &data, Query &owners, const std::vector<bool> &ticked, QString *message);

// ---- the prints ---------------------------------------------------------------------------------

// The tax of the current line of a query of the year's lines (yearLines): what is still to pay,
// the share of it that is taxed as the year's rent is, at `rates`.
tax::Split lineTax(const Query &q, const tax::Rates &rates);

// The payment register's print data (the owners whose rent waits for a produce's price left out, and
// named in "v_arravar"; the produce owed by those paid in "v_termeny"): the grand total in ZQ112, the counts
// in the twelve v_p… variables (and the module-level counters), the cash total in "v_keszpenz" and the tax
// withheld from the listed owners in "v_szja_ossz", the register rows by name in ZQ110, and the callbacks
// that leave out owners with nothing to pay. The totals that add up on paper, each owner's amounts as the
// rows print them: "v_sorok_…" of the owners listed, "v_tulfiz_…" of the overpaid and "v_rendezett_…" of
// the settled ones (both left out), "v_mind_…" of them all (db, AK, Dij, kifiz, hatralek, fizetni).
void prepareRegisterPrint(int year);

// ---- the prints of the ticked owners ------------------------------------------------------------

// Rows of one result that several owners share, read once for all of them ordered by owner, and
// each owner's own rows shown through the query's window: a print of thousands of owners sends a
// few statements instead of four per owner, and every sheet still shows exactly its owner's rows.
class OwnerRows
{
public:
    // Indexes the open query `q` by the text of `ownerField` (rows of an owner must stand together).
    void index(Query &q, const QString &ownerField);
    // Shows the owner's rows (none when the owner has no row); the first becomes current.
    void show(const QString &owner) const;

private:
    Query *query = nullptr;
    QHash<QString, std::pair<int, int>> ranges; // owner -> first row, count
};

// After markSelectedOwners: the owners in ZQ110, every owner's detail rows in ZQ111 (items), ZQ112
// (gold-crown and rent totals), ZQ113 (payments) and ZQ114 (their total), the first owner's shown,
// and the callbacks that start each next owner's certificate on a page of its own with its rows.
void prepareCertificatePrint(TData &data, int year);

// After markSelectedOwners (items-only work table): the owners with their tulaj rows in ZQ110, every
// owner's parcels in ZQ111, items in ZQ23 and totals in ZQ112, "v_mAK"/"v_mHA" of the owner whose
// sheet is being laid out, and the callbacks that start each next owner on a page of its own.
void prepareLandUsePrint(TData &data, int year);

// The pieces of a check list's line: the list pads each piece to the longest of its column, so
// that the lines align whatever the length of a name (the list is in a fixed-width face).
// An owner with address (certificate, land-use sheet), from the current row of `q`: code, name,
// "  Lakcim: " postcode, town, street.
QStringList ownerLineWithAddress(const Query &q);

// The line of group posting, from the current row of the balance query `q`: code, name, the due,
// the rent, the payments, the AK; an owner whose rent waits for a produce's price ends in
// "ÁRRA VÁR", one who owes produce in its words.
QStringList postingLine(const Query &q);
// "  (búza 494 kg)", "  ÁRRA VÁR" or nothing: what a check-list line of the current row of a
// query of the year's lines adds about produce.
QString produceSuffix(const Query &q);

// The produce owed in the year by the owners of evmunk that meet `condition`, per produce:
// "búza 12 345 kg, kukorica 2 000 kg".
QString produceTotalsText(TData &data, const QString &condition);
// The owners whose rent waits for a produce's price: "Kiss Pál (12), …"; empty when none. With a
// `limit`, that many names and "és még 35 tulajdonos".
QString waitingOwnersText(TData &data, int limit = 0);

} // namespace settlement
