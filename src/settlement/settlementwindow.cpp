/*
 * The settlement windows' common base: a dialog that builds the year's work table (evmunk) on its
 * first show and again on Frissít or when the year changes, and lets its action buttons work only
 * while that table exists. openWorkTable runs FormShow, and ok becomes true only if rebuild
 * finished within that call. Every failure ends in disableActions, which greys the registered
 * buttons and shows the failure notice with the refresh button. Before acting, mayAct checks that
 * the table still lives on the session it was built on. The class also makes the fixed-width check
 * list, its tick buttons and the year and button rows.
 */
#include "settlement/settlementwindow.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "foundation/connection.h"
#include "foundation/keys.h"
#include "foundation/ui.h"
#include "settlement/year.h"

#include <QDate>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSizePolicy>
#include <QSpinBox>
#include <QTimer>

using namespace Qt::StringLiterals;

SettlementWindow::SettlementWindow(QWidget *parent)
    : QDialog(parent)
{
    // The failure notice and the refresh button stay hidden until disableActions shows them;
    // refresh hides them again before rebuilding.
    failureLabel = new QLabel(this);
    failureLabel->setObjectName(u"failureLabel"_s);
    failureLabel->setWordWrap(true);
    failureLabel->setStyleSheet(u"color: #b00000; font-weight: bold;"_s);
    failureLabel->hide();
    refreshButton = forms::button(this, u"ButtonFrissit"_s, u"Frissít"_s,
                                  u"Az elszámolás újra elkészül a nyilvántartás mostani adataiból"_s);
    refreshButton->hide();
    connect(refreshButton, &QPushButton::clicked, this, &SettlementWindow::refresh);
    YearBox = new QSpinBox(this);
    YearBox->setObjectName(u"YearBox"_s);
    YearBox->setRange(1990, 2100);
    YearBox->setValue(QDate::currentDate().year());
    YearBox->setToolTip(u"Az év, amelynek bérleti díját az ablak elszámolja"_s);
    YearBox->setAccessibleName(u"Elszámolási év"_s);
    noticeLabel = new QLabel(this);
    noticeLabel->setObjectName(u"noticeLabel"_s);
    noticeLabel->setWordWrap(true);
    noticeLabel->hide();
    // Another year: what the window shows is worked out again.
    connect(YearBox, &QSpinBox::valueChanged, this, [this] {
        if (shown)
            refresh();
    });
}

int SettlementWindow::year() const
{
    return YearBox->value();
}

QHBoxLayout *SettlementWindow::yearRow()
{
    auto *row = new QHBoxLayout;
    auto *label = forms::label(this, u"yearLabel"_s, u"Elszámolási év:"_s);
    label->setBuddy(YearBox);
    // The year is four digits: its box keeps its own width, the notice takes the rest of the row.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    YearBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(label);
    row->addWidget(YearBox);
    row->addWidget(noticeLabel, 1);
    row->addStretch(0);
    return row;
}

void SettlementWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show opens the work table; later show events leave what is built in place.
    if (!shown) {
        shown = true;
        if (centreAtShow)
            keys::centreOnScreen(this);
        openWorkTable();
    }
}

namespace {
const QString kServerAway = u"az adatbázis-kiszolgáló nem érhető el"_s;
} // namespace

void SettlementWindow::openWorkTable()
{
    // ok is cleared first so that actions are refused while FormShow runs and after any exception;
    // rebuiltNow is cleared too, so ok turns true only if rebuild reached its end during this very
    // call.
    ok = false;
    try {
        rebuiltNow = false;
        FormShow();
        ok = rebuiltNow;
    } catch (const ConnectionLost &) {
        // Already told that the server went away.
        disableActions(kServerAway);
    } catch (const DbError &e) {
        // Any other database error is shown to the clerk and also named in the failure notice.
        ui::error(e.text());
        disableActions(e.text());
    }
}

void SettlementWindow::refresh()
{
    failureLabel->hide();
    refreshButton->hide();
    openWorkTable();
}

