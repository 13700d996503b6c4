// Qt's own windows in the clerk's language: on a Hungarian desktop the file dialog and the print
// dialog that the program opens come up with Hungarian buttons.

#include "app/application.h"
#include "foundation/ui.h"
#include "reports/engine/preview.h"
#include "support/windowtest.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Filled in by the timer callback in shownButtons; a field stays empty when no matching dialog or
// button was found, so the comparisons in the test fail on that field.
struct Shown
{
    QString dialogClass, accept, cancel;
};

// Runs `open`, which shows a modal Qt dialog through the production seam, and reads the dialog's
// accept and cancel buttons (without their mnemonic) before cancelling it.
Shown shownButtons(const std::function<void()> &open, const QString &shot)
{
    Shown seen;
    // The timer must run before open() is called, because open() blocks inside the modal dialog's
    // own event loop; its ticks fire inside that loop, which is the only way to reach the dialog
    // before open() returns.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QDialog *>(modal);
        // Ticks with no modal widget, or with some other modal dialog, are skipped, so polling
        // goes on until a file dialog or a print dialog is on top.
        if (!dialog || !qobject_cast<QFileDialog *>(dialog) && !qobject_cast<QPrintDialog *>(dialog))
            return;
        seen.dialogClass = QString::fromLatin1(dialog->metaObject()->className());
        // Every button box in the dialog is scanned. A later button with the same role overwrites
        // an earlier one, and roles other than accept and reject are ignored.
        for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>())
            for (QAbstractButton *b : box->buttons()) {
                QString text = b->text();
                // Drops the mnemonic marker, so a shortcut-marked caption such as "&Mentés"
                // compares as "Mentés".
                text.remove(QLatin1Char('&'));
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    seen.accept = text;
                else if (box->buttonRole(b) == QDialogButtonBox::RejectRole)
                    seen.cancel = text;
            }
        // Taken before reject() so that the image still shows the open dialog.
        wt::shot(*dialog, shot);
        // Rejecting is the same as pressing cancel, so nothing is saved or printed. It also ends
        // the modal loop, which lets open() return with `seen` filled in.
        dialog->reject();
    });
    poll.start(50);
    open();
    return seen;
}

} // namespace

class TestQtDialogsHungarian : public QObject
{
    Q_OBJECT

private slots:
    // One row per dialog. Both rows expect the same cancel text, and only the accept caption
    // differs.
    void qtDialogsHaveHungarianButtons_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("saving a list") << "save"
                                       << "QFileDialog"
                                       << "Mentés"
                                       << "Mégse";
        QTest::newRow("printing from the preview") << "print"
                                                   << "QPrintDialog"
                                                   << "Nyomtatás"
                                                   << "Mégse";
    }
    void qtDialogsHaveHungarianButtons()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, dialogClass);
        QFETCH(QString, accept);
        QFETCH(QString, cancel);
        // Gives the save dialog a suggested file path inside a throwaway directory.
        QTemporaryDir dir;
        report::Document doc;
        doc.pages.emplace_back();
        // The preview is built for both rows but is never shown; the print row calls print() on it
        // directly.
        report::PreviewDialog preview(doc);
        const Shown seen = shownButtons(
            [&] {
                if (dialog == QLatin1String("save"))
                    ui::saveFileName(nullptr, QStringLiteral("Táblázat mentése"), dir.filePath("lista.xlsx"),
                                     QStringLiteral("Excel-munkafüzet (*.xlsx)"));
                else
                    preview.print();
            },
            QStringLiteral("qt-dialog-") + dialog);
        QCOMPARE(seen.dialogClass, dialogClass);
        QCOMPARE(seen.accept, accept);
        QCOMPARE(seen.cancel, cancel);
    }
};

int main(int argc, char **argv)
{
    // A Hungarian desktop (the tests otherwise run in the C locale).
    qputenv("LC_ALL", "hu_HU.UTF-8");
    // These variables must be set before Application is constructed, because the system locale is
    // read from them.
    qputenv("LANG", "hu_HU.UTF-8");
    // LANGUAGE is cleared because, when set, it takes precedence over LANG for the UI language
    // list, and a leftover value could override the Hungarian choice.
    qunsetenv("LANGUAGE");
    Application app(argc, argv);
    TestQtDialogsHungarian t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_qt_dialogs_hungarian.moc"
