/*
 * Proposes a file name built from the given name and today's date, asks where to save, then writes
 * the sheet through spreadsheet::write under a window-modal progress dialog. The writer's callback
 * updates the range and value and processes events so the cancel button works. It returns false to
 * stop the write. The string the writer returns then separates a cancel, a failure and a success,
 * and each gets its own message.
 */
#include "forms/tospreadsheet.h"

#include "foundation/formats.h"
#include "foundation/ui.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QProgressDialog>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace forms {

bool toSpreadsheet(QWidget *parent, const spreadsheet::Sheet &sheet, const QString &name,
                   const QString &suffix)
{
    // Every character that is not a letter or digit becomes a dash: "Tulajdonosok (aktív)" becomes
    // "tulajdonosok--aktív-" after lowercasing, followed by "-<date>.xlsx".
    QString base = name;
    for (QChar &c : base)
        if (!c.isLetterOrNumber())
            c = u'-';
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When no documents folder is known, the home folder is proposed instead.
    const QString proposed = QDir(folder.isEmpty() ? QDir::homePath() : folder)
                                 .filePath(u"%1-%2.%3"_s.arg(
                                     base.toLower(), QDate::currentDate().toString(u"yyyy-MM-dd"_s), suffix));
    const QString xlsx = u"Excel-munkafüzet (*.xlsx)"_s, csv = u"CSV, pontosvesszővel (*.csv)"_s;
    QString path = ui::saveFileName(parent, u"Táblázat mentése"_s, proposed,
                                    suffix == u"csv"_s ? csv + u";;"_s + xlsx : xlsx + u";;"_s + csv);
    if (path.isEmpty())
        return false;
    // A name typed with another extension keeps it and gains .xlsx: "lista.txt" is written as
    // "lista.txt.xlsx".
    if (!path.endsWith(u".xlsx"_s, Qt::CaseInsensitive) && !path.endsWith(u".csv"_s, Qt::CaseInsensitive))
        path += u".xlsx"_s;
    // A long list shows how far it got, and can be stopped.
    QProgressDialog progress(u"A táblázat készül…"_s, u"Mégsem"_s, 0, std::max(1, sheet.rows), parent);
    progress.setObjectName(u"SpreadsheetProgress"_s);
    progress.setWindowTitle(u"Táblázatba"_s);
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    const QString failure = spreadsheet::write(sheet, path, [&progress](int done, int total) {
        progress.setMaximum(std::max(1, total));
        progress.setValue(done);
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    // The progress dialog is reset before any message box appears.
    progress.reset();
    if (failure == u"megszakítva"_s) {
        ui::message(u"A táblázat nem készült el: megszakította. Fájl nem maradt utána."_s);
        return false;
    }
    if (!failure.isEmpty()) {
        ui::error(u"A táblázat nem készült el: %1\n%2"_s.arg(QDir::toNativeSeparators(path), failure));
        return false;
    }
    ui::message(u"A táblázat elkészült (%1 sor): %2"_s.arg(formats::formatGrouped(sheet.rows, 0),
                                                           QDir::toNativeSeparators(path)));
    return true;
}

} // namespace forms
