/*
 * Shows one owner's account year by year in a dialog, prints it, and exports it to a spreadsheet.
 * showOwner runs the owner history SQL on the shared query ZQ116 for the current calendar year. It
 * turns the result into YearBalance rows, kept in `rows`, and from those fills the grid, the owner
 * header and the due line. The export works from a copy of `rows`, while printing re-runs the same
 * SQL on ZQ116 for the stored `owner` before printing the template. The first show loads the owner
 * that mv().historyOwner names, unless showOwner was already called.
 */
#include "settlement/historywindow.h"

#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "forms/printing.h"
#include "forms/tospreadsheet.h"
#include "foundation/formats.h"
#include "foundation/globals.h"
#include "foundation/keys.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using formats::formatGrouped;
using forms::button;

TForm33::TForm33(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form33"_s);
    keys::centreWhenShown(this);
    setWindowTitle(u"Tulajdonos egyenlege évenként"_s);
    auto *outer = new QVBoxLayout(this);
    Label1 = forms::label(this, u"Label1"_s, QString());
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(Label1);

    // The seven columns match the seven headers, and the last one (produce) stretches to fill the
    // width.
    Grid1 = new QTableWidget(0, 7, this);
    Grid1->setObjectName(u"Grid1"_s);
    Grid1->setHorizontalHeaderLabels({u"Év"_s, u"Bérleti díj"_s, u"Kifizetve"_s, u"Egyenleg"_s,
                                      u"Halmozott egyenleg"_s, u"Állapot"_s, u"Termény"_s});
    Grid1->verticalHeader()->hide();
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->horizontalHeader()->setStretchLastSection(true);
    // Each row is the font's line height plus 6 pixels.
    Grid1->verticalHeader()->setDefaultSectionSize(Grid1->fontMetrics().height() + 6);
    Grid1->setAccessibleName(u"Egyenleg évenként"_s);
    Grid1->setToolTip(u"Egyenleg = az év bérleti díja − az évre kifizetett; a halmozott egyenleg az első "
                      "elszámolt évtől összegzett: ennyi a fizetendő az adott évben."_s);
    // The minimum size is about 96 average characters wide and 16 lines high, so all columns fit
    // without scrolling at first.
    Grid1->setMinimumSize(Grid1->fontMetrics().averageCharWidth() * 96, Grid1->fontMetrics().height() * 16);
    outer->addWidget(Grid1, 1);
    Label2 = forms::label(this, u"Label2"_s, QString());
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    outer->addWidget(Label2);

    auto *bottom = new QHBoxLayout;
    Button1 = button(this, u"Button1"_s, u"Nyomtat"_s, u"Az egyenleg nyomtatása évenként."_s);
    Button2 = button(this, u"Button2"_s, u"Kilépés"_s, u"Kilépés, ablak bezárás"_s);
    Button3 =
        button(this, u"Button3"_s, u"Táblázatba"_s, u"Az egyenleg évenként táblázatba (Excel vagy CSV)"_s);
    bottom->addWidget(Button1);
    bottom->addWidget(Button3);
    bottom->addStretch();
    bottom->addWidget(Button2);
    outer->addLayout(bottom);
    connect(Button1, &QPushButton::clicked, this, &TForm33::Button1Click);
    connect(Button3, &QPushButton::clicked, this, [this] {
        using K = spreadsheet::Column::Kind;
        spreadsheet::Sheet sheet;
        sheet.name = u"Egyenleg"_s;
        sheet.columns = {{u"Év"_s, K::Number, 0},
                         {u"Bérleti díj"_s, K::Number, 2},
                         {u"Kifizetve"_s, K::Number, 2},
                         {u"Egyenleg"_s, K::Number, 2},
                         {u"Halmozott egyenleg"_s, K::Number, 2},
                         {u"Állapot"_s, K::Text, 0},
                         {u"Termény"_s, K::Text, 0}};
        // The cell function keeps its own copy of the rows, so a later showOwner that replaces
        // `rows` does not change what this export writes.
        const QList<settlement::YearBalance> list = rows;
        sheet.rows = int(list.size());
        sheet.cell = [list](int r, int c) -> QVariant {
            const settlement::YearBalance &b = list[r];
            switch (c) {
            case 0:
                return b.year;
            case 1:
                return b.rent;
            case 2:
                return b.paid;
            case 3:
                return b.balance;
            case 4:
                return b.running;
            case 5:
                // Waiting for a price takes precedence over closed, as in the grid.
                return b.waiting ? u"árra vár"_s : b.closed ? u"lezárt"_s : u"nyitott"_s;
            default:
                return b.produce;
            }
        };
        forms::toSpreadsheet(this, sheet, u"Egyenleg %1"_s.arg(owner));
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm33::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // `owner` is null only until the first showOwner, so later shows keep the account already on
    // screen.
    if (owner.isNull())
        showOwner(mv().historyOwner);
}

void TForm33::showOwner(const QString &code)
{
    owner = code;
    TData &d = Data();
    const int current = QDate::currentDate().year();
    Query *q = d.ZQ116;
    // The current year is passed as the last year of the statement.
    q->setSql(settlement::ownerHistorySql(d, code, current));
    q->open();
    // Clearing happens before the empty check, so an unknown code leaves an empty grid and
    // balances() returns an empty list.
    rows.clear();
    Grid1->setRowCount(0);
    // No row for the code means there is no such owner, so printing is disabled. `owner` still
    // holds the code.
    if (q->eof()) {
        Label1->setText(u"Nincs ilyen tulajdonos."_s);
        Label2->clear();
        Button1->setEnabled(false);
        return;
    }
    Label1->setText(u"%1 (kód: %2)   %3 %4, %5"_s.arg(q->fieldText(u"nNev"_s), q->fieldText(u"nKod"_s),
                                                      q->fieldText(u"nIrszam"_s), q->fieldText(u"nHely"_s),
                                                      q->fieldText(u"nUtca"_s)));
    rows = settlement::yearBalances(*q);
    Grid1->setRowCount(int(rows.size()));
    // Amounts are grouped with two decimals and right-aligned. Negative values, such as -1500 for
    // a year paid 1500 more than its rent, are shown in red.
    auto number = [](double v) {
        auto *item = new QTableWidgetItem(formatGrouped(v, 2));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (v < 0)
            item->setForeground(Qt::red); // overpaid
        return item;
    };
    for (int r = 0; r < rows.size(); ++r) {
        const auto &b = rows[r];
        auto *year = new QTableWidgetItem(QString::number(b.year));
        year->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grid1->setItem(r, 0, year);
        Grid1->setItem(r, 1, number(b.rent));
        Grid1->setItem(r, 2, number(b.paid));
        Grid1->setItem(r, 3, number(b.balance));
        Grid1->setItem(r, 4, number(b.running));
        // A year whose produce has no price: its rent is not complete.
        auto *state = new QTableWidgetItem(b.waiting ? u"árra vár"_s : b.closed ? u"lezárt"_s : u"nyitott"_s);
        if (b.waiting)
            state->setForeground(Qt::red);
        Grid1->setItem(r, 5, state);
        Grid1->setItem(r, 6, new QTableWidgetItem(b.produce));
    }
    // Column widths follow the content, and the last column still stretches.
    Grid1->resizeColumnsToContents();
    // The last row's running balance is what is due in the latest year. A negative value is shown
    // as an overpayment with its sign flipped, so -2500 reads as 2500 overpaid.
    const double due = rows.last().running;
    Label2->setText(
        due < 0 ? u"A(z) %1. évben túlfizetés: %2 Ft"_s.arg(rows.last().year).arg(formatGrouped(-due, 2))
                : u"A(z) %1. évben fizetendő: %2 Ft"_s.arg(rows.last().year).arg(formatGrouped(due, 2)));
    Button1->setEnabled(true);
}

void TForm33::Button1Click()
{
    TData &d = Data();
    // The print reads the statement again: what it shows is what the database holds now.
    d.ZQ116->setSql(settlement::ownerHistorySql(d, owner, QDate::currentDate().year()));
    d.ZQ116->open();
    // The template prints in portrait from the query just reopened above.
    printTemplate(u"egyenleg.frf"_s, QPageLayout::Portrait);
}
