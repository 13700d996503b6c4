// The keyboard the program adds to every window: Alt and a letter of the caption on each push button
// and on the main menu, unique within the window (a menu's items within the menu), the captions
// otherwise as the windows set them; Alt+letter does what a click does, F10 opens the main menu,
// and Enter and Esc work as before.

#include "app/application.h"
#include "app/registry.h"
#include "app/tform1.h"
#include "codetables/codetables.h"
#include "codetables/produce.h"
#include "contracts/contracts.h"
#include "foundation/globals.h"
#include "foundation/keys.h"
#include "foundation/windows.h"
#include "owners/owners.h"
#include "parcels/parcels.h"
#include "payments/payments.h"
#include "reports/engine/preview.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The register the windows open over: the demonstration farm.
void loadFarm(TestDb &db)
{
    // The register row goes in before the demonstration scripts, which are loaded in this order.
    db.exec(QStringLiteral("INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam, BSzla) VALUES "
                           "('Aranykalász Mezőgazdasági Kft.', '6100', 'Kiskunfélegyháza', 'Szegedi út "
                           "41.', '12345678-2-03', '10405114-49512870-00000000')"));
    db.load(QStringLiteral("db/demo.sql"));
    db.load(QStringLiteral("db/demo-3.sql"));
}

// The caption without its mnemonic's '&' (a "&&" stays).
QString withoutMnemonic(const QString &caption)
{
    // Looks for the first single '&' and steps over each "&&" pair. For example, "Ki && &be"
    // becomes "Ki && be". A lone '&' at the very end is left in place, because the loop stops one
    // character short of the end.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return QString(caption).remove(i, 1);
    }
    return caption;
}

