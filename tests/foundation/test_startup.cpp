/*
 * Checks the main window's start and the database connection it rests on. Each test builds a
 * fixture database with TestDb and a UiDriver that records message boxes and modal windows, then
 * constructs TForm1 and asks startedUp(). On success every table view is open, the menu has its
 * fixed captions and order, and the title carries the version and the current year, which a timer
 * set for midnight and reactivation keep current. On failure, from an unreachable port or a
 * dropped table, exactly one Confirm box with the startup text appears. Further tests cover how
 * ConnectionSettings reads the environment, Connection's choice between socket and TCP, and an
 * exception thrown from a click handler.
 */
#include "app/application.h"
#include "app/registry.h"
#include "app/tform1.h"
#include "datamodule/tdata.h"
#include "foundation/windows.h"
#include "support/testdb.h"
#include "support/uidriver.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// startupText joins TForm1's startup message lines with newlines, which is the form in which the
// failure box's text is compared.
class TestStartup : public QObject
{
    Q_OBJECT

    static QString startupText() { return TForm1::startupMessageLines().join('\n'); }

private slots:
    void startsWithEveryTableAndShowsTheWholeMenu()
    {
        TestDb db(true);
        // The driver is made before the form so that boxes raised while the form starts are
        // recorded as well; an empty driver.boxes below means startup raised none.
        UiDriver driver;
        TForm1 form;
        QVERIFY(form.startedUp());
        QVERIFY(driver.boxes.isEmpty());
        QVERIFY(hasData());
        QCOMPARE(form.windowTitle(), QString("Zelvana Ver. %1 %2. év")
                                         .arg(QCoreApplication::applicationVersion())
                                         .arg(QDate::currentDate().year()));
        // The height is fixed exactly, while the width only has a lower bound.
        QCOMPARE(form.height(), 223);
        QVERIFY(form.width() >= 553);
        // Every table view is open; the tenant's row is there for the report headers.
        for (Query *v : Data().tableViews())
            QVERIFY2(v->isOpen(), qPrintable(v->name()));

        // Pairs of object name and caption. findChild looks each action up by object name, so a
        // renamed action fails with its name as the message before its caption is ever compared.
        struct Item
        {
            const char *name, *caption;
        };
        const Item expected[] = {
            {"Bizonylat1", "Terményben"},
            {"Jegyzk1", "Jegyzék"},
            {"Atutalas1", "Átutalás"},
            {"Csoportos1", "Csoportos feladás"},
            {"Igazols1", "Igazolás"},
            {"Evlezaras1", "Év lezárása"},
            {"Bejelents1", "Bejelentés"},
            {"Lekrdezs4", "Listák"},
            {"Haszonbrlet1", "Szerződések"},
            {"Lejaro1", "Lejáró szerződések"},
            {"Bevitel1", "Tulajdonos"},
            {"Tbla1", "Helyrajziszám"},
            {"mvelsig1", "Művelési ág"},
            {"Helysgnv2", "Helységnév"},
            {"Tulajdonforma2", "Tulajdonforma"},
            {"Fekvs2", "Fekvés"},
            {"Ellenrzs1", "Ellenörzés"},
            {"Adatments1", "Adat export"},
            {"Vge1", "Vége"},
            {"Nvjegy1", "Névjegy"},
            {"Sg1", "Súgó"},
        };
        for (const auto &item : expected) {
            auto *a = form.findChild<QAction *>(item.name);
            QVERIFY2(a, item.name);
            QCOMPARE(a->text(), QString(item.caption));
        }
        // Top level in menu-bar order.
        QStringList top;
        // menuBar()->actions() gives the top-level entries in their order on the bar, so this
        // checks order as well as captions.
        for (QAction *a : form.menuBar()->actions())
            top << a->text();
        QCOMPARE(top, (QStringList{"Kifizetés", "Bejelentés", "Listák", "Szerződés", "Tulajdonos",
                                   "Helyrajziszám", "Törzsadat", "Segédlet", "Kilépés"}));
        QCOMPARE(form.Kifizets1->property("helpContext").toInt(), 1);
        QVERIFY(form.findChild<QAction *>("Vge1")->isEnabled());
        QCOMPARE(qApp->property("helpFile").toString(), QString("ZELV.HLP"));
        QCOMPARE(QLocale().decimalPoint(), QString(","));
    }

