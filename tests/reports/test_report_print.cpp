// Printing a template the way the windows do: the file read from the working directory at every
// print, the messages that stop a print, the preview, the print dialog and the archive.

#include "foundation/ui.h"
#include "reports/engine/archive.h"
#include "reports/engine/pageview.h"
#include "reports/engine/preview.h"
#include "reports/engine/tablecursor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace report;

namespace {

// Records every box; each modal window is handed to `onModal` instead of running its own loop.
class Recorder : public ui::Handler
{
public:
    // The constructor installs this object as the global ui handler and the destructor clears it
    // again, so a Recorder catches only the boxes and windows raised while it is alive.
    Recorder() { ui::setHandler(this); }
    ~Recorder() override { ui::setHandler(nullptr); }
    void showBox(const ui::Box &box) override { boxes << box; }
    int showModal(QDialog &dialog) override
    {
        // For a class inside a namespace the meta-object name includes the namespace, which is why
        // the tests expect "report::PreviewDialog" beside a plain "QPrintDialog".
        modals << QString::fromLatin1(dialog.metaObject()->className());
        // Without an onModal every window is only recorded and answered Rejected without being
        // shown.
        return onModal ? onModal(dialog) : int(QDialog::Rejected);
    }
    // Each question is recorded like a box and answered no.
    bool ask(const ui::Box &box) override
    {
        boxes << box;
        return false;
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    // Boxes are kept in the order they were raised, so boxes[0] is the first message of the print.
    QList<ui::Box> boxes;
    QStringList modals;
    std::function<int(QDialog &)> onModal;
};

// Runs each test in a working directory of its own, as the program runs in the folder of its templates.
class WorkingDir
{
public:
    // The temporary directory is declared before old, so it exists before the current directory is
    // switched into it.
    WorkingDir()
        : old(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
    }
    // The destructor body runs before the members are destroyed, so the old directory is current
    // again before the temporary one is removed.
    ~WorkingDir() { QDir::setCurrent(old); }
    // Truncate makes a second write replace the whole template rather than leave a longer old tail
    // behind it; if the file cannot be opened nothing is written and no error is raised.
    void write(const QString &name, const QByteArray &xml)
    {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(xml);
    }
    // Gives the absolute path inside the temporary directory, which also serves for files that are
    // never created.
    QString path(const QString &name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
    QString old;
};

// The members are built in declaration order, so rows exists before dataset takes its address, and
// dataset before context is given a pointer to it; a Fixture must therefore outlive every print
// that uses its context.
struct Fixture
{
    // One column, nNev, the field the templates read as [frDBDataSet31.nNev].
    TableCursor rows{{"nNev"}};
    QueryDataset dataset{"frDBDataSet31", &rows};
    SimpleContext context;
    Variables vars;
    Report report;
    // With the default count of 3 the rows are "Tulajdonos 1" to "Tulajdonos 3", one per page of
    // kThreePages.
    Fixture(int count = 3)
    {
        for (int i = 1; i <= count; ++i)
            rows.addRow({QString("Tulajdonos %1").arg(i)});
        context.addDataset(&dataset);
    }
};

// One owner per page.
const QByteArray kThreePages = R"(<report name='Lista' page='A4'>
  <pageHeader height='10'><text width='100' height='5'>Őrségi Gazdaság</text></pageHeader>
  <masterData dataset='frDBDataSet31' height='5' pageBreakAfter='true'>
    <text width='100' height='5'>[frDBDataSet31.nNev]</text></masterData>
  <pageFooter height='8'><text width='100' height='5'>[PAGE#]. oldal / [TOTALPAGES#]</text></pageFooter>
</report>)";

// isVisibleTo asks whether the button would be visible while the dialog is shown, so hidden
// children are dropped; the order is that of findChildren, which the caption comparison depends
// on.
QList<QAbstractButton *> visibleButtons(QDialog &dialog)
{
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
        if (b->isVisibleTo(&dialog))
            out << b;
    return out;
}

// pdftotext writes the text to standard output because of the "-" argument and ends every page
// with a form feed, so counting '\f' counts pages; if the tool is missing or takes over 30
// seconds, the text is empty or cut short and the content checks fail.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-enc", "UTF-8", path, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportPrint : public QObject
{
    Q_OBJECT

private slots:
    // A run of thousands of pages (certificates of every owner) opens without painting them all:
    // only the pages in sight are painted, and going to the end paints only the pages there.
    void aLongPreviewPaintsOnlyThePagesInSight()
    {
        Document doc;
        doc.fonts.push_back(QFont(QStringLiteral("DejaVu Sans"), 10));
        doc.pages.resize(3000);
        for (int p = 0; p < 3000; ++p) {
            TextItem t;
            t.rect = QRectF(20, 20, 170, 5);
            t.text = QStringLiteral("%1. oldal").arg(p + 1);
            t.origin = QPointF(20, 24);
            doc.pages[size_t(p)].texts.push_back(t);
        }
        PreviewDialog dialog(doc);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        PageView *view = dialog.previewWidget();
        // The view numbers pages from 1, so End must land on page 3000.
        QCOMPARE(view->pageCount(), 3000);
        // Painting happens in the event loop after the window is exposed, hence the retrying
        // check.
        QTRY_VERIFY(view->pagesPainted() > 0);
        QVERIFY2(view->pagesPainted() <= 4, qPrintable(QString::number(view->pagesPainted())));
        QTest::keyClick(&dialog, Qt::Key_End);
        QCOMPARE(view->currentPage(), 3000);
        QTRY_VERIFY(view->pagesPainted() > 1);
        QVERIFY2(view->pagesPainted() <= 8, qPrintable(QString::number(view->pagesPainted())));
        // Scrolling by hand makes the page across the middle of the view the current one.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        // The middle of the scroll range lies near page 1500 of 3000; two pages either way allow
        // for where the pages and the viewport's own height fall.
        QVERIFY2(std::abs(view->currentPage() - 1500) <= 2, qPrintable(QString::number(view->currentPage())));
    }

    // Nothing is written to the working directory, so the file read at print time does not exist.
    void missingTemplateGivesMessageAndNoPreview()
    {
        WorkingDir wd;
        Recorder ui;
        Fixture f;
        QVERIFY(!printTemplate(f.report, f.context, f.vars, "nincs.frf", QPageLayout::Portrait));
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].kind, ui::BoxKind::Message);
        // The message carries the name exactly as it was passed, without the directory.
        QCOMPARE(ui.boxes[0].text, QString("Cannot open file nincs.frf"));
        QVERIFY(ui.modals.isEmpty());
    }

