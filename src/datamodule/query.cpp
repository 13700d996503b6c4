/*
 * Runs SQL over a Connection and keeps the whole result in memory, with a current-row cursor and
 * bof/eof flags. Statement text is built from lines and named parameters. open binds the
 * parameters into the text, executes it, and has load index the columns by lower-case name and
 * keep each row's cell pointers and lengths, which stay usable only while result is held. Cells
 * are read as the server's raw bytes and converted to text, number or date according to the column
 * kind. close, open and setWindow emit reset, and cursor moves emit currentRowChanged. A window
 * narrows the visible rows to a slice of the loaded ones, and row numbers count from its start.
 */
#include "datamodule/query.h"

#include "foundation/formats.h"

#include <array>
#include <charconv>
#include <cstring>
#include <mysql.h>

Query::Query(Connection *connection, const QString &name, QObject *parent)
    : QObject(parent)
    , con(connection)
{
    setObjectName(name);
}

Query::~Query() = default;

void Query::close()
{
    // reset goes out only when the query was open, so closing a closed query tells views nothing.
    const bool was = opened;
    opened = false;
    // The result owns the memory that the stored row pointers point into, so rows are cleared
    // together with it.
    result.reset();
    columns.clear();
    columnByName.clear();
    columnAsAsked.clear();
    rows.clear();
    lengths.clear();
    windowFirst = 0;
    windowCount = -1;
    cur = -1;
    // Closed state: no current row, and both flags set.
    eofFlag = bofFlag = true;
    if (was)
        emit reset();
}

void Query::clearSql()
{
    lines.clear();
    // Parameters belong to the statement text: a new text starts with none set.
    params.clear();
}

void Query::addSql(const QString &line)
{
    lines.append(line);
}

void Query::setSql(const QStringList &l)
{
    // Closes first, so the old result is gone before the text changes; clearSql also drops every
    // parameter.
    close();
    clearSql();
    lines = l;
}

void Query::setText(const QString &param, const QString &value)
{
    Param p{Param::Type::Text, value, 0, {}};
    // Names are stored in lower case, and boundStatement lowers the names it finds, so :P1 and :p1
    // bind the same value; setting a name again replaces it.
    params.insert(param.toLower(), p);
}

void Query::setNumber(const QString &param, double value)
{
    Param p{Param::Type::Number, {}, value, {}};
    params.insert(param.toLower(), p);
}

void Query::setDate(const QString &param, const QDate &value)
{
    Param p{Param::Type::Date, {}, 0, value};
    params.insert(param.toLower(), p);
}

void Query::clearParams()
{
    params.clear();
}

namespace {
// Numbers come from the server with a decimal point whatever the desktop's locale says.
double parseServerNumber(const char *p, unsigned long len)
{
    double v = 0;
    // from_chars ignores the locale and leaves v at 0 when the text does not start with a number.
    std::from_chars(p, p + len, v);
    return v;
}
qint64 parseServerInt(const char *p, unsigned long len)
{
    qint64 v = 0;
    std::from_chars(p, p + len, v);
    return v;
}
// 'yyyy-mm-dd' as the server sends a date (and the start of a date and time); QDate's own parser
// costs more than the rest of a print's cell.
QDate serverDate(const char *p, unsigned long len)
{
    // Only the length and the dash positions are checked; the parts are then read as digits, and
    // an impossible date such as month 13 gives an invalid QDate.
    if (len < 10 || p[4] != '-' || p[7] != '-')
        return QDate();
    int y = 0, m = 0, d = 0;
    std::from_chars(p, p + 4, y);
    std::from_chars(p + 5, p + 7, m);
    std::from_chars(p + 8, p + 10, d);
    return QDate(y, m, d);
}
bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
} // namespace