bool hasLetter(const QString &caption)
{
    // Captions such as "..." or "<<" have no letter or digit, so they need no mnemonic.
    return std::any_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

template<class W> QList<W *> ownControls(QWidget *window)
{
    QList<W *> out;
    // findChildren also finds the controls of dialogs parented to the window; keeping only those
    // whose window() is this one leaves the window's own controls.
    for (W *w : window->findChildren<W *>())
        if (w->window() == window)
            out << w;
    return out;
}

// What a window's captions were before it was first shown.
QHash<QObject *, QString> captionsOf(QWidget *window)
{
    QHash<QObject *, QString> out;
    // Push buttons are taken from the window itself, actions from the window and everything under
    // it.
    for (QPushButton *b : ownControls<QPushButton>(window))
        out.insert(b, b->text());
    for (QAction *a : window->findChildren<QAction *>())
        out.insert(a, a->text());
    return out;
}

// A set of captions that share one mnemonic space: each with a letter has a mnemonic, none twice,
// and each reads as before once its '&' is taken out.
void checkGroup(const QString &where, const QList<QPair<QObject *, QString>> &items,
                const QHash<QObject *, QString> &before, QSet<QChar> &taken, QStringList &faults)
{
    // taken is shared by the caller across every group of one window, so letters claimed by an
    // earlier group count as used here.
    for (const auto &[object, text] : items) {
        const QString label = QStringLiteral("%1 \"%2\"").arg(where, text);
        // Only captions recorded beforehand are compared: a caption may differ from before only by
        // its '&'.
        if (before.contains(object) && withoutMnemonic(text) != before.value(object))
            faults << label + QStringLiteral(" was \"%1\"").arg(before.value(object));
        const QChar m = keys::mnemonicOf(text);
        if (m.isNull()) {
            if (hasLetter(text))
                faults << label + QStringLiteral(": no mnemonic");
            continue;
        }
        // Each further use of a letter is reported once; the letter stays taken.
        if (taken.contains(m))
            faults << label + QStringLiteral(": '%1' taken twice").arg(m);
        taken.insert(m);
    }
}

QList<QPair<QObject *, QString>> actionItems(const QList<QAction *> &actions)
{
    QList<QPair<QObject *, QString>> out;
    // Separators have no caption and are left out.
    for (QAction *a : actions)
        if (!a->isSeparator())
            out.append({a, a->text()});
    return out;
}

void checkMenu(QMenu *menu, const QHash<QObject *, QString> &before, QStringList &faults)
{
    // Each menu starts with its own set, so its items must be distinct only among themselves; the
    // menu's title is checked in the menu bar's group. Submenus recurse with a fresh set each.
    QSet<QChar> taken;
    checkGroup(menu->title(), actionItems(menu->actions()), before, taken, faults);
    for (QAction *a : menu->actions())
        if (a->menu())
            checkMenu(a->menu(), before, faults);
}

// Everything wrong with a window's mnemonics.
QStringList mnemonicFaults(QWidget *window, const QHash<QObject *, QString> &before)
{
    QStringList faults;
    QSet<QChar> taken;
    // Labels and other buttons keep what they have, and no push button may take it.
    for (QLabel *l : ownControls<QLabel>(window))
        if (const QChar m = keys::mnemonicOf(l->text()); l->buddy() && !m.isNull())
            taken.insert(m);
    // Check boxes, radio buttons and other non-push buttons keep their letters, and these letters
    // are claimed before any push button's.
    for (QAbstractButton *b : ownControls<QAbstractButton>(window))
        if (const QChar m = keys::mnemonicOf(b->text()); !qobject_cast<QPushButton *>(b) && !m.isNull())
            taken.insert(m);
    // The menu-bar titles share one set with the push buttons, so a button that uses a title's
    // letter is reported.
    for (QMenuBar *bar : ownControls<QMenuBar>(window)) {
        checkGroup(QStringLiteral("menu bar"), actionItems(bar->actions()), before, taken, faults);
        for (QAction *a : bar->actions())
            if (a->menu())
                checkMenu(a->menu(), before, faults);
    }
    QList<QPair<QObject *, QString>> buttons;
    for (QPushButton *b : ownControls<QPushButton>(window))
        buttons.append({b, b->text()});
    checkGroup(QStringLiteral("button"), buttons, before, taken, faults);
    return faults;
}

// The key that reaches a mnemonic with Alt.
Qt::Key keyOf(QChar mnemonic)
{
    // Qt's letter keys have the code of the upper-case letter, so 'm' gives Qt::Key_M.
    return Qt::Key(mnemonic.toUpper().unicode());
}

QPushButton *buttonCaptioned(QWidget *window, const QString &caption)
{
    // Matches the caption as it reads without its '&'; the first match wins, and nullptr is
    // returned when there is none.
    for (QPushButton *b : ownControls<QPushButton>(window))
        if (withoutMnemonic(b->text()) == caption)
            return b;
    return nullptr;
}

// The windows that no menu opens directly: the edit windows of the lists, and the print preview.
std::unique_ptr<QWidget> createUnregistered(const QString &name, QWidget *parent, const report::Document &doc)
{
    // The preview gets the test's one-page document and the main window as parent; the form
    // windows are made without a parent. An unknown name gives nullptr, which the callers check.
    if (name == QLatin1String("PreviewDialog"))
        return std::make_unique<report::PreviewDialog>(doc, parent);
    if (name == QLatin1String("TForm4"))
        return std::make_unique<TForm4>();
    if (name == QLatin1String("TForm6"))
        return std::make_unique<TForm6>();
    if (name == QLatin1String("TForm8"))
        return std::make_unique<TForm8>();
    if (name == QLatin1String("TForm10"))
        return std::make_unique<TForm10>();
    if (name == QLatin1String("TForm12"))
        return std::make_unique<TForm12>();
    if (name == QLatin1String("TForm14"))
        return std::make_unique<TForm14>();
    if (name == QLatin1String("TForm16")) {
        // The edit windows that need one get their mode in mv() before they are built, each given
        // the new-record caption.
        mv().hasznEditMode = QStringLiteral("Új haszonbérlet");
        return std::make_unique<TForm16>();
    }
    if (name == QLatin1String("TForm17")) {
        mv().alreszEditMode = QStringLiteral("Új alrészlet");
        return std::make_unique<TForm17>(QStringLiteral("1"));
    }
    if (name == QLatin1String("TForm19")) {
        mv().kifizEditMode = QStringLiteral("Új kifizetés");
        return std::make_unique<TForm19>();
    }
    if (name == QLatin1String("TForm35")) {
        mv().termenyEditMode = QStringLiteral("Új termény");
        return std::make_unique<TForm35>();
    }
    if (name == QLatin1String("TForm37")) {
        mv().termarEditMode = QStringLiteral("Új terményár");
        return std::make_unique<TForm37>();
    }
    return nullptr;
}

// What pressing something of a window led to: the windows it opened, the boxes it showed, and
// whether the window is still open.
struct Outcome
{
    // The defaulted == compares all three fields; a default Outcome, with nothing opened and the
    // window open, stands for nothing having happened.
    QStringList modals, boxes;
    bool open = true;
    bool operator==(const Outcome &) const = default;
};

char *toString(const Outcome &o)
{
    // QCOMPARE calls this overload to print both Outcomes when they differ.
    return QTest::toString(QStringLiteral("modals [%1] boxes [%2] %3")
                               .arg(o.modals.join(u','), o.boxes.join(u'|'),
                                    o.open ? QStringLiteral("open") : QStringLiteral("closed")));
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowHasUniqueMnemonics_data()
    {
        QTest::addColumn<QString>("window");
        // The main window first, then each registered window, then those that no menu opens.
        QTest::newRow("TForm1") << QStringLiteral("TForm1");
        for (const QString &name : windows::registered())
            QTest::newRow(qPrintable(name)) << name;
        for (const char *name : {"TForm4", "TForm6", "TForm8", "TForm10", "TForm12", "TForm14", "TForm16",
                                 "TForm17", "TForm19", "TForm35", "TForm37", "PreviewDialog"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyWindowHasUniqueMnemonics()
    {
        QFETCH(QString, window);
        // Each row gets its own database and its own main window.
        TestDb db(true);
        loadFarm(db);
        UiDriver driver;
        TForm1 main;
        QVERIFY(main.startedUp());
        report::Document doc;
        doc.pages.emplace_back();
        std::unique_ptr<QWidget> other;
        QWidget *w = &main;
        if (window != QLatin1String("TForm1")) {
            // other is declared after main, so it is destroyed first, whichever way the window was
            // made.
            other.reset(windows::isRegistered(window) ? windows::create(window, &main)
                                                      : createUnregistered(window, &main, doc).release());
            QVERIFY(other);
            w = other.get();
        }
        // The captions are read before the window is shown, while they do not yet hold the letters
        // given at showing.
        const QHash<QObject *, QString> before = captionsOf(w);
        // A window with neither push buttons nor a menu bar would pass without checking anything,
        // so it fails here.
        QVERIFY(!ownControls<QPushButton>(w).isEmpty() || !ownControls<QMenuBar>(w).isEmpty());
        QVERIFY(wt::showActive(*w));
        // Lets the events of the show run before the captions are checked.
        QCoreApplication::processEvents();
        wt::shot(*w, QStringLiteral("keys-") + window);
        const QStringList faults = mnemonicFaults(w, before);
        // Every fault of the window is listed, one per line, not just the first.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A caption keeps its own first letter when it is free; a taken one moves on to the caption's
    // next free letter (accented ones too), and a caption with a '&' keeps it.
    void mnemonicsPreferFirstLetters_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first letters")
            << QStringList{"Új", "Módosít", "Töröl"} << QStringList{"&Új", "&Módosít", "&Töröl"};
        // 'M' goes to "Mentés". "Mégsem" moves to 'é', and 'é' is a letter of its own, so
        // "Megújít" can still take 'e'.
        QTest::newRow("a taken first letter")
            << QStringList{"Mentés", "Mégsem", "Megújít"} << QStringList{"&Mentés", "M&égsem", "M&egújít"};
        // A caption's own '&' claims its letter ahead of the others, so "Mentés" gives up 'M' even
        // though it comes first.
        QTest::newRow("a caption's own '&' is kept")
            << QStringList{"Mentés", "&Mégsem"} << QStringList{"M&entés", "&Mégsem"};
        // "Kiválaszt" skips 'i' because it is the first letter of the later "Igen", case aside,
        // and takes 'v'.
        QTest::newRow("later buttons do not take a later first letter")
            << QStringList{"Keres", "Kiválaszt", "Igen"} << QStringList{"&Keres", "Ki&választ", "&Igen"};
        QTest::newRow("nothing to underline") << QStringList{"...", "<<"} << QStringList{"...", "<<"};
        // The "&&" stays a literal ampersand, and 'K' is underlined.
        QTest::newRow("a literal ampersand") << QStringList{"Ki && be"} << QStringList{"&Ki && be"};
    }
    void mnemonicsPreferFirstLetters()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, expected);
        QDialog window;
        QList<QPushButton *> buttons;
        for (const QString &c : captions)
            buttons << new QPushButton(c, &window);
        // The letters are given directly, without showing the dialog.
        keys::assignMnemonics(&window);
        QStringList got;
        for (QPushButton *b : buttons)
            got << b->text();
        QCOMPARE(got, expected);
    }

    // Alt and the letter of a menu-bar title opens its menu, or the item's window, as a click on it does.
    void altOnTheMainMenuDoesWhatAClickDoes_data()
    {
        QTest::addColumn<QString>("item");
        // Object names of the menu-bar entries; some name a QMenu, and these are resolved to the
        // menu's action below.
        for (const char *item : {"Kifizets1Action", "Bejelents1", "Lekrdezs4", "Bevitel1", "Tbla1"})
            QTest::newRow(item) << QString::fromLatin1(item);
        QTest::newRow("Szerződés") << QStringLiteral("Szerzodes1");
        QTest::newRow("Törzsadat") << QStringLiteral("Trzsadat1");
        QTest::newRow("Segédlet") << QStringLiteral("Ments1");
        QTest::newRow("Kilépés") << QStringLiteral("Kilps1");
    }
    void altOnTheMainMenuDoesWhatAClickDoes()
    {
        QFETCH(QString, item);
        TestDb db(true);
        UiDriver driver;
        TForm1 main;
        QVERIFY(main.startedUp());
        QVERIFY(wt::showActive(main));
        QCoreApplication::processEvents();
        QAction *action = main.findChild<QAction *>(item);
        if (!action)
            if (auto *menu = main.findChild<QMenu *>(item))
                action = menu->menuAction();
        QVERIFY(action);
        const QChar m = keys::mnemonicOf(action->text());
        QVERIFY2(!m.isNull(), qPrintable(action->text()));

        // What each way does: the menu that opens, or the window.
        auto outcome = [&](const std::function<void()> &press) -> QString {
            // The count of open modals is taken before the press, so only the windows opened by
            // this press are reported.
            const int before = driver.modalCount();
            press();
            QString opened;
            if (QMenu *menu = action->menu()) {
                // For a menu the result is its object name, once it is visible within two seconds;
                // the menu is then closed again so that the next press starts from a closed bar.
                if (QTest::qWaitFor([&] { return menu->isVisible(); }, 2000))
                    opened = menu->objectName();
                menu->close();
                (void)QTest::qWaitFor([&] { return !menu->isVisible(); }, 2000);
            } else {
                (void)QTest::qWaitFor([&] { return driver.modalCount() > before; }, 2000);
                // Otherwise the result is the class names of the modals opened since the press,
                // joined by commas; it is empty when none opened within two seconds.
                opened = driver.modalClasses().mid(before).join(u',');
            }
            // The main window is activated again so that the key press afterwards reaches it.
            main.activateWindow();
            (void)QTest::qWaitForWindowActive(&main);
            return opened;
        };
        QMenuBar *bar = main.menuBar();
        const QString clicked = outcome(
            [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center()); });
        const QString typed = outcome([&] { QTest::keyClick(&main, keyOf(m), Qt::AltModifier); });
        // The click must open something, or an equal empty result from the key would prove
        // nothing.
        QVERIFY(!clicked.isEmpty());
        QCOMPARE(typed, clicked);
    }

    // Within an open menu the item's letter alone opens its window.
    void aLetterInAnOpenMenuOpensItsItem()
    {
        TestDb db(true);
        UiDriver driver;
        TForm1 main;
        QVERIFY(main.startedUp());
        QVERIFY(wt::showActive(main));
        QCoreApplication::processEvents();
        // Helysgnv2 is an item of the Trzsadat1 menu; once that menu is open, its letter is typed
        // without Alt.
        QAction *item = main.findChild<QAction *>(QStringLiteral("Helysgnv2"));
        const QChar menuKey = keys::mnemonicOf(main.Trzsadat1->menuAction()->text());
        const QChar itemKey = keys::mnemonicOf(item->text());
        QVERIFY(!menuKey.isNull() && !itemKey.isNull());
        QTest::keyClick(&main, keyOf(menuKey), Qt::AltModifier);
        QTRY_VERIFY(main.Trzsadat1->isVisible());
        wt::shot(*main.Trzsadat1, QStringLiteral("keys-menu-Trzsadat1"));
        QTest::keyClick(main.Trzsadat1, keyOf(itemKey));
        // The item must open exactly one window, TForm7.
        QTRY_COMPARE(driver.modalClasses(), QStringList{"TForm7"});
    }

    void f10OpensTheMainMenu()
    {
        TestDb db(true);
        UiDriver driver;
        TForm1 main;
        QVERIFY(main.startedUp());
        QVERIFY(wt::showActive(main));
        // F10 opens the first menu of the bar and makes its action the active one.
        QTest::keyClick(&main, Qt::Key_F10);
        QTRY_VERIFY(main.Kifizets1->isVisible());
        wt::shot(*main.Kifizets1, QStringLiteral("keys-menu-Kifizets1"));
        QCOMPARE(main.menuBar()->activeAction(), main.Kifizets1->menuAction());
        // The arrows then walk the menu bar as usual.
        QTest::keyClick(main.Kifizets1, Qt::Key_Right);
        QTRY_VERIFY(!main.Kifizets1->isVisible());
        QCOMPARE(main.menuBar()->activeAction(), main.findChild<QAction *>("Bejelents1"));
        // Each Escape backs out one step; after two, no entry is active and no window has opened
        // on the way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!main.menuBar()->activeAction());
        QCOMPARE(driver.modalCount(), 0);
    }

    // Alt and a button's letter does what clicking the button does.
    void altOnAButtonDoesWhatAClickDoes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        // Each row pairs a window with a button caption as it reads without its '&'.
        QTest::newRow("new branch") << "TForm5"
                                    << "Új";
        QTest::newRow("change the branch") << "TForm5"
                                           << "Módosít";
        QTest::newRow("delete the branch, not confirmed") << "TForm5"
                                                          << "Töröl";
        QTest::newRow("close the branch list") << "TForm5"
                                               << "Mégsem";
        QTest::newRow("new owner") << "TForm3"
                                   << "Új";
        QTest::newRow("print the owners") << "TForm3"
                                          << "Nyomtat";
        QTest::newRow("print the payment register") << "TForm22"
                                                    << "Nyomtat";
        QTest::newRow("print from the preview") << "PreviewDialog"
                                                << "Nyomtatás";
        QTest::newRow("close the preview") << "PreviewDialog"
                                           << "Bezár";
    }
    void altOnAButtonDoesWhatAClickDoes()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        TestDb db(true);
        loadFarm(db);
        UiDriver driver;
        TForm1 main;
        QVERIFY(main.startedUp());
        report::Document doc;
        doc.pages.emplace_back();
        // The templates are copied before the print buttons are pressed.
        copyTemplates();

        auto outcome = [&](bool byKey) {
            // Each press gets a freshly made and shown window, destroyed when the lambda returns,
            // so the click and the key start from the same state.
            std::unique_ptr<QWidget> w(windows::isRegistered(window)
                                           ? windows::create(window, &main)
                                           : createUnregistered(window, &main, doc).release());
            Outcome o;
            // A window that cannot be made or shown, or that has no such button, gives the default
            // Outcome, which the check at the end rejects.
            if (!w || !wt::showActive(*w))
                return o;
            QCoreApplication::processEvents();
            QPushButton *b = buttonCaptioned(w.get(), caption);
            if (!b)
                return o;
            const int modals = driver.modalCount();
            const qsizetype boxes = driver.boxes.size();
            if (byKey)
                QTest::keyClick(w.get(), keyOf(keys::mnemonicOf(b->text())), Qt::AltModifier);
            else
                QTest::mouseClick(b, Qt::LeftButton);
            // A mnemonic clicks the button after a moment, as a click shows it pressed.
            (void)QTest::qWaitFor(
                [&] {
                    // Waits up to one second for a new modal, a new message box or the window to
                    // hide, then records what happened anyway.
                    return driver.modalCount() > modals || driver.boxes.size() > boxes || !w->isVisible();
                },
                1000);
            // Only the modals and boxes that appeared after the press are kept.
            o.modals = driver.modalClasses().mid(modals);
            for (qsizetype i = boxes; i < driver.boxes.size(); ++i)
                o.boxes << driver.boxes[i].text;
            o.open = w->isVisible();
            return o;
        };
        const Outcome clicked = outcome(false);
        const Outcome typed = outcome(true);
        // The click must have done something, so that equality with the key press means something.
        QVERIFY(clicked != Outcome());
        QCOMPARE(typed, clicked);
    }

    // Esc still closes a window and Enter still moves to the next box.
    void enterAndEscapeWorkAsBefore()
    {
        TestDb db(true);
        UiDriver driver;
        TForm1 main;
        QVERIFY(main.startedUp());
        TForm6 edit;
        QVERIFY(wt::showActive(edit));
        QCoreApplication::processEvents();
        QLineEdit *first = edit.box(QStringLiteral("Edit1"));
        first->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), first);
        // The next box in tab order is found before Enter is pressed, so the focus after Enter can
        // be compared with it.
        QWidget *next = wt::nextTab(first);
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), next);
        // Enter moved the focus and left the dialog open; Escape then closes it as rejected.
        QVERIFY(edit.isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!edit.isVisible());
        QCOMPARE(edit.result(), int(QDialog::Rejected));
    }

private:
    // The print buttons read their templates from the working folder.
    static void copyTemplates()
    {
        // Each *.frf template of the source tree's templates folder is copied for the print
        // buttons.
        for (const QString &t : QDir(TestDb::sourceDir() + QStringLiteral("/templates")).entryList({"*.frf"}))
            wt::copyTemplate(t);
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    // Mnemonics are switched on, and every window registered, before the tests run, so that
    // windows::registered() lists them when the data functions are called.
    app.useKeyboardMnemonics();
    windows::registerAll();
    TestKeyboard t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_keyboard.moc"