void SettlementWindow::setActions(const QList<QPushButton *> &actions)
{
    actionButtons = actions;
}

void SettlementWindow::disableActions(const QString &reason)
{
    ok = false;
    for (QPushButton *b : std::as_const(actionButtons))
        b->setEnabled(false);
    // The reason is trimmed so that no stray blanks or line breaks stand inside the parentheses.
    failureLabel->setText(u"Az elszámolás nem készült el (%1), ezért ebben az ablakban nem lehet "
                          u"feladni és nyomtatni. Nyomja meg a „Frissít” gombot, vagy zárja be az ablakot, "
                          u"és nyissa meg újra."_s.arg(reason.trimmed()));
    failureLabel->show();
    refreshButton->show();
}

void SettlementWindow::markStale(const QString &reason)
{
    disableActions(reason);
}

bool SettlementWindow::mayAct()
{
    if (!ok)
        return false;
    // The work table is temporary, the connection's own: a connection that broke and came back
    // (the server restarted, another node took over) has it no more. Asking for it finds out.
    try {
        // The WHERE 1 = 0 query reads no rows; it only fails when evmunk is gone. Even when it
        // answers, the session must equal builtSession, otherwise the code falls through and
        // disables the actions.
        Query q(Data().ZCon1, u"workTable"_s);
        q.setSql({u"SELECT COUNT(*) AS n FROM evmunk WHERE 1 = 0"_s});
        q.open();
        if (builtSession == Data().ZCon1->session())
            return true;
    } catch (const ConnectionLost &) {
        disableActions(kServerAway);
        return false;
    } catch (const DbError &) {
        // The table went with the session.
    }
    disableActions(u"a munkatábla megszűnt, mert megszakadt a kapcsolat az adatbázissal"_s);
    return false;
}

std::unique_ptr<RegisterLock> SettlementWindow::lockRegister(const QString &operation)
{
    // When take refuses, other holds the current holder, which refusal turns into the message.
    RegisterLock::Holder other;
    try {
        auto lock = RegisterLock::take(Data(), operation, &other);
        // A null lock without an exception means someone else holds the register; null is returned
        // in that case and after an error, so the caller must check it.
        if (!lock)
            ui::message(RegisterLock::refusal(other));
        return lock;
    } catch (const ConnectionLost &) {
        // Already told that the server went away.
    } catch (const DbError &e) {
        ui::error(e.text());
    }
    return nullptr;
}

QHBoxLayout *SettlementWindow::buttonRow(const QList<QPushButton *> &left, const QList<QPushButton *> &right)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *b : left)
        row->addWidget(b);
    row->addStretch();
    // The refresh button stands between the stretch and the right-hand buttons; it stays hidden
    // unless disableActions showed it.
    row->addWidget(refreshButton);
    for (QPushButton *b : right)
        row->addWidget(b);
    return row;
}

SettlementWindow::~SettlementWindow() = default;

