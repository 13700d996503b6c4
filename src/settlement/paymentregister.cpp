/*
 * The payment register window shows ZQ110 through the DS110 grid. FormShow rebuilds the work
 * table, opens the per-owner balance statement ordered by code, and counts the overpaid rows and
 * the rows waiting for a price into Label3. The grid's delegate colours a row by its negative
 * sum_fizetni. To do so it reads ZQ110 directly, so the delegate and the window share that query.
 * Printing and the spreadsheet export both go through mayAct, and both use the year chosen in the
 * year row.
 */
#include "settlement/paymentregister.h"

#include "datamodule/codes.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "forms/dbwidgets.h"
#include "forms/printing.h"
#include "forms/tospreadsheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using forms::button;
using forms::label;

namespace {

// An overpaid owner's name stands on red, the rest of that row on white; the focused cell's text
// is red.
class RegisterDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Runs for every painted cell: the base styling comes first, and the colours applied after it
    // override it.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The grid's column is found in the register's statement by its field.
        const Query &q = *Data().ZQ110;
        // The grid's column index is mapped to its field name, and from there to the column of
        // ZQ110. The grid's column order therefore need not follow the statement's order.
        const QBrush background = settlement::registerCellBackground(
            q, index.row(), q.columnOf(Data().DS110->fieldAt(index.column())));
        // A NoBrush answer means the grid keeps its own background.
        if (background.style() != Qt::NoBrush)
            option->backgroundBrush = background;
        // Both text roles are set, so the focused cell reads red whether or not it is also
        // selected.
        if (option->state & QStyle::State_HasFocus) {
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    }
};

} // namespace

// A closed query, a row out of range, a missing sum_fizetni column, a null value or a value of
// zero or more all give an empty brush. For example, −12,50 colours the xnNev column red and every
// other column of that row white. A balance of exactly 0 is not marked.
QBrush settlement::registerCellBackground(const Query &q, int row, int column)
{
    if (!q.isOpen() || row < 0 || row >= q.rowCount())
        return QBrush();
    const int due = q.columnOf(u"sum_fizetni"_s);
    if (due < 0)
        return QBrush();
    const QVariant v = q.cellValue(row, due);
    if (v.isNull() || v.toDouble() >= 0)
        return QBrush();
    return column == q.columnOf(u"xnNev"_s) ? QBrush(Qt::red) : QBrush(Qt::white);
}

