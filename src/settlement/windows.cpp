#include "settlement/windows.h"

#include "foundation/windows.h"
#include "settlement/certificate.h"
#include "settlement/groupposting.h"
#include "settlement/historywindow.h"
#include "settlement/landuse.h"
#include "settlement/paymentregister.h"
#include "settlement/payoutwindow.h"
#include "settlement/produceissue.h"
#include "settlement/yearswindow.h"

using namespace Qt::StringLiterals;

void settlement::registerWindows()
{
    windows::registerWindow(u"TForm21"_s, [](QWidget *p) { return new TForm21(p); });
    windows::registerWindow(u"TForm22"_s, [](QWidget *p) { return new TForm22(p); });
    windows::registerWindow(u"TForm31"_s, [](QWidget *p) { return new TForm31(p); });
    windows::registerWindow(u"TForm24"_s, [](QWidget *p) { return new TForm24(p); });
    windows::registerWindow(u"TForm30"_s, [](QWidget *p) { return new TForm30(p); });
    windows::registerWindow(u"TForm32"_s, [](QWidget *p) { return new TForm32(p); });
    windows::registerWindow(u"TForm33"_s, [](QWidget *p) { return new TForm33(p); });
    windows::registerWindow(u"TForm38"_s, [](QWidget *p) { return new TForm38(p); });
}
