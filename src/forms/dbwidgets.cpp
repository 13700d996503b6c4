/*
 * Ties a read-only grid, a record navigator and read-only fields to one DataSource and its Query,
 * and builds labelled frames of those fields. The grid and the source keep each other's current
 * row in step: a row picked in the grid sets the source's row, and the source's currentChanged
 * moves the grid's selection back, with the syncing flag stopping the echo. The navigator and
 * every field re-read their state on each currentChanged and modelReset. adataGroup lays fields
 * out in one or two label-and-field column pairs and numbers their object names on from a counter
 * the caller keeps.
 */
#include "forms/dbwidgets.h"

#include "datamodule/datasource.h"
#include "datamodule/query.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

DbGrid::DbGrid(DataSource *source, const QString &name, QWidget *parent)
    : QTableView(parent)
    , src(source)
{
    setObjectName(name);
    setModel(source);
    // Nothing is edited in the grid, and only one whole row can be selected, matching the source's
    // single current row.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    // Row height follows the font: its line height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DbGrid::titleClicked);
    // Skipped while followCurrent moves the selection itself, so the source is not set again to
    // the row it has just announced.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (!syncing && cur.isValid())
            src->setCurrentRow(cur.row());
    });
    connect(source, &DataSource::currentChanged, this, [this] { followCurrent(); });
    // After a reset the rows and their longest texts may differ, so both the selection and the
    // column widths are redone.
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        followCurrent();
        measureColumns();
    });
    followCurrent();
    measureColumns();
}

int DbGrid::cellMargin() const
{
    // Horizontal padding a cell's text needs, used both to measure columns and to decide whether a
    // tooltip is due, so the two agree; a focus-frame margin of 1 gives 2 * (1 + 1) + 4 = 8
    // pixels.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
}

void DbGrid::measureColumns()
{
    // The widest of the title and the longest text of the whole result: found by the bytes the
    // cells hold, so that only one text a column is converted and measured (a list of 400 000
    // payments opens as fast as one of twenty), and a long name on row 5 000 is not cut.
    const QFontMetrics fm(font());
    contentWidths.clear();
    for (int c = 0; c < model()->columnCount(); ++c) {
        // Hidden state is taken from the source again on every measure, so it follows a reset.
        setColumnHidden(c, src->isHidden(c));
        // For example, a title whose hint is 60 wide over a longest text of 120 pixels gives 120 +
        // 8 = 128.
        contentWidths << qMax(horizontalHeader()->sectionSizeHint(c),
                              fm.horizontalAdvance(src->longestText(c)) + cellMargin());
    }
    fitColumns();
}

void DbGrid::fitColumns()
{
    // No column takes more than 40 % of the view (a long remark would push the rest out of
    // sight); a text it cuts shows whole in its tooltip.
    const int cap = qMax(160, viewport()->width() * 2 / 5);
    int used = 0;
    for (int c = 0; c < contentWidths.size(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int w = qMin(contentWidths[c], cap);
        setColumnWidth(c, w);
        used += w;
    }
    // Only leftover room is handed out: when the columns are wider than the view, room is negative
    // and the stretch column keeps its width, leaving the scroll bar. A stretch index past the
    // last measured column is ignored.
    const int room = viewport()->width() - used;
    if (room > 0 && stretch < contentWidths.size())
        setColumnWidth(stretch, columnWidth(stretch) + room);
}

void DbGrid::setStretchColumn(int column)
{
    stretch = column;
    fitColumns();
}

void DbGrid::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so the viewport already has its new width when the columns are
    // fitted.
    QTableView::resizeEvent(event);
    fitColumns();
}

