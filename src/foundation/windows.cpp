/*
 * Holds the process-wide table from class name to window factory, along with the session's
 * closed-window list and read-only flag. openModal checks the closed list, creates the window
 * through its factory, shows it and destroys it.
 */
#include "foundation/windows.h"

#include "foundation/ui.h"

#include <QDialog>
#include <QHash>
#include <memory>

namespace windows {
namespace {
// A function-local static is built on first use, so registering from any file's start-up code
// finds the table ready.
QHash<QString, Factory> &registry()
{
    static QHash<QString, Factory> r;
    return r;
}
} // namespace

void registerWindow(const QString &className, Factory factory)
{
    // Registering a name again replaces its earlier factory.
    registry().insert(className, std::move(factory));
}

bool isRegistered(const QString &className)
{
    return registry().contains(className);
}

QStringList registered()
{
    QStringList names = registry().keys();
    names.sort();
    return names;
}

QDialog *create(const QString &className, QWidget *parent)
{
    auto it = registry().constFind(className);
    return it == registry().constEnd() ? nullptr : (*it)(parent);
}

namespace {
QStringList closedWindows;
QString closedWhy;
bool onlyReading = false;
} // namespace

// The list is replaced as a whole, so an empty list opens every window again.
void setClosed(const QStringList &classNames, const QString &reason)
{
    closedWindows = classNames;
    closedWhy = reason;
}
bool isClosed(const QString &className)
{
    return closedWindows.contains(className);
}
void setReadOnly(bool readOnly)
{
    onlyReading = readOnly;
}
bool readOnly()
{
    return onlyReading;
}

int openModal(const QString &className, QWidget *parent)
{
    // A closed window is refused before its factory runs, so it is never built.
    if (isClosed(className)) {
        ui::message(closedWhy);
        return -1;
    }
    // The unique_ptr destroys the dialog once showModal returns, and also if it throws.
    std::unique_ptr<QDialog> dialog(create(className, parent));
    if (!dialog)
        return -1;
    return ui::showModal(*dialog);
}

} // namespace windows
