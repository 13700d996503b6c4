/*
 * Writes a table of rows and typed columns as a spreadsheet file: either semicolon-separated UTF-8
 * text, or a workbook zipped from fixed XML parts, a style sheet built from the number formats the
 * columns use, and one worksheet streamed row by row. A Sheet comes from fromQuery or fromSource.
 * These fix each column's kind, decimals and grouping from the query, and record the query column
 * for each column read straight from it, whose raw server bytes the workbook writer copies without
 * converting; other cells go through the sheet's cell function. write puts the file beside its
 * final name first and renames it only when complete, so a progress callback returning false or a
 * failing write leaves no partial file.
 */
#include "datamodule/spreadsheet.h"

#include "datamodule/datasource.h"
#include "datamodule/query.h"
#include "foundation/connection.h"
#include "foundation/zipfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace spreadsheet {

// Only a .csv ending, in any letter case, gives CSV; every other path, with or without an
// extension, is written as a workbook.
Format formatOf(const QString &path)
{
    return path.endsWith(u".csv"_s, Qt::CaseInsensitive) ? Format::Csv : Format::Xlsx;
}

namespace {

// Returned as the failure text when the progress callback asks to stop; write() then deletes the
// part file like any other failure.
const QString kCancelled = u"megszakítva"_s;

// The decimals a number shows: as few as its value needs, at most `most`.
int decimalsOf(double v, int most)
{
    // Tries 0, 1, … most-1 decimals and stops at the first that leaves a whole number within a
    // relative tolerance of one millionth, so float noise adds no digits: 12.5 is not whole at d=0
    // but 125 is at d=1, giving 1; a third never becomes whole and gives `most`.
    for (int d = 0; d < most; ++d) {
        const double scaled = v * std::pow(10.0, d);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, std::abs(scaled)))
            return d;
    }
    return most;
}

QByteArray numberFormat(int decimals, bool grouped)
{
    // Grouped thousands; the spreadsheet shows the user's own separators.
    const QByteArray whole = grouped ? "#,##0" : "0";
    // For example, 2 grouped decimals give "#,##0.00" and 0 ungrouped ones give "0".
    return decimals > 0 ? whole + '.' + QByteArray(decimals, '0') : whole;
}

// The key of a number's format among the workbook's styles.
int formatKey(const Column &c)
{
    // Packs decimals and grouping into one int so formatsUsed holds each distinct pair once: 2
    // grouped decimals give 2, 2 ungrouped give 102; writeXlsx reads it back with % 100 and < 100,
    // which holds while decimals stay below 100.
    return c.decimals + (c.grouped ? 0 : 100);
}

QString csvText(const QString &text)
{
    // Only a field holding the separator, a quote or a line break is quoted, with its quotes
    // doubled: a"b becomes "a""b".
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        QString quoted = text;
        quoted.replace(u"\""_s, u"\"\""_s);
        return u"\""_s + quoted + u"\""_s;
    }
    return text;
}

// QString::number with 'f' pads to exactly `decimals` digits: 1234.5 with 2 decimals becomes
// 1234,50.
QString csvNumber(double v, int decimals)
{
    // A decimal comma and no grouping: a number the spreadsheet reads as one.
    return QString::number(v, 'f', decimals).replace(u'.', u',');
}

// The workbook's fixed parts.
const char *const kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(<Override PartName="/docProps/core.xml" )"
    R"(ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
    R"(<Override PartName="/docProps/app.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
    R"(</Types>)";

const char *const kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="xl/workbook.xml"/>)"
    R"(<Relationship Id="rId2" )"
    R"(Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" )"
    R"(Target="docProps/core.xml"/>)"
    R"(<Relationship Id="rId3" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" )"
    R"(Target="docProps/app.xml"/>)"
    R"(</Relationships>)";

const char *const kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
    R"(Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" )"
    R"(Target="styles.xml"/>)"
    R"(</Relationships>)";

