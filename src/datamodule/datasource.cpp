/*
 * Adapts one Query to Qt's table model for grids and record views. Every change to the query's
 * rows arrives through its reset signal and becomes a model reset that rebuilds the column map,
 * and the query's current-row signal is passed on as currentChanged. Columns come from the query
 * itself, one per query column, or from a list given to setColumns. A listed column either maps to
 * a query column by field name, ignoring case, or words its own text through its text function.
 * Cells are read through the map that rebuild fills, so rebuild must run after every open and
 * every change of columns.
 */
#include "datamodule/datasource.h"

#include "datamodule/query.h"

#include <QHash>
#include <memory>

DataSource::DataSource(Query *query, const QString &name, QObject *parent)
    : QAbstractTableModel(parent)
    , q(query)
{
    setObjectName(name);
    // The query has already changed when reset arrives, so begin and end are sent back to back;
    // rebuilding between them keeps map in step with the new columns before views ask again.
    connect(q, &Query::reset, this, [this] {
        beginResetModel();
        rebuild();
        endResetModel();
    });
    connect(q, &Query::currentRowChanged, this, [this] { emit currentChanged(q->rowIndex()); });
    // Built now for a query that may already be open; with no column list and a closed query the
    // map comes out empty until the first reset.
    rebuild();
}

void DataSource::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    cols = columns;
    rebuild();
    endResetModel();
}

