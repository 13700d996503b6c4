/*
 * A list dialog driven entirely by a ListSpec. The constructor builds the search row, the current
 * row's field group, and the grid with its navigator, all over the spec's data source, then the
 * button panel. The list query is first read on the first show. After that, searches and
 * column-title sorts read it again, and each one also sets the bold caption in Label18. New,
 * change and delete act on the list query's current row through the spec's queries, editor factory
 * and hooks. Pick and cancel close the dialog, and the pick hook runs first.
 */
#include "forms/listwindow.h"
#include "foundation/windows.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "forms/dbwidgets.h"
#include "forms/editwindow.h"
#include "forms/tospreadsheet.h"
#include "foundation/globals.h"
#include "foundation/keys.h"
#include "foundation/transaction.h"
#include "foundation/ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>

ListWindow::ListWindow(ListSpec spec, QWidget *parent)
    : QDialog(parent)
    , s(std::move(spec))
{
    setWindowTitle(s.caption);
    // On creation: the opening order caption.
    mv().listOrderText = s.openingCaption;

    auto *outer = new QVBoxLayout(this);

    auto *searchRow = new QHBoxLayout;
    Label19 = new QLabel(s.searchLabel, this);
    Label19->setObjectName(QStringLiteral("Label19"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("Kezdö betükre rákeres"));
    Label19->setBuddy(Edit1);
    Button6 = new QPushButton(QStringLiteral("Keres"), this);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setToolTip(QStringLiteral("Keresés inditása"));
    searchRow->addWidget(Label19);
    searchRow->addWidget(Edit1, 1);
    searchRow->addWidget(Button6);
    outer->addLayout(searchRow);

    GroupBox1 = adataGroup(s.source, s.adata, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    outer->addWidget(GroupBox1);

    Label18 = new QLabel(this);
    Label18->setObjectName(QStringLiteral("Label18"));
    QFont bold = Label18->font();
    bold.setBold(true);
    Label18->setFont(bold);
    outer->addWidget(Label18);

    // The columns are set on the source before the grid is built over it; Button8Click exports
    // this same source.
    s.source->setColumns(s.gridColumns);
    DBGrid1 = new DbGrid(s.source, QStringLiteral("DBGrid1"), this);
    DBGrid1->setToolTip(s.hintGrid);
    DBGrid1->setAccessibleName(s.caption);
    // Tall enough for twelve rows at the header's default row height.
    DBGrid1->setMinimumHeight(DBGrid1->verticalHeader()->defaultSectionSize() * 12);
    outer->addWidget(DBGrid1, 1);

    DBNavigator1 = new DbNavigator(s.source, QStringLiteral("DBNavigator1"), this);
    outer->addWidget(DBNavigator1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Each button is created in Panel1 under an object name, which buttonOrder and buttonTabOrder
    // later look up with findChild. Turning autoDefault off keeps Enter from pressing whichever
    // button has focus.
    auto make = [&](QPushButton *&b, const QString &name, const QString &caption, const QString &hint,
                    void (ListWindow::*handler)()) {
        b = new QPushButton(caption, Panel1);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
    };
    make(Button2, QStringLiteral("Button2"), QStringLiteral("Új"), s.hintNew, &ListWindow::Button2Click);
    make(Button3, QStringLiteral("Button3"), QStringLiteral("Módosít"), s.hintChange,
         &ListWindow::Button3Click);
    make(Button4, QStringLiteral("Button4"), QStringLiteral("Töröl"), s.hintDelete,
         &ListWindow::Button4Click);
    make(Button5, QStringLiteral("Button5"), QStringLiteral("Mégsem"), s.hintCancel,
         &ListWindow::Button5Click);
    make(Button1, QStringLiteral("Button1"), QStringLiteral("Kiválaszt"), s.hintPick,
         &ListWindow::Button1Click);
    make(Button7, QStringLiteral("Button7"), QStringLiteral("Nyomtat"), s.hintPrint,
         &ListWindow::Button7Click);
    make(Button8, QStringLiteral("Button8"), QStringLiteral("Táblázatba"),
         QStringLiteral("A lista, ahogy látható, táblázatba (Excel vagy CSV)"), &ListWindow::Button8Click);
    Button6->setAutoDefault(false);
    // Only the names listed in buttonOrder go into the panel's layout, in that order; Button8 is
    // always added last.
    for (const auto &name : std::as_const(s.buttonOrder))
        buttons->addWidget(Panel1->findChild<QPushButton *>(name));
    buttons->addWidget(Button8);
    outer->addWidget(Panel1);

    // Tab order: search box, search button, the grid, the navigator, then the buttons.
    QList<QWidget *> chain{Edit1, Button6, DBGrid1};
    for (QWidget *b : {DBNavigator1->firstButton, DBNavigator1->priorButton, DBNavigator1->nextButton,
                       DBNavigator1->lastButton})
        chain << b;
    for (const auto &name : std::as_const(s.buttonTabOrder))
        chain << Panel1->findChild<QPushButton *>(name);
    chain << Button8;
    // Each consecutive pair is linked, so Tab walks the chain from front to back.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    connect(Button6, &QPushButton::clicked, this, &ListWindow::Button6Click);
    connect(DBGrid1, &DbGrid::titleClicked, this, &ListWindow::DBGrid1TitleClick);
    // The search runs on every key press with the text as it stood before the key.
    keys::onKeyPressBefore(Edit1, [this](const QString &before) { search(before); });
    if (s.enterMovesFocus)
        keys::enterMovesFocus(this);
    if (s.fixedSize)
        outer->setSizeConstraint(QLayout::SetFixedSize);
    // An account that may only read: the list shows, prints and goes to a spreadsheet; its
    // editors do not open.
    if (windows::readOnly())
        for (QPushButton *b : {Button2, Button3, Button4}) {
            b->setEnabled(false);
            b->setToolTip(QStringLiteral("Csak olvasási joga van: új sort felvenni, módosítani és törölni "
                                         "nem lehet."));
        }
    resize(640, 520);
}

void ListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag limits the centring and the first read to the first show; showing the window again
    // after hiding it keeps the list as it stood.
    if (!shown) {
        shown = true;
        keys::centreOnScreen(this);
        FormShow();
    }
}

void ListWindow::FormShow()
{
    s.list->setSql(s.defaultLines);
    s.list->open();
    // With no codeValue, an empty code is located.
    s.list->locateCode(s.codeField, s.codeValue ? *s.codeValue : QString());
    Label18->setText(mv().listOrderText);
    DBGrid1->setFocus();
    // Focus ends in the search box, the later of the two calls.
    Edit1->setFocus();
}

void ListWindow::search(const QString &text, bool readAgain)
{
    // The list is re-read in its default order, unless it already holds exactly that and nothing
    // was written since: a key press then costs the locate alone.
    if (readAgain) {
        s.list->setSql(s.defaultLines);
        s.list->open();
    } else {
        s.list->reopen(s.defaultLines);
    }
    // Both branches return the list to defaultLines, so any column sort chosen earlier is dropped,
    // and the caption switches to searchCaption to match.
    s.list->locate(s.searchField, text);
    Label18->setText(s.searchCaption);
}

void ListWindow::Button6Click()
{
    search(Edit1->text(), true);
}

void ListWindow::DBGrid1TitleClick(int column)
{
    // The first Sort whose column matches wins; a title with no Sort leaves the order and the
    // caption unchanged.
    for (const auto &sort : std::as_const(s.sorts)) {
        if (sort.column != column)
            continue;
        s.list->setSql(sort.lines);
        s.list->open();
        Label18->setText(sort.caption);
        return;
    }
}

// Runs each use's count on the shared usageQuery, with :p1 bound to the list row's value in that
// use's column, and stops at the first nonzero db. The pointer returned points into the list
// passed in, here the spec's own.
const ListSpec::Use *ListWindow::firstUse(const QList<ListSpec::Use> &uses)
{
    for (const ListSpec::Use &use : uses) {
        s.usageQuery->setSql(use.lines);
        s.usageQuery->setText(QStringLiteral("p1"), s.list->fieldText(use.codeField));
        s.usageQuery->open();
        // An unused code gives no row at all: db then reads as 0.
        if (s.usageQuery->fieldInt(QStringLiteral("db")) != 0)
            return &use;
    }
    return nullptr;
}

void ListWindow::openEditor(bool change)
{
    if (change && s.beforeChange)
        s.beforeChange();
    *s.editMode = change ? s.changeModeText : s.newModeText;
    std::unique_ptr<EditWindow> editor(s.makeEditor(this));
    // A change whose fill fails never shows the editor; a new row skips fill.
    if (change && !editor->fill())
        return;
    ui::showModal(*editor);
}

void ListWindow::Button2Click()
{
    openEditor(false);
}

void ListWindow::Button3Click()
{
    // Example: with two uses where the first counts 0 and the second 3, the second use's message
    // is shown and the editor still opens.
    if (const ListSpec::Use *use = firstUse(s.usesOnChange))
        ui::confirm(use->message); // the answer changes nothing
    openEditor(true);
}

void ListWindow::Button4Click()
{
    // Any use that counts stops the delete before the row count runs.
    if (const ListSpec::Use *use = firstUse(s.usesOnDelete)) {
        ui::confirm(use->message);
        return;
    }
    s.countQuery->setSql({QStringLiteral("SELECT count(*) AS db FROM %1      ").arg(s.table)});
    s.countQuery->open();
    // Example: a table with one row counts 1 and is refused; with 2 rows the current one may go.
    if (s.countQuery->fieldInt(QStringLiteral("db")) < 2) {
        ui::message(QStringLiteral("Egy sornak maradni kell, nem törölhető ki."));
        return;
    }
    // Any std::exception from the hook, the DELETE or the commit ends in deleteFailedMessage; the
    // success message and the refresh come only after the commit.
    try {
        // What goes with the row goes in one transaction with it.
        std::optional<Transaction> deleting;
        // A transaction is opened only when a beforeDelete hook exists, so the hook's work and the
        // DELETE commit together; without a hook the DELETE runs on its own.
        if (s.beforeDelete) {
            deleting.emplace(*Data().ZCon1);
            s.beforeDelete(s.list->fieldText(s.codeField));
        }
        s.deleteQuery->setSql({QStringLiteral("DELETE FROM %1      ").arg(s.table),
                               QStringLiteral("  WHERE %1 = :p1 ").arg(s.codeField.toLower())});
        s.deleteQuery->setText(QStringLiteral("p1"), s.list->fieldText(s.codeField));
        s.deleteQuery->execSql();
        if (deleting)
            deleting->commit();
        ui::message(s.deletedMessage);
        s.list->refresh();
    } catch (const std::exception &) {
        ui::message(s.deleteFailedMessage);
    }
}

void ListWindow::Button7Click()
{
    // Without a print hook the button does nothing.
    if (s.print)
        s.print();
}

void ListWindow::Button8Click()
{
    forms::toSpreadsheet(this, spreadsheet::fromSource(*s.source, s.caption), s.caption);
}

void ListWindow::Button1Click()
{
    // onPick runs while the window is still open, so it can still read the list query's current
    // row and the window's widgets.
    if (s.onPick)
        s.onPick(*this);
    accept();
}

void ListWindow::Button5Click()
{
    reject();
}