TForm22::TForm22(QWidget *parent)
    : SettlementWindow(parent)
{
    setObjectName(u"Form22"_s);
    setWindowTitle(u"Kifizetési jegyzék"_s);
    TData &d = Data();
    auto *outer = new QVBoxLayout(this);
    Label1 = label(this, u"Label1"_s,
                   u"Kifizetendő = ( AK * müvelési ág díj  )  -  kivonva a  (terményben) kifizetett"_s);
    Label2 = label(this, u"Label2"_s, u"Személyenként összesítve"_s);
    Label3 = label(this, u"Label3"_s, QString());
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label3->setFont(bold);
    QPalette red = Label3->palette();
    red.setColor(QPalette::WindowText, QColor(0xb0, 0, 0));
    Label3->setPalette(red);
    for (QLabel *l : {Label1, Label2, Label3})
        outer->addWidget(l);
    // The year selector sits below the three labels and above the grid.
    outer->addLayout(yearRow());
    // The register's columns in the words of the window and its print; a rent that waits for a
    // produce's price says so.
    d.DS110->setColumns({{u"xNKod"_s, u"Kód"_s},
                         {u"xnNev"_s, u"Név"_s},
                         {u"sum_AK"_s, u"AK"_s},
                         {u"sum_Dij"_s, u"Bérleti díj"_s},
                         {u"sum_kifiz"_s, u"Kifizetve"_s},
                         {u"hatralek"_s, u"Hátralék"_s},
                         {u"sum_fizetni"_s, u"Kifizetendő"_s},
                         {u"xTermeny"_s, u"Termény"_s},
                         {u"xVar"_s, u"Ár"_s,
                          [](const Query &q, int row) {
                              // Any text other than "0" in xVar shows "árra vár". The value 0, or
                              // a missing column, shows an empty cell.
                              const int c = q.columnOf(u"xVar"_s);
                              return c >= 0 && q.cellText(row, c) != u"0"_s ? u"árra vár"_s : QString();
                          }},
                         {u"xAdozott"_s, u"SZJA alapja"_s},
                         {u"xnSzido"_s, u"Született"_s},
                         {u"xnAnyja"_s, u"Anyja neve"_s},
                         {u"xnIrszam"_s, u"Ir.szám"_s},
                         {u"xnHely"_s, u"Helység"_s},
                         {u"xnUtca"_s, u"Utca"_s},
                         {u"xnAdoazon"_s, u"Adóazonosító"_s}});
    DBGrid1 = new DbGrid(d.DS110, u"DBGrid1"_s, this);
    DBGrid1->setItemDelegate(new RegisterDelegate(DBGrid1));
    DBGrid1->setAccessibleName(u"Kifizetési jegyzék"_s);
    DBGrid1->setStretchColumn(1); // the name
    // Wide enough for about 130 average characters and tall enough for 16 rows at the default row
    // height.
    DBGrid1->setMinimumSize(DBGrid1->fontMetrics().averageCharWidth() * 130,
                            DBGrid1->verticalHeader()->defaultSectionSize() * 16);
    outer->addWidget(DBGrid1, 1);
    outer->addWidget(failureLabel);
    DBNavigator1 = new DbNavigator(d.DS110, u"DBNavigator1"_s, this);
    Button1 = button(this, u"Button1"_s, u"Nyomtat"_s, u"Nyomtatás"_s);
    Button2 = button(this, u"Button2"_s, u"Mégsem"_s, u"Kilépés"_s);
    Button3 = button(this, u"Button3"_s, u"Táblázatba"_s,
                     u"A jegyzék, ahogy látható, táblázatba (Excel vagy CSV)"_s);
    QHBoxLayout *row = buttonRow({}, {Button3, Button1, Button2});
    // The navigator is inserted at the front, so it stands left of the three buttons.
    row->insertWidget(0, DBNavigator1);
    outer->addLayout(row);
    setActions({Button1, Button3});
    // The exported sheet is built from DS110's columns and takes its title and file name from the
    // selected year.
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (mayAct())
            forms::toSpreadsheet(this, spreadsheet::fromSource(*Data().DS110, u"Jegyzék %1"_s.arg(year())),
                                 u"Kifizetesi jegyzek %1"_s.arg(year()));
    });
    connect(Button1, &QPushButton::clicked, this, &TForm22::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 600);
}

void TForm22::FormShow()
{
    TData &d = Data();
    // The grid shows nothing of a work table that a failed rebuild left as it was.
    d.ZQ110->close();
    Label3->clear();
    if (!rebuild())
        return;
    d.ZQ110->setSql(settlement::yearLinesWithAddress(codeOrder(u"xNKod"_s, false)));
    d.ZQ110->open();
    int overpaid = 0, waiting = 0;
    // A row can count in both tallies. The overpaid count matches the names the delegate paints
    // red.
    for (d.ZQ110->first(); !d.ZQ110->eof(); d.ZQ110->next()) {
        if (d.ZQ110->fieldNumber(u"sum_fizetni"_s) < 0)
            ++overpaid;
        if (d.ZQ110->fieldInt(u"xVar"_s) != 0)
            ++waiting;
    }
    QStringList notes;
    if (overpaid > 0)
        notes << u" Túlfizetés: %1 személynél. Neve pirossal megjelölve."_s.arg(overpaid);
    // Their rent is not known until the produce has its price: the register leaves them out.
    if (waiting > 0)
        notes << u" Terményárra vár (nem kerül a jegyzékre): %1 személy."_s.arg(waiting);
    // With neither count positive the list is empty, so Label3 stays blank.
    Label3->setText(notes.join(u"\n"_s));
}

void TForm22::Button1Click()
{
    // Never the register of a table that is not this opening's own.
    if (!mayAct())
        return;
    // The print is prepared for the selected year just before the landscape template is printed
    // from it.
    settlement::prepareRegisterPrint(year());
    printTemplate(u"jegyzek.frf"_s, QPageLayout::Landscape);
}
