/*
 * Builds a dialog of line edits from an EditSpec and stores one row through the spec's queries.
 * The constructor makes a box per spec entry, either a plain edit or an editable combo whose own
 * edit stands in for it, and keys them by name in the boxes hash that fill, bind, readCarried and
 * OKClick all read. fill copies the list's current row into the boxes. OKClick runs the checks,
 * then a REPLACE (change mode) or an INSERT with a new code (new mode) inside a Transaction, then
 * re-reads the list on the saved row. Subclasses add to each step through the virtual hooks, and
 * the boxes namespace builds preset Box entries.
 */
#include "forms/editwindow.h"

#include "datamodule/codes.h"
#include "datamodule/query.h"
#include "foundation/connection.h"
#include "foundation/formats.h"
#include "foundation/keys.h"
#include "foundation/transaction.h"
#include "foundation/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Trailing blanks and control characters do not make a name.
QString trimmedRight(const QString &t)
{
    // Counts back over trailing blanks and control characters: "ab \t\n" gives "ab"; a text made
    // only of them gives an empty string.
    int n = t.size();
    while (n > 0 && (t[n - 1].isSpace() || t[n - 1].category() == QChar::Other_Control))
        --n;
    return t.left(n);
}
} // namespace

EditWindow::EditWindow(EditSpec spec, QWidget *parent)
    : QDialog(parent)
    , s(std::move(spec))
{
    setWindowTitle(s.designCaption);
    outer = new QVBoxLayout(this);
    form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    outer->addLayout(form);
    for (const auto &b : s.boxes) {
        QComboBox *combo = nullptr;
        QLineEdit *e = nullptr;
        // For a drop-down list the hash keeps its line edit, so filling, binding and checks treat
        // both kinds alike; the combo itself is what gets laid out and labelled.
        if (!b.items.isEmpty()) {
            combo = new QComboBox(this);
            combo->setObjectName(b.name);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(b.items);
            e = combo->lineEdit();
        } else {
            e = new QLineEdit(this);
            e->setObjectName(b.name);
        }
        QWidget *field = combo ? static_cast<QWidget *>(combo) : e;
        if (b.maxLength > 0)
            e->setMaxLength(b.maxLength);
        e->setText(b.initial);
        e->setToolTip(b.hint);
        // Hidden boxes are read-only too.
        e->setReadOnly(b.readOnly || b.hidden);
        if (!b.allowed.isEmpty())
            keys::allowOnly(e, b.allowed);
        if (b.zeroWhenEmpty)
            keys::zeroWhenLeftEmpty(e);
        if (!b.accessibleName.isEmpty())
            field->setAccessibleName(b.accessibleName);
        // Registered before the hidden test, so hidden boxes still take part in filling and
        // binding; a repeated name replaces the earlier box in the hash.
        boxes.insert(b.name, e);
        if (b.hidden) {
            // A hidden box is never added to the form.
            field->hide();
            continue;
        }
        if (!b.readOnly) {
            // The boxes the clerk types into are yellow.
            QPalette p = field->palette();
            p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xC0));
            field->setPalette(p);
        }
        if (!b.label.isEmpty()) {
            auto *l = new QLabel(b.label, this);
            l->setBuddy(field);
            form->addRow(l, field);
        } else {
            form->addRow(field);
        }
        // Width in average characters is the column width clamped to 12..46: width 0 or 5 gives 12
        // characters, 80 gives 46.
        field->setMinimumWidth(e->fontMetrics().averageCharWidth() * qBound(12, b.maxLength, 46));
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(s.okName);
    ok->setToolTip(QStringLiteral("Adatok letárolása"));
    cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(s.cancelName);
    cancel->setToolTip(s.cancelHint);
    for (auto *b : {ok, cancel}) {
        // Neither button becomes the default one when focused, so Enter does not press it.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &EditWindow::OKClick);
    connect(cancel, &QPushButton::clicked, this, &EditWindow::CancelClick);
    if (s.enterMovesFocus)
        keys::enterMovesFocus(this);
    finishLayout();
}

void EditWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag limits centring and showMore to the first show; later shows after a hide skip both.
    if (!centred) {
        centred = true;
        keys::centreOnScreen(this);
        showMore();
    }
}

void EditWindow::finishLayout()
{
    if (s.fixedSize)
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (!s.tabOrder.isEmpty()) {
        QWidget *prev = nullptr;
        for (const auto &name : s.tabOrder) {
            // Names with no matching child are skipped, and the chain goes on from the last one
            // found.
            auto *w = findChild<QWidget *>(name);
            if (!w)
                continue;
            if (prev)
                setTabOrder(prev, w);
            prev = w;
        }
    }
}