const char *const kApp =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">)"
    R"(<Application>Zelvana</Application></Properties>)";

// Text as XML element content: &, < and > as entities, the control characters XML cannot carry in
// the spreadsheet's own _xHHHH_ escape, and an underscore that would start such an escape escaped
// itself. `utf8` gives each byte's UTF-8 form (for CP1250 text), or null for text already UTF-8.
void appendText(QByteArray &out, const char *p, qsizetype n, const std::array<QByteArray, 256> *utf8)
{
    qsizetype plain = 0; // bytes at p that need nothing, not yet appended
    // flush(upTo) appends the untouched run before the byte at upTo and moves `plain` past that
    // byte, because the caller appends a replacement for it instead.
    auto flush = [&](qsizetype upTo) {
        out.append(p + plain, upTo - plain);
        plain = upTo + 1;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        // Bytes from 0x80: with a table each is replaced by its UTF-8 sequence; without one they
        // are parts of UTF-8 sequences and stay in the plain run.
        if (c >= 0x80) {
            if (utf8) {
                flush(i);
                out.append((*utf8)[c]);
            }
            continue;
        }
        switch (c) {
        case '&':
            flush(i);
            out.append("&amp;");
            break;
        case '<':
            flush(i);
            out.append("&lt;");
            break;
        case '>':
            flush(i);
            out.append("&gt;");
            break;
        case '_':
            // Only an underscore opening a full _xHHHH_ pattern (x, four hex digits, underscore)
            // is replaced, by _x005F_; the rest follows as plain text, so _x0041_ is written
            // _x005F_x0041_ and reads back literally.
            if (i + 6 < n && p[i + 1] == 'x' && p[i + 6] == '_' && isxdigit(p[i + 2]) && isxdigit(p[i + 3]) &&
                isxdigit(p[i + 4]) && isxdigit(p[i + 5])) {
                flush(i);
                out.append("_x005F_");
            }
            break;
        // Tab and line breaks are allowed in XML content and stay in the plain run.
        case '\t':
        case '\n':
        case '\r':
            break;
        default:
            // Any other control byte becomes its escape, e.g. byte 1 becomes _x0001_, always seven
            // characters for a byte below 0x20.
            if (c < 0x20) {
                flush(i);
                char esc[8];
                std::snprintf(esc, sizeof esc, "_x%04X_", c);
                out.append(esc, 7);
            }
        }
    }
    // Appends what follows the last replaced byte, or the whole text when nothing was replaced.
    out.append(p + plain, n - plain);
}

void appendInt(QByteArray &out, long long v)
{
    // 24 characters hold any long long: at most 19 digits and a sign.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, r.ptr - digits);
}

// A date as the spreadsheet counts days: from 1899-12-30, with the day the spreadsheet believes
// 1900-02-29 was (so days before March 1900 count from a day later). Dates before 1900: none.
std::optional<long long> serialOf(const QDate &d)
{
    // Invalid dates and years before 1900 give no serial; writeXlsx then leaves the cell empty.
    if (!d.isValid() || d.year() < 1900)
        return std::nullopt;
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    // Trace: 1900-03-01 lies 61 days after the base and needs no shift, giving 61; a day before
    // March counts one less, so the first day of 1900 gives 2 - 1 = 1.
    return d.toJulianDay() - base - (d < QDate(1900, 3, 1) ? 1 : 0);
}

QDate serverDate(QByteArrayView v)
{
    // num reads `len` digits from `from` and returns -1 at any non-digit, which makes the QDate
    // invalid; it runs only after the length check, so indexes 0 to 9 exist, and the separators at
    // 4 and 7 are not checked.
    auto num = [&](int from, int len) {
        int n = 0;
        for (int i = from; i < from + len; ++i) {
            if (v[i] < '0' || v[i] > '9')
                return -1;
            n = n * 10 + (v[i] - '0');
        }
        return n;
    };
    return v.size() >= 10 ? QDate(num(0, 4), num(5, 2), num(8, 2)) : QDate();
}

