#include "settlement/landuse.h"

#include <QLabel>
#include <QPalette>

using namespace Qt::StringLiterals;

TForm30::TForm30(QWidget *parent)
    : OwnerPrintWindow(
          u"Földhasználati bejelentési adatlap "_s, u"foldhasznalat.frf"_s,
          // The owners who lease out land in the year.
          {u"SELECT  * "_s, u"  FROM evmunk       "_s, u"  WHERE xDb > 0 "_s, u"  ORDER BY xnNev   "_s},
          settlement::prepareLandUsePrint, parent)
{
    setObjectName(u"Form30"_s);
    centreAtShow = false;
    // On yellow, as the explanation of this window stands.
    Label5->setAutoFillBackground(true);
    QPalette yellow = Label5->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x80));
    Label5->setPalette(yellow);
}
