// Where the print preview opens: 900 × 1000 where the screen has room for it, and within what the
// desktop leaves free, frame and all, on a smaller screen (a laptop of 900 pixels was given a
// window of 1000). The test runs on an offscreen desktop of two screens of its own.

#include "reports/engine/preview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {
bool framed = true; // windows have a frame the test can see
} // namespace

class TestPreviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void previewFitsItsScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("expected"); // empty: as much as fits
        QTest::newRow("a laptop of 1440 × 900") << "laptop" << QSize();
        QTest::newRow("a netbook of 1024 × 600") << "netbook" << QSize();
        QTest::newRow("a monitor of 1920 × 1200") << "monitor" << QSize(900, 1000);
    }
    void previewFitsItsScreen()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, expected);
        QScreen *on = nullptr;
        for (QScreen *s : QGuiApplication::screens())
            if (s->name() == screen)
                on = s;
        QVERIFY(on);
        const QRect free = on->availableGeometry();
        // The window that prints, on that screen; the preview opens over it.
        QWidget printing;
        printing.setGeometry(QRect(free.topLeft() + QPoint(40, 60), QSize(400, 300)));
        printing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&printing));
        QCOMPARE(printing.screen(), on);
        Document doc;
        doc.pages.resize(2);
        PreviewDialog dialog(doc, &printing);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect frame = dialog.frameGeometry();
        QVERIFY2(free.contains(frame), qPrintable(QStringLiteral("%1,%2 %3×%4 on %5,%6 %7×%8")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(free.x())
                                                      .arg(free.y())
                                                      .arg(free.width())
                                                      .arg(free.height())));
        if (expected.isValid()) {
            QCOMPARE(dialog.size(), expected);
        } else {
            // The room there is, not a window shrunk to nothing.
            QVERIFY(frame.height() >= free.height() * 9 / 10);
            QVERIFY(dialog.width() >= std::min(900, free.width() * 9 / 10));
        }
        // Centred on the screen (as nearly as a frame not yet known lets it be).
        const int off = framed ? 1 : 30;
        QVERIFY(std::abs(frame.center().x() - free.center().x()) <= off);
        QVERIFY(std::abs(frame.center().y() - free.center().y()) <= off);
    }
};

int main(int argc, char **argv)
{
    // The offscreen platform's desktop: three screens side by side, with a frame around windows as a
    // window manager draws one; with --no-frame, without (as on X11 before the window manager has
    // told the frame, which it does only once the window is on the screen).
    QList<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (qstrcmp(argv[i], "--no-frame") == 0)
            framed = false;
        else
            args << argv[i];
    }
    int count = int(args.size());
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(QByteArray(R"({"windowFrameMargins": )") + (framed ? "true" : "false") + R"(, "screens": [
        {"name": "laptop", "x": 0, "y": 0, "width": 1440, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "netbook", "x": 1440, "y": 0, "width": 1024, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "monitor", "x": 2464, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + QDir::toNativeSeparators(config)).toUtf8());
    QApplication app(count, args.data());
    TestPreviewWindow t;
    return QTest::qExec(&t, count, args.data());
}

#include "test_preview_window.moc"
