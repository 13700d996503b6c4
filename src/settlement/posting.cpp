#include "settlement/posting.h"

#include "datamodule/codes.h"
#include "datamodule/query.h"
#include "datamodule/registerlock.h"
#include "datamodule/tdata.h"
#include "foundation/transaction.h"
#include "settlement/settlement.h"
#include "settlement/tax.h"
#include "settlement/year.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace settlement {

qint64 dueNow(TData &d, const QString &owner, double rent, int from, int year)
{
    Query *q = d.ZQ91;
    // A locking read: another copy's payment for this owner waits until this transaction ends.
    q->setSql({u"SELECT %1 AS paid "_s.arg(paidSql()), u"  FROM kifiz "_s,
               u"  WHERE kNkod = :p1 AND %1 "_s.arg(paymentYearsSql(from, year)), u"  FOR UPDATE "_s});
    q->setText(u"p1"_s, owner);
    q->open();
    return toFiller(rent - q->fieldNumber(u"paid"_s));
}

// One line of the change log for a whole run ('F' a group posting, 'V' its revocation): how many
// payments and their gross sum, of which year. The payments themselves are logged one by one by the
// triggers.
void logRun(TData &d, QChar kind, int count, qint64 gross, int year, const QString &text)
{
    Query q(d.ZCon1, u"changeLog"_s);
    q.setSql({u"INSERT INTO naplo (lTabla, lMuvelet, lDb, lOsszeg, lEv, lUj) "_s,
              u"  VALUES ('kifiz', :p1, :p2, :p3, :p4, JSON_OBJECT('szoveg', :p5)) "_s});
    q.setText(u"p1"_s, QString(kind));
    q.setNumber(u"p2"_s, count);
    // The sign stands apart: -50 fillér is "-0.50", not "0.50".
    const qint64 whole = gross < 0 ? -gross : gross;
    q.setText(u"p3"_s, (gross < 0 ? u"-"_s : QString()) + QString::number(whole / 100) + u'.' +
                           QString::number(whole % 100).rightJustified(2, u'0'));
    q.setNumber(u"p4"_s, year);
    q.setText(u"p5"_s, text);
    q.execSql();
}