bool SettlementWindow::rebuild()
{
    const settlement::Rebuild r = settlement::buildYear(Data(), year());
    // buildYear failed: the buttons are greyed either way, but the message is shown only while the
    // connection is still up.
    if (!r.ok) {
        // A lost server has told the clerk already.
        if (!Data().ZCon1->connected())
            disableActions(kServerAway);
        else {
            ui::message(r.message);
            disableActions(r.message);
        }
        return false;
    }
    QStringList notes;
    // carriedFees lists what has no fee of its own for the year, so the clerk sees which figures
    // were taken from the nearest year.
    const QStringList carried = settlement::carriedFees(Data(), year());
    if (!carried.isEmpty())
        notes << u"A(z) %1. évre nincs díja: %2; ezeknél a program a legközelebbi év díjával számol."_s
                     .arg(year())
                     .arg(carried.join(u", "_s));
    // A produce rent without its year's price: never counted as nothing; its owners wait.
    const settlement::Years years = settlement::readYears(Data());
    // The prices are looked for from the first counted year up to the settled year, since earlier
    // years' rent is counted too.
    const auto missing = settlement::missingPrices(Data(), years.firstCounted(year()), year());
    if (!missing.isEmpty())
        notes
            << u"Nincs terményár: %1. Amíg nincs megadva (Törzsadat › Terményár), ezeknek a "
               u"tulajdonosoknak a bérleti díja nem számolható, nem kerülnek feladásra és kifizetésre: %2."_s
                   .arg(settlement::missingPricesText(missing), settlement::waitingOwnersText(Data(), 10));
    noticeLabel->setText(notes.join(u"\n"_s));
    noticeLabel->setVisible(!notes.isEmpty());
    // The buttons are re-enabled only after a successful build, because an earlier disableActions
    // may have greyed them.
    for (QPushButton *b : std::as_const(actionButtons))
        b->setEnabled(true);
    rebuiltNow = true;
    // The session is recorded for mayAct, which refuses once the connection's session differs.
    builtSession = Data().ZCon1->session();
    return true;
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
    // QFontInfo reports the face actually matched; if DejaVu is missing and the match is
    // proportional, the system's fixed font is taken.
    if (!QFontInfo(fixed).fixedPitch())
        fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    CheckListBox1->setFont(fixed);
    // Wide enough for about 110 average characters and tall enough for 16 lines.
    CheckListBox1->setMinimumWidth(CheckListBox1->fontMetrics().averageCharWidth() * 110);
    CheckListBox1->setMinimumHeight(CheckListBox1->fontMetrics().height() * 16);
    return CheckListBox1;
}

void SettlementWindow::fillCheckList(Query &q, const std::function<QStringList(const Query &)> &line,
                                     const std::function<bool(const Query &)> &ticked)
{
    // Painting is held off while every line is added, then turned back on at the end.
    CheckListBox1->setUpdatesEnabled(false);
    CheckListBox1->clear();
    // Every line's pieces first: each column as wide as its longest piece, so the lines align
    // and no name is cut.
    std::vector<QStringList> lines;
    std::vector<bool> tick;
    lines.reserve(size_t(q.rowCount()));
    QList<qsizetype> widths;
    for (q.first(); !q.eof(); q.next()) {
        lines.push_back(line(q));
        tick.push_back(ticked(q));
        const QStringList &pieces = lines.back();
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (widths.size() <= i)
                widths << 0;
            // Each column widens to its longest piece: names "Kiss" and "Nagy Péter" make the name
            // column 10 characters.
            widths[i] = std::max(widths[i], pieces[i].size());
        }
    }
    for (size_t r = 0; r < lines.size(); ++r) {
        QString text;
        const QStringList &pieces = lines[r];
        for (qsizetype i = 0; i < pieces.size(); ++i)
            text += i + 1 < pieces.size() ? pieces[i].leftJustified(widths[i]) : pieces[i];
        auto *item = new QListWidgetItem(text, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // The ticked callback decides each line's starting state from the same row that gave its
        // text.
        item->setCheckState(tick[r] ? Qt::Checked : Qt::Unchecked);
    }
    // The query is put back on its first row. Item i of the list belongs to row i of q, which is
    // how markSelectedOwners pairs ticks with owners.
    q.first();
    CheckListBox1->setUpdatesEnabled(true);
}

std::vector<bool> SettlementWindow::ticks() const
{
    std::vector<bool> out;
    // A window that has made no check list gives an empty vector.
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
    // The tick-all button is always named Button8; only the untick button's name comes from the
    // caller.
    auto *all = forms::button(this, u"Button8"_s, u"Kiválaszt - mind"_s, tickHint);
    auto *none = forms::button(this, untickName, u"Kiválaszt - visszavonása"_s, untickHint);
    // Without a callback of its own, the two buttons tick or untick every line of the check list.
    if (!tick)
        tick = [this](bool ticked) { tickAll(ticked); };
    connect(all, &QPushButton::clicked, this, [tick] { tick(true); });
    connect(none, &QPushButton::clicked, this, [tick] { tick(false); });
    return {all, none};
}
