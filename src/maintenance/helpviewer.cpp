/*
 * A help browser over the HTML files of a help folder. folder() picks that folder. The constructor
 * lays out back, forward and contents buttons, a tabbed contents tree and keyword index, and a
 * QTextBrowser. The tree is parsed from index.html by fillContents, and the index from the links
 * of kulcsszavak.html. Clicking or activating an entry loads the target stored in its UserRole
 * data, and the browser's history availability enables the back and forward buttons. When the
 * requested page is missing, a message is shown and ok stays false, so showHelp shows nothing.
 */
#include "maintenance/helpviewer.h"

#include "forms/controls.h"
#include "foundation/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using forms::button;

QString HelpViewer::folder()
{
    // The working folder's copy (script/run puts it there), else the installed program's.
    const QStringList candidates{QDir::current().filePath(u"help"_s),
                                 QCoreApplication::applicationDirPath() + u"/../share/zelvana/help"_s};
    // The first candidate holding an index.html wins. If none does, the working folder's path is
    // still returned, so the constructor's missing-page message names that place.
    for (const QString &c : candidates)
        if (QFileInfo::exists(c + u"/index.html"_s))
            return QDir::cleanPath(c);
    return QDir::current().filePath(u"help"_s);
}

namespace {
// The links of a page: (text, target) in the order they stand.
QList<std::pair<QString, QString>> links(const QString &file)
{
    QFile f(file);
    QList<std::pair<QString, QString>> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QString html = QString::fromUtf8(f.readAll());
    // The first href character must be neither '"' nor '#', so empty and in-page links are
    // skipped. The lazy label stops at the first </a>, and DotMatchesEverything lets it span
    // lines. For example, <a href="kifizetes.html"><b>Kifizetés</b></a> gives ("Kifizetés",
    // "kifizetes.html").
    static const QRegularExpression re(u"<a\\s+href=\"([^\"#][^\"]*)\"[^>]*>(.*?)</a>"_s,
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString label = m.captured(2);
        // Inner tags are stripped and whitespace runs collapsed, so the label is the plain text
        // shown.
        label.remove(QRegularExpression(u"<[^>]*>"_s));
        out.append({label.simplified(), m.captured(1)});
    }
    return out;
}
// The contents page as a tree: each heading a group, each list of links a level below the link
// that holds it. What stands after the page's closing rule (its footer) is no entry.
void fillContents(QTreeWidget *tree, const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString html = QString::fromUtf8(f.readAll());
    // There are four alternatives in document order: an h2 heading (group 1), an opening or
    // closing ul (group 2), a link (groups 3 and 4), and the rule that ends the scan.
    static const QRegularExpression re(
        u"<h2[^>]*>(.*?)</h2>|<(/?)ul\\b[^>]*>|<a\\s+href=\"([^\"#][^\"]*)\"[^>]*>(.*?)</a>|<hr\\b"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto plain = [](QString label) { return label.remove(QRegularExpression(u"<[^>]*>"_s)).simplified(); };
    // Entries at list depth 1 hang under the current heading's item; before any heading, they hang
    // under the root.
    QTreeWidgetItem *group = tree->invisibleRootItem();
    // levels[k] is the last entry made at depth k + 1.
    QList<QTreeWidgetItem *> levels; // the last entry of each list level
    int depth = 0;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(u"<hr"_s, Qt::CaseInsensitive))
            break;
        if (m.capturedLength(1) > 0) {
            group = new QTreeWidgetItem(tree, {plain(m.captured(1))});
            levels.clear();
            depth = 0;
        } else if (m.captured(0).startsWith(u"<ul"_s, Qt::CaseInsensitive)) {
            ++depth;
        } else if (m.captured(0).startsWith(u"</ul"_s, Qt::CaseInsensitive)) {
            // The depth is clamped at 0, so a stray </ul> cannot push it negative.
            depth = std::max(0, depth - 1);
        } else if (depth > 0) {
            // At depth 1 the parent is the group. At depth 2 it is levels[0], the last depth-1
            // entry. If a nested list opens before any entry exists at the level above, the parent
            // falls back to the group.
            QTreeWidgetItem *parent = depth - 2 >= 0 && depth - 2 < levels.size() ? levels[depth - 2] : group;
            auto *item = new QTreeWidgetItem(parent, {plain(m.captured(4))});
            item->setData(0, Qt::UserRole, m.captured(3));
            // resize drops the entries of deeper levels before this one is recorded. For example,
            // at depth 2 with levels [A], adding B gives [A, B]; a later depth-1 entry C then
            // gives [C].
            levels.resize(depth - 1);
            levels.append(item);
        }
    }
    tree->expandAll();
}
} // namespace

