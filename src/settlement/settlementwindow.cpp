#include "settlement/settlementwindow.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "foundation/keys.h"
#include "foundation/ui.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

SettlementWindow::SettlementWindow(QWidget *parent)
    : QDialog(parent)
{
    failureLabel = new QLabel(this);
    failureLabel->setObjectName(u"failureLabel"_s);
    failureLabel->setWordWrap(true);
    failureLabel->setStyleSheet(u"color: #b00000; font-weight: bold;"_s);
    failureLabel->hide();
}

void SettlementWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shown) {
        shown = true;
        if (centreAtShow)
            keys::centreOnScreen(this);
        if (!takeWorkTable()) {
            // Another copy's window is using the work table: this one does not touch it.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        FormShow();
    }
}

SettlementWindow::~SettlementWindow()
{
    releaseWorkTable();
}

namespace {
const char *kWorkTableLock = "SELECT GET_LOCK(CONCAT(DATABASE(), '.munk'), 0) AS got";
}

bool SettlementWindow::takeWorkTable()
{
    Query q(Data().ZCon1, u"workTableLock"_s);
    q.setSql({QString::fromLatin1(kWorkTableLock)});
    q.open();
    holdsWorkTable = q.fieldText(u"got"_s) == QLatin1String("1");
    if (!holdsWorkTable) {
        failureLabel->setText(u"A munkatáblát egy másik elszámolási ablak használja."_s);
        failureLabel->show();
        ui::message(
            u"Az elszámolás munkatábláját most egy másik Zelvana használja: valaki egy másik ablakban vagy "
            u"gépen nyitva tart egy elszámolási ablakot (Jegyzék, Átutalás, Csoportos feladás, Igazolás "
            u"vagy Bejelentés). Zárja be ott, és próbálja újra."_s);
    }
    return holdsWorkTable;
}

void SettlementWindow::releaseWorkTable()
{
    if (!holdsWorkTable || !hasData())
        return;
    holdsWorkTable = false;
    try {
        Query q(Data().ZCon1, u"workTableLock"_s);
        q.setSql({u"SELECT RELEASE_LOCK(CONCAT(DATABASE(), '.munk')) AS released"_s});
        q.open();
    } catch (const std::exception &) {
        // A connection that broke took the lock with it.
    }
}

bool SettlementWindow::rebuild(settlement::Variant variant, const QList<QPushButton *> &actions)
{
    const settlement::Rebuild r = settlement::rebuildWorkTable(Data(), variant);
    ok = r.ok;
    if (!ok) {
        ui::message(r.message);
        for (QPushButton *b : actions)
            b->setEnabled(false);
        failureLabel->setText(
            u"Az elszámolás nem készült el (%1), ezért ebben az ablakban nem lehet "
            u"feladni és nyomtatni. Zárja be az ablakot, és nyissa meg újra."_s.arg(r.message.trimmed()));
        failureLabel->show();
    }
    return ok;
}

QListWidget *SettlementWindow::makeCheckList()
{
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(u"CheckListBox1"_s);
    CheckListBox1->setUniformItemSizes(true);
    // The lines are aligned with blanks: a fixed-width face (the system's when DejaVu is missing).
    QFont fixed(u"DejaVu Sans Mono"_s);
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    if (!QFontInfo(fixed).fixedPitch())
        fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    CheckListBox1->setFont(fixed);
    CheckListBox1->setMinimumWidth(CheckListBox1->fontMetrics().averageCharWidth() * 110);
    CheckListBox1->setMinimumHeight(CheckListBox1->fontMetrics().height() * 16);
    return CheckListBox1;
}

void SettlementWindow::fillCheckList(Query &q, const std::function<QString(const Query &)> &line,
                                     const std::function<bool(const Query &)> &ticked)
{
    CheckListBox1->setUpdatesEnabled(false);
    CheckListBox1->clear();
    for (q.first(); !q.eof(); q.next()) {
        auto *item = new QListWidgetItem(line(q), CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(ticked(q) ? Qt::Checked : Qt::Unchecked);
    }
    q.first();
    CheckListBox1->setUpdatesEnabled(true);
}

std::vector<bool> SettlementWindow::ticks() const
{
    std::vector<bool> out;
    if (!CheckListBox1)
        return out;
    out.reserve(size_t(CheckListBox1->count()));
    for (int i = 0; i < CheckListBox1->count(); ++i)
        out.push_back(CheckListBox1->item(i)->checkState() == Qt::Checked);
    return out;
}

void SettlementWindow::tickAll(bool ticked)
{
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

std::pair<QPushButton *, QPushButton *> SettlementWindow::makeTickButtons(const QString &untickName,
                                                                          const QString &tickHint,
                                                                          const QString &untickHint,
                                                                          std::function<void(bool)> tick)
{
    auto *all = forms::button(this, u"Button8"_s, u"Kiválaszt - mind"_s, tickHint);
    auto *none = forms::button(this, untickName, u"Kiválaszt - visszavonása"_s, untickHint);
    if (!tick)
        tick = [this](bool ticked) { tickAll(ticked); };
    connect(all, &QPushButton::clicked, this, [tick] { tick(true); });
    connect(none, &QPushButton::clicked, this, [tick] { tick(false); });
    return {all, none};
}
