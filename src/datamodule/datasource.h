#pragma once
// A data source (DQ30, ...): a read-only table model over one query, with the current row.
// Grids, record navigators and the read-only "Adata" fields bind to it and follow the current row.

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <functional>

class Connection;
class Query;

class DataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title; // empty: the field name itself
        // A column the window words itself from the row (the query's `row`); `field` names it.
        std::function<QString(const Query &q, int row)> text = {};
        // Kept in the model (the window's own code reads it) but not shown, nor written to a
        // spreadsheet. Identifier columns (IDa, IDk …) are never shown.
        bool hidden = false;
        // The longest text the column can show, for a worded column whose longest is known
        // without wording every row (a name looked up: the longest of the names).
        std::function<QString()> longest = {};
    };
    // A worded column: the name that the row's code in `codeField` stands for in `table`
    // (`tableCode` → `tableName`), read over `connection` once when the column is made and then for
    // each code not seen yet; the code itself when nothing has that code.
    static Column nameColumn(Connection *connection, const QString &codeField, const QString &title,
                             const QString &table, const QString &tableCode, const QString &tableName);
    // An identifier column (IDa, IDh …): never shown.
    static bool isIdentifier(const QString &field);

    DataSource(Query *query, const QString &name, QObject *parent = nullptr);
    Query *query() const { return q; }

    // The grid's columns in order; without a list, every column of the query under its name.
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return cols; }
    QString fieldAt(int column) const;
    bool isHidden(int column) const;
    // The longest text of a column over every row: a query column's by the bytes its cells hold (no
    // cell converted but the longest), a worded one's by its `longest` or its first hundred rows.
    QString longestText(int column) const;

    int currentRow() const;
    void setCurrentRow(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void currentChanged(int row);

private:
    void rebuild();
    Query *q;
    QList<Column> cols;
    QList<int> map; // grid column -> query column (-1 when the query lacks the field)
};
