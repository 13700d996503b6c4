#include "settlement/posting.h"

#include "datamodule/codes.h"
#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "foundation/transaction.h"
#include "settlement/settlement.h"
#include "settlement/year.h"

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

Posting postGroup(TData &d, Query &owners, const std::vector<bool> &ticked, int year, const QDate &date,
                  const QString &text, const std::function<void()> &ownerFailed)
{
    const int from = readYears(d).firstCounted(year);
    // The greatest voucher number is read once and counted on: these are the very numbers that
    // reading it again for every owner would give, unless another copy of the program stores a
    // payment meanwhile (then the unique voucher refuses the owner's INSERT; see below).
    qulonglong voucher = nextVoucherNumber().toULongLong();
    Query *stmt = d.ZQ92;
    Posting result;
    size_t line = 0;
    for (owners.first(); !owners.eof() && line < ticked.size(); owners.next(), ++line) {
        if (!ticked[line])
            continue;
        const QString owner = owners.fieldText(u"xnKod"_s);
        for (int attempt = 0;; ++attempt) {
            try {
                Transaction payment(*d.ZCon1);
                // What the owner is due now, not when the list was read: the rent of the work table
                // (what the register shows) less every payment now; another copy may have paid
                // them meanwhile. Its payment for this owner waits for this one, and this one for
                // it, through the lock on the owner's payments.
                const qint64 amount = roundFillerToFive(
                    dueNow(d, owner, owners.fieldNumber(u"sum_Dij"_s) + owners.fieldNumber(u"berMult"_s),
                           from, year));
                if (amount == 0)
                    break; // nothing to pay in cash: the few forint stay on the owner's account
                stmt->setSql(
                    {u"INSERT INTO kifiz (  KKod, KNkod, Kmegnev, Kmenny, Kme, Kear, KFt, kDatum, kFeladas, kEv ) "_s,
                     u"   VALUES          (  :p1,   :p2,     :p3,    :p4, :p5,  :p6, :p7,    :p8,      :p9, :p10 ) "_s});
                stmt->setText(u"p1"_s, QString::number(voucher));
                stmt->setText(u"p2"_s, owner);
                stmt->setText(u"p3"_s, text);
                stmt->setNumber(u"p4"_s, 0);
                stmt->setText(u"p5"_s, QString());
                stmt->setNumber(u"p6"_s, 0);
                // Exactly what the cashier pays (the payment register's amount).
                stmt->setNumber(u"p7"_s, double(amount));
                stmt->setDate(u"p8"_s, date);
                stmt->setText(u"p9"_s, u"x"_s);
                stmt->setNumber(u"p10"_s, year);
                stmt->execSql();
                payment.commit();
                ++voucher;
                ++result.posted;
            } catch (const ConnectionLost &) {
                // Those before are posted whole, this one not (the guard rolled it back), the rest
                // are left for another run.
                result.connectionLost = true;
                return result;
            } catch (const std::exception &) {
                // Another copy took the number meanwhile: the owner is posted once more, under the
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
        d.ZQ92->execSql({u"DELETE FROM kifiz      "_s,
                         u"   WHERE kFeladas =\"x\" AND %1 "_s.arg(paymentYearsSql(year, year))});
        // The payout's batches of the year booked among them are made, not booked, again.
        d.ZQ92->execSql({u"UPDATE kotegsor SET rKkod = NULL WHERE rKkod IS NOT NULL "_s,
                         u"  AND rAzon IN (SELECT qAzon FROM koteg WHERE qEv = %1) "_s.arg(year)});
        d.ZQ92->execSql({u"UPDATE koteg SET qAllapot = 'keszult', qRogzitve = NULL "_s,
                         u"  WHERE qAllapot = 'rogzitve' AND qEv = %1 "_s.arg(year)});
        revocation.commit();
        return true;
    } catch (const std::exception &) {
        revocation.rollback();
        return false;
    }
}

} // namespace settlement