// The sheet's XML, made in chunks handed to the zip as they fill.
class SheetXml
{
public:
    explicit SheetXml(ZipFile &zip)
        : zip(zip)
    {
        // Reserves a megabyte plus slack, so the row that crosses the threshold rarely reallocates
        // the buffer.
        out.reserve(kChunk + 4096);
    }
    QByteArray out;
    void flushIfFull()
    {
        // Checked after each complete row, so the zip gets a write once at least kChunk bytes have
        // piled up rather than one per cell.
        if (out.size() >= kChunk) {
            zip.write(out);
            out.reserve(kChunk + 4096);
        }
    }
    // Writes whatever is left, of any size; it must follow the closing tags.
    void finish() { zip.write(out); }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    ZipFile &zip;
};

// Converts Qt text to UTF-8 first, so no byte table is needed; quotes are not escaped, which is
// why the tab name used in an attribute also gets &quot; below.
QByteArray xmlEscaped(const QString &text)
{
    QByteArray out;
    const QByteArray u = text.toUtf8();
    appendText(out, u.constData(), u.size(), nullptr);
    return out;
}

// The widths of the columns, in characters: their titles' and their longest values' (every row of a
// query's columns, by the bytes the server sent; the first thousand of the others), within reason.
QList<double> columnWidths(const Sheet &sheet)
{
    QList<double> widths;
    for (int c = 0; c < sheet.columns.size(); ++c) {
        const Column &col = sheet.columns[c];
        qsizetype longest = 0;
        // qc is the query column whose raw bytes this column shows, -1 when there is none or the
        // sheet has no query.
        const int qc = sheet.query ? sheet.queryColumns.value(c, -1) : -1;
        if (col.kind == Column::Kind::Date) {
            longest = 10;
        } else if (qc >= 0) {
            // Every row's raw byte length; CP1250 has one byte per character, so for text bytes
            // count characters.
            for (int r = 0; r < sheet.rows; ++r)
                longest = std::max(longest, sheet.query->cellBytes(r, qc).size());
        } else {
            for (int r = 0; r < std::min(sheet.rows, 1000); ++r)
                longest = std::max<qsizetype>(longest, sheet.cell(r, c).toString().size());
        }
        // A grouped number gets one separator per three characters, plus one more: a 7-character
        // value widens to 7 + 2 + 1 = 10.
        if (col.kind == Column::Kind::Number)
            longest += (col.grouped ? longest / 3 : 0) + 1; // the thousands separators
        // Leaves one character after the longest value and two after the title, clamped to 6..60:
        // for that value of 10 and a 6-character title, max(11, 8) = 11.
        widths << double(std::clamp<qsizetype>(std::max(longest + 1, col.title.size() + 2), 6, 60));
    }
    return widths;
}

