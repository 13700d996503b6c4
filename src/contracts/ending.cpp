/*
 * Finds the leases that end soon or have already ended with land nobody leases again, counts those
 * ending within a number of days, and provides the window that lists, prints, exports and renews
 * them. endingSql builds the statement and TForm40::fill runs it on ZQ140, whose current row the
 * renewal and the print read, while the grid and the spreadsheet export read DQ140. endingWithin
 * also sets, opens and closes ZQ140, so it replaces whatever statement the window last ran there.
 */
#include "contracts/ending.h"

#include "contracts/contracts.h"
#include "datamodule/spreadsheet.h"
#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "forms/dbwidgets.h"
#include "forms/printing.h"
#include "forms/tospreadsheet.h"
#include "foundation/formats.h"
#include "foundation/globals.h"
#include "foundation/keys.h"
#include "foundation/ui.h"
#include "foundation/windows.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using forms::button;
using forms::label;

// The subquery l lists the parcels that some lease in force covers (no end date, or an end of
// today or later), and it joins only to the items of an ended lease, so for those SUM(l.aTkod IS
// NULL) counts the items whose parcel nothing covers. Example: an ended lease with parcels A and
// B, where only A is leased again, sums to 1 and is kept. Since l is DISTINCT per parcel, each
// item matches at most once and the AK and HA sums are not doubled. The inner join to alresz drops
// leases with no items.
QStringList contracts::endingSql(int months)
{
    // The parcels a lease in force covers today; an ended lease is listed while some parcel of
    // its is covered by none (the land was not leased again).
    return {
        u"SELECT h.hKod, h.hSzam, h.hNkod, n.nNev, h.hTol, h.hIg, DATEDIFF(h.hIg, CURDATE()) AS napok, "_s,
        u"  GROUP_CONCAT(DISTINCT t.tHrsz ORDER BY t.tHrsz SEPARATOR ', ') AS hrsz, "_s,
        u"  SUM(a.aAK) AS ak, SUM(a.aHA) AS ha, IF(h.hIg < CURDATE(), 'lejárt', 'lejár') AS allapot "_s,
        u"  FROM haszn h LEFT JOIN tulaj n ON n.nKod = h.hNkod "_s,
        u"  JOIN alresz a ON a.aHkod = h.hKod LEFT JOIN tabla t ON t.tKod = a.aTkod "_s,
        u"  LEFT JOIN (SELECT DISTINCT a2.aTkod FROM alresz a2 JOIN haszn h2 ON h2.hKod = a2.aHkod "_s,
        u"    WHERE h2.hIg IS NULL OR h2.hIg >= CURDATE()) l ON l.aTkod = a.aTkod AND h.hIg < CURDATE() "_s,
        u"  WHERE h.hIg IS NOT NULL AND h.hIg <= DATE_ADD(CURDATE(), INTERVAL %1 MONTH) "_s.arg(months),
        u"  GROUP BY h.hKod "_s,
        u"  HAVING h.hIg >= CURDATE() OR SUM(l.aTkod IS NULL) > 0 "_s,
        u"  ORDER BY h.hIg, h.hSzam "_s};
}

// BETWEEN includes both ends: with days 0, only leases ending today count, and leases already
// ended never count.
int contracts::endingWithin(int days)
{
    Query *q = Data().ZQ140;
    q->setSql({u"SELECT COUNT(*) AS db FROM haszn WHERE hIg BETWEEN CURDATE() AND DATE_ADD(CURDATE(), "
               u"INTERVAL %1 DAY)"_s.arg(days)});
    q->open();
    const int n = int(q->fieldInt(u"db"_s));
    q->close();
    return n;
}