QLabel *EditWindow::takeFromForm(QWidget *box)
{
    // takeRow removes the row without deleting its widgets; a box not in the form gives null items
    // and a null label.
    const QFormLayout::TakeRowResult taken = form->takeRow(box);
    QLabel *label = taken.labelItem ? qobject_cast<QLabel *>(taken.labelItem->widget()) : nullptr;
    delete taken.fieldItem; // the layout items only
    delete taken.labelItem;
    return label;
}

void EditWindow::addSection(QWidget *section)
{
    // The buttons' layout is the last item of outer, so each section goes just above it, in the
    // order added.
    outer->insertWidget(outer->count() - 1, section);
}

void EditWindow::addSection(QLayout *section)
{
    outer->insertLayout(outer->count() - 1, section);
}

QLineEdit *EditWindow::box(const QString &name) const
{
    // An unknown name gives null.
    return boxes.value(name, nullptr);
}

bool EditWindow::isNewMode() const
{
    // Without a mode text the window is in change mode.
    return s.editMode && *s.editMode == s.newModeText;
}

bool EditWindow::fill()
{
    setWindowTitle(s.editMode ? *s.editMode : s.designCaption);
    try {
        // Boxes with no column keep their initial text.
        for (const auto &b : s.boxes)
            if (!b.column.isEmpty())
                boxes[b.name]->setText(s.list->fieldText(b.column));
        fillMore();
    } catch (const std::exception &) {
        ui::message(s.fillFailure);
        failedFill = true;
        reject();
        return false;
    }
    for (auto *e : std::as_const(boxes))
        e->setCursorPosition(0);
    return true;
}

void EditWindow::bind(Query *q, const QList<EditSpec::Binding> &bindings, const QString &newCode)
{
    for (const auto &b : bindings) {
        // A binding with no box takes the new code; in change mode and for the list re-read that
        // is an empty string.
        const QString text = b.box.isEmpty() ? newCode : boxes.value(b.box)->text();
        switch (b.type) {
        case EditSpec::Type::Text:
            q->setText(b.param, text);
            break;
        case EditSpec::Type::Number:
        case EditSpec::Type::CommaNumber: {
            // A CommaNumber with a point is refused before parsing: "1,5" is parsed, "1.5" throws.
            // A Number goes to the parser whatever it holds.
            auto v = b.type == EditSpec::Type::CommaNumber && text.contains(QLatin1Char('.'))
                         ? std::nullopt
                         : formats::parseNumber(text);
            if (!v)
                throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
            q->setNumber(b.param, *v);
            break;
        }
        case EditSpec::Type::Date: {
            auto d = formats::parseDate(text);
            if (!d)
                throw DbError(QStringLiteral("'%1' is not a valid date").arg(text));
            q->setDate(b.param, *d);
            break;
        }
        }
    }
}

void EditWindow::readCarried(QHash<QString, QVariant> &values)
{
    // No carried columns: no query is run.
    if (s.carried.isEmpty())
        return;
    QStringList cols;
    for (const auto &c : s.carried)
        cols << c.column;
    // Columns A and B of table T with identifier ID give "SELECT A, B FROM T WHERE ID = :p0".
    s.aux->setSql({QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :p0")
                       .arg(cols.join(QStringLiteral(", ")), s.table, s.idColumn)});
    s.aux->setText(QStringLiteral("p0"), boxes.value(s.idBox)->text());
    s.aux->open();
    // A value is taken only when the row was found and the column is not null; otherwise its
    // parameter is left out of values. Only Number columns are read as numbers; all other types
    // are read as text.
    for (const auto &c : s.carried)
        if (!s.aux->eof() && !s.aux->isNull(c.column))
            values.insert(c.param, c.type == EditSpec::Type::Number ? QVariant(s.aux->fieldNumber(c.column))
                                                                    : QVariant(s.aux->fieldText(c.column)));
}

