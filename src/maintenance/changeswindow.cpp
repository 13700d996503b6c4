/*
 * Shows the change-log lines of one owner or one payment in a grid, with the selected line's
 * change written out in full below it. On first show, showEvent picks the payment or the owner
 * from the module values; showOwner and showPayment build a heading and call fill, which loads
 * changes::sql into the window's own query. The grid's change column is described lazily, row by
 * row, and cached in texts, which fill clears. showCurrent rewrites the pane whenever the current
 * row moves or the result is replaced.
 */
#include "maintenance/changeswindow.h"

#include "datamodule/datasource.h"
#include "datamodule/query.h"
#include "datamodule/spreadsheet.h"
#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "forms/dbwidgets.h"
#include "forms/tospreadsheet.h"
#include "foundation/globals.h"
#include "foundation/keys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using forms::button;

TForm41::TForm41(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form41"_s);
    keys::centreWhenShown(this);
    setWindowTitle(u"Változások"_s);
    auto *outer = new QVBoxLayout(this);
    Label1 = forms::label(this, u"Label1"_s, QString());
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(Label1);

    log = new Query(Data().ZCon1, u"changes"_s, this);
    src = new DataSource(log, u"DQ41"_s, this);
    // Builds a column that passes the raw cell text through a word function such as tableWord;
    // when the query lacks the field, the cell stays empty rather than reading column -1.
    const auto worded = [](const QString &field, const QString &title, auto word) {
        DataSource::Column c{field, title};
        c.text = [word, field](const Query &q, int row) {
            const int col = q.columnOf(field);
            return col < 0 ? QString() : word(q.cellText(row, col));
        };
        return c;
    };
    DataSource::Column change{u"valtozas"_s, u"Változás"_s};
    // Each row's description is worked out on first request and then cached by row number, so
    // later repaints do not parse the JSON again; the key is only a row index, which is why fill
    // must clear the cache before a new result.
    change.text = [this](const Query &, int row) {
        auto it = texts.constFind(row);
        if (it == texts.constEnd())
            it = texts.insert(row, changes::describe(lineAt(row)));
        return *it;
    };
    src->setColumns({{u"ido"_s, u"Időpont"_s},
                     {u"lFelh"_s, u"Felhasználó"_s},
                     worded(u"lTabla"_s, u"Tábla"_s, changes::tableWord),
                     worded(u"lMuvelet"_s, u"Művelet"_s, changes::operationWord),
                     {u"lKod"_s, u"Kód"_s},
                     change});
    DBGrid1 = new DbGrid(src, u"DBGrid1"_s, this);
    DBGrid1->setAccessibleName(u"Változások"_s);
    DBGrid1->setToolTip(u"A legújabb változás elöl; a kijelölt sor változása egészében alul látszik."_s);
    // Index 5 is the sixth column, "Változás", the last one given to setColumns; it takes up the
    // spare width.
    DBGrid1->setStretchColumn(5);
    DBGrid1->setMinimumWidth(DBGrid1->fontMetrics().averageCharWidth() * 150);
    DBGrid1->setMinimumHeight(DBGrid1->verticalHeader()->defaultSectionSize() * 14);
    outer->addWidget(DBGrid1, 1);
    // A long change is cut in its column: the current row's shows whole below the grid.
    auto *memoLabel = forms::label(this, u"Label3"_s, u"A kijelölt sor változása:"_s);
    outer->addWidget(memoLabel);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    Memo1->setTabChangesFocus(true);
    // Five text lines plus the frame on both sides and a small margin; the height is fixed so that
    // extra space goes to the grid.
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 5 + 2 * Memo1->frameWidth() + 8);
    memoLabel->setBuddy(Memo1);
    outer->addWidget(Memo1);
    Label2 = forms::label(this, u"Label2"_s, QString());
    outer->addWidget(Label2);

    auto *row = new QHBoxLayout;
    Button1 = button(this, u"Button1"_s, u"Táblázatba"_s, u"A változások táblázatba (Excel vagy CSV)"_s);
    Button2 = button(this, u"Button2"_s, u"Bezár"_s, u"Ablak zárás"_s);
    row->addStretch();
    row->addWidget(Button1);
    row->addWidget(Button2);
    outer->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, &TForm41::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(src, &DataSource::currentChanged, this, &TForm41::showCurrent);
    // Covers a reopened result, where the row count and current row change without any row move.
    connect(src, &QAbstractItemModel::modelReset, this, &TForm41::showCurrent);
    resize(1200, 640);
}

