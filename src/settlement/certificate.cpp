/*
 * Builds the rent payment certificate window on the shared owner print window, which gets the
 * title, the report template, the year's owner lines with address, and the print preparation step.
 */
#include "settlement/certificate.h"

#include "forms/controls.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm24::TForm24(QWidget *parent)
    : OwnerPrintWindow(u"Igazolás a földbérleti díj kifizetésről"_s, u"igazolas.frf"_s,
                       settlement::yearLinesWithAddress(u"xnNev, xNKod"_s),
                       settlement::prepareCertificatePrint, parent)
{
    setObjectName(u"Form24"_s);
    Label1 = forms::label(this, u"Label1"_s,
                          u"Ha a lista nem fér rá egy lapra, a fej- és lábrész megismétlésre kerül."_s);
    // The note goes at position 1 of the body layout, right after its first item.
    body->insertWidget(1, Label1);
}