QByteArray Query::boundStatement() const
{
    // Substitution works on tokens: quoted literals and quoted identifiers pass through untouched,
    // and a parameter name runs to the end of its identifier, so :p1 never matches inside :p10.
    const QString text = sqlText();
    QByteArray out;
    QString literal; // pending text outside parameters, encoded in one go
    auto flush = [&] {
        out += Cp1250::encode(literal);
        literal.clear();
    };
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        // A quoted run is copied whole: inside ' and " a backslash skips the next character,
        // inside backticks it does not, and a doubled quote stays inside. A quote that is never
        // closed runs to the end of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const int start = i++;
            while (i < n) {
                if (text[i] == QLatin1Char('\\') && c != QLatin1Char('`') && i + 1 < n) {
                    i += 2;
                    continue;
                }
                if (text[i] == c) {
                    if (i + 1 < n && text[i + 1] == c) { // doubled quote inside the literal
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            literal += text.mid(start, i - start);
            continue;
        }
        // The ':' must be followed by a letter or '_' and must not follow an identifier character
        // or another ':', so a:b and ::name are left as written.
        if (c == QLatin1Char(':') && i + 1 < n && isIdentStart(text[i + 1]) &&
            (i == 0 || (!isIdentChar(text[i - 1]) && text[i - 1] != QLatin1Char(':')))) {
            int j = i + 1;
            while (j < n && isIdentChar(text[j]))
                ++j;
            const QString name = text.mid(i + 1, j - i - 1).toLower();
            // Pending text goes out before the value, so the output keeps the statement's order.
            flush();
            auto it = params.constFind(name);
            if (it == params.constEnd()) {
                // A parameter that was never set binds as SQL NULL instead of failing.
                out += "NULL";
            } else {
                switch (it->type) {
                case Param::Type::Text:
                    out += '\'';
                    // Text is encoded to CP1250, escaped by the connection when there is one, and
                    // then quoted.
                    out += con ? con->escape(Cp1250::encode(it->text)) : Cp1250::encode(it->text);
                    out += '\'';
                    break;
                case Param::Type::Number:
                    out += formats::formatSql(it->number).toLatin1();
                    break;
                case Param::Type::Date:
                    // An invalid date binds as NULL.
                    if (it->date.isValid())
                        out += '\'' + formats::formatSqlDate(it->date).toLatin1() + '\'';
                    else
                        out += "NULL";
                    break;
                }
            }
            i = j;
            continue;
        }
        literal += c;
        ++i;
    }
    flush();
    return out;
}

// Indexes res from scratch. A server type not listed below (strings, blobs, times) counts as Text.
// When two columns share a name apart from case, the first one keeps the name lookup.
void Query::load(ResultPtr res)
{
    windowFirst = 0;
    windowCount = -1;
    result = std::move(res);
    columns.clear();
    columnByName.clear();
    columnAsAsked.clear();
    rows.clear();
    lengths.clear();
    MYSQL_RES *r = result.get();
    const unsigned nf = mysql_num_fields(r);
    MYSQL_FIELD *fields = mysql_fetch_fields(r);
    columns.reserve(nf);
    for (unsigned f = 0; f < nf; ++f) {
        Kind k = Kind::Text;
        switch (fields[f].type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_YEAR:
            k = Kind::Integer;
            break;
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE:
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL:
            k = Kind::Float;
            break;
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE:
            k = Kind::Date;
            break;
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP:
            k = Kind::DateTime;
            break;
        default:
            break;
        }
        const QString name = Cp1250::decode(fields[f].name, fields[f].name_length);
        columns.push_back({name, k});
        const QString key = name.toLower();
        if (!columnByName.contains(key))
            columnByName.insert(key, int(f));
    }
    const auto count = mysql_num_rows(r);
    rows.reserve(count);
    // Lengths are kept flat, nf per row, with row r and column c at r*nf+c, because the library's
    // length array describes only the row just fetched.
    lengths.reserve(count * nf);
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        rows.push_back(row);
        unsigned long *len = mysql_fetch_lengths(r);
        lengths.insert(lengths.end(), len, len + nf);
    }
}

void Query::open()
{
    if (!con)
        throw DbError(QStringLiteral("SQL Error: not connected"));
    const QByteArray stmt = boundStatement();
    close();
    ResultPtr res = con->execute(stmt);
    if (!res)
        throw DbError(QStringLiteral("SQL Error: the statement returned no result set"));
    // The connection's count of writes at this moment lets reopen tell whether anything has been
    // written since.
    writesAtOpen = con->writesSent();
    load(std::move(res));
    opened = true;
    // Starts on the first row with bof set; an empty result has no current row and eof set. reset
    // is sent before currentRowChanged, so views rebuild before they follow the row.
    cur = rowCount() == 0 ? -1 : 0;
    eofFlag = rowCount() == 0;
    bofFlag = true;
    emit reset();
    emit currentRowChanged();
}

void Query::execSql()
{
    if (!con)
        throw DbError(QStringLiteral("SQL Error: not connected"));
    const QByteArray stmt = boundStatement();
    con->execute(stmt); // a result, if any, is dropped
}