void DataSource::rebuild()
{
    map.clear();
    // No column list: grid column c is query column c.
    if (cols.isEmpty()) {
        for (int c = 0; c < q->columnCount(); ++c)
            map << c;
        return;
    }
    const QStringList names = q->fieldNames();
    for (const auto &col : cols) {
        // The first name that matches wins; a field the query lacks stays -1, so data() shows it
        // empty instead of failing. For example, columns {B, Z} over query fields A, B, C map to
        // {1, -1}.
        int found = -1;
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(col.field, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        map << found;
    }
}

QString DataSource::fieldAt(int column) const
{
    // cols.value returns a default Column past the end, so a column out of range gives an empty
    // field.
    if (!cols.isEmpty())
        return cols.value(column).field;
    return column < q->columnCount() ? q->columnName(column) : QString();
}

bool DataSource::isIdentifier(const QString &field)
{
    // Exactly three characters, "ID" and one lower-case letter: IDa matches, but ID, IDA and IDab
    // do not.
    return field.size() == 3 && field.startsWith(QLatin1String("ID")) && field.at(2).isLower();
}

bool DataSource::isHidden(int column) const
{
    // The identifier test also applies to query columns when there is no list, so IDx columns stay
    // out of grids either way.
    if (!cols.isEmpty() && cols.value(column).hidden)
        return true;
    return isIdentifier(fieldAt(column));
}

QString DataSource::longestText(int column) const
{
    if (!q->isOpen())
        return QString();
    if (!cols.isEmpty() && cols.value(column).text) {
        const Column &col = cols[column];
        // Without a longest function, at most the first 100 rows are worded, because wording a row
        // may ask the server.
        if (col.longest)
            return col.longest();
        QString best;
        for (int r = 0; r < std::min(q->rowCount(), 100); ++r) {
            const QString t = col.text(*q, r);
            if (t.size() > best.size())
                best = t;
        }
        return best;
    }
    const int c = map.value(column, -1);
    if (c < 0)
        return QString();
    // Only the winning cell is converted to text; on a tie in byte size the earlier row stays,
    // since the comparison is strict.
    int bestRow = -1;
    qsizetype bestSize = -1;
    for (int r = 0; r < q->rowCount(); ++r) {
        const qsizetype n = q->cellBytes(r, c).size();
        if (n > bestSize) {
            bestSize = n;
            bestRow = r;
        }
    }
    return bestRow < 0 ? QString() : q->cellText(bestRow, c);
}

DataSource::Column DataSource::nameColumn(Connection *connection, const QString &codeField,
                                          const QString &title, const QString &table,
                                          const QString &tableCode, const QString &tableName)
{
    // The names a window shows are looked up one by one as their codes first show (a list opens
    // without reading 50 000 owners); once many have been asked for (a long scroll, a spreadsheet
    // of the whole list) every name is read at once. Kept as the server's bytes, converted only
    // when shown.
    struct Names
    {
        QHash<QByteArray, QByteArray> byCode;
        bool all = false;
        // Counts only the codes missed while not everything is loaded; the 65th miss reads the
        // whole table.
        int asked = 0;
        QString longest;
    };
    // Shared by the text and longest closures, which travel with every copy of the Column, so all
    // copies fill one cache.
    auto names = std::make_shared<Names>();
    {
        // The longest name is found once on the server by character length, so longestText never
        // has to word rows; an empty table leaves it empty.
        Query longest(connection, QStringLiteral("lookup"));
        longest.setSql({QStringLiteral("SELECT %1 FROM %2 ORDER BY CHAR_LENGTH(%1) DESC LIMIT 1")
                            .arg(tableName, table)});
        longest.open();
        if (!longest.isEmpty())
            names->longest = longest.fieldText(tableName);
    }
    Column col{codeField, title};
    col.text = [names, connection, codeField, table, tableCode, tableName](const Query &q,
                                                                           int row) -> QString {
        const int c = q.columnOf(codeField);
        const QByteArrayView code = c < 0 ? QByteArrayView() : q.cellBytes(row, c);
        if (code.isEmpty())
            return QString();
        auto it = names->byCode.constFind(code.toByteArray());
        // Only a miss counts toward the limit, and only before the full read.
        if (it == names->byCode.constEnd() && !names->all && ++names->asked > 64) {
            Query every(connection, QStringLiteral("lookup"));
            every.setSql({QStringLiteral("SELECT %1, %2 FROM %3").arg(tableCode, tableName, table)});
            every.open();
            names->byCode.reserve(every.rowCount());
            for (int r = 0; r < every.rowCount(); ++r)
                names->byCode.insert(every.cellBytes(r, 0).toByteArray(),
                                     every.cellBytes(r, 1).toByteArray());
            // From here on a miss needs no query: the full read held every code the table has.
            names->all = true;
            // Looked up again in the full map; still missing means the code names nothing.
            it = names->byCode.constFind(code.toByteArray());
        }
        if (it != names->byCode.constEnd())
            return Cp1250::decode(it->constData(), size_t(it->size()));
        QByteArray name = code.toByteArray(); // a code that names nothing shows itself
        // The answer, the name or the code itself, is cached, so the same code never asks the
        // server twice.
        if (!names->all) {
            Query one(connection, QStringLiteral("lookup"));
            one.setSql({QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :p1").arg(tableName, table, tableCode)});
            // Decoded back to text because setText encodes the value to CP1250 again when the
            // statement is bound.
            one.setText(QStringLiteral("p1"), Cp1250::decode(code.data(), size_t(code.size())));
            one.open();
            if (!one.isEmpty())
                name = one.cellBytes(0, 0).toByteArray();
        }
        names->byCode.insert(code.toByteArray(), name);
        return Cp1250::decode(name.constData(), size_t(name.size()));
    };
    col.longest = [names] { return names->longest; };
    return col;
}

int DataSource::currentRow() const
{
    return q->rowIndex();
}

void DataSource::setCurrentRow(int row)
{
    // The row that is already current and rows out of range are ignored, so a view that sets the
    // row it was just told about causes no second currentRowChanged.
    if (row != q->rowIndex() && row >= 0 && row < q->rowCount())
        q->setRowIndex(row);
}

int DataSource::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children, and a closed query shows no rows.
    return parent.isValid() || !q->isOpen() ? 0 : q->rowCount();
}

int DataSource::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return cols.isEmpty() ? q->columnCount() : int(cols.size());
}

QVariant DataSource::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Worded columns answer only display and tooltip; they have no alignment from a column type.
    if (!cols.isEmpty() && cols.value(index.column()).text) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return cols.value(index.column()).text(*q, index.row());
        return {};
    }
    const int c = map.value(index.column(), -1);
    if (c < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // shown by the grid only where the column cuts the text
        return q->cellText(index.row(), c);
    case Qt::TextAlignmentRole:
        // Numbers to the right; decided by the column's type, without reading the cell again.
        return q->columnIsNumeric(c) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                     : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return {};
    if (!cols.isEmpty()) {
        const auto &col = cols.value(section);
        // An empty title falls back to the field name.
        return col.title.isEmpty() ? col.field : col.title;
    }
    return section < q->columnCount() ? q->columnName(section) : QString();
}