TForm40::TForm40(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form40"_s);
    setWindowTitle(u"Lejáró szerződések"_s);
    TData &d = Data();
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *monthsLabel = label(this, u"Label2"_s, u"A következő"_s);
    MonthsBox = new QSpinBox(this);
    MonthsBox->setObjectName(u"MonthsBox"_s);
    // One month up to twenty years; the value is set before valueChanged is connected, so the
    // constructor's single fill at the end is the first query run.
    MonthsBox->setRange(1, 240);
    MonthsBox->setValue(12);
    MonthsBox->setSuffix(u" hónapban"_s);
    monthsLabel->setBuddy(MonthsBox);
    top->addWidget(monthsLabel);
    top->addWidget(MonthsBox);
    top->addWidget(
        label(this, u"Label3"_s, u"lejáró, és a már lejárt, újra ki nem adott földű szerződések"_s));
    top->addStretch();
    outer->addLayout(top);
    // The keys are the column names that endingSql returns; hKod, hNkod and hTol stay hidden.
    d.DQ140->setColumns({{u"hSzam"_s, u"Szerződésszám"_s},
                         {u"nNev"_s, u"Tulajdonos"_s},
                         {u"hrsz"_s, u"Helyrajzi számok"_s},
                         {u"ak"_s, u"AK"_s},
                         {u"ha"_s, u"HA"_s},
                         {u"hIg"_s, u"Lejár"_s},
                         {u"napok"_s, u"Hátralévő napok"_s},
                         {u"allapot"_s, u"Állapot"_s}});
    DBGrid1 = new DbGrid(d.DQ140, u"DBGrid1"_s, this);
    DBGrid1->setAccessibleName(u"Lejáró szerződések"_s);
    DBGrid1->setStretchColumn(2);
    // Wide enough for about 120 average characters, so the eight columns fit side by side.
    DBGrid1->setMinimumWidth(DBGrid1->fontMetrics().averageCharWidth() * 120);
    outer->addWidget(DBGrid1, 1);
    Label1 = label(this, u"Label1"_s, QString());
    outer->addWidget(Label1);
    auto *row = new QHBoxLayout;
    Button1 = button(this, u"Button1"_s, u"Megújítás"_s,
                     u"Új szerződés ugyanarra a tulajdonosra és földre, a régi lejárta utáni naptól"_s);
    Button2 = button(this, u"Button2"_s, u"Nyomtat"_s, u"A lista nyomtatása"_s);
    Button3 = button(this, u"Button3"_s, u"Táblázatba"_s, u"A lista táblázatba (Excel vagy CSV)"_s);
    Button4 = button(this, u"Button4"_s, u"Bezár"_s, u"Ablak zárás"_s);
    row->addWidget(Button1);
    row->addStretch();
    for (QPushButton *b : {Button2, Button3, Button4})
        row->addWidget(b);
    outer->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, &TForm40::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm40::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm40::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    connect(MonthsBox, &QSpinBox::valueChanged, this, [this] { fill(); });
    resize(1000, 560);
    fill();
}

// Runs the statement for the months chosen, counts the rows with negative napok as already ended
// (5 rows with 2 negative give "5 szerződés, ebből 2 már lejárt."), and turns renewal off when the
// list is empty.
void TForm40::fill()
{
    Query *q = Data().ZQ140;
    q->setSql(contracts::endingSql(MonthsBox->value()));
    q->open();
    int ended = 0;
    for (int r = 0; r < q->rowCount(); ++r) {
        q->setRowIndex(r);
        if (q->fieldInt(u"napok"_s) < 0)
            ++ended;
    }
    // The counting loop leaves the row index on the last row; rewinding makes the first contract
    // the current one again.
    q->first();
    Label1->setText(u"%1 szerződés, ebből %2 már lejárt."_s.arg(q->rowCount()).arg(ended));
    Button1->setEnabled(q->rowCount() > 0);
}

void TForm40::Button1Click()
{
    Query *q = Data().ZQ140;
    // A closed query or a row index outside the rows means no contract is selected, so nothing is
    // renewed.
    if (!q->isOpen() || q->rowIndex() < 0 || q->rowIndex() >= q->rowCount())
        return;
    const QString code = q->fieldText(u"hKod"_s);
    contracts::renew(this, code);
    // Runs the query again, so the list reflects whatever the renewal stored; if the clerk
    // cancels, the rows are unchanged.
    fill();
}

void TForm40::Button2Click()
{
    TData &d = Data();
    // v_honap gives the template the month count of the heading; the rewind makes the print start
    // at the first contract.
    d.variables.set(u"v_honap"_s, double(MonthsBox->value()));
    d.ZQ140->first();
    printTemplate(u"lejaro.frf"_s, QPageLayout::Landscape);
}

void TForm40::Button3Click()
{
    forms::toSpreadsheet(this, spreadsheet::fromSource(*Data().DQ140, u"Lejáró szerződések"_s),
                         u"Lejaro szerzodesek"_s);
}

void contracts::registerEnding()
{
    // The factory is stored under the class name, so the window can be opened by that name.
    windows::registerWindow(u"TForm40"_s, [](QWidget *p) { return new TForm40(p); });
}
