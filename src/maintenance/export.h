#pragma once
// The data export: each table of the register written by the program into a text file of its own,
// in the layout the server's SELECT ... INTO OUTFILE gives it, replacing the last good file only
// when the new one is whole.

#include <QList>
#include <QString>

class TData;

namespace maintenance {
struct ExportTable
{
    QString checkName, caption, table, file;
};
const QList<ExportTable> &exportTables();
// The user's own export folder, ${XDG_DATA_HOME:-~/.local/share}/zelvana/export/ (the private
// server's secure_file_priv too), with a final "/".
QString defaultExportPlace();
// Writes the table into `folder`/`file` on this computer, byte for byte as the server would with
// SELECT * INTO OUTFILE … FIELDS TERMINATED BY "," ENCLOSED BY ":" ESCAPED BY "\\" LINES
// TERMINATED BY "*": the stored bytes (UTF-8) of every visible column, NULL as \N, the escape
// character, ':', '*' and NUL escaped. The rows are read `rowsPerRead` at a time in the order of
// the primary key, in one snapshot. The folder is made (0700) when missing; the file is 0600 from
// its first byte, written under a temporary name beside the old one, and takes its name only when
// whole (a failed export keeps the last good one). Throws DbError: the server's message, or which
// file could not be written or put in place.
void exportTable(TData &data, const ExportTable &table, const QString &folder, int rowsPerRead = 20000);
} // namespace maintenance