changes::Line TForm41::lineAt(int row) const
{
    // The JSON fields are read as text; the counts go through cellValue, and a year that reads as
    // 0 makes describeParts leave the year out.
    const auto text = [this, row](const QString &field) { return log->cellText(row, log->columnOf(field)); };
    const auto value = [this, row](const QString &field) {
        return log->cellValue(row, log->columnOf(field));
    };
    changes::Line line;
    line.table = text(u"lTabla"_s);
    line.operation = text(u"lMuvelet"_s);
    line.before = text(u"lRegi"_s);
    line.after = text(u"lUj"_s);
    line.count = value(u"lDb"_s).toInt();
    line.sum = value(u"lOsszeg"_s).toDouble();
    line.year = value(u"lEv"_s).toInt();
    return line;
}

void TForm41::showCurrent()
{
    // A closed query or a row outside the result (an empty result, say) empties the pane; the
    // parts go one per line here, where the grid joins them with "; ".
    const int row = log->isOpen() ? log->rowIndex() : -1;
    Memo1->setPlainText(row < 0 || row >= log->rowCount() ? QString()
                                                          : changes::describeParts(lineAt(row)).join(u'\n'));
}

void TForm41::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Opened from a list: its current row, as the list left it in the module values.
    if (!filled) {
        // A non-empty voucher means the payment list opened the window, and it wins over the owner
        // code.
        if (!mv().changesVoucher.isEmpty())
            showPayment(mv().changesVoucher);
        else
            showOwner(mv().changesOwner);
    }
}

void TForm41::showOwner(const QString &code)
{
    Query name(Data().ZCon1, u"lookup"_s);
    name.setSql({u"SELECT nNev FROM tulaj WHERE nKod = :p1"_s});
    name.setText(u"p1"_s, code);
    name.open();
    // With no owner row the heading shows the bare code; the log is still read by that code.
    const QString who = name.isEmpty() ? code : u"%1 (kód: %2)"_s.arg(name.fieldText(u"nNev"_s), code);
    fill(changes::Subject::Owner, code,
         u"Tulajdonos: %1 – adatai, szerződései, szerződéstételei és kifizetései"_s.arg(who));
}

void TForm41::showPayment(const QString &voucher)
{
    Query owner(Data().ZCon1, u"lookup"_s);
    owner.setSql({u"SELECT k.kNkod, n.nNev FROM kifiz k LEFT JOIN tulaj n ON n.nKod = k.kNkod "_s,
                  u"  WHERE k.kKod = :p1"_s});
    owner.setText(u"p1"_s, voucher);
    owner.open();
    QString heading = u"Kifizetés, bizonylatszám: %1"_s.arg(voucher);
    // With no payment row, the heading stays at the voucher; because of the LEFT JOIN, a missing
    // owner row shows the owner code in place of the name.
    if (!owner.isEmpty()) {
        const QString name = owner.fieldText(u"nNev"_s);
        heading += u" – "_s + (name.isEmpty() ? owner.fieldText(u"kNkod"_s) : name);
    }
    fill(changes::Subject::Payment, voucher, heading);
}

void TForm41::fill(changes::Subject subject, const QString &code, const QString &heading)
{
    // Set first, so that a later showEvent does not fill the window again.
    filled = true;
    Label1->setText(heading);
    // The texts belong to the rows of the result read last; the grid asks for the new ones as the
    // query announces them.
    texts.clear();
    log->setSql(changes::sql(subject));
    log->setText(u"p1"_s, code);
    log->open();
    // The count and the export button follow the freshly opened result, and the button is disabled
    // when there is nothing to export.
    Label2->setText(log->isEmpty() ? u"Nincs naplózott változás."_s
                                   : u"%1 változás, a legújabb elöl."_s.arg(log->rowCount()));
    Button1->setEnabled(!log->isEmpty());
}

void TForm41::Button1Click()
{
    // Built from src, the grid's data source, rather than from the raw query.
    forms::toSpreadsheet(this, spreadsheet::fromSource(*src, u"Változások"_s), u"Valtozasok"_s);
}
