#pragma once
// Group posting and its revocation: the rent of many owners booked as payments in one run, each
// owner's payment in a transaction of its own, and every group-posted payment taken back again.
// No window here: group posting TForm21 shows what these return.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class Query;
class TData;

namespace settlement {

struct Posting
{
    int posted = 0;              // owners whose payment was stored whole
    qint64 gross = 0;            // the gross of those payments, in fillér
    bool connectionLost = false; // the run stopped there; the owners after it were not posted
    bool lockLost = false;       // the register's lock was taken over: the run stopped there
};

// What `owner` is due now, in fillér: `rent` (the work table's, as the register shows it) less
// every payment the register holds now. Inside a transaction it locks the owner's payments until
// the transaction ends, so that no other copy books a payment for them in between.
// `rent` is the rent of the years from `from` to `year` (the work table's); the payments are those
// of the same years.
qint64 dueNow(TData &data, const QString &owner, double rent, int from, int year);

// One line of the change log for a whole run of payments booked or taken back together ('F' a
// group posting, a produce issue or a payout batch; 'V' a revocation): their count and gross sum
// in fillér, the year they count for, and what the run was.
void logRun(TData &data, QChar kind, int count, qint64 gross, int year, const QString &text);

// Books, to each ticked owner of `owners` (the group posting's balance query as its check list
// shows it; `ticked[i]` belongs to row i), the cash amount due now as the payment register rounds
// it, as one payment with `date` and `text`; an owner whose amount rounds to nothing gets none.
// Voucher numbers follow each other from the greatest stored one plus one. Another copy of the
// program may store a payment meanwhile: an owner whose number it took is posted once more under
// the next free number. Any other failure of an owner calls `ownerFailed` and goes on with the
// next owner. A lost connection stops the run: the owners before it are posted whole, this one not.
// The payments count for `year`.
Posting postGroup(TData &data, Query &owners, const std::vector<bool> &ticked, int year, const QDate &date,
                  const QString &text, const std::function<void()> &ownerFailed);

// An owner's produce to hand out in a year, one line per produce.
struct ProduceLine
{
    QString owner, name, postcode, town, street;
    QString produce, produceName, unit; // the produce's code, name and unit
    double owed = 0;                    // the quantity the year's rent states (AK × quantity per AK)
    qint64 price = 0;                   // the year's price of a unit, in fillér
    qint64 quantity = 0;                // whole units to hand out
    qint64 value = 0;                   // quantity × price, in fillér: what the payment books
    qint64 rent = 0;                    // the owner's rent counted (this year's and before), in fillér
};

// Whole units of a price (fillér) that settle `due` (fillér), half up; none when nothing is due.
qint64 handOut(qint64 due, qint64 price);

// After buildYear: the produce each owner still to be paid is handed out in `year`, by name. An
// owner whose rent waits for a price has none. The produce's money value of the year, at most what
// the owner is still due, in whole units of the year's price (half up): the few forint over or
// under stay on the owner's account, as a cash payment's rounding does.
QList<ProduceLine> produceLines(TData &data, int year);

struct ProducePosting : Posting
{
    int changed = 0; // lines not booked because the owner was paid meanwhile
};
// Books each ticked line as the owner's payment in produce of `year` (quantity, unit, price and
// value; marked as group posting so that the revocation of the year takes it back), each in a
// transaction of its own under the lock on the owner's payments; a line that would pay more than
// the owner is due now (paid meanwhile) is not booked and counted in `changed`.
ProducePosting postProduce(TData &data, const QList<ProduceLine> &lines, const std::vector<bool> &ticked,
                           int year, const QDate &date, const std::function<void()> &ownerFailed);

// The group-posted payments of `year`.
int groupPostings(TData &data, int year);
// Deletes the group-posted payments of `year` (those of other years are the farm's history), in
// one transaction; false when the delete failed (nothing was deleted then). A START or a ROLLBACK
// that fails throws.
bool revokeGroupPosting(TData &data, int year);

} // namespace settlement