    // The title names the program's version and the settlement year, the year the settlement
    // windows open on; a program still running after New Year's Eve shows the new one.
    void titleShowsTheVersionAndTheSettlementYear()
    {
        TestDb db(true);
        UiDriver driver;
        TForm1 form;
        QVERIFY(form.startedUp());
        QCOMPARE(QCoreApplication::applicationVersion(), QString(ZELVANA_VERSION));
        const QString now =
            QStringLiteral("Zelvana Ver. %1 %2. év").arg(ZELVANA_VERSION).arg(QDate::currentDate().year());
        QCOMPARE(form.windowTitle(), now);
        form.showTitle(QDate(2031, 1, 1));
        QCOMPARE(form.windowTitle(), QStringLiteral("Zelvana Ver. %1 2031. év").arg(ZELVANA_VERSION));

        // The timer that looks again is set for just after midnight ...
        auto *timer = form.findChild<QTimer *>(QStringLiteral("yearTimer"));
        QVERIFY(timer && timer->isActive());
        const QDateTime current = QDateTime::currentDateTime();
        // Milliseconds from now to the next midnight. The timer's remaining time must be above
        // five seconds less and at most two seconds more; for example, at 23:00:00 anything from
        // 3,595,001 to 3,602,000 passes.
        const qint64 toMidnight = current.msecsTo(QDateTime(current.date().addDays(1), QTime(0, 0)));
        QVERIFY2(timer->remainingTime() > toMidnight - 5000 && timer->remainingTime() <= toMidnight + 2000,
                 qPrintable(QStringLiteral("%1 of %2").arg(timer->remainingTime()).arg(toMidnight)));
        // ... shows the year of that day when it fires, and is set again for the next midnight.
        timer->start(0);
        QTRY_COMPARE(form.windowTitle(), now);
        QTRY_VERIFY(timer->isActive() && timer->remainingTime() > 1000);

        // Coming back to the window (after a modal window, or a machine that slept) looks again too.
        form.showTitle(QDate(2031, 1, 1));
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_COMPARE(form.windowTitle(), now);
    }