void Query::execSql(const QStringList &statementLines)
{
    // setSql closes the query and clears the parameters, so the lines run with none set.
    setSql(statementLines);
    execSql();
}

void Query::refresh()
{
    if (!opened) {
        open();
        return;
    }
    // Remember the current row's values, run again, find the same values.
    std::vector<QByteArray> before;
    std::vector<bool> beforeNull;
    if (cur >= 0) {
        for (int c = 0; c < columnCount(); ++c) {
            unsigned long len = 0;
            const char *p = raw(cur, c, &len);
            beforeNull.push_back(p == nullptr);
            // Kept as raw bytes with a separate null flag, so NULL and empty text stay apart.
            before.emplace_back(p ? QByteArray(p, int(len)) : QByteArray());
        }
    }
    const int oldColumns = columnCount();
    open();
    // With no current row before, or a different column count, the cursor stays where open put it,
    // on the first row.
    if (before.empty() || columnCount() != oldColumns)
        return;
    // The first row whose cells are all byte-equal wins; when none matches, the cursor stays on
    // the first row.
    for (int r = 0; r < rowCount(); ++r) {
        bool same = true;
        for (int c = 0; c < oldColumns && same; ++c) {
            unsigned long len = 0;
            const char *p = raw(r, c, &len);
            if ((p == nullptr) != beforeNull[c])
                same = false;
            else if (p &&
                     (len != (unsigned long)before[c].size() || memcmp(p, before[c].constData(), len) != 0))
                same = false;
        }
        if (same) {
            moveTo(r);
            return;
        }
    }
}

bool Query::reopen(const QStringList &l)
{
    // The open result is reused only when it cannot have changed: no parameters (their values are
    // not compared), the same lines, and no write sent on the connection since open. In that case
    // the cursor only rewinds, and the return is false.
    if (opened && params.isEmpty() && l == lines && con && con->writesSent() == writesAtOpen) {
        first();
        return false;
    }
    setSql(l);
    open();
    return true;
}

void Query::moveTo(int row)
{
    cur = row;
    eofFlag = false;
    bofFlag = false;
    emit currentRowChanged();
}

// Clamps to the rows there are: index 7 on 5 rows goes to row 4, and index -3 goes to row 0; with
// no rows nothing happens.
void Query::setRowIndex(int index)
{
    if (rowCount() == 0)
        return;
    if (index < 0)
        index = 0;
    if (index >= rowCount())
        index = rowCount() - 1;
    moveTo(index);
}

void Query::first()
{
    if (rowCount() == 0) {
        eofFlag = bofFlag = true;
        return;
    }
    cur = 0;
    eofFlag = false;
    bofFlag = true;
    emit currentRowChanged();
}

void Query::last()
{
    if (rowCount() == 0) {
        eofFlag = bofFlag = true;
        return;
    }
    cur = rowCount() - 1;
    eofFlag = false;
    bofFlag = false;
    emit currentRowChanged();
}

void Query::next()
{
    // At the last row the cursor stays and only eof is set; bof is cleared only by a real move.
    if (cur + 1 < rowCount()) {
        ++cur;
        bofFlag = false;
        emit currentRowChanged();
    } else {
        eofFlag = true;
    }
}

void Query::prior()
{
    // At the first row the cursor stays and only bof is set.
    if (cur > 0) {
        --cur;
        eofFlag = false;
        emit currentRowChanged();
    } else {
        bofFlag = true;
    }
}

void Query::requireOpen() const
{
    if (!opened)
        throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name()));
}

int Query::columnIndex(const QString &field) const
{
    // Throws on a closed query or an unknown field; columnOf answers -1 in both cases instead.
    requireOpen();
    auto it = columnByName.constFind(field.toLower());
    if (it == columnByName.constEnd())
        throw DbError(QStringLiteral("Field '%1' not found").arg(field));
    return *it;
}

int Query::columnOf(const QString &field) const
{
    if (!opened)
        return -1;
    // Remembered as asked: a print or a grid asks for the same names, spelt the same way, row after
    // row.
    auto asked = columnAsAsked.constFind(field);
    if (asked != columnAsAsked.constEnd())
        return *asked;
    const int c = columnByName.value(field.toLower(), -1);
    // Cached under the name exactly as given, without lowering, so each spelling gets its own
    // entry; a miss is cached as -1 too. close and load empty the cache.
    columnAsAsked.insert(field, c);
    return c;
}

