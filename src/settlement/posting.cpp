#include "settlement/posting.h"

#include "datamodule/codes.h"
#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "foundation/transaction.h"

using namespace Qt::StringLiterals;

namespace settlement {

Posting postGroup(TData &d, Query &owners, const std::vector<bool> &ticked, const QDate &date,
                  const QString &text, const std::function<void()> &ownerFailed)
{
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
        for (int attempt = 0;; ++attempt) {
            try {
                Transaction payment(*d.ZCon1);
                stmt->setSql(
                    {u"INSERT INTO kifiz (  KKod, KNkod, Kmegnev, Kmenny, Kme, Kear, KFt, kDatum, kFeladas ) "_s,
                     u"   VALUES          (  :p1,   :p2,     :p3,    :p4, :p5,  :p6, :p7,    :p8,      :p9 ) "_s});
                stmt->setText(u"p1"_s, QString::number(voucher));
                stmt->setText(u"p2"_s, owners.fieldText(u"xnKod"_s));
                stmt->setText(u"p3"_s, text);
                stmt->setNumber(u"p4"_s, 0);
                stmt->setText(u"p5"_s, QString());
                stmt->setNumber(u"p6"_s, 0);
                stmt->setNumber(u"p7"_s, owners.fieldNumber(u"sum_fizetni"_s)); // null reads as 0
                stmt->setDate(u"p8"_s, date);
                stmt->setText(u"p9"_s, u"x"_s);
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

bool revokeGroupPosting(TData &d)
{
    Transaction revocation(*d.ZCon1);
    try {
        d.ZQ92->execSql({u"DELETE FROM kifiz      "_s, u"   WHERE kFeladas =\"x\" "_s});
        revocation.commit();
        return true;
    } catch (const std::exception &) {
        revocation.rollback();
        return false;
    }
}

} // namespace settlement