HelpViewer::HelpViewer(const QString &page, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"HelpViewer"_s);
    setWindowTitle(u"Zelvana súgó"_s);
    const QString dir = folder();
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    backButton = button(this, u"backButton"_s, u"◀ Vissza"_s, u"Az előző oldal"_s);
    forwardButton = button(this, u"forwardButton"_s, u"Előre ▶"_s, u"A következő oldal"_s);
    auto *home = button(this, u"homeButton"_s, u"Tartalom"_s, u"A súgó tartalomjegyzéke"_s);
    row->addWidget(backButton);
    row->addWidget(forwardButton);
    row->addWidget(home);
    row->addStretch();
    outer->addLayout(row);
    auto *split = new QSplitter(this);
    auto *tabs = new QTabWidget(split);
    contents = new QTreeWidget(tabs);
    contents->setObjectName(u"contents"_s);
    contents->setHeaderHidden(true);
    index = new QListWidget(tabs);
    index->setObjectName(u"index"_s);
    tabs->addTab(contents, u"Tartalom"_s);
    tabs->addTab(index, u"Tárgymutató"_s);
    browser = new QTextBrowser(split);
    browser->setObjectName(u"browser"_s);
    // Relative sources such as "index.html" resolve inside the help folder.
    browser->setSearchPaths({dir});
    browser->setOpenExternalLinks(false);
    split->addWidget(tabs);
    split->addWidget(browser);
    split->setStretchFactor(1, 3);
    // Sets the starting widths of 340 and 640 pixels; later resizing goes 1:3 to the browser.
    split->setSizes({340, 640}); // the contents' titles whole
    outer->addWidget(split, 1);
    fillContents(contents, dir + u"/index.html"_s);
    // Links whose text equals one of the window's two tab names are left out of the index.
    for (const auto &[label, target] : links(dir + u"/kulcsszavak.html"_s)) {
        if (label == QLatin1String("Tartalom") || label == QLatin1String("Tárgymutató"))
            continue;
        auto *item = new QListWidgetItem(label, index);
        item->setData(Qt::UserRole, target);
    }
    // Heading items carry no UserRole data, so their target is empty and the page stays.
    auto go = [this](const QString &target) {
        if (!target.isEmpty()) // a heading of the contents is no page
            browser->setSource(QUrl(target));
    };
    connect(contents, &QTreeWidget::itemActivated, this,
            [go](QTreeWidgetItem *item) { go(item->data(0, Qt::UserRole).toString()); });
    // Single clicks are connected as well as activation, so one click opens a page.
    connect(contents, &QTreeWidget::itemClicked, this,
            [go](QTreeWidgetItem *item) { go(item->data(0, Qt::UserRole).toString()); });
    connect(index, &QListWidget::itemActivated, this,
            [go](QListWidgetItem *item) { go(item->data(Qt::UserRole).toString()); });
    connect(index, &QListWidget::itemClicked, this,
            [go](QListWidgetItem *item) { go(item->data(Qt::UserRole).toString()); });
    connect(backButton, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(forwardButton, &QPushButton::clicked, browser, &QTextBrowser::forward);
    connect(home, &QPushButton::clicked, browser, &QTextBrowser::home);
    // The back and forward buttons follow the browser's history; they start disabled because there
    // is no history yet.
    connect(browser, &QTextBrowser::backwardAvailable, backButton, &QPushButton::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forwardButton, &QPushButton::setEnabled);
    backButton->setEnabled(false);
    forwardButton->setEnabled(false);
    resize(980, 680);
    // On a missing page, the window is fully built but ok stays false and nothing is loaded.
    if (!QFileInfo::exists(dir + u"/"_s + page)) {
        ui::message(u"A súgó nem található: %1. Másolja a program súgóját (a \"help\" mappát) a program "
                    u"munkamappájába, vagy telepítse újra a programot."_s.arg(
                        QDir::toNativeSeparators(dir + u"/"_s + page)));
        return;
    }
    ok = true;
    // The first source set becomes QTextBrowser's home, which the contents button returns to.
    browser->setSource(QUrl(page));
}

void maintenance::showHelp(const QString &page, QWidget *parent)
{
    // Shown modally only if opened() allows it; the constructor sets ok only once the page file
    // exists.
    HelpViewer viewer(page, parent);
    if (viewer.opened())
        ui::showModal(viewer);
}

QString maintenance::helpPageOfContext(int context)
{
    // Context 1 maps to the payment page; every other value, 0 included, maps to the contents
    // page.
    return context == 1 ? u"kifizetes.html"_s : u"index.html"_s;
}
