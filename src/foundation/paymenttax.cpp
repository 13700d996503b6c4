/*
 * Defines the hooks the header declares; each stays empty until the settlement assigns it.
 */
#include "foundation/paymenttax.h"

namespace paymenttax {

std::function<void(const QString &voucher)> stored;
std::function<void(const QString &condition)> deleting;
std::function<QString(const QString &owner, int rentYear, const QDate &date, double gross, bool inKind)>
    preview;

} // namespace paymenttax
