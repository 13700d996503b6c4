/*
 * Keyboard behaviour for the program's windows, built from event filters that never outlive what
 * they are parented to. Enter moving the focus and the F10/mnemonic handling are installed on the
 * application, so they see every key before the controls do; the other helpers watch a single line
 * edit or window. Mnemonic assignment first collects the letters a window's labels, group boxes,
 * other buttons and existing captions already use, then gives free letters to the menu bar's items
 * and then to push buttons, visible ones first. KeyboardAccess runs that assignment whenever a
 * top-level window is shown.
 */
#include "foundation/keys.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSet>
#include <algorithm>

namespace keys {
namespace {

bool isEnter(const QKeyEvent *k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// Sees every key before the window's controls (an application filter runs before the target's own).
class EnterFilter : public QObject
{
public:
    // Parented to the window, so the filter goes away with it even though the application holds
    // it.
    explicit EnterFilter(QWidget *w)
        : QObject(w)
        , window(w)
    {}
    // Enter acts as Tab and Shift+Enter as Shift+Tab inside the window, but the key is never
    // swallowed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !window)
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        auto *target = qobject_cast<QWidget *>(watched);
        if (!isEnter(k) || !target || (target != window && !window->isAncestorOf(target)))
            return false;
        // Only controls of this window itself, not those of a window opened from it.
        if (target->window() != window)
            return false;
        QWidget *focus = QApplication::focusWidget();
        // A key that no control takes travels up to the parents; act once, at the focused control.
        if (target != focus)
            return false;
        const bool back = k->modifiers() & Qt::ShiftModifier;
        QWidget *nextFocus =
            focus ? (back ? focus->previousInFocusChain() : focus->nextInFocusChain()) : nullptr;
        // Skip what cannot take the focus by Tab (labels, hidden and disabled boxes).
        int guard = 0;
        // The 500-step guard ends the walk if the focus chain loops without coming back to
        // `focus`.
        while (nextFocus && nextFocus != focus && guard++ < 500 &&
               (!(nextFocus->focusPolicy() & Qt::TabFocus) || !nextFocus->isVisible() ||
                !nextFocus->isEnabled() || nextFocus->window() != window))
            nextFocus = back ? nextFocus->previousInFocusChain() : nextFocus->nextInFocusChain();
        if (nextFocus && nextFocus != focus)
            nextFocus->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return false; // the key still reaches the control it was sent to
    }

private:
    QPointer<QWidget> window;
};

// Swallows Enter and every character key whose text holds a character outside `chars`; Backspace
// and keys without a printable character pass. An application filter such as EnterFilter runs
// before this one, so it still sees Enter.
class CharFilter : public QObject
{
public:
    CharFilter(QLineEdit *box, QString allowed)
        : QObject(box)
        , chars(std::move(allowed))
    {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        if (isEnter(k))
            return true;
        if (k->key() == Qt::Key_Backspace)
            return false;
        const QString t = k->text();
        if (t.isEmpty() || !t.at(0).isPrint())
            return false; // arrows, Delete, Home, Tab ... carry no character
        // Every character of the key's text must be allowed: with "0123456789", "5" passes and "a"
        // is swallowed.
        for (QChar c : t)
            if (!chars.contains(c))
                return true;
        return false;
    }

private:
    QString chars;
};

// When a blank or empty box loses the focus it gets "0"; no event is blocked.
class ZeroFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            auto *box = static_cast<QLineEdit *>(watched);
            if (box->text().trimmed().isEmpty())
                box->setText(QStringLiteral("0"));
        }
        return false;
    }
};

// Runs before the line edit handles the key, so `fn` gets the text as it was before this key
// changed it; Enter and Backspace count as key presses of the search too.
class BeforeKeyFilter : public QObject
{
public:
    BeforeKeyFilter(QLineEdit *box, std::function<void(const QString &)> f)
        : QObject(box)
        , fn(std::move(f))
    {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        const QString t = k->text();
        const bool character = !t.isEmpty() && t.at(0).isPrint();
        if (!character && !isEnter(k) && k->key() != Qt::Key_Backspace)
            return false; // Tab, Escape, arrows: navigation, not a key press of the search
        fn(static_cast<QLineEdit *>(watched)->text());
        return false;
    }

private:
    std::function<void(const QString &)> fn;
};