bool Query::hasField(const QString &field) const
{
    return opened && columnByName.contains(field.toLower());
}

QStringList Query::fieldNames() const
{
    QStringList l;
    for (const auto &c : columns)
        l << c.name;
    return l;
}

QString Query::columnName(int column) const
{
    return columns.at(column).name;
}

bool Query::columnIsNumeric(int column) const
{
    const Kind k = columns.at(column).kind;
    return k == Kind::Integer || k == Kind::Float;
}

const char *Query::raw(int row, int column, unsigned long *length) const
{
    // A row out of range, including -1 when there is no current row, gives null, which callers
    // treat as SQL NULL.
    if (row < 0 || row >= rowCount())
        return nullptr;
    // Row numbers count from the window's first row.
    const size_t at = size_t(row + windowFirst);
    const char *p = rows[at][column];
    *length = lengths[at * columns.size() + column];
    return p;
}

QString Query::textOf(int row, int column) const
{
    unsigned long len = 0;
    const char *p = raw(row, column, &len);
    if (!p)
        return QString();
    // Floats and dates are formatted for display; a datetime shows only its date when the time
    // part is missing or midnight.
    switch (columns[column].kind) {
    case Kind::Float:
        return formats::formatGeneral(parseServerNumber(p, len));
    case Kind::Date: {
        const QDate d = serverDate(p, len);
        return formats::formatDate(d);
    }
    case Kind::DateTime: {
        const QString s = QString::fromLatin1(p, int(len));
        const QDate d = serverDate(p, len);
        // The time part follows the "yyyy-mm-dd " prefix.
        const QString time = s.mid(11);
        if (time.isEmpty() || time == QLatin1String("00:00:00"))
            return formats::formatDate(d);
        return formats::formatDate(d) + QLatin1Char(' ') + time;
    }
    default:
        return Cp1250::decode(p, len);
    }
}

QString Query::cellText(int row, int column) const
{
    return textOf(row, column);
}

bool Query::columnIsDate(int column) const
{
    return column >= 0 && column < columnCount() &&
           (columns[size_t(column)].kind == Kind::Date || columns[size_t(column)].kind == Kind::DateTime);
}

bool Query::columnIsWhole(int column) const
{
    return column >= 0 && column < columnCount() && columns[size_t(column)].kind == Kind::Integer;
}

QVariant Query::cellValue(int row, int column) const
{
    unsigned long len = 0;
    const char *p = raw(row, column, &len);
    if (!p)
        return QVariant();
    switch (columns[column].kind) {
    case Kind::Integer:
        return QVariant(qlonglong(parseServerInt(p, len)));
    case Kind::Float:
        return QVariant(parseServerNumber(p, len));
    case Kind::Date:
    case Kind::DateTime:
        return QVariant(serverDate(p, len));
    default:
        return QVariant(Cp1250::decode(p, len));
    }
}

bool Query::isNull(const QString &field) const
{
    // Reads the current row; with no current row the field counts as null.
    const int c = columnIndex(field);
    unsigned long len = 0;
    return raw(cur, c, &len) == nullptr;
}

QString Query::fieldText(const QString &field) const
{
    return textOf(cur, columnIndex(field));
}

double Query::fieldNumber(const QString &field) const
{
    const int c = columnIndex(field);
    unsigned long len = 0;
    const char *p = raw(cur, c, &len);
    if (!p)
        return 0;
    // Numeric columns are parsed straight from the server bytes. Other kinds go through their
    // display text and the local number parser: blank text gives 0, and text that does not parse
    // throws.
    if (columns[c].kind == Kind::Integer || columns[c].kind == Kind::Float)
        return parseServerNumber(p, len);
    const QString t = textOf(cur, c);
    if (t.trimmed().isEmpty())
        return 0;
    auto v = formats::parseNumber(t);
    if (!v)
        throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(t));
    return *v;
}

qint64 Query::fieldInt(const QString &field) const
{
    const int c = columnIndex(field);
    unsigned long len = 0;
    const char *p = raw(cur, c, &len);
    if (!p)
        return 0;
    const QString t = textOf(cur, c).trimmed();
    // Float columns are cut toward zero, so 12.9 gives 12.
    if (columns[c].kind == Kind::Float)
        return qint64(parseServerNumber(p, len));
    if (t.isEmpty())
        return 0;
    bool ok = false;
    // Other kinds must read as a whole number; "12.5" in a text column throws.
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(t));
    return v;
}