namespace {

// Books one payment for each of `count` owners, each in a transaction of its own: `book(i,
// voucher)` runs inside it and returns the gross it stored under `voucher` in fillér (an overpaid
// owner's is negative), nothing when it stored nothing. Voucher
// numbers follow each other from the greatest stored one plus one; another copy of the program may
// store a payment meanwhile, and an owner whose number it took is booked once more under the next
// free number. Any other failure of an owner calls `ownerFailed` and goes on with the next. A lost
// connection stops the run: the owners before it are booked whole, this one not.
Posting postEachOwner(TData &d, int count,
                      const std::function<std::optional<qint64>(int, const QString &)> &book,
                      const std::function<void()> &ownerFailed)
{
    // The greatest voucher number is read once and counted on: these are the very numbers that
    // reading it again for every owner would give, unless another copy of the program stores a
    // payment meanwhile (then the unique voucher refuses the owner's INSERT; see below).
    qulonglong voucher = nextVoucherNumber().toULongLong();
    Posting result;
    for (int i = 0; i < count; ++i) {
        for (int attempt = 0;; ++attempt) {
            try {
                Transaction payment(*d.ZCon1);
                // Still this run's lock, refreshed and proven by a write in this owner's
                // transaction: a clerk who took it over meanwhile (this program stood still) makes
                // this run stop here.
                if (RegisterLock *lock = RegisterLock::current(d); lock && !lock->keepAlive()) {
                    result.lockLost = true;
                    return result;
                }
                const std::optional<qint64> gross = book(i, QString::number(voucher));
                if (!gross)
                    break; // nothing to book: the guard ends the transaction
                payment.commit();
                ++voucher;
                ++result.posted;
                result.gross += *gross;
            } catch (const ConnectionLost &) {
                // Those before are booked whole, this one not (the guard rolled it back), the rest
                // are left for another run.
                result.connectionLost = true;
                return result;
            } catch (const std::exception &) {
                // Another copy took the number meanwhile: the owner is booked once more, under the
                // next free number. Any other failure is reported as it always was.
                qulonglong free = 0;
                try {
                    free = attempt == 0 ? nextVoucherNumber().toULongLong() : 0;
                } catch (const std::exception &) {
                }
                if (free > voucher) {
                    voucher = free;
                    continue;
                }
                if (ownerFailed)
                    ownerFailed();
            }
            break;
        }
    }
    return result;
}

// postEachOwner, and the run in the change log as one line (`text`, of `year`) when it booked any.
Posting postEach(TData &d, int count, const std::function<std::optional<qint64>(int, const QString &)> &book,
                 const std::function<void()> &ownerFailed, int year, const QString &text)
{
    const Posting result = postEachOwner(d, count, book, ownerFailed);
    if (result.posted > 0) {
        try {
            logRun(d, u'F', result.posted, result.gross, year, text);
        } catch (const DbError &) {
            // The payments are logged one by one all the same; the server said why (a lost one
            // was told to the clerk already).
        }
    }
    return result;
}

// One payment of kifiz, group-posted (kFeladas "x"), so that the revocation of its year takes it
// back, with its tax: the gross settles the rent, the net is what the owner received.
void insertPosted(TData &d, const QString &voucher, const QString &owner, const QString &text,
                  double quantity, const QString &unit, double price, const tax::Split &split,
                  const QDate &date, int year)
{
    Query *stmt = d.ZQ92;
    stmt->setSql(
        {u"INSERT INTO kifiz (  KKod, KNkod, Kmegnev, Kmenny, Kme, Kear, KFt, kDatum, kFeladas, kEv, "_s,
         u"                     kSzja, kEgyeb, kNetto, kSzjaOk ) "_s,
         u"   VALUES          (  :p1,   :p2,     :p3,    :p4, :p5,  :p6, :p7,    :p8,      :p9, :p10, "_s,
         u"                     :p11,   :p12,   :p13,    :p14 ) "_s});
    stmt->setText(u"p1"_s, voucher);
    stmt->setText(u"p2"_s, owner);
    stmt->setText(u"p3"_s, text);
    stmt->setNumber(u"p4"_s, quantity);
    stmt->setText(u"p5"_s, unit);
    stmt->setNumber(u"p6"_s, price);
    stmt->setNumber(u"p7"_s, double(split.gross) / 100.0);
    stmt->setDate(u"p8"_s, date);
    stmt->setText(u"p9"_s, u"x"_s);
    stmt->setNumber(u"p10"_s, year);
    stmt->setNumber(u"p11"_s, double(split.tax) / 100.0);
    stmt->setNumber(u"p12"_s, double(split.other) / 100.0);
    stmt->setNumber(u"p13"_s, double(split.net()) / 100.0);
    stmt->setText(u"p14"_s, QString(tax::reasonCode(split.reason)));
    stmt->execSql();
    tax::recordLedger(d, voucher, owner, date, split);
}

} // namespace

