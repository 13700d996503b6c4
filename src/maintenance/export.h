#pragma once
// The data export: each table of the register written by the server into a text file of its own,
// replacing the last good file only when the new one is whole.

#include <QList>
#include <QString>

class TData;

namespace maintenance {
struct ExportTable
{
    QString checkName, caption, table, file;
};
const QList<ExportTable> &exportTables();
// The folder the database server may write its files into (its secure_file_priv), with a final
// "/"; the private server's export folder when the server allows any place or none.
QString defaultExportPlace(TData &data);
// Writes the table into `folder`/`file`: the server writes a temporary file beside it, which
// replaces the old file only after the server succeeded (a failed export keeps the last good one).
// Throws DbError with the server's message; `renameFailure` when the new file could not be put in
// place (the message names it).
void exportTable(TData &data, const ExportTable &table, const QString &folder);
} // namespace maintenance