QString writeXlsx(const Sheet &sheet, QIODevice &file, const std::function<bool(int, int)> &progress)
{
    // One number format for each count of decimals (grouped or not) the columns use.
    QList<int> formatsUsed;
    // formatsUsed keeps keys in the order the columns first use them; that order gives each format
    // its id (165 + i) and its cell style (4 + i), so both lists below are built from it in the
    // same order.
    for (const Column &c : sheet.columns)
        if (c.kind == Column::Kind::Number && !formatsUsed.contains(formatKey(c)))
            formatsUsed << formatKey(c);
    // Cell styles: 0 plain, 1 the bold titles, 2 dates, 3 texts (kept as typed), 4… the numbers.
    QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                        "\n"
                        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    // The count is the date format plus the numbers' formats; id 164 is the date format
    // yyyy.mm.dd.
    styles += "<numFmts count=\"" + QByteArray::number(formatsUsed.size() + 1) +
              "\"><numFmt numFmtId=\"164\" formatCode=\"yyyy.mm.dd\"/>";
    for (int i = 0; i < formatsUsed.size(); ++i)
        styles += "<numFmt numFmtId=\"" + QByteArray::number(165 + i) + "\" formatCode=\"" +
                  numberFormat(formatsUsed[i] % 100, formatsUsed[i] < 100) + "\"/>";
    styles +=
        "</numFmts>"
        R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font>)"
        R"(<font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
        R"(<fills count="2"><fill><patternFill patternType="none"/></fill>)"
        R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
        R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)";
    styles += "<cellXfs count=\"" + QByteArray::number(4 + formatsUsed.size()) + "\">" +
              R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
              R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
              R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
              R"(<xf numFmtId="49" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)";
    for (int i = 0; i < formatsUsed.size(); ++i)
        styles += "<xf numFmtId=\"" + QByteArray::number(165 + i) +
                  R"(" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)";
    styles +=
        R"(</cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
        "</styleSheet>";

    // The tab's name: at most 31 characters, none of those a tab cannot have.
    QString tab = sheet.name.left(31);
    // Characters a tab name cannot contain become spaces; a name left blank falls back to Munka1.
    for (QChar &ch : tab)
        if (QStringLiteral("[]:*?/\\").contains(ch))
            ch = u' ';
    if (tab.trimmed().isEmpty())
        tab = QStringLiteral("Munka1");
    const QByteArray workbook =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\n"
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<bookViews><workbookView/></bookViews><sheets><sheet name=")" +
        xmlEscaped(tab).replace('"', "&quot;") + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray core =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\n"
        R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
        R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
        R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:title>)" +
        xmlEscaped(sheet.name) + R"(</dc:title><dc:creator>Zelvana</dc:creator>)" +
        R"(<dcterms:created xsi:type="dcterms:W3CDTF">)" +
        QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() +
        R"(</dcterms:created></cp:coreProperties>)";

    ZipFile zip(&file);
    zip.begin("[Content_Types].xml");
    zip.write(kContentTypes);
    zip.begin("_rels/.rels");
    zip.write(kRootRels);
    zip.begin("docProps/app.xml");
    zip.write(kApp);
    zip.begin("docProps/core.xml");
    QByteArray b = core;
    zip.write(b);
    zip.begin("xl/workbook.xml");
    b = workbook;
    zip.write(b);
    zip.begin("xl/_rels/workbook.xml.rels");
    zip.write(kWorkbookRels);
    zip.begin("xl/styles.xml");
    zip.write(styles);

    // Each column's letters, style and source.
    const int columns = int(sheet.columns.size());
    QList<QByteArray> letters, style;
    for (int c = 0; c < columns; ++c) {
        QByteArray l;
        // Bijective base 26, built from the last letter: column 0 gives A and 25 gives Z; 26 gives
        // n=27, last letter A, then n=1, first letter A: AA.
        for (int n = c + 1; n > 0; n = (n - 1) / 26)
            l.prepend(char('A' + (n - 1) % 26));
        letters << l;
        const Column &col = sheet.columns[c];
        switch (col.kind) {
        case Column::Kind::Number:
            // Each style string begins with the quote that closes the cell's r attribute. Example:
            // keys 2, 0, 2 give formatsUsed [2, 0], formats 165 "#,##0.00" and 166 "#,##0", styles
            // 4 and 5, and both key-2 columns use s="4".
            style << "\" s=\"" + QByteArray::number(4 + formatsUsed.indexOf(formatKey(col))) + "\"";
            break;
        case Column::Kind::Date:
            style << "\" s=\"2\"";
            break;
        case Column::Kind::Text:
            // Text cells are inline strings with style 3, so no shared-strings part is needed and
            // each text is written into its cell as it streams.
            style << "\" s=\"3\" t=\"inlineStr\"";
            break;
        }
    }
    // CP1250's bytes above ASCII as UTF-8, for the text the server sends.
    static const std::array<QByteArray, 256> fromCp1250 = [] {
        // Built once, on first use; entries below 0x80 stay empty, since appendText consults the
        // table only for bytes from 0x80.
        std::array<QByteArray, 256> t;
        for (int c = 0x80; c < 0x100; ++c) {
            const char ch = char(c);
            t[size_t(c)] = Cp1250::decode(&ch, 1).toUtf8();
        }
        return t;
    }();

    zip.begin("xl/worksheets/sheet1.xml");
    SheetXml xml(zip);
    QByteArray &out = xml.out;
    out += R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "\n"
           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";
    if (columns > 0) {
        // The dimension spans the title row and every data row: 3 columns and 100 rows give
        // A1:C101.
        out += "<dimension ref=\"A1:" + letters.last();
        appendInt(out, sheet.rows + 1);
        out += "\"/>";
    }
    // The titles stay in sight: the sheet is frozen under its first row.
    out += R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
           R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
           R"(<selection pane="bottomLeft" activeCell="A2" sqref="A2"/></sheetView></sheetViews>)"
           R"(<sheetFormatPr defaultRowHeight="15"/>)";
    if (columns > 0) {
        out += "<cols>";
        const QList<double> widths = columnWidths(sheet);
        for (int c = 0; c < columns; ++c)
            out += "<col min=\"" + QByteArray::number(c + 1) + "\" max=\"" + QByteArray::number(c + 1) +
                   "\" width=\"" + QByteArray::number(widths[c] + 0.71, 'f', 2) + "\" customWidth=\"1\"/>";
        out += "</cols>";
    }
    // Row 1 holds the titles in the bold style 1; data rows are numbered from 2.
    out += "<sheetData><row r=\"1\">";
    for (int c = 0; c < columns; ++c) {
        out += "<c r=\"" + letters[c] + "1\" s=\"1\" t=\"inlineStr\"><is><t>";
        out += xmlEscaped(sheet.columns[c].title);
        out += "</t></is></c>";
    }
    out += "</row>";

    QList<int> source;
    // Fixes each column's path once: a query column index means raw server bytes, -1 means the
    // cell function for every cell.
    for (int c = 0; c < columns; ++c)
        source << (sheet.query ? sheet.queryColumns.value(c, -1) : -1);
    for (int r = 0; r < sheet.rows; ++r) {
        // Asked every thousand rows, including row 0 before any data is written; on a false answer
        // the zip is closed, its result dropped, and write() deletes the part file.
        if (progress && r % 1000 == 0 && !progress(r, sheet.rows)) {
            zip.finish();
            return kCancelled;
        }
        out += "<row r=\"";
        appendInt(out, r + 2);
        out += "\">";
        for (int c = 0; c < columns; ++c) {
            const Column::Kind kind = sheet.columns[c].kind;
            // The cell's value: the server's bytes, or the cell function's.
            QByteArrayView bytes;
            QVariant v;
            // A server NULL, or an invalid or null value from the cell function, leaves the cell
            // out; the explicit r attribute on every cell keeps the others in their columns.
            if (source[c] >= 0) {
                bytes = sheet.query->cellBytes(r, source[c]);
                if (bytes.isNull())
                    continue;
            } else {
                v = sheet.cell(r, c);
                if (!v.isValid() || v.isNull())
                    continue;
            }
            std::optional<long long> day;
            if (kind == Column::Kind::Date) {
                // A date that is invalid or before 1900 is left out rather than written as a wrong
                // serial.
                day = serialOf(source[c] >= 0 ? serverDate(bytes) : v.toDate());
                if (!day)
                    continue;
            }
            // A NaN or infinity from the cell function is left out; raw server numbers are not
            // checked here.
            if (kind == Column::Kind::Number && source[c] < 0) {
                const double d = v.toDouble();
                if (!std::isfinite(d))
                    continue;
            }
            out += "<c r=\"";
            out += letters[c];
            appendInt(out, r + 2);
            out += style[c];
            switch (kind) {
            case Column::Kind::Number:
                out += "><v>";
                if (source[c] >= 0) {
                    // The server's digits are copied as they arrive, without a round trip through
                    // double.
                    out.append(bytes.data(), bytes.size());
                } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                    appendInt(out, v.toLongLong());
                } else {
                    char digits[32];
                    const auto res = std::to_chars(digits, digits + sizeof digits, v.toDouble());
                    out.append(digits, res.ptr - digits);
                }
                out += "</v></c>";
                break;
            case Column::Kind::Date:
                out += "><v>";
                appendInt(out, *day);
                out += "</v></c>";
                break;
            case Column::Kind::Text: {
                QByteArray utf8;
                const char *p;
                qsizetype n;
                if (source[c] >= 0) {
                    p = bytes.data();
                    n = bytes.size();
                } else {
                    utf8 = v.toString().toUtf8();
                    p = utf8.constData();
                    n = utf8.size();
                }
                // Blanks at either end are kept only when the text says so.
                const bool keep = n > 0 && (isspace(static_cast<unsigned char>(p[0])) ||
                                            isspace(static_cast<unsigned char>(p[n - 1])));
                out += keep ? "><is><t xml:space=\"preserve\">" : "><is><t>";
                // Server text is CP1250 and goes through the table; text from the cell function is
                // already UTF-8.
                appendText(out, p, n, source[c] >= 0 ? &fromCp1250 : nullptr);
                out += "</t></is></c>";
                break;
            }
            }
        }
        out += "</row>";
        xml.flushIfFull();
    }
    out += "</sheetData></worksheet>";
    xml.finish();
    // The zip's result text is the workbook's: empty on success, as write() expects.
    return zip.finish();
}

} // namespace

