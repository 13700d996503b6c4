/*
 * Registers the six maintenance windows by class name, each with a factory that builds the window
 * on a given parent, so windows::openModal can open one by that name, as the owner list does with
 * TForm41.
 */
#include "maintenance/maintenance.h"

#include "foundation/windows.h"
#include "maintenance/aboutwindow.h"
#include "maintenance/changeswindow.h"
#include "maintenance/checkwindow.h"
#include "maintenance/exportwindow.h"
#include "maintenance/helpwindow.h"
#include "maintenance/listswindow.h"

using namespace Qt::StringLiterals;

void maintenance::registerWindows()
{
    windows::registerWindow(u"TForm25"_s, [](QWidget *p) { return new TForm25(p); });
    windows::registerWindow(u"TForm26"_s, [](QWidget *p) { return new TForm26(p); });
    windows::registerWindow(u"TForm27"_s, [](QWidget *p) { return new TForm27(p); });
    windows::registerWindow(u"TForm28"_s, [](QWidget *p) { return new TForm28(p); });
    windows::registerWindow(u"TForm29"_s, [](QWidget *p) { return new TForm29(p); });
    windows::registerWindow(u"TForm41"_s, [](QWidget *p) { return new TForm41(p); });
}