// Calls `fn` when the box loses the focus to something else in the program.
class LeaveFilter : public QObject
{
public:
    LeaveFilter(QLineEdit *box, std::function<void()> f)
        : QObject(box)
        , fn(std::move(f))
    {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut || busy)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a popup (a menu, a completer) is not leaving the
        // box.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // If `fn` moves the focus or opens a dialog, the FocusOut that causes reaches this filter
        // again and is ignored.
        busy = true;
        fn();
        busy = false;
        return false;
    }

private:
    std::function<void()> fn;
    bool busy = false;
};

} // namespace

void onLeave(QLineEdit *box, std::function<void()> left)
{
    box->installEventFilter(new LeaveFilter(box, std::move(left)));
}

void enterMovesFocus(QWidget *window)
{
    qApp->installEventFilter(new EnterFilter(window));
}

void allowOnly(QLineEdit *box, const QString &allowed)
{
    // Each filter here is parented to the box or window it watches and is deleted with it.
    box->installEventFilter(new CharFilter(box, allowed));
    // Pasting goes past the key filter; the validator refuses text with other characters.
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[%1]*").arg(QRegularExpression::escape(allowed))), box));
}

void centreOnScreen(QWidget *window)
{
    // The window's centre goes to the centre of the screen's area without panels; `rect()` is in
    // the window's own coordinates, so only its size counts. Without a screen nothing moves.
    if (QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

namespace {
// Centres at the first Show only, so later shows keep wherever the user moved the window.
class CentreFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            centreOnScreen(static_cast<QWidget *>(watched));
            deleteLater(); // once only
        }
        return false;
    }
};
} // namespace

void centreWhenShown(QWidget *window)
{
    window->installEventFilter(new CentreFilter(window));
}

void zeroWhenLeftEmpty(QLineEdit *box)
{
    box->installEventFilter(new ZeroFilter(box));
}

void onKeyPressBefore(QLineEdit *box, std::function<void(const QString &)> search)
{
    box->installEventFilter(new BeforeKeyFilter(box, std::move(search)));
}

// Returns the mnemonic lower-cased: "&Mentés" gives 'm', "Ki&lép" gives 'l', "A && B" and a
// trailing '&' give a null character.
QChar mnemonicOf(const QString &caption)
{
    // As Qt reads it: "&&" is a literal ampersand, the character after a single '&' the mnemonic.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toLower();
    }
    return {};
}

namespace {

// What an Alt key reaches on a Hungarian keyboard: the letters with their accented ones, and digits.
bool reachable(QChar c)
{
    // Upper-case letters, accented ones included, are lowered before the test.
    static const QString accented = QStringLiteral("áéíóöőúüű");
    const QChar l = c.toLower();
    return (l >= u'a' && l <= u'z') || (l >= u'0' && l <= u'9') || accented.contains(l);
}

// A caption's text and how to write a changed caption back to its control.
struct Caption
{
    QString text;
    std::function<void(const QString &)> set;
};

// Gives each caption without a mnemonic one that is not in `taken`: its first letter where that is
// free (so that as many as can keep their first letter do), else its first letter still free.
void assign(const QList<Caption> &captions, QSet<QChar> &taken)
{
    // Existing mnemonics are reserved before any letter is given out; captions with no reachable
    // character get none.
    QList<const Caption *> open;
    for (const Caption &c : captions) {
        if (const QChar m = mnemonicOf(c.text); !m.isNull())
            taken.insert(m);
        else if (std::any_of(c.text.cbegin(), c.text.cend(), reachable))
            open << &c;
    }
    // Puts '&' before the chosen character and reserves it: "Mentés" at 0 becomes "&Mentés".
    auto give = [&](const Caption &c, qsizetype at) {
        taken.insert(c.text.at(at).toLower());
        QString text = c.text;
        c.set(text.insert(at, u'&'));
    };
    QList<const Caption *> rest;
    for (const Caption *c : std::as_const(open)) {
        // Always found, since `open` holds only captions with a reachable character.
        const auto first = std::find_if(c->text.cbegin(), c->text.cend(), reachable);
        if (!taken.contains(first->toLower()))
            give(*c, first - c->text.cbegin());
        else
            rest << c;
    }
    // Second pass: with 'm' taken by "&Mentés", "Módosít" gets its next free letter and becomes
    // "M&ódosít".
    for (const Caption *c : std::as_const(rest))
        for (qsizetype i = 0; i < c->text.size(); ++i)
            if (reachable(c->text.at(i)) && !taken.contains(c->text.at(i).toLower())) {
                give(*c, i);
                break;
            }
}

// Separators and actions without text get no caption; the setter writes back through the action.
QList<Caption> actionCaptions(const QList<QAction *> &actions)
{
    QList<Caption> out;
    for (QAction *a : actions)
        if (!a->isSeparator() && !a->text().isEmpty())
            out.append({a->text(), [a](const QString &t) { a->setText(t); }});
    return out;
}

// The items of a menu choose among themselves (a letter opens an item while the menu is open),
// and so on down its submenus.
void assignMenu(QMenu *menu)
{
    // Each menu has its own set of letters, apart from the window's and the other menus'.
    QSet<QChar> taken;
    assign(actionCaptions(menu->actions()), taken);
    for (QAction *a : menu->actions())
        if (a->menu())
            assignMenu(a->menu());
}

// findChildren also returns controls of windows parented to this one; only those whose window is
// this one are kept.
template<class W> QList<W *> ownControls(QWidget *window)
{
    QList<W *> out;
    for (W *w : window->findChildren<W *>())
        if (w->window() == window)
            out << w;
    return out;
}

QMenuBar *menuBarOf(QWidget *window)
{
    // A main window's menu widget that is not a QMenuBar gives null here.
    if (auto *main = qobject_cast<QMainWindow *>(window))
        return qobject_cast<QMenuBar *>(main->menuWidget());
    const QList<QMenuBar *> bars = ownControls<QMenuBar>(window);
    return bars.isEmpty() ? nullptr : bars.first();
}

} // namespace