QByteArray csv(const Sheet &sheet)
{
    // Built whole in memory, with every cell going through the cell function, so the raw-bytes
    // path and per-thousand progress of the workbook do not apply.
    QString out;
    QStringList head;
    for (const Column &c : sheet.columns)
        head << csvText(c.title);
    out += head.join(u';') + u"\r\n"_s;
    for (int r = 0; r < sheet.rows; ++r) {
        QStringList line;
        for (int c = 0; c < sheet.columns.size(); ++c) {
            const QVariant v = sheet.cell(r, c);
            if (!v.isValid() || v.isNull()) {
                line << QString();
                continue;
            }
            switch (sheet.columns[c].kind) {
            case Column::Kind::Number:
                // Every value is padded to the column's decimals, so a column shows one count
                // throughout.
                line << csvNumber(v.toDouble(), sheet.columns[c].decimals);
                break;
            case Column::Kind::Date:
                line << v.toDate().toString(u"yyyy.MM.dd"_s);
                break;
            case Column::Kind::Text:
                line << csvText(v.toString());
                break;
            }
        }
        out += line.join(u';') + u"\r\n"_s;
    }
    // Prefixed with the UTF-8 byte order mark, which marks the file as UTF-8 for programs that
    // would otherwise assume a local code page.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QString write(const Sheet &sheet, const QString &path, const std::function<bool(int, int)> &progress)
{
    // Written beside its name, and put in place only when whole: a cancelled or failed write leaves
    // nothing, and an earlier file of the name stays until then.
    const QString part = path + u".resz"_s;
    // A part file left by an earlier run goes first, so the new one is created fresh.
    QFile::remove(part);
    QString failure;
    if (formatOf(path) == Format::Csv) {
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return f.errorString();
        // Owner-only permissions are set right after opening, before any row is written.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // CSV reports progress once, at row 0, before the whole text is built; cancelling there
        // writes nothing.
        if (progress && !progress(0, sheet.rows))
            failure = kCancelled;
        else if (f.write(csv(sheet)) < 0)
            failure = f.errorString();
        f.close();
    } else {
        // The workbook is the user's alone from its first byte.
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return f.errorString();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        failure = writeXlsx(sheet, f, progress);
        // A flush error is reported only when the writer had none, so a cancel or zip failure
        // keeps its own text.
        if (!f.flush() && failure.isEmpty())
            failure = f.errorString();
        f.close();
    }
    if (!failure.isEmpty()) {
        QFile::remove(part);
        return failure;
    }
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The old file is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        return u"a fájl nem nevezhető át: %1"_s.arg(path);
    }
    return QString();
}

