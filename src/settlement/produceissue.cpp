/*
 * The produce hand-out window, TForm38. On show it rebuilds the year, reads
 * settlement::produceLines into rows and lists each row as a line that starts ticked. The ticks
 * are read by index, so rows and the check list must keep the same order: ticked[i] belongs to
 * rows[i]. The two print buttons pass the ticked rows through preparePrint into the frKiadas row
 * table and report variables, then print a template. Kiadás checks the date, asks, takes the
 * register lock, books the ticked rows with postProduce and marks the window stale.
 */
#include "settlement/produceissue.h"

#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "forms/printing.h"
#include "foundation/connection.h"
#include "foundation/formats.h"
#include "foundation/keys.h"
#include "foundation/ui.h"
#include "settlement/settlement.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

using namespace Qt::StringLiterals;
using forms::button;
using forms::label;

namespace {

// Divides by 100 before formatting, so 123456 fillér becomes 1234.56 as formats::formatGrouped
// writes it, followed by " Ft".
QString forint(qint64 filler)
{
    return formats::formatGrouped(double(filler) / 100.0, 2) + u" Ft"_s;
}

// "búza 12 345 kg, kukorica 800 kg" of the lines `ticked` says.
QString quantities(const QList<settlement::ProduceLine> &lines, const std::vector<bool> &ticked)
{
    // QMap keeps its keys sorted, so the produce are listed by name. Quantities add up per produce
    // name, and the unit comes from the last ticked line of that name. Two ticked wheat lines of
    // 300 and 500 kg give one entry: "búza 800 kg".
    QMap<QString, std::pair<qint64, QString>> sums; // produce name -> quantity, unit
    // The tick vector may be shorter than the lines; a line past its end counts as unticked.
    for (int i = 0; i < lines.size(); ++i)
        if (size_t(i) < ticked.size() && ticked[size_t(i)]) {
            auto &s = sums[lines[i].produceName];
            s.first += lines[i].quantity;
            s.second = lines[i].unit;
        }
    QStringList parts;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        parts << u"%1 %2 %3"_s.arg(it.key(), formats::formatGrouped(double(it->first), 0), it->second);
    return parts.join(u", "_s);
}

} // namespace

TForm38::TForm38(QWidget *parent)
    : SettlementWindow(parent)
{
    setObjectName(u"Form38"_s);
    setWindowTitle(u"Terménykiadás"_s);
    auto *outer = new QVBoxLayout(this);
    Label1 = label(this, u"Label1"_s, u"Bérleti díj terményben"_s);
    QFont big = Label1->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    Label1->setFont(big);
    outer->addWidget(Label1);
    outer->addLayout(yearRow());

    auto *boxes = new QHBoxLayout;
    auto *dayLabel = label(this, u"Label4"_s, u"Kiadás napja:"_s);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setToolTip(u"A kiadás napja: ez lesz a kifizetések dátuma"_s);
    // Only digits and dots can be typed here; whether the text is a date is decided by
    // formats::parseDate in Button3Click.
    Edit1->setMaxLength(11);
    Edit1->setMaximumWidth(Edit1->fontMetrics().averageCharWidth() * 16);
    keys::allowOnly(Edit1, u"0123456789."_s);
    dayLabel->setBuddy(Edit1);
    boxes->addWidget(dayLabel);
    boxes->addWidget(Edit1);
    boxes->addStretch();
    outer->addLayout(boxes);

    Label2 = label(
        this, u"Label2"_s,
        u"Akiknek terményben jár a bérleti díj, és még fizetendő: a mennyiség egész egységre "
        u"kerekítve, az év terményárán. A megjelöltek kerülnek a bizonylatokra, a listára és a kiadásba."_s);
    Label2->setWordWrap(true);
    outer->addWidget(Label2);
    outer->addWidget(makeCheckList(), 1);
    CheckListBox1->setAccessibleName(u"Kiadandó termény tulajdonosonként"_s);
    Label3 = label(this, u"Label3"_s, QString());
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->setWordWrap(true);
    outer->addWidget(Label3);
    outer->addWidget(failureLabel);

    QPushButton *none = nullptr;
    // makeTickButtons returns two buttons. The second goes into `none` and is placed beside
    // Button8 on the left of the button row.
    std::tie(Button8, none) =
        makeTickButtons(u"Button9"_s, u"Minden sort megjelöl"_s, u"Megjelölés visszavonása"_s);
    Button1 = button(this, u"Button1"_s, u"Bizonylatok"_s,
                     u"A megjelöltek terménykiadási bizonylata, egy lap mindenkinek"_s);
    Button2 = button(this, u"Button2"_s, u"Kiadási lista"_s,
                     u"A raktár listája a megjelöltek kiadandó terményéről"_s);
    Button3 = button(this, u"Button3"_s, u"Kiadás"_s,
                     u"A megjelöltek terménye kiadva: kifizetésként rögzül (a csoportos feladás "
                     u"visszavonása visszavonja)"_s);
    Button5 = button(this, u"Button5"_s, u"Mégsem"_s, u"Ablak zárás"_s);
    outer->addLayout(buttonRow({Button8, none}, {Button1, Button2, Button3, Button5}));
    setActions({Button1, Button2, Button3});
    connect(Button1, &QPushButton::clicked, this, &TForm38::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm38::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm38::Button3Click);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    // The total under the list is recounted from the current ticks on every tick change.
    connect(CheckListBox1, &QListWidget::itemChanged, this,
            [this] { Label3->setText(u"Kiadandó: "_s + quantities(rows, ticks())); });
    resize(900, 600);
}