void EditWindow::OKClick()
{
    // Checks, in order: a failed one names the box and keeps the window open.
    for (const auto &c : s.checks) {
        QLineEdit *e = boxes.value(c.box);
        bool bad = false;
        // A box of blanks or control characters counts as blank; every other kind is a date check.
        if (c.kind == EditSpec::Check::Kind::NotBlank)
            bad = trimmedRight(e->text()).trimmed().isEmpty();
        else
            bad = !formats::parseDate(e->text()).has_value();
        if (bad) {
            ui::message(c.message);
            // An empty focus name focuses the box; a name that matches no child moves no focus.
            if (c.focus.isEmpty())
                e->setFocus();
            else if (QWidget *w = findChild<QWidget *>(c.focus))
                w->setFocus();
            return;
        }
    }
    if (!checkMore())
        return;

    try {
        if (!isNewMode()) {
            // A change's REPLACE commits itself as it runs; its COMMIT and ROLLBACK change nothing.
            Transaction change(*s.stmt->connection(), Transaction::Begin::UnderAutocommit);
            try {
                QHash<QString, QVariant> carried;
                // Read inside the change's guard, so a failure here is a change failure.
                readCarried(carried);
                s.stmt->setSql(s.replaceLines);
                bind(s.stmt, s.replaceBindings, QString());
                // Each carried value binds by its stored type: a Double as a number, anything else
                // as text.
                for (auto it = carried.cbegin(); it != carried.cend(); ++it) {
                    if (it.value().typeId() == QMetaType::Double)
                        s.stmt->setNumber(it.key(), it.value().toDouble());
                    else
                        s.stmt->setText(it.key(), it.value().toString());
                }
                s.stmt->execSql();
                // storeMore runs before the COMMIT, so a failure there rolls the row back as well.
                storeMore(boxes.value(s.codeBox)->text(), false);
                if (s.codeValue)
                    *s.codeValue = boxes.value(s.codeBox)->text();
                change.commit();
            } catch (const std::exception &) {
                // The failure is reported but not raised further, so the list is still re-read and
                // the window closes.
                ui::message(s.changeFailure);
                change.rollback(); // a failing ROLLBACK is an "other" failure
            }
        } else {
            // The highest code is read before the transaction (a failure there is an "other" one),
            // unless the window shows the code already or computes it inside the transaction.
            QString code;
            // The code comes from the code box when one is named, otherwise from nextCode, run
            // before or inside the transaction as the spec says.
            if (!s.newCodeBox.isEmpty())
                code = boxes.value(s.newCodeBox)->text();
            else if (!s.codeInTransaction)
                code = nextCode(*s.aux, s.table, s.codeField);
            Transaction insert(*s.stmt->connection()); // a failing START is an "other" failure
            try {
                if (s.newCodeBox.isEmpty() && s.codeInTransaction)
                    code = nextCode(*s.aux, s.table, s.codeField);
                s.stmt->setSql(s.insertLines);
                bind(s.stmt, s.insertBindings, code);
                s.stmt->execSql();
                storeMore(code, true);
                if (!s.newCodeShownIn.isEmpty())
                    boxes.value(s.newCodeShownIn)->setText(code);
                if (s.codeValue)
                    *s.codeValue = code;
                insert.commit();
            } catch (const std::exception &) {
                ui::message(s.insertFailure);
                insert.rollback();
            }
        }
        // Re-read the list in its default order, on the saved row (also after a refused save).
        s.list->setSql(s.listLinesAfterSaving);
        bind(s.list, s.listBindings, QString());
        s.list->open();
        s.list->locateCode(s.codeField, s.codeValue ? *s.codeValue : QString());
        afterSave();
    } catch (const ConnectionLost &) {
        // Already told that the server went away; the window stays open for OK once it is back.
        return;
    } catch (const std::exception &) {
        ui::message(s.otherFailure);
        return;
    }
    // Reached only once the list has been re-read.
    accept();
}

void EditWindow::CancelClick()
{
    reject();
}

namespace boxes {

EditSpec::Box typed(const QString &name, const QString &label, const QString &column, int width,
                    const QString &allowed)
{
    // The width becomes the box's maximum length; 0 leaves it unlimited.
    EditSpec::Box b;
    b.name = name;
    b.label = label;
    b.column = column;
    b.maxLength = width;
    b.allowed = allowed;
    return b;
}

EditSpec::Box number(const QString &name, const QString &label, const QString &column)
{
    // Width 0: no length limit; the filter admits only digits and the comma.
    EditSpec::Box b = typed(name, label, column, 0, QStringLiteral("0123456789,"));
    b.zeroWhenEmpty = true;
    b.initial = QStringLiteral("0");
    return b;
}

EditSpec::Box shown(const QString &name, const QString &label, const QString &column, int width,
                    const QString &accessible)
{
    // A shown box is read-only and gets no yellow background.
    EditSpec::Box b = typed(name, label, column, width);
    b.readOnly = true;
    b.accessibleName = accessible;
    return b;
}

EditSpec::Box hidden(const QString &name, const QString &column, int width, const QString &accessible)
{
    // No label: a hidden box never reaches the form.
    EditSpec::Box b = shown(name, {}, column, width, accessible);
    b.hidden = true;
    return b;
}

EditSpec::Box choice(const QString &name, const QString &label, const QString &column,
                     const QStringList &items, const QString &initial, int width)
{
    // The width bounds the text of the editable list, whichever item or typed text it ends up
    // showing.
    EditSpec::Box b = typed(name, label, column, width);
    b.items = items;
    b.initial = initial;
    return b;
}

} // namespace boxes
