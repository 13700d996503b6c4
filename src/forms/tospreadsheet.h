#pragma once
// "Táblázatba": what a window shows, to an .xlsx or .csv file the clerk names, with a progress bar
// that can cancel a long write without leaving half a file.

#include "datamodule/spreadsheet.h"

class QWidget;

namespace forms {

// Asks for the file (proposing "<name>-<date>.<suffix>" in the user's documents: "xlsx" or "csv"),
// writes the sheet and says how it went. False when nothing was written (no file named, cancelled,
// failed).
bool toSpreadsheet(QWidget *parent, const spreadsheet::Sheet &sheet, const QString &name,
                   const QString &suffix = QStringLiteral("xlsx"));

} // namespace forms