void TForm38::FormShow()
{
    // A day the clerk typed earlier survives a re-show; only an empty box gets today's date.
    if (Edit1->text().isEmpty())
        Edit1->setText(formats::formatDate(QDate::currentDate()));
    CheckListBox1->clear();
    rows.clear();
    Label3->clear();
    // When rebuild fails, rows and the list stay empty, so the print buttons and Kiadás find
    // nothing ticked.
    if (!rebuild())
        return;
    rows = settlement::produceLines(Data(), year());
    CheckListBox1->setUpdatesEnabled(false);
    // Adding items and setting their check state would fire itemChanged for each one; with signals
    // blocked, Label3 is set once, after the loop.
    const QSignalBlocker quiet(CheckListBox1);
    for (const settlement::ProduceLine &l : std::as_const(rows)) {
        const QString text = u"%1  %2  %3 %4  × %5 Ft/%6 = %7"_s.arg(
            l.owner.leftJustified(6), l.name.leftJustified(30), l.produceName.leftJustified(12),
            (formats::formatGrouped(double(l.quantity), 0) + u" "_s + l.unit).rightJustified(12),
            formats::formatGrouped(double(l.price) / 100.0, 2), l.unit, forint(l.value).rightJustified(16));
        auto *item = new QListWidgetItem(text, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    CheckListBox1->setUpdatesEnabled(true);
    Label3->setText(rows.isEmpty() ? u"A(z) %1. évre nincs kiadandó termény."_s.arg(year())
                                   : u"Kiadandó: "_s + quantities(rows, ticks()));
}

bool TForm38::preparePrint()
{
    TData &d = Data();
    report::RowTable &t = d.rowTable(u"frKiadas"_s);
    t.setColumns(
        {u"kod"_s, u"nev"_s, u"cim"_s, u"termeny"_s, u"menny"_s, u"me"_s, u"ar"_s, u"ertek"_s, u"jar"_s});
    const std::vector<bool> ticked = ticks();
    qint64 total = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (size_t(i) >= ticked.size() || !ticked[size_t(i)])
            continue;
        const settlement::ProduceLine &l = rows[i];
        t.append({l.owner, l.name, u"%1 %2, %3"_s.arg(l.postcode, l.town, l.street), l.produceName,
                  double(l.quantity), l.unit, double(l.price) / 100.0, double(l.value) / 100.0, l.owed});
        total += l.value;
    }
    // With no ticked row this returns false, so the caller prints nothing.
    if (t.rowCount() == 0) {
        ui::message(u"Nincs megjelölt sor."_s);
        return false;
    }
    d.variables.set(u"v_ev"_s, double(year()));
    d.variables.set(u"v_kelt"_s, Edit1->text().trimmed());
    d.variables.set(u"v_termeny"_s, quantities(rows, ticked));
    // The sum of the ticked lines' values in forint, e.g. 2 lines of 150000 and 50000 fillér give
    // 2000.
    d.variables.set(u"v_ertek"_s, double(total) / 100.0);
    return true;
}

void TForm38::Button1Click()
{
    // preparePrint runs only when mayAct allows an action, so the print table is not filled
    // otherwise.
    if (mayAct() && preparePrint())
        printTemplate(u"termenykiadas.frf"_s, QPageLayout::Landscape);
}

void TForm38::Button2Click()
{
    if (mayAct() && preparePrint())
        printTemplate(u"termenylista.frf"_s, QPageLayout::Portrait);
}

void TForm38::Button3Click()
{
    if (!mayAct())
        return;
    const auto date = formats::parseDate(Edit1->text());
    if (!date) {
        ui::message(u"Hibás dátum!"_s);
        Edit1->setFocus();
        return;
    }
    const std::vector<bool> ticked = ticks();
    // The hand-out needs at least one ticked line; the clerk is told, and nothing is asked or
    // locked.
    if (std::find(ticked.begin(), ticked.end(), true) == ticked.end()) {
        ui::message(u"Nincs megjelölt sor."_s);
        return;
    }
    if (!ui::ask(u"A megjelöltek terménye kiadva (%1)? A kiadás kifizetésként rögzül a(z) %2. évre."_s
                     .arg(quantities(rows, ticked))
                     .arg(year())))
        return;
    // Nothing is booked unless the register lock is obtained; the text names this run for whoever
    // holds the lock.
    const auto lock = lockRegister(u"terménykiadás (%1. év)"_s.arg(year()));
    if (!lock)
        return;
    // The callback only shows a message for a failed owner; postProduce goes on with the next
    // line.
    const settlement::ProducePosting done = settlement::postProduce(Data(), rows, ticked, year(), *date, [] {
        ui::message(u"Hiba: Terménykiadás, INSERT-append a kifiz-ben "_s);
    });
    // What the window shows is no longer so: the lines must be read again before anything else.
    markStale(u"a kiadás rögzült"_s);
    // On a lost connection, the lines before the break are stored and the rest are not. The
    // message reports only the posted count, not the changed ones.
    if (done.connectionLost) {
        ui::message(u"A kiadás rögzítése megszakadt, mert megszakadt a kapcsolat az adatbázissal. %1 sor "
                    u"rögzült, a többi nem."_s.arg(done.posted));
        return;
    }
    QString text = u"A terménykiadás rögzítve: %1 kifizetés."_s.arg(done.posted);
    // A changed line was skipped because the owner was paid meanwhile and it would now pay more
    // than is due. Its quantity only matches after the list is read again.
    if (done.changed > 0)
        text += u"\n%1 sor nem rögzült, mert a tulajdonosnak közben kifizetés történt: nyomja meg a "
                u"„Frissít” gombot, és nézze át újra."_s.arg(done.changed);
    ui::message(text);
}
