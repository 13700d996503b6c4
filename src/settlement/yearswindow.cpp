/*
 * Runs the lease-years dialog: a grid of years (the year, an open or closed word, and when it was
 * closed), buttons that close or reopen the selected year, and a box for the first settled year
 * and the reference day. Every show, and every close, reopen or settings save, refills the grid
 * from readYears and closedYears. The buttons read only the grid, where a year counts as closed
 * when its third column holds a time. Closing and reopening run under SettlementWindow's register
 * lock and show a database error as a message; the settings are stored without the lock.
 */
#include "settlement/yearswindow.h"

#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "foundation/keys.h"
#include "foundation/ui.h"
#include "settlement/settlementwindow.h"
#include "settlement/year.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using forms::button;

// Only builds the widgets; the years are read when the dialog is shown, in fill, so a dialog that
// is made but never shown touches no data.
TForm32::TForm32(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form32"_s);
    keys::centreWhenShown(this);
    setWindowTitle(u"Év lezárása"_s);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(forms::label(
        this, u"Label1"_s,
        u"Lezárt év bérleti díja a lezáráskor tárolt díj: a tételek és a díjak későbbi változása nem "
        "módosítja.\nLezárt évre is rögzíthető kifizetés (késve fizetett hátralék)."_s));

    Grid1 = new QTableWidget(0, 3, this);
    Grid1->setObjectName(u"Grid1"_s);
    Grid1->setHorizontalHeaderLabels({u"Év"_s, u"Állapot"_s, u"Lezárva"_s});
    Grid1->verticalHeader()->hide();
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except the closing time, which takes the width that is left
    // over.
    Grid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    Grid1->verticalHeader()->setDefaultSectionSize(Grid1->fontMetrics().height() + 6);
    Grid1->setAccessibleName(u"Évek"_s);
    Grid1->setMinimumSize(Grid1->fontMetrics().averageCharWidth() * 46, Grid1->fontMetrics().height() * 14);
    outer->addWidget(Grid1, 1);

    auto *actions = new QHBoxLayout;
    Button1 = button(this, u"Button1"_s, u"Év lezárása"_s,
                     u"A kijelölt év bérleti díjának tárolása a mostani tételekből és díjakból."_s);
    Button2 = button(this, u"Button2"_s, u"Újranyitás"_s,
                     u"A kijelölt év díját a program ismét a tételekből és a díjakból számítja."_s);
    actions->addWidget(Button1);
    actions->addWidget(Button2);
    actions->addStretch();
    outer->addLayout(actions);

    auto *settings = new QGroupBox(u"Beállítások"_s, this);
    settings->setObjectName(u"GroupBox1"_s);
    auto *form = new QFormLayout(settings);
    Edit1 = new QSpinBox(settings);
    Edit1->setObjectName(u"Edit1"_s);
    // The spin box allows 1990 to 2999, and Button4Click also refuses any year after this one.
    Edit1->setRange(1990, 2999);
    Edit1->setToolTip(u"Az ennél korábbi évek díja és kifizetése nem számít a hátralékba."_s);
    form->addRow(u"Első elszámolt év:"_s, Edit1);
    Edit2 = new QLineEdit(settings);
    Edit2->setObjectName(u"Edit2"_s);
    // Six characters fit "MM-DD" or "MM.DD" with one to spare; readReferenceDay decides whether
    // the text is a day of the year.
    Edit2->setMaxLength(6);
    Edit2->setToolTip(u"Hónap-nap: az év bérleti díját az a szerződés adja, amely ezen a napon hatályos "
                      "(a gazdasági év utolsó napja, alapesetben 10-15)."_s);
    form->addRow(u"Fordulónap (hó-nap):"_s, Edit2);
    Button4 =
        button(settings, u"Button4"_s, u"Beállítások mentése"_s, u"Az első év és a fordulónap tárolása."_s);
    form->addRow(QString(), Button4);
    outer->addWidget(settings);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    Button3 = button(this, u"Button3"_s, u"Kilépés"_s, u"Kilépés, ablak bezárás"_s);
    bottom->addWidget(Button3);
    outer->addLayout(bottom);

    connect(Button1, &QPushButton::clicked, this, &TForm32::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm32::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TForm32::Button4Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    // A change of selection sets the two year buttons again; fill does the same after it refills
    // the grid.
    connect(Grid1, &QTableWidget::itemSelectionChanged, this, &TForm32::updateButtons);
}

void TForm32::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The grid is refilled on every show, so a dialog shown again sees years closed, reopened or
    // set up since.
    fill();
}

int TForm32::selectedYear() const
{
    const int row = Grid1->currentRow();
    // Gives 0 when there is no current row or its first cell is missing; otherwise the year
    // written in that cell.
    return row < 0 || !Grid1->item(row, 0) ? 0 : Grid1->item(row, 0)->text().toInt();
}

void TForm32::selectYear(int year)
{
    // Selects each row whose year matches, and the years in the grid are distinct; when the year
    // is no longer listed, nothing is selected.
    for (int row = 0; row < Grid1->rowCount(); ++row)
        if (Grid1->item(row, 0)->text().toInt() == year)
            Grid1->selectRow(row);
}