Posting postGroup(TData &d, Query &owners, const std::vector<bool> &ticked, int year, const QDate &date,
                  const QString &text, const std::function<void()> &ownerFailed)
{
    const int from = readYears(d).firstCounted(year);
    const tax::Rates rates = tax::rates(d, date.year());
    // Ticked or not, an owner whose rent waits for a produce's price has no known due.
    QList<int> rows;
    for (int r = 0; r < owners.rowCount() && size_t(r) < ticked.size(); ++r) {
        owners.setRowIndex(r);
        if (ticked[size_t(r)] && owners.fieldInt(u"xVar"_s) == 0)
            rows << r;
    }
    return postEach(
        d, int(rows.size()),
        [&](int i, const QString &voucher) {
            owners.setRowIndex(rows[i]);
            const QString owner = owners.fieldText(u"xnKod"_s);
            // What the owner is due now, not when the list was read: the rent of the work table (what
            // the register shows) less every payment now; another copy may have paid them meanwhile.
            // Its payment for this owner waits for this one, and this one for it, through the lock
            // on the owner's payments.
            const qint64 due = dueNow(
                d, owner, owners.fieldNumber(u"sum_Dij"_s) + owners.fieldNumber(u"berMult"_s), from, year);
            // The tax is withheld from it as the register shows it, split by the land's towns.
            tax::Share share;
            share.total = toFiller(owners.fieldNumber(u"sum_Dij"_s));
            share.taxed = toFiller(owners.fieldNumber(u"xAdozott"_s));
            if (share.taxed != 0 && rates.withholds())
                share.towns = tax::shareOf(d, owner, year).towns;
            // Exactly what the cashier pays (the payment register's amount, the net rounded to
            // 5 forint); the gross it settles is what leaves that net after the tax.
            const qint64 cash = roundFillerToFive(tax::compute(due, share, rates).net());
            if (cash == 0)
                return std::optional<qint64>(); // nothing to pay in cash: the few forint stay on the owner's
                                                // account
            const tax::Split split = tax::forNet(cash * 100, share, rates);
            insertPosted(d, voucher, owner, text, 0, QString(), 0, split, date, year);
            return std::optional<qint64>(split.gross);
        },
        ownerFailed, year, text);
}

QList<ProduceLine> produceLines(TData &d, int year)
{
    Query *q = d.ZQ117;
    q->setSql(
        {u"SELECT e.xNKod, e.xnNev, e.xnIrszam, e.xnHely, e.xnUtca, e.sum_fizetni, e.sum_Dij, e.berMult, "_s,
         u"  t.tPkod, COALESCE(t.tNev, t.tPkod) AS tNev, COALESCE(t.tMe, 'kg') AS tMe, t.tMenny, t.tErtek, t.tAr "_s,
         u"  FROM evterm t JOIN evmunk e ON e.xNKod = t.tNkod "_s,
         u"  WHERE e.xVar = 0 AND e.sum_fizetni > 0 AND t.tAr > 0 "_s,
         u"  ORDER BY e.xnNev, e.xNKod, tNev "_s});
    q->open();
    QList<ProduceLine> out;
    QString owner;
    qint64 remaining = 0;
    for (q->first(); !q->eof(); q->next()) {
        if (q->fieldText(u"xNKod"_s) != owner) {
            owner = q->fieldText(u"xNKod"_s);
            remaining = toFiller(q->fieldNumber(u"sum_fizetni"_s));
        }
        ProduceLine l;
        l.owner = owner;
        l.name = q->fieldText(u"xnNev"_s);
        l.postcode = q->fieldText(u"xnIrszam"_s);
        l.town = q->fieldText(u"xnHely"_s);
        l.street = q->fieldText(u"xnUtca"_s);
        l.produce = q->fieldText(u"tPkod"_s);
        l.produceName = q->fieldText(u"tNev"_s);
        l.unit = q->fieldText(u"tMe"_s);
        l.owed = q->fieldNumber(u"tMenny"_s);
        l.price = toFiller(q->fieldNumber(u"tAr"_s));
        l.rent = toFiller(q->fieldNumber(u"sum_Dij"_s)) + toFiller(q->fieldNumber(u"berMult"_s));
        const qint64 due = std::min(toFiller(q->fieldNumber(u"tErtek"_s)), remaining);
        l.quantity = handOut(due, l.price);
        if (l.quantity <= 0)
            continue;
        l.value = l.quantity * l.price;
        remaining -= l.value;
        out << l;
    }
    return out;
}