Sheet fromQuery(const Query &q, const QList<Field> &columns, const QString &name)
{
    Sheet s;
    s.name = name;
    // A closed query gives a sheet of titles only.
    s.rows = q.isOpen() ? q.rowCount() : 0;
    const QStringList names = q.fieldNames();
    QList<int> index;
    for (const Field &f : columns) {
        int c = -1;
        // Names are compared without regard to case; when the result has two columns of the name
        // the later one wins, since the loop does not stop at the first match.
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(f.field, Qt::CaseInsensitive) == 0)
                c = i;
        index << c;
        Column col;
        col.title = f.title.isEmpty() ? f.field : f.title;
        if (c >= 0 && q.columnIsNumeric(c)) {
            col.kind = Column::Kind::Number;
            // Integer columns (identifiers, years, counts) are written without thousands grouping;
            // other numeric columns are grouped.
            col.grouped = !q.columnIsWhole(c);
            // Decimals come from the first 500 rows only, at most 4: values 1.5 and 2.25 give 2.
            for (int r = 0; r < std::min(s.rows, 500); ++r) {
                const QVariant v = q.cellValue(r, c);
                if (v.isValid() && !v.isNull())
                    col.decimals = std::max(col.decimals, decimalsOf(v.toDouble(), 4));
            }
        } else if (q.columnIsDate(c)) {
            col.kind = Column::Kind::Date;
        }
        s.columns << col;
    }
    s.query = &q;
    s.queryColumns = index;
    // The cell function holds the query by reference, so the Sheet must not outlive it; a field
    // the result lacks reads as an invalid value, an empty cell.
    s.cell = [&q, index](int row, int column) -> QVariant {
        const int c = index.value(column, -1);
        return c < 0 ? QVariant() : q.cellValue(row, c);
    };
    return s;
}