    void everyMenuWindowOpensAndClosesWithoutLeavingAWindow()
    {
        TestDb db(true);
        UiDriver driver;
        TForm1 form;
        QVERIFY(form.startedUp());
        form.show();
        QStringList opened;
        // Triggers every leaf action except the exit item Vge1, actions without an object name and
        // those whose name ends in "Action". Actions that own a submenu are skipped because they
        // open menus, not windows.
        for (QAction *a : form.findChildren<QAction *>()) {
            if (a->menu() || a->objectName() == QLatin1String("Vge1") || a->objectName().isEmpty() ||
                a->objectName().endsWith(QLatin1String("Action")))
                continue;
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName())); // every item has its window
            a->trigger();
            opened << a->objectName();
        }
        QVERIFY(opened.size() >= 6);
        // Each triggered action must have opened exactly one modal window and no message box; the
        // lower bound of six catches a loop that skipped almost everything.
        QCOMPARE(driver.modalCount(), opened.size());
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join(QLatin1Char('|'))));
        // Lets pending events run before the top-level widgets are searched for a dialog that was
        // left behind.
        QCoreApplication::processEvents();
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<QDialog *>(w), qPrintable(w->objectName()));
        QVERIFY(form.isVisible());
    }

    void settingsComeFromTheEnvironmentOrThePrivateSocket()
    {
        // With every connection variable removed, the settings fall back to localhost, port 3306
        // and the default database. The socket is then the private one under XDG_DATA_HOME, with
        // TCP allowed if nobody answers there.
        for (const char *v : {"ZELVANA_DB_HOST", "ZELVANA_DB_PORT", "ZELVANA_DB_SOCKET", "ZELVANA_DB_NAME"})
            qunsetenv(v);
        qputenv("XDG_DATA_HOME", "/tmp/zelvana-adatok");
        ConnectionSettings s = ConnectionSettings::fromEnvironment();
        QCOMPARE(s.socket, QString("/tmp/zelvana-adatok/zelvana/run/mariadbd.sock"));
        QVERIFY(s.tcpWhenNoSocket);
        QCOMPARE(s.host, QString("localhost"));
        QCOMPARE(s.port, 3306u);
        QCOMPARE(s.database, QString("zelv2010"));

        // A socket named in the environment is used on its own, so tcpWhenNoSocket is off.
        qputenv("ZELVANA_DB_SOCKET", "/tmp/masik.sock");
        s = ConnectionSettings::fromEnvironment();
        QCOMPARE(s.socket, QString("/tmp/masik.sock"));
        QVERIFY(!s.tcpWhenNoSocket);

        qunsetenv("ZELVANA_DB_SOCKET");
        // A port in the environment with no socket variable leaves the socket empty, so the
        // connection goes over TCP to that port.
        qputenv("ZELVANA_DB_PORT", "3307");
        s = ConnectionSettings::fromEnvironment();
        QVERIFY(s.socket.isEmpty());
        QCOMPARE(s.port, 3307u);
        // Removes the variables again so that later tests read the defaults.
        qunsetenv("ZELVANA_DB_PORT");
        qunsetenv("XDG_DATA_HOME");
    }

    void connectsThroughTheSocketWhenItAnswersAndOtherwiseOverTcp_data()
    {
        // realSocket picks either the fixture server's real socket or a path with nothing behind
        // it, and tcpAllowed sets tcpWhenNoSocket. outcome names how Connection must end up
        // connecting, or "refused" when it must throw.
        QTest::addColumn<bool>("realSocket");
        QTest::addColumn<bool>("tcpAllowed");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("socket answers") << true << true << "socket";
        QTest::newRow("nobody on the socket: TCP") << false << true << "tcp";
        QTest::newRow("nobody on the socket, socket only") << false << false << "refused";
    }
    void connectsThroughTheSocketWhenItAnswersAndOtherwiseOverTcp()
    {
        QFETCH(bool, realSocket);
        QFETCH(bool, tcpAllowed);
        QFETCH(QString, outcome);
        TestDb db;
        ConnectionSettings s = db.settings();
        // The fixture server's socket path is read from this file, and trimmed() drops the line
        // end.
        QFile path(TestDb::serverDir() + "/socketpath");
        QVERIFY(path.open(QIODevice::ReadOnly));
        s.socket =
            realSocket ? QString::fromUtf8(path.readAll()).trimmed() : QString("/tmp/nincs-itt-szerver.sock");
        s.tcpWhenNoSocket = tcpAllowed;
        // A constructor that throws lands in the catch, which passes only for the "refused" row. A
        // constructor that succeeds on that row fails the comparison, because viaSocket() can only
        // yield "socket" or "tcp".
        try {
            Connection c(s);
            QCOMPARE(c.viaSocket() ? QString("socket") : QString("tcp"), outcome);
            // A query on a fixture table shows that the connection works, not only that it opened.
            ResultPtr r = c.execute("SELECT count(*) FROM muvag");
            QVERIFY(r != nullptr);
        } catch (const DbError &e) {
            QCOMPARE(QString("refused"), outcome);
            QVERIFY2(e.text().startsWith("SQL Error: "), qPrintable(e.text()));
        }
    }

    void serverNotReachableShowsTheStartupBox()
    {
        TestDb db;
        // A port on which nothing answers.
        qputenv("ZELVANA_DB_PORT", "1");
        UiDriver driver;
        TForm1 form;
        QVERIFY(!form.startedUp());
        QVERIFY(!hasData());
        // Expects exactly one box, a Confirm titled "Confirm", whose text is the six startup lines
        // joined by newlines.
        QCOMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.boxes[0].kind, ui::BoxKind::Confirm);
        QCOMPARE(driver.boxes[0].title, QString("Confirm"));
        QCOMPARE(driver.boxes[0].text, startupText());
        QCOMPARE(driver.boxes[0].text.split('\n').size(), 6);
    }

    void missingWorkTableShowsTheStartupBox()
    {
        TestDb db;
        // A missing work table is reported with the same box and text as an unreachable server.
        db.exec("DROP TABLE munk");
        UiDriver driver;
        TForm1 form;
        QVERIFY(!form.startedUp());
        QCOMPARE(driver.texts(), QStringList{startupText()});
    }

    void uncaughtErrorIsShownAndTheWindowStaysUsable()
    {
        TestDb db;
        UiDriver driver;
        QPushButton button("x");
        int clicks = 0;
        // The handler throws only on the first click. That click must produce one Error box with
        // the exception's text; the second click must still reach the handler, making clicks 2,
        // and add no further box.
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            if (clicks == 1)
                throw DbError("SQL Error: Table 'zelv2010.x' doesn't exist");
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.boxes[0].kind, ui::BoxKind::Error);
        QCOMPARE(driver.boxes[0].text, QString("SQL Error: Table 'zelv2010.x' doesn't exist"));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(driver.boxes.size(), 1);
    }
};

int main(int argc, char **argv)
{
    // Application is constructed before any widget, and windows::registerAll runs once before the
    // tests, which the menu test relies on when it expects every item to have its window.
    Application app(argc, argv);
    windows::registerAll();
    TestStartup t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_startup.moc"