qint64 handOut(qint64 due, qint64 price)
{
    if (due <= 0 || price <= 0)
        return 0;
    // Whole units, half up: (2 × due + price) / (2 × price).
    return (2 * due + price) / (2 * price);
}

ProducePosting postProduce(TData &d, const QList<ProduceLine> &lines, const std::vector<bool> &ticked,
                           int year, const QDate &date, const std::function<void()> &ownerFailed)
{
    const int from = readYears(d).firstCounted(year);
    QList<int> chosen;
    for (int i = 0; i < lines.size() && size_t(i) < ticked.size(); ++i)
        if (ticked[size_t(i)])
            chosen << i;
    ProducePosting result;
    static_cast<Posting &>(result) = postEach(
        d, int(chosen.size()),
        [&](int i, const QString &voucher) {
            const ProduceLine &l = lines[chosen[i]];
            // Paid meanwhile (another copy, another line of the same owner booked since the lines
            // were read): what the slip says may be more than is due now. Then nothing is booked,
            // and the clerk refreshes the window.
            const qint64 due = dueNow(d, l.owner, double(l.rent) / 100.0, from, year);
            if (2 * (l.value - due) > l.price) {
                ++result.changed;
                return std::optional<qint64>();
            }
            // Rent in produce: nothing to withhold from, reported as such.
            insertPosted(d, voucher, l.owner, (l.produceName + u" – terménykiadás"_s).left(45),
                         double(l.quantity), l.unit, double(l.price) / 100.0, tax::inKind(l.value), date,
                         year);
            return std::optional<qint64>(l.value);
        },
        ownerFailed, year, u"terménykiadás"_s);
    return result;
}

int groupPostings(TData &d, int year)
{
    Query *q = d.ZQ91;
    q->setSql({u"SELECT COUNT(*) AS db FROM kifiz WHERE kFeladas = 'x' AND %1 "_s.arg(
        paymentYearsSql(year, year))});
    q->open();
    return int(q->fieldInt(u"db"_s));
}

bool revokeGroupPosting(TData &d, int year)
{
    Transaction revocation(*d.ZCon1);
    try {
        RegisterLock::fenceCurrent(d);
        // One line of the change log for the whole revocation, with what it takes back.
        Query *q = d.ZQ91;
        q->setSql({u"SELECT COUNT(*) AS db, COALESCE(SUM(ROUND(kFt * 100)), 0) AS gross FROM kifiz "_s,
                   u"  WHERE kFeladas = 'x' AND %1 FOR UPDATE "_s.arg(paymentYearsSql(year, year))});
        q->open();
        const int count = int(q->fieldInt(u"db"_s));
        const qint64 gross = q->fieldInt(u"gross"_s);
        // Their tax goes with them (a month already transferred keeps its figures and gets a
        // correction).
        tax::reverse(d, u"kFeladas = 'x' AND %1"_s.arg(paymentYearsSql(year, year)));
        d.ZQ92->execSql({u"DELETE FROM kifiz      "_s,
                         u"   WHERE kFeladas =\"x\" AND %1 "_s.arg(paymentYearsSql(year, year))});
        // The payout's batches of the year booked among them are made, not booked, again.
        d.ZQ92->execSql({u"UPDATE kotegsor SET rKkod = NULL WHERE rKkod IS NOT NULL "_s,
                         u"  AND rAzon IN (SELECT qAzon FROM koteg WHERE qEv = %1) "_s.arg(year)});
        d.ZQ92->execSql({u"UPDATE koteg SET qAllapot = 'keszult', qRogzitve = NULL "_s,
                         u"  WHERE qAllapot = 'rogzitve' AND qEv = %1 "_s.arg(year)});
        logRun(d, u'V', count, gross, year, u"a csoportos feladás visszavonása"_s);
        revocation.commit();
        return true;
    } catch (const std::exception &) {
        revocation.rollback();
        return false;
    }
}

} // namespace settlement
