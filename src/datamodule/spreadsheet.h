#pragma once
// Lists to a spreadsheet: an .xlsx workbook or a .csv file a Hungarian spreadsheet
// program opens without a wizard (UTF-8 with BOM, semicolons, decimal commas). Numbers stay numbers
// with the list's decimals and a thousands separator as their format, dates stay dates, codes and
// other texts stay text (leading zeros kept); titles bold and frozen, columns wide enough. The file
// is the user's alone, written beside its name and put in place only when whole. The workbook's few
// fixed parts and its one sheet are written here, straight from the server's bytes and deflated
// beside the making: a list of 50 000 owners goes out in about the time its rows take to fetch.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class DataSource;
class Query;

namespace spreadsheet {

struct Column
{
    QString title;
    enum class Kind
    {
        Text,
        Number,
        Date
    } kind = Kind::Text;
    int decimals = 0;    // of a number
    bool grouped = true; // a number with thousands separated (not a year, an identifier, a count)
};

struct Sheet
{
    QString name; // the sheet's tab
    QList<Column> columns;
    int rows = 0;
    // A cell: a QString, a number (double or integer), a QDate, or null (empty).
    std::function<QVariant(int row, int column)> cell;
    // A sheet of a query's rows also names the query and each column's place in it (-1: the cell
    // function gives it), so that a large list goes out from the server's bytes as they are.
    const Query *query = nullptr;
    QList<int> queryColumns;
};

enum class Format
{
    Xlsx,
    Csv
};
// By the file's suffix: .csv, else .xlsx.
Format formatOf(const QString &path);

// Writes the sheet; `progress(done, total)` is asked now and then and cancels by returning false.
// Returns what went wrong (empty when the file is whole; "megszakítva" when cancelled: then no file is
// left, neither whole nor half).
QString write(const Sheet &sheet, const QString &path, const std::function<bool(int, int)> &progress = {});

// The rows of a query as `columns` (its fields by name, in order, with their titles) show them:
// numbers with the most decimals the first rows have (at most 4; whole-number columns, which hold
// years, identifiers and counts, without a thousands separator), dates as dates, texts as texts.
struct Field
{
    QString field, title;
};
Sheet fromQuery(const Query &q, const QList<Field> &columns, const QString &name);
// The columns a data source shows (its grid's, with their titles; every column of its query when it
// names none), its computed columns as text.
Sheet fromSource(const DataSource &source, const QString &name);

// The CSV of a sheet.
QByteArray csv(const Sheet &sheet);

} // namespace spreadsheet