void assignMnemonics(QWidget *window)
{
    // One Alt key reaches the menu bar, the buttons and whatever else of the window has a '&'.
    QSet<QChar> taken;
    // Labels with a buddy, group boxes and buttons other than push buttons keep their mnemonics
    // and only reserve letters; push buttons also reserve theirs inside `assign`.
    for (QLabel *l : ownControls<QLabel>(window))
        if (const QChar m = mnemonicOf(l->text()); l->buddy() && !m.isNull())
            taken.insert(m);
    for (QGroupBox *g : ownControls<QGroupBox>(window))
        if (const QChar m = mnemonicOf(g->title()); !m.isNull())
            taken.insert(m);
    QList<QPushButton *> buttons;
    for (QAbstractButton *b : ownControls<QAbstractButton>(window)) {
        if (auto *push = qobject_cast<QPushButton *>(b))
            buttons << push;
        else if (const QChar m = mnemonicOf(b->text()); !m.isNull())
            taken.insert(m);
    }
    // The menu bar's items choose before the push buttons do.
    if (QMenuBar *bar = menuBarOf(window)) {
        assign(actionCaptions(bar->actions()), taken);
        for (QAction *a : bar->actions())
            if (a->menu())
                assignMenu(a->menu());
    }
    // Buttons that show when the window does choose first, in their order; hidden ones take what
    // is left.
    std::stable_partition(buttons.begin(), buttons.end(),
                          [window](QPushButton *b) { return b->isVisibleTo(window); });
    QList<Caption> captions;
    for (QPushButton *b : std::as_const(buttons))
        captions.append({b->text(), [b](const QString &t) { b->setText(t); }});
    assign(captions, taken);
}

namespace {

class KeyboardAccess : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // Popups and tooltips are left out; menus get their letters through `assignMenu`.
        if (event->type() == QEvent::Show && widget->isWindow() && widget->windowType() != Qt::Popup &&
            widget->windowType() != Qt::ToolTip) {
            assignMnemonics(widget);
            // Once more when the window's own show step, which runs after this, has added its controls.
            QMetaObject::invokeMethod(
                this,
                [window = QPointer<QWidget>(widget)] {
                    // The window may be gone by the time the queued call runs. Captions already
                    // given a '&' now count as taken, so this pass only gives letters to new
                    // controls.
                    if (window)
                        assignMnemonics(window);
                },
                Qt::QueuedConnection);
        } else if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            // Plain F10 only; the keypad modifier alone is allowed.
            if (k->key() != Qt::Key_F10 || (k->modifiers() & ~Qt::KeypadModifier))
                return false;
            QMenuBar *bar = menuBarOf(widget->window());
            if (!bar || !bar->isVisible() || !bar->isEnabled())
                return false;
            // Opens the first visible, enabled item and swallows the key; with no such item the
            // key goes on.
            for (QAction *a : bar->actions())
                if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                    bar->setActiveAction(a);
                    return true;
                }
        }
        return false;
    }
};

} // namespace

// Lives as long as `owner`.
void installKeyboardAccess(QObject *owner)
{
    qApp->installEventFilter(new KeyboardAccess(owner));
}

} // namespace keys
