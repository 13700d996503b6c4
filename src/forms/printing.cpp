/*
 * Hands the template and orientation to the report engine, together with the data module's print
 * component and variables, and uses the active window as parent.
 */
#include "forms/printing.h"

#include "datamodule/tdata.h"
#include "reports/engine/preview.h"

#include <QApplication>

bool printTemplate(const QString &fileName, QPageLayout::Orientation orientation)
{
    TData &d = Data();
    return report::printTemplate(d.frNyomtat, d, d.variables, fileName, orientation,
                                 QApplication::activeWindow());
}