QDate Query::fieldDate(const QString &field) const
{
    const QVariant v = cellValue(cur, columnIndex(field));
    // Date and datetime columns already come as QDate; other text goes through the display date
    // parser, and text that does not parse gives an invalid date.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.isNull())
        return QDate();
    auto d = formats::parseDate(v.toString());
    return d ? *d : QDate();
}

std::optional<QVariant> Query::value(const QString &field) const
{
    // A print asks for the same names, spelt the same way, row after row: columnOf remembers them.
    const int c = columnOf(field);
    if (c < 0)
        return std::nullopt;
    return cellValue(cur, c);
}

namespace {
// Upper case of every CP1250 byte that has a one-byte upper case (á -> Á, ő -> Ő); others map to
// themselves.
const std::array<unsigned char, 256> &cp1250Upper()
{
    // Built once, on first use. Each byte is decoded, Qt's upper case of it is taken, and that
    // upper case is kept only when it is one character that encodes back to one byte.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            t[size_t(b)] = static_cast<unsigned char>(b);
            const char byte = static_cast<char>(b);
            const QString ch = Cp1250::decode(&byte, 1);
            const QString up = ch.toUpper();
            if (up != ch && up.size() == 1 && Cp1250::unrepresentable(up).isEmpty()) {
                const QByteArray enc = Cp1250::encode(up);
                if (enc.size() == 1)
                    t[size_t(b)] = static_cast<unsigned char>(enc[0]);
            }
        }
        return t;
    }();
    return table;
}
} // namespace

bool Query::locate(const QString &field, const QString &value)
{
    const int c = columnIndex(field);
    // The byte path is used only for text columns and a value that CP1250 can hold; otherwise
    // every cell is converted and compared as upper-case text.
    if (columns[size_t(c)].kind == Kind::Text && Cp1250::unrepresentable(value).isEmpty()) {
        // Text cells are compared as the CP1250 bytes they are: a search in a list of 200 000
        // rows converts no cell.
        const auto &upper = cp1250Upper();
        QByteArray want = Cp1250::encode(value);
        for (char &b : want)
            b = static_cast<char>(upper[static_cast<unsigned char>(b)]);
        const unsigned long n = static_cast<unsigned long>(want.size());
        for (int r = 0; r < rowCount(); ++r) {
            unsigned long len = 0;
            const char *p = raw(r, c, &len);
            // A prefix match: a cell shorter than the value cannot start with it. A null cell has
            // length 0, so it can match only an empty value, and an empty value matches the first
            // row.
            if (len < n || (!p && n > 0))
                continue;
            unsigned long i = 0;
            while (i < n &&
                   upper[static_cast<unsigned char>(p[i])] == static_cast<unsigned char>(want[qsizetype(i)]))
                ++i;
            if (i == n) {
                moveTo(r);
                return true;
            }
        }
        return false;
    }
    const QString want = value.toUpper();
    for (int r = 0; r < rowCount(); ++r) {
        if (textOf(r, c).toUpper().startsWith(want)) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

bool Query::locateCode(const QString &field, const QString &value)
{
    const int c = columnIndex(field);
    // An empty code goes to the first row, if there is one, without searching.
    if (value.isEmpty()) {
        if (rowCount() == 0)
            return false;
        moveTo(0);
        return true;
    }
    for (int r = 0; r < rowCount(); ++r) {
        // The whole text must be equal, ignoring case, unlike the prefix match of locate.
        if (textOf(r, c).compare(value, Qt::CaseInsensitive) == 0) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

void Query::setWindow(int first, int count)
{
    // Both bounds are clamped to the loaded rows: first 8 and count 5 over 10 rows give rows 8 and
    // 9.
    windowFirst = qBound(0, first, int(rows.size()));
    windowCount = qBound(0, count, int(rows.size()) - windowFirst);
    cur = windowCount > 0 ? 0 : -1;
    eofFlag = windowCount == 0;
    bofFlag = true;
    emit reset();
    emit currentRowChanged();
}

void Query::clearWindow()
{
    setWindow(0, int(rows.size()));
    // Every row shows again; windowCount then goes back to -1, the "no window" value that load and
    // close also set.
    windowCount = -1;
}