// The years from the first settled one (or this one, in a register that has none) to this one,
// and any closed year outside them, newest first: the year to close is usually last year.
void TForm32::fill()
{
    const int keep = selectedYear();
    const settlement::Years years = settlement::readYears(Data());
    const QList<QPair<int, QString>> closed = settlement::closedYears(Data());
    const int current = QDate::currentDate().year();
    QList<int> shown;
    // firstCounted gives the register's first year when it is set and not later than this year,
    // and this year otherwise. For example, with first 2021 in 2025 the rows are 2025 down to
    // 2021; with no first year there is only 2025.
    for (int y = current; y >= std::min(years.firstCounted(current), current); --y)
        shown << y;
    // A closed year before the first settled year, or after this one, is added once so that it can
    // still be reopened.
    for (const auto &c : closed)
        if (!shown.contains(c.first))
            shown << c.first;
    // Newest first, so row 1 is last year whenever last year is listed.
    std::sort(shown.begin(), shown.end(), std::greater<int>());
    Grid1->setRowCount(int(shown.size()));
    for (int row = 0; row < shown.size(); ++row) {
        const int y = shown[row];
        QString when;
        // The closing time of the year, or empty when it is open; this text in column 2 is what
        // updateButtons reads.
        for (const auto &c : closed)
            if (c.first == y)
                when = c.second;
        auto *year = new QTableWidgetItem(QString::number(y));
        year->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grid1->setItem(row, 0, year);
        Grid1->setItem(row, 1, new QTableWidgetItem(when.isEmpty() ? u"nyitott"_s : u"lezárt"_s));
        Grid1->setItem(row, 2, new QTableWidgetItem(when));
    }
    // With no first year stored the spin box shows this year, so saving without touching it stores
    // this year.
    Edit1->setValue(years.first > 0 ? years.first : current);
    // Month and day are padded to two digits, so month 10, day 5 reads "10-05".
    Edit2->setText(u"%1-%2"_s.arg(years.referenceMonth, 2, 10, QLatin1Char('0'))
                       .arg(years.referenceDay, 2, 10, QLatin1Char('0')));
    // keep is 0 when no row was selected before, as on the first show.
    if (keep)
        selectYear(keep);
    else if (shown.size() > 1)
        Grid1->selectRow(1); // last year
    else
        Grid1->selectRow(0);
    updateButtons();
}

void TForm32::updateButtons()
{
    const int row = Grid1->currentRow();
    // With no current row both buttons are off; otherwise exactly one of them is on.
    const bool closed = row >= 0 && Grid1->item(row, 2) && !Grid1->item(row, 2)->text().isEmpty();
    Button1->setEnabled(row >= 0 && !closed);
    Button2->setEnabled(row >= 0 && closed);
}

void TForm32::Button1Click()
{
    const int year = selectedYear();
    if (!year)
        return;
    QString question = u"A(z) %1. év bérleti díját lezárja? A lezárt év díja a tételek és a díjak későbbi "
                       "változásától nem változik."_s.arg(year);
    // A year that has not ended can still be closed; it only adds a warning to the question.
    if (year >= QDate::currentDate().year())
        question += u"\nA(z) %1. év még nem ért véget."_s.arg(year);
    // A produce rent without the year's price has no value to keep.
    if (const auto missing = settlement::missingPrices(Data(), year, year); !missing.isEmpty()) {
        // The check runs before the question, so nobody is asked to confirm a close that closeYear
        // would refuse. It also means that a false from closeYear below can only be the
        // already-closed case.
        ui::message(
            u"A(z) %1. év nem zárható le, mert nincs ára: %2. Adja meg a terményárak között."_s.arg(year).arg(
                settlement::missingPricesText(missing)));
        return;
    }
    if (!ui::ask(question))
        return;
    // When the lock cannot be taken nothing is done. Otherwise the lock lives until the method
    // returns, so it also covers the refill.
    const auto lock = SettlementWindow::lockRegister(u"a(z) %1. év lezárása"_s.arg(year));
    if (!lock)
        return;
    try {
        // False means the year was closed already; the grid may have been out of date.
        if (settlement::closeYear(Data(), year))
            ui::message(u"A(z) %1. év lezárva."_s.arg(year));
        else
            ui::message(u"A(z) %1. év már le volt zárva."_s.arg(year));
    } catch (const ConnectionLost &) {
        // Already said.
    } catch (const DbError &e) {
        ui::message(e.text());
    }
    // Refilled on success, on refusal and after an error alike; fill keeps the selected year.
    fill();
}

void TForm32::Button2Click()
{
    const int year = selectedYear();
    if (!year)
        return;
    if (!ui::ask(u"A(z) %1. év lezárását visszavonja? Az év bérleti díját a program ezután ismét a mostani "
                 "tételekből és díjakból számítja."_s.arg(year)))
        return;
    const auto lock = SettlementWindow::lockRegister(u"a(z) %1. év lezárásának visszavonása"_s.arg(year));
    if (!lock)
        return;
    try {
        // A false result, meaning the year was no longer closed, shows no message; the refill
        // below shows the state.
        if (settlement::reopenYear(Data(), year))
            ui::message(u"A(z) %1. év újra nyitott."_s.arg(year));
    } catch (const ConnectionLost &) {
        // Already said.
    } catch (const DbError &e) {
        ui::message(e.text());
    }
    fill();
}

void TForm32::Button4Click()
{
    int month = 0, day = 0;
    // The reference day is checked first, and on failure the focus goes back to that box.
    if (!settlement::readReferenceDay(Edit2->text(), month, day)) {
        ui::message(u"A fordulónap hónap-nap alakban adható meg, például 10-15."_s);
        Edit2->setFocus();
        return;
    }
    const int first = Edit1->value();
    // Any year from 1990 to this one is accepted.
    if (first > QDate::currentDate().year()) {
        ui::message(u"Az első elszámolt év nem lehet későbbi az idei évnél."_s);
        Edit1->setFocus();
        return;
    }
    // Moving the first year changes the years listed: from 2021 to 2023 drops 2021 and 2022 from
    // the grid unless they are closed.
    settlement::storeYearSettings(Data(), first, month, day);
    ui::message(u"A beállítások tárolva."_s);
    fill();
}