    // Each row pairs a template with the start of the error box it must raise.
    void buildErrorsShowAnErrorBoxAndNoPreview_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("text"); // the box text starts with it
        QTest::newRow("unknown field")
            << QByteArray(R"(<report><masterData dataset='frDBDataSet31' height='5'>
<text width='50' height='5'>[frDBDataSet31.nincs]</text></masterData></report>)")
            << "Field 'nincs' not found";
        // The tags are never closed, so the parser fails on the fourth line, "</report>"; the
        // column is left out of the expected text.
        QTest::newRow("broken template")
            << QByteArray("<report>\n<masterData height=\"5\">\n<text width=\"5\" height=\"5\">\n</report>")
            << "Template hibas.frf, line 4, column";
    }
    void buildErrorsShowAnErrorBoxAndNoPreview()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, text);
        WorkingDir wd;
        wd.write("hibas.frf", xml);
        Recorder ui;
        Fixture f;
        QVERIFY(!printTemplate(f.report, f.context, f.vars, "hibas.frf", QPageLayout::Portrait));
        QCOMPARE(ui.boxes.size(), 1);
        // Build errors use the titled kind of box, unlike the plain message for a missing file.
        QCOMPARE(ui.boxes[0].kind, ui::BoxKind::Titled);
        QCOMPARE(ui.boxes[0].title, QString("Error"));
        QVERIFY2(ui.boxes[0].text.startsWith(text), qPrintable(ui.boxes[0].text));
        QVERIFY(ui.modals.isEmpty());
    }

    void callbackErrorsStopThePrintTheSameWay()
    {
        WorkingDir wd;
        wd.write("lista.frf", kThreePages);
        Recorder ui;
        Fixture f;
        // The exception is thrown from inside the build while rows are fetched; its what() text
        // becomes the box text unchanged, and no preview is opened.
        f.dataset.onNext = [] {
            throw std::runtime_error("SQL Error: Table 'zelv2010.alresz' doesn't exist");
        };
        QVERIFY(!printTemplate(f.report, f.context, f.vars, "lista.frf", QPageLayout::Portrait));
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].title, QString("Error"));
        QCOMPARE(ui.boxes[0].text, QString("SQL Error: Table 'zelv2010.alresz' doesn't exist"));
        QVERIFY(ui.modals.isEmpty());
    }

    void previewShowsThePagesWithAPrintAndACloseButton()
    {
        WorkingDir wd;
        wd.write("lista.frf", kThreePages);
        Recorder ui;
        Fixture f;
        bool checked = false;
        // Recorder replaces the dialog's own loop, so the dialog is shown and made active here, or
        // the key clicks below would reach no window.
        ui.onModal = [&](QDialog &dialog) {
            auto *preview = qobject_cast<PreviewDialog *>(&dialog);
            if (!preview)
                return int(QDialog::Rejected);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            if (!QTest::qWaitForWindowActive(&dialog))
                return int(QDialog::Rejected);
            PageView *view = preview->previewWidget();
            view->updatePreview();
            // QTRY_COMPARE and the other test macros return on failure, which only compiles in a
            // function returning void, so each check in this int-returning callback is wrapped in
            // a lambda called on the spot.
            [&] { QTRY_COMPARE(view->pageCount(), 3); }();

            const QList<QAbstractButton *> buttons = visibleButtons(dialog);
            QStringList captions;
            for (QAbstractButton *b : buttons)
                captions << b->text();
            // "Nyomtatás" beside "Bezár", in that order.
            [&] {
                QCOMPARE(captions, (QStringList{"Nyomtatás", "Bezár"}));
                // Checks that the print button lies to the left of the close button on screen as
                // well as in child order.
                QVERIFY(buttons[0]->x() < buttons[1]->x());
            }();

            // Page keys.
            QStringList pages;
            // With 3 pages, starting on page 1, PageDown goes to 2 and 3, a third PageDown stays
            // on 3, PageUp goes back to 2, Home to 1 and End to 3.
            for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp,
                                Qt::Key_Home, Qt::Key_End}) {
                QTest::keyClick(&dialog, key);
                pages << QString::number(view->currentPage());
            }
            [&] { QCOMPARE(pages, (QStringList{"2", "3", "3", "2", "1", "3"})); }();

            // Zoom from the context menu.
            captions.clear();
            // Separators are left out of the captions, but the at(0) and at(2) calls below index
            // the full action list, so they match "Nagyítás" and "Teljes oldal" only while no
            // separator comes before them.
            for (QAction *a : preview->contextMenu()->actions())
                if (!a->isSeparator())
                    captions << a->text();
            [&] {
                QCOMPARE(captions, (QStringList{"Nagyítás", "Kicsinyítés", "Teljes oldal", "Oldalszélesség",
                                                "Nyomtatás..."}));
            }();
            const qreal before = view->zoomFactor();
            preview->contextMenu()->actions().at(0)->trigger();
            [&] { QVERIFY(view->zoomFactor() > before); }();
            preview->contextMenu()->actions().at(2)->trigger();
            [&] { QCOMPARE(view->zoomMode(), PageView::FitInView); }();

            // Without an installed printer the preview still works, over a PDF printer.
            if (QPrinterInfo::defaultPrinter().isNull())
                [&] { QCOMPARE(preview->printer().outputFormat(), QPrinter::PdfFormat); }();

            // buttons[1] is "Bezár"; value() gives null rather than failing if there are fewer
            // buttons.
            QTest::mouseClick(buttons.value(1), Qt::LeftButton);
            [&] { QVERIFY(!dialog.isVisible()); }();
            // A failure inside the wrapped checks only leaves its lambda, so the test's failed
            // state is read here and handed to the outer test through checked.
            checked = !QTest::currentTestFailed();
            return dialog.result();
        };
        // printTemplate reports true because the preview was opened, although the dialog was
        // closed rather than accepted.
        QVERIFY(printTemplate(f.report, f.context, f.vars, "lista.frf", QPageLayout::Portrait));
        QVERIFY(checked);
        QCOMPARE(ui.modals, QStringList{"report::PreviewDialog"});
        QVERIFY(ui.boxes.isEmpty());
    }

    void ctrlPPrintsThroughThePrintDialogToAPdfFile()
    {
        WorkingDir wd;
        wd.write("lista.frf", kThreePages);
        Recorder ui;
        Fixture f;
        const QString out = wd.path("kinyomtatva.pdf");
        // This callback runs twice: once for the preview, and again from within the Ctrl+P key
        // click for the print dialog, while the preview call has not yet returned.
        ui.onModal = [&](QDialog &dialog) {
            if (auto *print = qobject_cast<QPrintDialog *>(&dialog)) {
                // What the user picks in the dialog: print to a file, pages 2 to 3.
                print->printer()->setOutputFormat(QPrinter::PdfFormat);
                print->printer()->setOutputFileName(out);
                // Pages 2 and 3 of 3 should give two form feeds and no first owner.
                print->printer()->setPrintRange(QPrinter::PageRange);
                print->printer()->setFromTo(2, 3);
                return int(QDialog::Accepted);
            }
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            if (QTest::qWaitForWindowActive(&dialog))
                QTest::keyClick(&dialog, Qt::Key_P, Qt::ControlModifier);
            return int(QDialog::Rejected);
        };
        QVERIFY(printTemplate(f.report, f.context, f.vars, "lista.frf", QPageLayout::Portrait));
        QCOMPARE(ui.modals, (QStringList{"report::PreviewDialog", "QPrintDialog"}));
        QVERIFY(QFile::exists(out));
        const QString text = pdfText(out);
        QCOMPARE(text.count('\f'), 2);
        QVERIFY(!text.contains("Tulajdonos 1"));
        QVERIFY(text.contains("Tulajdonos 2") && text.contains("Tulajdonos 3"));
        // The footer keeps the total of the whole document, 3, even though only two pages were
        // printed.
        QVERIFY(text.contains("3. oldal / 3"));
        // The header holds letters outside Latin-1, so this checks that they come through into the
        // PDF.
        QVERIFY(text.contains("Őrségi Gazdaság"));
    }

    // The "Nyomtatás" button prints as the context menu's "Nyomtatás..." and Ctrl+P do: through the
    // print dialog, the pages the user picks in it, to the printer (here a PDF file) chosen there.
    void everyWayToPrintGoesThroughThePrintDialog_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("the Nyomtatás button") << "button";
        QTest::newRow("the context menu") << "menu";
        QTest::newRow("Ctrl+P") << "keys";
    }
    // Each row opens the print dialog its own way; if the named button or action is not found
    // nothing is printed, the print dialog is never recorded and the comparison of modals fails.
    void everyWayToPrintGoesThroughThePrintDialog()
    {
        QFETCH(QString, way);
        WorkingDir wd;
        wd.write("lista.frf", kThreePages);
        Recorder ui;
        Fixture f;
        const QString out = wd.path("kinyomtatva.pdf");
        ui.onModal = [&](QDialog &dialog) {
            if (auto *print = qobject_cast<QPrintDialog *>(&dialog)) {
                print->printer()->setOutputFormat(QPrinter::PdfFormat);
                print->printer()->setOutputFileName(out);
                print->printer()->setPrintRange(QPrinter::PageRange);
                print->printer()->setFromTo(2, 3);
                return int(QDialog::Accepted);
            }
            auto *preview = qobject_cast<PreviewDialog *>(&dialog);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            if (!preview || !QTest::qWaitForWindowActive(&dialog))
                return int(QDialog::Rejected);
            // The button is looked up by its object name "printButton" and the menu action by
            // "print", not by their captions.
            if (way == QLatin1String("button")) {
                if (auto *b = dialog.findChild<QPushButton *>("printButton"))
                    QTest::mouseClick(b, Qt::LeftButton);
            } else if (way == QLatin1String("menu")) {
                for (QAction *a : preview->contextMenu()->actions())
                    if (a->objectName() == QLatin1String("print"))
                        a->trigger();
            } else {
                QTest::keyClick(&dialog, Qt::Key_P, Qt::ControlModifier);
            }
            return int(QDialog::Rejected);
        };
        QVERIFY(printTemplate(f.report, f.context, f.vars, "lista.frf", QPageLayout::Portrait));
        QCOMPARE(ui.modals, (QStringList{"report::PreviewDialog", "QPrintDialog"}));
        const QString text = pdfText(out);
        QCOMPARE(text.count('\f'), 2);
        QVERIFY(!text.contains("Tulajdonos 1"));
        QVERIFY(text.contains("Tulajdonos 2") && text.contains("Tulajdonos 3"));
        QVERIFY(ui.boxes.isEmpty());
    }

    void aPrintThatCannotBeWrittenIsReported()
    {
        WorkingDir wd;
        wd.write("lista.frf", kThreePages);
        Recorder ui;
        Fixture f;
        // None of these folders exists, so the PDF file cannot be written there.
        const QString out = wd.path("nincs/ilyen/mappa/lista.pdf");
        ui.onModal = [&](QDialog &dialog) {
            // No page range is set here, so the whole document is printed.
            if (auto *print = qobject_cast<QPrintDialog *>(&dialog)) {
                print->printer()->setOutputFormat(QPrinter::PdfFormat);
                print->printer()->setOutputFileName(out);
                return int(QDialog::Accepted);
            }
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            if (QTest::qWaitForWindowActive(&dialog))
                QTest::keyClick(&dialog, Qt::Key_P, Qt::ControlModifier);
            return int(QDialog::Rejected);
        };
        // The failed print is reported in a box while the preview goes on, so printTemplate still
        // returns true.
        QVERIFY(printTemplate(f.report, f.context, f.vars, "lista.frf", QPageLayout::Portrait));
        QVERIFY(!QFile::exists(out));
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, "A nyomtatás nem sikerült: " + out);
    }

    void longBuildShowsItsProgressAndCanBeCancelled_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("runs to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    void longBuildShowsItsProgressAndCanBeCancelled()
    {
        QFETCH(bool, cancel);
        WorkingDir wd;
        wd.write("lista.frf", kThreePages);
        Recorder ui;
        // 60 rows at 20 ms each make a build of at least 1.2 s; if onNext runs once per row, the
        // 800 ms mark comes near row 40, so rows are still left when the cancel arrives.
        Fixture f(60);
        QElapsedTimer clock;
        QProgressDialog *seen = nullptr;
        // The clock starts when the dataset is opened, so the time spent reading the template is
        // not counted.
        f.dataset.onOpen = [&] { clock.start(); };
        // Each owner takes a while, as a slow detail query would.
        f.dataset.onNext = [&] {
            QThread::msleep(20);
            // The search is done once, from inside the build, after 800 ms; by then the progress
            // dialog must already be visible among the top-level widgets.
            if (seen || clock.elapsed() < 800)
                return;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->isVisible())
                    seen = p;
            // Cancelling from within the build must end printTemplate with false, no preview and
            // no box.
            if (seen && cancel)
                seen->cancel();
        };
        const bool shown = printTemplate(f.report, f.context, f.vars, "lista.frf", QPageLayout::Portrait);
        QVERIFY(seen != nullptr);
        QCOMPARE(shown, !cancel);
        QCOMPARE(ui.modals.size(), cancel ? 0 : 1);
        QVERIFY(ui.boxes.isEmpty()); // a cancelled print says nothing
        // Whether the build ends or is cancelled, no progress dialog may be left visible.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QProgressDialog *>(w) || !w->isVisible());
    }

    void templateChangedOnDiskTakesEffectAtTheNextPrint()
    {
        WorkingDir wd;
        Recorder ui;
        // A single row, so the new title shows "Tulajdonos 1".
        Fixture f(1);
        QStringList seen;
        ui.onModal = [&](QDialog &dialog) {
            if (auto *preview = qobject_cast<PreviewDialog *>(&dialog))
                seen << preview->document().texts(0).join("|");
            return int(QDialog::Rejected);
        };
        const QByteArray a =
            R"(<report><reportTitle height='5'><text width='50' height='5'>Régi</text></reportTitle></report>)";
        const QByteArray b =
            R"(<report><reportTitle height='5'><text width='50' height='5'>Új [frDBDataSet31.nNev]</text></reportTitle>
<masterData dataset='frDBDataSet31' height='5'/></report>)";
        wd.write("Tulaj.frf", a);
        QVERIFY(printTemplate(f.report, f.context, f.vars, "Tulaj.frf", QPageLayout::Portrait));
        wd.write("Tulaj.frf", b);
        // The same Report object is used for both prints, so this shows that the file is read
        // again at each print and not kept from the first one.
        QVERIFY(printTemplate(f.report, f.context, f.vars, "Tulaj.frf", QPageLayout::Portrait));
        QCOMPARE(seen, (QStringList{"Régi", "Új Tulajdonos 1"}));
        QVERIFY(ui.boxes.isEmpty());
    }

    void everyPrintIsArchivedAsPdfWhenAFolderIsNamed()
    {
        WorkingDir wd;
        wd.write("lista.frf", kThreePages);
        Recorder ui;
        Fixture f;
        const QString folder = wd.path("archivum/2026");
        // The folder and its parent do not exist yet, so the archive has to create both.
        qputenv("ZELVANA_PDF_ARCHIVE", folder.toUtf8());
        const bool printed = printTemplate(f.report, f.context, f.vars, "lista.frf", QPageLayout::Portrait);
        // The variable is unset before any check can stop the test, so a failure here cannot leave
        // the archive turned on for the tests that follow.
        qunsetenv("ZELVANA_PDF_ARCHIVE");
        // No onModal is set, so the preview is answered Rejected at once; the archive is written
        // anyway, without the user printing.
        QVERIFY(printed);
        const QStringList files = QDir(folder).entryList({"*.pdf"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        // The name is the template's base name, then the date and the time, with hyphens in place
        // of colons.
        QVERIFY2(QRegularExpression("^lista_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.pdf$")
                     .match(files[0])
                     .hasMatch(),
                 qPrintable(files[0]));
        // The archived file holds the whole document, here page 2 of 3.
        QVERIFY(pdfText(QDir(folder).filePath(files[0])).contains("2. oldal / 3"));

        // Without the variable nothing is written.
        QVERIFY(printTemplate(f.report, f.context, f.vars, "lista.frf", QPageLayout::Portrait));
        QCOMPARE(QDir(folder).entryList({"*.pdf"}, QDir::Files).size(), 1);
        QVERIFY(ui.boxes.isEmpty());
    }

    void archiveNamesFollowTemplateAndTime()
    {
        const QDateTime when(QDate(2026, 12, 10), QTime(14, 3, 22));
        // 14:03:22 becomes 14-03-22, each part padded to two digits, and ".frf" is replaced by
        // ".pdf".
        QCOMPARE(archiveFileName("Tulaj.frf", when), QString("Tulaj_2026-12-10_14-03-22.pdf"));
        QTemporaryDir dir;
        const QString folder = dir.filePath("archivum");
        Document doc;
        doc.pages.emplace_back();
        const QString first = archiveDocument(doc, folder, "Tulaj.frf", when);
        // A second archive at the same second gets "_2" added rather than overwriting the first.
        const QString second = archiveDocument(doc, folder, "Tulaj.frf", when);
        QCOMPARE(QFileInfo(first).fileName(), QString("Tulaj_2026-12-10_14-03-22.pdf"));
        QCOMPARE(QFileInfo(second).fileName(), QString("Tulaj_2026-12-10_14-03-22_2.pdf"));
        QVERIFY(QFile::exists(first) && QFile::exists(second));
        // Records of owners' money: the folder the program made and the files are the user's alone.
        const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        QCOMPARE(QFile::permissions(first), owner);
        // The folder also carries the execute flag so that its owner can enter it.
        QCOMPARE(QFile::permissions(folder), owner | QFile::ExeOwner | QFile::ExeUser);
    }

    void unwritableArchiveIsReported()
    {
        WorkingDir wd;
        wd.write("lista.frf", kThreePages);
        // A plain file stands where the archive folder should be made, so the folder cannot be
        // created.
        wd.write("fajl", "not a folder");
        Recorder ui;
        Fixture f;
        qputenv("ZELVANA_PDF_ARCHIVE", wd.path("fajl").toUtf8());
        const bool printed = printTemplate(f.report, f.context, f.vars, "lista.frf", QPageLayout::Portrait);
        qunsetenv("ZELVANA_PDF_ARCHIVE");
        QVERIFY(printed); // the preview still opens
        QCOMPARE(ui.boxes.size(), 1);
        // Only the start of the text is checked; the rest is the path that could not be written.
        QVERIFY2(ui.boxes[0].text.startsWith("Cannot create file "), qPrintable(ui.boxes[0].text));
    }
};

// QTEST_MAIN creates the application object that the widget tests need, then runs every private
// slot in the order declared.
QTEST_MAIN(TestReportPrint)
#include "test_report_print.moc"
