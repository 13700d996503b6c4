#pragma once
// The program's help viewer: contents, index, the page, back and forward.

#include <QDialog>

class QListWidget;
class QPushButton;
class QTextBrowser;
class QTreeWidget;

class HelpViewer : public QDialog
{
    Q_OBJECT
public:
    // Opens at `page` (a file of the help folder) when it exists; otherwise says so.
    explicit HelpViewer(const QString &page, QWidget *parent = nullptr);
    QTextBrowser *browser;
    QTreeWidget *contents;
    QListWidget *index;
    QPushButton *backButton, *forwardButton;
    bool opened() const { return ok; }

    // Where the help pages are: the working folder's "help", or the installed program's.
    static QString folder();

private:
    bool ok = false;
};

namespace maintenance {
// Opens the help viewer at a topic (the "Kifizetés" menu's F1: help context 1).
void showHelp(const QString &page, QWidget *parent);
QString helpPageOfContext(int context);
} // namespace maintenance
