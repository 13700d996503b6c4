#pragma once
// The windows that the menu and other windows open, by class name. A subsystem registers its
// windows once at program start; a menu item whose window is not registered stays disabled.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace windows {

using Factory = std::function<QDialog *(QWidget *parent)>;

void registerWindow(const QString &className, Factory factory);
bool isRegistered(const QString &className);
// The class names of every registered window, sorted.
QStringList registered();
// Creates the window (nullptr when it is not registered); the caller owns it.
QDialog *create(const QString &className, QWidget *parent);
// Creates the window, shows it modally through the ui seam and destroys it when it closes.
// Returns the dialog's result; -1 when the window is not registered.
int openModal(const QString &className, QWidget *parent);

// Windows closed to the session's account (a read-only accountant: every window that writes; a
// clerk: the year close), with the reason the menu and a refused opening show. openModal refuses
// them with the reason (returns -1). Empty: every window opens.
void setClosed(const QStringList &classNames, const QString &reason);
bool isClosed(const QString &className);
// The account may not write at all: lists open with their writing buttons off.
void setReadOnly(bool readOnly);
bool readOnly();

} // namespace windows
