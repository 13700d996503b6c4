#include "datamodule/spreadsheet.h"

#include "datamodule/datasource.h"
#include "datamodule/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace spreadsheet {

Format formatOf(const QString &path)
{
    return path.endsWith(u".csv"_s, Qt::CaseInsensitive) ? Format::Csv : Format::Xlsx;
}

namespace {

const QString kCancelled = u"megszakítva"_s;

// The decimals a number shows: as few as its value needs, at most `most`.
int decimalsOf(double v, int most)
{
    for (int d = 0; d < most; ++d) {
        const double scaled = v * std::pow(10.0, d);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, std::abs(scaled)))
            return d;
    }
    return most;
}

QByteArray numberFormat(int decimals)
{
    // Grouped thousands; the spreadsheet shows the user's own separators.
    return decimals > 0 ? QByteArray("#,##0.") + QByteArray(decimals, '0') : QByteArray("#,##0");
}

QString csvText(const QString &text)
{
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        QString quoted = text;
        quoted.replace(u"\""_s, u"\"\""_s);
        return u"\""_s + quoted + u"\""_s;
    }
    return text;
}

QString csvNumber(double v, int decimals)
{
    // A decimal comma and no grouping: a number the spreadsheet reads as one.
    return QString::number(v, 'f', decimals).replace(u'.', u',');
}

QString writeXlsx(const Sheet &sheet, const QString &target, const std::function<bool(int, int)> &progress)
{
    const QByteArray file = QFile::encodeName(target);
    lxw_workbook_options options{};
    // Rows go out as they are written: a list of 50 000 owners takes no more memory than a row.
    options.constant_memory = LXW_TRUE;
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char *>(tmp.constData());
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    if (!wb)
        return u"a fájl nem hozható létre"_s;
    const QByteArray name = sheet.name.left(31).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.isEmpty() ? nullptr : name.constData());
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy.mm.dd");
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    QList<lxw_format *> formats;
    QList<QByteArray> numberFormats; // kept alive while the workbook is written
    for (const Column &c : sheet.columns) {
        if (c.kind == Column::Kind::Number) {
            lxw_format *f = workbook_add_format(wb);
            numberFormats << numberFormat(c.decimals);
            format_set_num_format(f, numberFormats.last().constData());
            formats << f;
        } else {
            formats << (c.kind == Column::Kind::Date ? date : text);
        }
    }
    // Widths from the titles and the first thousand rows, in characters, within reason.
    for (int c = 0; c < sheet.columns.size(); ++c) {
        qsizetype width = sheet.columns[c].title.size() + 2;
        for (int r = 0; r < std::min(sheet.rows, 1000); ++r) {
            const QVariant v = sheet.cell(r, c);
            width = std::max<qsizetype>(width, v.toString().size() +
                                                   (sheet.columns[c].kind == Column::Kind::Number ? 4 : 1));
        }
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), double(std::min<qsizetype>(width, 60)), nullptr);
    }
    worksheet_freeze_panes(ws, 1, 0);
    for (int c = 0; c < sheet.columns.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), sheet.columns[c].title.toUtf8().constData(), bold);
    for (int r = 0; r < sheet.rows; ++r) {
        if (progress && r % 1000 == 0 && !progress(r, sheet.rows)) {
            workbook_close(wb);
            return kCancelled;
        }
        for (int c = 0; c < sheet.columns.size(); ++c) {
            const QVariant v = sheet.cell(r, c);
            if (!v.isValid() || v.isNull())
                continue;
            const lxw_row_t row = lxw_row_t(r + 1);
            switch (sheet.columns[c].kind) {
            case Column::Kind::Number:
                worksheet_write_number(ws, row, lxw_col_t(c), v.toDouble(), formats[c]);
                break;
            case Column::Kind::Date: {
                const QDate d = v.toDate();
                if (!d.isValid())
                    break;
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, row, lxw_col_t(c), &dt, formats[c]);
                break;
            }
            case Column::Kind::Text:
                worksheet_write_string(ws, row, lxw_col_t(c), v.toString().toUtf8().constData(), formats[c]);
                break;
            }
        }
    }
    const lxw_error e = workbook_close(wb);
    return e == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(e));
}

} // namespace

QByteArray csv(const Sheet &sheet)
{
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
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QString write(const Sheet &sheet, const QString &path, const std::function<bool(int, int)> &progress)
{
    // Written beside its name, and put in place only when whole: a cancelled or failed write leaves
    // nothing, and an earlier file of the name stays until then.
    const QString part = path + u".resz"_s;
    QFile::remove(part);
    QString failure;
    if (formatOf(path) == Format::Csv) {
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return f.errorString();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
        f.close();
        failure = writeXlsx(sheet, part, progress);
    }
    if (!failure.isEmpty()) {
        QFile::remove(part);
        return failure;
    }
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    s.rows = q.isOpen() ? q.rowCount() : 0;
    const QStringList names = q.fieldNames();
    QList<int> index;
    for (const Field &f : columns) {
        int c = -1;
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(f.field, Qt::CaseInsensitive) == 0)
                c = i;
        index << c;
        Column col;
        col.title = f.title.isEmpty() ? f.field : f.title;
        if (c >= 0 && q.columnIsNumeric(c)) {
            col.kind = Column::Kind::Number;
            for (int r = 0; r < std::min(s.rows, 500); ++r) {
                const QVariant v = q.cellValue(r, c);
                if (v.isValid() && !v.isNull())
                    col.decimals = std::max(col.decimals, decimalsOf(v.toDouble(), 4));
            }
        } else if (c >= 0 && s.rows > 0) {
            // A date column: its values come as dates.
            for (int r = 0; r < std::min(s.rows, 50); ++r) {
                const QVariant v = q.cellValue(r, c);
                if (v.isValid() && !v.isNull()) {
                    if (v.typeId() == QMetaType::QDate)
                        col.kind = Column::Kind::Date;
                    break;
                }
            }
        }
        s.columns << col;
    }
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
    if (source.columns().isEmpty()) {
        for (int c = 0; c < q.columnCount(); ++c) {
            fields << Field{q.columnName(c), q.columnName(c)};
            computed << nullptr;
        }
    } else {
        for (const DataSource::Column &c : source.columns()) {
            fields << Field{c.field, c.title};
            computed << c.text;
        }
    }
    Sheet s = fromQuery(q, fields, name);
    for (int i = 0; i < computed.size(); ++i)
        if (computed[i])
            s.columns[i].kind = Column::Kind::Text;
    const auto plain = s.cell;
    s.cell = [plain, computed, &q](int row, int column) -> QVariant {
        if (computed.value(column))
            return computed[column](q, row);
        return plain(row, column);
    };
    return s;
}

} // namespace spreadsheet