Sheet fromSource(const DataSource &source, const QString &name)
{
    const Query &q = *source.query();
    QList<Field> fields;
    QList<std::function<QString(const Query &, int)>> computed;
    // What the grid shows: its hidden columns (identifiers, what the window keeps for itself) stay out.
    if (source.columns().isEmpty()) {
        // Without a column list, every visible query column is taken, its name serving as both
        // field and title.
        for (int c = 0; c < q.columnCount(); ++c) {
            if (source.isHidden(c))
                continue;
            fields << Field{q.columnName(c), q.columnName(c)};
            computed << nullptr;
        }
    } else {
        // With a column list, isHidden is asked by position in that list, and each column's text
        // function is kept alongside its field.
        for (int i = 0; i < source.columns().size(); ++i) {
            if (source.isHidden(i))
                continue;
            const DataSource::Column &c = source.columns()[i];
            fields << Field{c.field, c.title};
            computed << c.text;
        }
    }
    Sheet s = fromQuery(q, fields, name);
    for (int i = 0; i < computed.size(); ++i)
        if (computed[i]) {
            // Computed columns become text and drop their raw query column, so both writers take
            // them from the cell function below instead of the server's bytes.
            s.columns[i].kind = Column::Kind::Text;
            s.queryColumns[i] = -1;
        }
    const auto plain = s.cell;
    // Wraps the plain cell function: a column with a text function gets it called with the query
    // and row; QList::value returns an empty function for any other column, which falls through to
    // plain.
    s.cell = [plain, computed, &q](int row, int column) -> QVariant {
        if (computed.value(column))
            return computed[column](q, row);
        return plain(row, column);
    };
    return s;
}

} // namespace spreadsheet
