/*
 * Connects the payment hooks of `paymenttax` to the tax functions and registers a factory for each
 * settlement window under its class name. The payment window then records, reverses and previews
 * the tax without depending on this module directly.
 */
#include "settlement/windows.h"

#include "datamodule/tdata.h"
#include "foundation/formats.h"
#include "foundation/paymenttax.h"
#include "foundation/windows.h"
#include "settlement/certificate.h"
#include "settlement/groupposting.h"
#include "settlement/historywindow.h"
#include "settlement/landuse.h"
#include "settlement/paymentregister.h"
#include "settlement/payoutwindow.h"
#include "settlement/produceissue.h"
#include "settlement/settlement.h"
#include "settlement/tax.h"
#include "settlement/taxwindow.h"
#include "settlement/yearswindow.h"

using namespace Qt::StringLiterals;

namespace {
// Formats an amount held in fillér (hundredths of a forint) as forints with two decimals: 123456
// becomes 1234.56 in grouped form, followed by " Ft".
QString forint(qint64 filler)
{
    return formats::formatGrouped(double(filler) / 100.0, 2) + u" Ft"_s;
}
} // namespace

void settlement::registerWindows()
{
    // The payments' tax, for the payment window and list.
    paymenttax::stored = [](const QString &voucher) { tax::recordPayment(Data(), voucher); };
    paymenttax::deleting = [](const QString &condition) { tax::reverse(Data(), condition); };
    // Builds the text that tells the user what will be withheld from a payment before it is
    // stored. The gross amount is turned into fillér first, e.g. 100000.5 becomes 10000050.
    paymenttax::preview = [](const QString &owner, int rentYear, const QDate &date, double gross,
                             bool inKind) {
        TData &d = Data();
        // A payment in kind is split by its own rule. Otherwise the tax is computed from the
        // owner's share for the rent year and the rates of the year of the payment date, which may
        // differ from the rent year.
        const tax::Split split = inKind ? tax::inKind(toFiller(gross))
                                        : tax::compute(toFiller(gross), tax::shareOf(d, owner, rentYear),
                                                       tax::rates(d, date.year()));
        // With neither tax nor other deduction, the text gives the reason instead of amounts.
        if (split.tax == 0 && split.other == 0)
            return u"Nincs SZJA-levonás: %1."_s.arg(tax::reasonText(split.reason));
        QString text = u"SZJA-levonás: %1 (alap: %2)"_s.arg(forint(split.tax), forint(split.base));
        if (split.other != 0)
            text += u", egyéb levonás: %1"_s.arg(forint(split.other));
        return text + u"; a tulajdonosnak kifizetendő nettó: %1."_s.arg(forint(split.net()));
    };

    // Each factory creates a new window with the given parent; the names must match the class
    // names used to open the windows.
    windows::registerWindow(u"TForm21"_s, [](QWidget *p) { return new TForm21(p); });
    windows::registerWindow(u"TForm22"_s, [](QWidget *p) { return new TForm22(p); });
    windows::registerWindow(u"TForm31"_s, [](QWidget *p) { return new TForm31(p); });
    windows::registerWindow(u"TForm24"_s, [](QWidget *p) { return new TForm24(p); });
    windows::registerWindow(u"TForm30"_s, [](QWidget *p) { return new TForm30(p); });
    windows::registerWindow(u"TForm32"_s, [](QWidget *p) { return new TForm32(p); });
    windows::registerWindow(u"TForm33"_s, [](QWidget *p) { return new TForm33(p); });
    windows::registerWindow(u"TForm38"_s, [](QWidget *p) { return new TForm38(p); });
    windows::registerWindow(u"TForm39"_s, [](QWidget *p) { return new TForm39(p); });
}
