/*
 * Builds the dialog for a year's personal income tax on rents and keeps four read-only tables on
 * tabs. fill() reads the year's rates into the edit boxes, then the monthly, yearly, untaxed and
 * ended-exemption tables into `shown` and the grids. Printing and CSV export work from `shown` for
 * the current tab, not from the grid cells. Marking a month as transferred and storing rates each
 * write through `tax` and then call fill() again, so the screen shows what was stored.
 */
#include "settlement/taxwindow.h"

#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "forms/printing.h"
#include "forms/tospreadsheet.h"
#include "foundation/formats.h"
#include "foundation/ui.h"

#include <QDate>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using forms::button;
using forms::label;
namespace tax = settlement::tax;

namespace {

// Tab titles in the order of Grid1–Grid4 and of the tables fill() puts in `shown`; the current tab
// index picks a title here for the print heading and the CSV name.
const char *kTabTitles[] = {"Havi befizetés önkormányzatonként", "Éves bevallás önkormányzatonként",
                            "Levonás nélkül kifizetve", "Megszűnt mentesség"};

// A read-only grid where one whole row at a time can be selected.
QTableWidget *makeGrid(QWidget *parent, const QString &name)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// clear() drops the previous items and header labels before the table is redrawn. The column count
// comes from the titles, and the columns listed in `t.amounts` are right-aligned.
void showTable(QTableWidget *g, const tax::Table &t)
{
    g->clear();
    g->setColumnCount(int(t.titles.size()));
    g->setHorizontalHeaderLabels(t.titles);
    g->setRowCount(int(t.rows.size()));
    for (int r = 0; r < t.rows.size(); ++r)
        for (int c = 0; c < t.rows[r].size(); ++c) {
            auto *item = new QTableWidgetItem(t.rows[r][c]);
            if (t.amounts.contains(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, c, item);
        }
    g->resizeColumnsToContents();
}

} // namespace

// YearBox gets its value before valueChanged is connected, so fill() runs only once, at the end,
// when every grid exists.
TForm39::TForm39(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form39"_s);
    setWindowTitle(u"Személyi jövedelemadó a bérleti díjból"_s);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    YearBox = new QSpinBox(this);
    YearBox->setObjectName(u"YearBox"_s);
    YearBox->setRange(1990, 2100);
    YearBox->setValue(QDate::currentDate().year());
    YearBox->setToolTip(u"Az adóév: a kifizetések dátumának éve"_s);
    auto *yearLabel = label(this, u"Label1"_s, u"Adóév:"_s);
    yearLabel->setBuddy(YearBox);
    RateBox = new QDoubleSpinBox(this);
    RateBox->setObjectName(u"RateBox"_s);
    RateBox->setRange(0, 100);
    RateBox->setDecimals(2);
    RateBox->setSuffix(u" %"_s);
    auto *rateLabel = label(this, u"Label2"_s, u"SZJA kulcs:"_s);
    rateLabel->setBuddy(RateBox);
    OtherBox = new QDoubleSpinBox(this);
    OtherBox->setObjectName(u"OtherBox"_s);
    OtherBox->setRange(0, 100);
    OtherBox->setDecimals(2);
    OtherBox->setSuffix(u" %"_s);
    auto *otherLabel = label(this, u"Label3"_s, u"Egyéb levonás:"_s);
    otherLabel->setBuddy(OtherBox);
    OtherName = new QLineEdit(this);
    OtherName->setObjectName(u"OtherName"_s);
    OtherName->setAccessibleName(u"Az egyéb levonás neve"_s);
    OtherName->setMaxLength(45);
    OtherName->setPlaceholderText(u"neve (ha van)"_s);
    // Stores the rates shown in the boxes for the year in YearBox.
    Button4 = button(this, u"Button4"_s, u"Tárol"_s, u"Az év adókulcsainak tárolása"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{yearLabel, YearBox, rateLabel, RateBox, otherLabel,
                                                       OtherBox, OtherName, Button4})
        top->addWidget(w);
    top->addStretch();
    outer->addLayout(top);

    auto *rule = label(this, u"Label4"_s,
                       u"A legalább 5 évre kötött határozott idejű szerződés díja mentes; a többiből a "
                       u"kifizető levonja az adót, és a föld fekvése szerinti önkormányzatnak a kifizetést "
                       u"követő hónap 12-éig befizeti. A bevallás határideje a következő év február 25."_s);
    rule->setWordWrap(true);
    outer->addWidget(rule);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(u"Tabs"_s);
    Grid1 = makeGrid(Tabs, u"Grid1"_s);
    Grid2 = makeGrid(Tabs, u"Grid2"_s);
    Grid3 = makeGrid(Tabs, u"Grid3"_s);
    Grid4 = makeGrid(Tabs, u"Grid4"_s);
    int i = 0;
    for (QTableWidget *g : {Grid1, Grid2, Grid3, Grid4})
        Tabs->addTab(g, QString::fromUtf8(kTabTitles[i++]));
    outer->addWidget(Tabs, 1);

    auto *buttons = new QHBoxLayout;
    Button3 = button(this, u"Button3"_s, u"Befizetve"_s,
                     u"A kijelölt hónap adója befizetve: a hónap számai ezután nem íródnak át"_s);
    Button1 = button(this, u"Button1"_s, u"Nyomtat"_s, u"A látható táblázat nyomtatása"_s);
    Button2 = button(this, u"Button2"_s, u"CSV"_s,
                     u"A látható táblázat CSV fájlba (vagy Excel-munkafüzetbe), a könyvelőnek"_s);
    Button5 = button(this, u"Button5"_s, u"Bezár"_s, u"Ablak zárás"_s);
    buttons->addWidget(Button3);
    buttons->addStretch();
    for (QPushButton *b : {Button1, Button2, Button5})
        buttons->addWidget(b);
    outer->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TForm39::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm39::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm39::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm39::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    // Changing the year reloads the rates and tables, so unsaved edits in the rate boxes are
    // replaced by the stored values of the new year.
    connect(YearBox, &QSpinBox::valueChanged, this, [this] { fill(); });
    // Button3 works only on the monthly table, so it is enabled only on tab 0; it starts enabled
    // because the first tab is current.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int tab) { Button3->setEnabled(tab == 0); });
    resize(1000, 600);
    fill();
}

// Rates are stored in hundredths of a percent: a stored 1500 shows as 15.00 %.
void TForm39::fill()
{
    TData &d = Data();
    const int year = YearBox->value();
    const tax::Rates r = tax::rates(d, year);
    RateBox->setValue(r.tax / 100.0);
    OtherBox->setValue(r.other / 100.0);
    OtherName->setText(r.otherName);
    shown = {tax::monthly(d, year), tax::yearly(d, year), tax::untaxed(d, year),
             tax::endedExemptions(d, year)};
    int i = 0;
    for (QTableWidget *g : {Grid1, Grid2, Grid3, Grid4})
        showTable(g, shown[i++]);
}

// Prints the current tab's table from `shown` into the report table "frSzja", with column titles
// in v_t1–v_t8 and amount sums in v_s1–v_s8.
void TForm39::Button1Click()
{
    const int tab = Tabs->currentIndex();
    // value() gives an empty Table for an index outside the list, so that case also ends at the
    // empty-table message.
    const tax::Table &t = shown.value(tab);
    if (t.rows.isEmpty()) {
        ui::message(u"A táblázat üres: nincs mit nyomtatni."_s);
        return;
    }
    TData &d = Data();
    // Up to eight columns of the print: the table's, each given a share of the width by its
    // longest text.
    report::RowTable &rows = d.rowTable(u"frSzja"_s);
    rows.setColumns({u"c1"_s, u"c2"_s, u"c3"_s, u"c4"_s, u"c5"_s, u"c6"_s, u"c7"_s, u"c8"_s});
    for (const QStringList &r : t.rows) {
        QVariantList row;
        // Each row is padded with empty strings to eight cells; cells beyond the eighth are not
        // printed.
        for (int c = 0; c < 8; ++c)
            row << (c < r.size() ? r[c] : QString());
        rows.append(row);
    }
    for (int c = 0; c < 8; ++c)
        d.variables.set(u"v_t%1"_s.arg(c + 1), c < t.titles.size() ? t.titles[c] : QString());
    // The amounts summed on the last line.
    QStringList sums;
    for (int c = 0; c < 8; ++c) {
        // `amounts` lists the amount columns, and position `a` in it picks the matching entry in
        // each row of `values`, which are in fillér. For example, 150000 + 2550 = 152550, printed
        // as 1525.50.
        const int a = int(t.amounts.indexOf(c));
        if (a < 0) {
            sums << QString();
            continue;
        }
        qint64 sum = 0;
        for (const auto &v : t.values)
            sum += v.value(a);
        sums << formats::formatGrouped(double(sum) / 100.0, 2);
    }
    for (int c = 0; c < 8; ++c)
        d.variables.set(u"v_s%1"_s.arg(c + 1), sums[c]);
    d.variables.set(u"v_cim"_s,
                    u"%1 – %2. adóév"_s.arg(QString::fromUtf8(kTabTitles[tab])).arg(YearBox->value()));
    // The monthly table has amounts from its fourth column on, the others from their sixth.
    printTemplate(tab == 0 ? u"szja-havi.frf"_s : u"szja.frf"_s, QPageLayout::Landscape);
}

void TForm39::Button2Click()
{
    // The returns hold tax ids: the file is the user's alone, as every spreadsheet the program writes.
    const int tab = Tabs->currentIndex();
    // Sheet names in spreadsheet files are limited to 31 characters, hence left(31) for the sheet,
    // while the full name is kept for the file.
    const QString name = u"SZJA %1 %2"_s.arg(YearBox->value()).arg(QString::fromUtf8(kTabTitles[tab]));
    forms::toSpreadsheet(this, tax::sheet(shown.value(tab), name.left(31)), name, u"csv"_s);
}

void TForm39::Button3Click()
{
    // Works only on Grid1, the monthly table, whatever tab is shown.
    const int row = Grid1->currentRow();
    if (row < 0 || row >= shown.value(0).rows.size()) {
        ui::message(u"Jelölje ki a hónap egy sorát."_s);
        return;
    }
    // The month is the text between the first and second '.' of the row's first cell: "2024. 03."
    // gives " 03", then 3.
    const int month = shown[0].rows[row][0].section(u'.', 1, 1).trimmed().toInt();
    const int year = YearBox->value();
    // A month already marked transferred is not marked again.
    if (tax::monthTransferred(Data(), year, month)) {
        ui::message(u"A(z) %1. %2. havi adó már befizetettként szerepel."_s.arg(year).arg(month, 2, 10,
                                                                                          QLatin1Char('0')));
        return;
    }
    if (!ui::ask(
            u"A(z) %1. %2. havi levont adót befizették az önkormányzatoknak? Ezután e hónap számai nem "
            u"változnak: egy később módosított kifizetés helyesbítésként a módosítás hónapjában jelenik meg."_s
                .arg(year)
                .arg(month, 2, 10, QLatin1Char('0'))))
        return;
    // fill() rereads the tables so that the marked month shows as transferred.
    tax::markTransferred(Data(), year, month);
    fill();
}

void TForm39::Button4Click()
{
    tax::Rates r;
    r.year = YearBox->value();
    // Rounds to hundredths of a percent: 15.5 becomes 1550. lround keeps a value such as
    // 15.499999… from being cut off to 1549.
    r.tax = int(std::lround(RateBox->value() * 100));
    r.other = int(std::lround(OtherBox->value() * 100));
    r.otherName = OtherName->text().trimmed();
    tax::storeRates(Data(), r);
    ui::message(u"A(z) %1. év adókulcsai tárolva."_s.arg(r.year));
    fill();
}