bool DbGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // The whole text, where the column cuts it; nothing where it shows whole.
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
        // A 250-pixel text plus an 8-pixel margin in a 200-pixel column gets a tooltip; in a
        // 300-pixel column it does not. Returning true keeps the base class from showing a tooltip
        // of its own.
        if (!text.isEmpty() &&
            QFontMetrics(font()).horizontalAdvance(text) + cellMargin() > columnWidth(index.column()))
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void DbGrid::followCurrent()
{
    const int row = src->currentRow();
    // An out-of-range row, such as -1, leaves the grid's selection as it is.
    if (row < 0 || row >= src->rowCount())
        return;
    // Set so the currentRowChanged handler does not write the row back to the source while it is
    // moved here.
    syncing = true;
    // Keeps the column the cursor was in; with no current index the column is -1 and falls back to
    // 0.
    const QModelIndex idx = src->index(row, qMax(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
    syncing = false;
}

DbNavigator::DbNavigator(DataSource *source, const QString &name, QWidget *parent)
    : QWidget(parent)
    , src(source)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    auto make = [&](const QString &objName, QStyle::StandardPixmap icon, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(objName);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::TabFocus);
        row->addWidget(b);
        return b;
    };
    firstButton = make(QStringLiteral("nbFirst"), QStyle::SP_MediaSkipBackward, QStringLiteral("Első sor"));
    priorButton = make(QStringLiteral("nbPrior"), QStyle::SP_MediaSeekBackward, QStringLiteral("Előző sor"));
    nextButton = make(QStringLiteral("nbNext"), QStyle::SP_MediaSeekForward, QStringLiteral("Következő sor"));
    lastButton = make(QStringLiteral("nbLast"), QStyle::SP_MediaSkipForward, QStringLiteral("Utolsó sor"));
    row->addStretch();
    // The buttons move the query directly, not through the source; the lambdas hold the query
    // pointer taken here.
    Query *q = src->query();
    connect(firstButton, &QToolButton::clicked, this, [q] { q->first(); });
    connect(priorButton, &QToolButton::clicked, this, [q] { q->prior(); });
    connect(nextButton, &QToolButton::clicked, this, [q] { q->next(); });
    connect(lastButton, &QToolButton::clicked, this, [q] { q->last(); });
    connect(src, &DataSource::currentChanged, this, &DbNavigator::updateButtons);
    connect(src, &QAbstractItemModel::modelReset, this, &DbNavigator::updateButtons);
    updateButtons();
}

void DbNavigator::updateButtons()
{
    Query *q = src->query();
    // A closed query counts as no rows, which disables all four buttons. With 5 rows, on row 0
    // only next and last are enabled; on row 4 only first and prior.
    const int n = q->isOpen() ? q->rowCount() : 0;
    const int r = q->rowIndex();
    firstButton->setEnabled(n > 0 && r > 0);
    priorButton->setEnabled(n > 0 && r > 0);
    nextButton->setEnabled(n > 0 && r < n - 1);
    lastButton->setEnabled(n > 0 && r < n - 1);
}

DbField::DbField(DataSource *source, const QString &field, const QString &name, QWidget *parent)
    : QLineEdit(parent)
    , src(source)
    , fld(field)
{
    setObjectName(name);
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    // The base takes the window colour so the read-only box is painted like the surface around it.
    QPalette p = palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    setPalette(p);
    connect(source, &DataSource::currentChanged, this, &DbField::refresh);
    connect(source, &QAbstractItemModel::modelReset, this, &DbField::refresh);
    refresh();
}

void DbField::refresh()
{
    Query *q = src->query();
    // Empty when the query is closed or has no such field.
    setText(q->isOpen() && q->hasField(fld) ? q->fieldText(fld) : QString());
    // Long texts show from their start.
    setCursorPosition(0);
}

QGroupBox *adataGroup(DataSource *source, const QList<FieldRow> &rows, QWidget *parent, int *fieldNo)
{
    auto *group = new QGroupBox(QStringLiteral("Adata"), parent);
    auto *grid = new QGridLayout(group);
    // The number is raised before use, so a counter of 3 makes the first field DBEdit4.
    int number = fieldNo ? *fieldNo : 0;
    int row = 0;
    // Rounds up: 7 rows put 4 in the left pair of grid columns and 3 in the right one, which
    // starts again at grid row 0. With 4 rows or fewer every row stays in the left pair.
    const int perColumn = (int(rows.size()) + 1) / 2;
    for (const FieldRow &f : rows) {
        const int col = rows.size() > 4 && row >= perColumn ? 2 : 0;
        const int r = col ? row - perColumn : row;
        auto *label = new QLabel(f.label, group);
        auto *cells = new QHBoxLayout;
        DbField *first = nullptr;
        for (const QString &name : f.fields) {
            // The text between goes only between fields, never before the first.
            if (first && !f.between.isEmpty())
                cells->addWidget(new QLabel(f.between, group));
            auto *field = new DbField(source, name, QStringLiteral("DBEdit%1").arg(++number), group);
            field->setAccessibleName(f.label + QLatin1Char(' ') + name);
            // A postcode is five characters: no room wasted on it.
            const bool narrow = name.contains(QLatin1String("rszam"), Qt::CaseInsensitive);
            // A narrow field takes no spare width; the others share it.
            cells->addWidget(field, narrow ? 0 : 1);
            if (narrow)
                field->setMaximumWidth(field->fontMetrics().averageCharWidth() * 8);
            if (!first)
                first = field;
        }
        // With an empty field list the label gets no buddy.
        label->setBuddy(first);
        grid->addWidget(label, r, col, Qt::AlignRight);
        grid->addLayout(cells, r, col + 1);
        ++row;
    }
    // Written back so a following frame goes on numbering from here.
    if (fieldNo)
        *fieldNo = number;
    return group;
}
