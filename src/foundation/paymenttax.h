#pragma once
// The seam between the payment register and the settlement's tax: the payment window and the
// payment list store and delete payments, the settlement knows what their tax is. The settlement
// sets these at program start (as it registers its windows); unset, a payment carries no tax.

#include <QDate>
#include <QString>
#include <functional>

namespace paymenttax {

// After a payment was stored (new or changed), in its transaction: its tax worked out and kept.
extern std::function<void(const QString &voucher)> stored;
// Before payments are deleted, in the same transaction: their tax goes with them. `condition`
// selects them among kifiz's rows.
extern std::function<void(const QString &condition)> deleting;
// What a payment would withhold, in words, for the payment window: "SZJA 1 851,85 Ft, nettó
// 10 493,82 Ft" or why nothing.
extern std::function<QString(const QString &owner, int rentYear, const QDate &date, double gross,
                             bool inKind)>
    preview;

} // namespace paymenttax
