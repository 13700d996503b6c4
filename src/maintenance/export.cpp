#include "maintenance/export.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "foundation/connection.h"
#include "foundation/transaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

const QList<maintenance::ExportTable> &maintenance::exportTables()
{
    static const QList<ExportTable> all{
        {u"CheckBox1"_s, u"Haszonbérlet"_s, u"haszn"_s, u"haszn.txt"_s},
        {u"CheckBox2"_s, u"Alrészlet"_s, u"alresz"_s, u"alresz.txt"_s},
        {u"CheckBox3"_s, u"Tulajdonos"_s, u"tulaj"_s, u"tulaj.txt"_s},
        {u"CheckBox4"_s, u"Tábla"_s, u"tabla"_s, u"tabla.txt"_s},
        {u"CheckBox5"_s, u"Müvelési ág"_s, u"muvag"_s, u"muvag.txt"_s},
        {u"CheckBox6"_s, u"Helységnév"_s, u"varos"_s, u"varos.txt"_s},
        {u"CheckBox7"_s, u"Tulajdonforma"_s, u"tforma"_s, u"tforma.txt"_s},
        {u"CheckBox8"_s, u"Bérlö"_s, u"berlo"_s, u"berlo.txt"_s},
        {u"CheckBox9"_s, u"Fekvés"_s, u"fekves"_s, u"fekves.txt"_s},
        // A safekeeping copy without the payments would be no copy of the register.
        {u"CheckBox10"_s, u"Kifizetés"_s, u"kifiz"_s, u"kifiz.txt"_s},
    };
    return all;
}

QString maintenance::defaultExportPlace()
{
    // The program writes the files itself, so the place is on this computer whatever server it
    // talks to; for the private server it is that server's export folder as well.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + u"/.local/share"_s;
    return data + u"/zelvana/export/"_s;
}

namespace {

QString quoted(const QString &identifier)
{
    return QLatin1Char('`') + QString(identifier).replace(u"`"_s, u"``"_s) + QLatin1Char('`');
}

// One value as INTO OUTFILE writes it under FIELDS ENCLOSED BY ":" ESCAPED BY "\\" LINES
// TERMINATED BY "*": NULL as \N without the colons; otherwise enclosed, with the escape character,
// the enclosing colon, the first (only) character of the line end and NUL escaped. The comma needs
// no escape inside an enclosed value, nor does a line break (the line end is "*").
void appendValue(QByteArray &out, QByteArrayView value)
{
    if (value.isNull()) {
        out += "\\N";
        return;
    }
    out += ':';
    qsizetype from = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' || c == ':' || c == '*' || c == '\0') {
            out.append(value.data() + from, i - from);
            out += '\\';
            out += c ? c : '0';
            from = i + 1;
        }
    }
    out.append(value.data() + from, value.size() - from);
    out += ':';
}

// The new file under its temporary name, removed again unless it was put in place.
struct NewFile
{
    QFile file;
    bool created = false, placed = false;
    explicit NewFile(const QString &name)
        : file(name)
    {}
    ~NewFile()
    {
        if (created && !placed) {
            file.close();
            QFile::remove(file.fileName());
        }
    }
};

[[noreturn]] void cannotWrite(const QString &name, const QString &why)
{
    throw DbError(u"A(z) %1 nem írható: %2. A korábbi export változatlan maradt."_s.arg(name, why));
}

} // namespace

void maintenance::exportTable(TData &d, const ExportTable &t, const QString &folder, int rowsPerRead)
{
    // The program writes the file, not the server: a clerk's account on an office server has no
    // FILE right, and that server's folders are not on the clerk's computer. One way for every
    // server, so the file is the same wherever it was made.
    const QString final = folder + t.file;
    const QString temporary = u"%1%2.%3-%4.uj"_s.arg(folder, t.file)
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QDateTime::currentMSecsSinceEpoch());
    // A missing folder is made, the user's alone.
    if (const QString path = QDir(folder).absolutePath(); !QDir(path).exists() && QDir().mkpath(path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The register's personal data: the user's eyes only, from the first byte on. Unbuffered: the
    // rows go out a window at a time.
    NewFile out(temporary);
    if (!out.file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                       QFile::ReadOwner | QFile::WriteOwner))
        cannotWrite(final, out.file.errorString());
    out.created = true;

    Query *q = d.ZQ80;
    const QString table = quoted(t.table);
    rowsPerRead = std::max(rowsPerRead, 1);

    // The columns SELECT * gives (not the invisible computed ones), each read as its stored bytes:
    // a cast to BINARY passes the UTF-8 of the text past the connection's code page, and prints a
    // number or a date as the server prints it into a file.
    q->setSql({u"SELECT * FROM "_s + table + u" LIMIT 0"_s});
    q->open();
    QStringList cells, names;
    QList<bool> whole;
    for (int c = 0; c < q->columnCount(); ++c) {
        names << q->columnName(c);
        whole << q->columnIsWhole(c);
        cells << u"CAST(%1 AS BINARY)"_s.arg(quoted(names.last()));
    }
    // The rows in the order of a whole-number primary key (the order InnoDB keeps them in, and so
    // the server writes them), a window at a time: a large register's payments are not held at once.
    // Without such a key, one read.
    q->setSql({u"SHOW KEYS FROM "_s + table + u" WHERE Key_name = 'PRIMARY'"_s});
    q->open();
    int keyColumn = -1;
    if (q->rowCount() == 1) {
        const qsizetype c = names.indexOf(q->fieldText(u"Column_name"_s));
        if (c >= 0 && whole[c])
            keyColumn = int(c);
    }
    const QString key = keyColumn >= 0 ? quoted(names[keyColumn]) : QString();

    // Every window from one snapshot, as the server's single statement would read them.
    std::optional<Transaction> snapshot;
    if (!d.ZCon1->inTransaction()) {
        q->execSql({u"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"_s});
        snapshot.emplace(*d.ZCon1);
    }

    QByteArray chunk;
    QByteArray after; // the last key written, in the server's digits
    for (;;) {
        QStringList sql{u"SELECT "_s + cells.join(u", "_s), u"  FROM "_s + table};
        if (keyColumn >= 0) {
            if (!after.isEmpty())
                sql << u" WHERE %1 > %2"_s.arg(key, QString::fromLatin1(after));
            sql << u" ORDER BY %1 LIMIT %2"_s.arg(key).arg(rowsPerRead);
        }
        q->setSql(sql);
        q->open();
        const int rows = q->rowCount(), columns = q->columnCount();
        chunk.clear();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    chunk += ',';
                appendValue(chunk, q->cellBytes(r, c));
            }
            chunk += '*';
        }
        if (out.file.write(chunk) != chunk.size())
            cannotWrite(final, out.file.errorString());
        if (keyColumn < 0 || rows < rowsPerRead)
            break;
        after = q->cellBytes(rows - 1, keyColumn).toByteArray();
    }
    q->close(); // the last window is not kept
    if (snapshot)
        snapshot->commit();
    // On the disk before it takes the old file's name: a crash must not leave an empty export.
    if (::fsync(out.file.handle()) != 0)
        cannotWrite(final, qt_error_string(errno));
    out.file.close();

    // Only a whole file takes the old one's name (a rename within the folder: the old export is
    // never lost half-way).
    const bool renamed =
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(final).constData()) == 0;
    out.placed = true; // in place, or left where the message says
    if (!renamed)
        throw DbError(u"Az exportált %1 nem tehető a helyére (%2); az új adat itt maradt: %3"_s.arg(
            t.file, final, temporary));
}
