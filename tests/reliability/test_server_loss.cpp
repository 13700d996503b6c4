// A server that goes away, and two copies of the program on one database. A server of this test's
// own is killed (kill -9) at chosen points — with a window open, in the middle of a save, of a group
// posting and of a work table rebuild — and started again on the same data folder: the program
// says in Hungarian what happened, leaves nothing half-written, and the next action works without
// a restart. A second copy is played by another session on the server: it holds the register's lock,
// or takes a voucher number just before the window stores it.

#include "app/application.h"
#include "datamodule/tdata.h"
#include "foundation/connection.h"
#include "foundation/globals.h"
#include "owners/owners.h"
#include "payments/payments.h"
#include "settlement/groupposting.h"
#include "settlement/paymentregister.h"
#include "support/farms.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QString serverScript()
{
    return TestDb::sourceDir() + u"/tests/support/testserver.sh"_s;
}

bool server(const QString &command)
{
    return QProcess::execute(u"bash"_s, {serverScript(), command, TestDb::serverDir()}) == 0;
}

bool gone(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // A killed process that nobody has reaped yet is dead all the same.
    return stat.readAll().split(' ').value(2) == "Z";
}

// kill -9 of the server, and waiting until it is really gone.
void killServer()
{
    QFile f(TestDb::serverDir() + u"/pid"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const pid_t pid = f.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    ::kill(pid, SIGKILL);
    QElapsedTimer t;
    t.start();
    while (!gone(pid) && t.elapsed() < 10000)
        QTest::qSleep(10);
    QVERIFY(gone(pid));
}

// Kills the server just before the `nth` statement that starts with `start` (counting from 1).
void killBefore(const QString &start, int nth = 1)
{
    auto seen = std::make_shared<int>(0);
    const QByteArray prefix = start.toLatin1();
    Data().ZCon1->beforeStatement = [prefix, nth, seen](const QByteArray &statement) {
        if (qEnvironmentVariableIsSet("ZELVANA_VERBOSE"))
            qInfo("statement: %s", statement.left(60).constData());
        if (statement.trimmed().startsWith(prefix) && ++*seen == nth)
            killServer();
    };
}

void restart(TestDb &db)
{
    QVERIFY(server(u"restart"_s));
    db.connectRoot();
}

// The boxes say, in Hungarian, that the database went away; none is a raw error box.
void toldInHungarian(const UiDriver &driver, const QString &what)
{
    QVERIFY2(!driver.boxes.isEmpty(), qPrintable(what));
    if (qEnvironmentVariableIsSet("ZELVANA_VERBOSE"))
        qInfo("%s: %s", qPrintable(what), qPrintable(driver.texts().join(u" / "_s)));
    bool lossSaid = false;
    for (const auto &b : driver.boxes) {
        QVERIFY2(b.kind != ui::BoxKind::Error, qPrintable(what + u": "_s + b.text));
        lossSaid = lossSaid || b.text.contains(u"adatbázis"_s);
    }
    QVERIFY2(lossSaid, qPrintable(what + u": "_s + driver.texts().join(u" / "_s)));
}

std::unique_ptr<TForm4> newOwner(const QString &name)
{
    mv().tulajEditMode = u"Új tulajdonos"_s;
    auto w = std::make_unique<TForm4>();
    if (!wt::showActive(*w))
        return nullptr;
    w->box(u"Edit1"_s)->setText(name);
    w->box(u"Edit4"_s)->setText(u"1950.01.01"_s);
    return w;
}

} // namespace

class TestServerLoss : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A server of this test's own, with durable commits: what was committed must survive kill -9.
        qputenv("ZELVANA_TEST_SERVER", QDir::current().filePath(u"lossserver"_s).toUtf8());
        qputenv("ZELVANA_DURABLE", "1");
        QVERIFY(server(u"start"_s));
    }
    void cleanupTestCase() { server(u"stop"_s); }
    void init()
    {
        mv() = ModuleValues{};
        Connection::newUserAction();
    }

    // Killed while the window is open: OK says so; with the server back, OK stores once.
    void killedWhileAWindowIsOpen()
    {
        TestDb db(true);
        db.data();
        UiDriver driver;
        auto w = newOwner(u"Kovács Éva"_s);
        QVERIFY(w);
        killServer();
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        toldInHungarian(driver, u"OK with the server gone"_s);
        restart(db);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM tulaj"_s), u"0"_s);
        driver.clear();
        if (!w->isVisible())
            w = newOwner(u"Kovács Éva"_s);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join(u" / "_s)));
        QCOMPARE(db.rows(u"SELECT nKod, nNev FROM tulaj"_s), QStringList{u"1|Kovács Éva"_s});
    }

    // Killed in the middle of a save: before the INSERT (its transaction rolled back by the server)
    // and before the COMMIT (the INSERT sent, its fate unknown to the program, none to the server).
    void killedInTheMiddleOfASave_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("INSERT") << u"INSERT INTO tulaj"_s;
        QTest::newRow("COMMIT") << u"COMMIT"_s;
    }
    void killedInTheMiddleOfASave()
    {
        QFETCH(QString, before);
        TestDb db(true);
        db.exec(u"INSERT INTO tulaj (nKod, nNev) VALUES ('1', 'Antal József')"_s);
        db.data();
        UiDriver driver;
        auto w = newOwner(u"Kovács Éva"_s);
        QVERIFY(w);
        killBefore(before);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        toldInHungarian(driver, before);
        // The window stays open for another OK once the server is back.
        QVERIFY(w->isVisible());
        restart(db);
        QCOMPARE(db.rows(u"SELECT nKod, nNev FROM tulaj ORDER BY nKod"_s), QStringList{u"1|Antal József"_s});
        // The next action works without restarting the program: the clerk stores the owner again.
        driver.clear();
        Connection::newUserAction();
        auto again = newOwner(u"Kovács Éva"_s);
        QVERIFY(again);
        QTest::mouseClick(again->okButton(), Qt::LeftButton);
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join(u" / "_s)));
        QCOMPARE(db.rows(u"SELECT nKod, nNev FROM tulaj ORDER BY nKod"_s),
                 (QStringList{u"1|Antal József"_s, u"2|Kovács Éva"_s}));
    }

    // Killed before the third owner's payment of a group posting: the first two owners are posted
    // whole, the others not at all; posting again pays exactly the rest.
    void killedInTheMiddleOfAGroupPosting()
    {
        TestDb db(true);
        db.exec(QString::fromUtf8(farms::kOwed));
        db.data();
        UiDriver driver;
        {
            TForm21 w;
            QVERIFY(wt::showActive(w));
            killBefore(u"INSERT INTO kifiz"_s, 3);
            driver.clear();
            QTest::mouseClick(w.Button6, Qt::LeftButton);
            toldInHungarian(driver, u"group posting"_s);
            QVERIFY2(driver.texts().join(u' ').contains(u"2 tulajdonos feladása teljesen megtörtént"_s),
                     qPrintable(driver.texts().join(u" / "_s)));
        }
        restart(db);
        const QString posted = u"SELECT kNkod, kFt FROM kifiz WHERE kFeladas <> '' ORDER BY kNkod"_s;
        QCOMPARE(db.rows(posted), (QStringList{u"1|12345"_s, u"2|7000"_s}));
        driver.clear();
        Connection::newUserAction();
        {
            TForm21 w;
            QVERIFY(wt::showActive(w));
            QTest::mouseClick(w.Button6, Qt::LeftButton);
        }
        QCOMPARE(db.rows(posted), (QStringList{u"1|12345"_s, u"2|7000"_s, u"3|500"_s, u"4|2000"_s}));
        QVERIFY2(!driver.texts().join(u' ').contains(u"adatbázis"_s),
                 qPrintable(driver.texts().join(u" / "_s)));
    }

    // Killed while the year's figures are worked out: the window acts on nothing and says so;
    // with the server back, "Frissít" works them out again, at the fee as it is now.
    void killedDuringARebuild()
    {
        TestDb db(true);
        db.exec(QString::fromUtf8(farms::kOwed));
        db.data();
        UiDriver driver;
        db.exec(u"UPDATE muvag SET mDij = 2000 WHERE mKod = '1'"_s);
        killBefore(u"INSERT INTO evmunk"_s);
        TForm21 w;
        wt::showActive(w);
        QTest::qWait(50);
        toldInHungarian(driver, u"rebuild"_s);
        QVERIFY(!w.rebuilt());
        QVERIFY(!w.Button6->isEnabled());
        QCOMPARE(w.CheckListBox1->count(), 0);
        restart(db);
        driver.clear();
        Connection::newUserAction();
        QTest::mouseClick(w.refreshButton, Qt::LeftButton);
        QVERIFY(w.rebuilt());
        QVERIFY(w.Button6->isEnabled());
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join(u" / "_s)));
        QVERIFY2(w.CheckListBox1->item(0)->text().contains(u"Fizetendö = 24690 Ft"_s),
                 qPrintable(w.CheckListBox1->item(0)->text()));
    }

    // Another clerk holds the register's lock (their group posting runs): this clerk's window opens
    // all the same, with figures of its own session, but its posting is refused with who holds the
    // lock; once that clerk's connection is gone, the posting goes through.
    void anotherClerkHoldsTheRegister()
    {
        TestDb db(true);
        db.exec(QString::fromUtf8(farms::kOwed));
        db.data();
        UiDriver driver;
        // The other clerk: the root session of the test, on the same server.
        QCOMPARE(db.scalar(u"SELECT GET_LOCK('%1.zar.feladas', 0)"_s.arg(db.name())), u"1"_s);
        db.exec(u"UPDATE zar SET zToken = 'masik', zFelh = 'bela@iroda-2', zGep = 'iroda-2', "
                "zMuvelet = 'csoportos feladás', zCsomo = CONCAT(@@hostname, ':', @@port), "
                "zOta = NOW(), zEletjel = NOW() WHERE zNev = 'feladas'"_s);
        TForm21 w;
        QVERIFY(wt::showActive(w));
        QCOMPARE(w.CheckListBox1->count(), 4);
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        QCOMPARE(driver.boxes.size(), 1);
        QVERIFY2(driver.lastText().contains(u"más zárolja: bela@iroda-2 (iroda-2 gépen)"_s),
                 qPrintable(driver.lastText()));
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM kifiz WHERE kFeladas = 'x'"_s), u"0"_s);

        QCOMPARE(db.scalar(u"SELECT RELEASE_LOCK('%1.zar.feladas')"_s.arg(db.name())), u"1"_s);
        driver.clear();
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM kifiz WHERE kFeladas = 'x'"_s), u"4"_s);
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM zar WHERE zToken IS NOT NULL"_s), u"0"_s);
    }

    // The payment register opened while the server was away acts on nothing: it rebuilt no work
    // table, so "Nyomtat" is off with the reason shown, and "Frissít" rebuilds once the server is
    // back. Before this, it printed the table as it was before a group posting: every owner still
    // to pay, in cash.
    void aRegisterOpenedWithoutTheServerPrintsNothingUntilRefreshed()
    {
        TestDb db(true);
        db.exec(QString::fromUtf8(farms::kOwed));
        db.data().reopenTableViews();
        QVERIFY(wt::copyTemplate(u"jegyzek.frf"_s));
        UiDriver driver;
        {
            TForm21 posting;
            QVERIFY(wt::showActive(posting));
            QTest::mouseClick(posting.Button6, Qt::LeftButton);
        }
        QCOMPARE(db.scalar(u"SELECT count(*) FROM kifiz WHERE kFeladas = 'x'"_s), u"4"_s);
        killServer();
        driver.clear();
        Connection::newUserAction();
        TForm22 w;
        QVERIFY(wt::showActive(w));
        wt::shot(w, u"TForm22-server-away"_s);
        toldInHungarian(driver, u"register opened"_s);
        QVERIFY(!w.rebuilt());
        QVERIFY(!w.Button1->isEnabled());
        QVERIFY(w.failureLabel->isVisible());
        QVERIFY(w.refreshButton->isVisible());
        QVERIFY2(w.failureLabel->text().contains(u"az adatbázis-kiszolgáló nem érhető el"_s),
                 qPrintable(w.failureLabel->text()));
        restart(db);
        // Pressed anyway (the button is off): nothing is printed.
        driver.clear();
        w.Button1Click();
        QVERIFY(driver.modalClasses().isEmpty());
        // "Frissít": the table is this opening's own now, and nobody is left to pay.
        QTest::mouseClick(w.refreshButton, Qt::LeftButton);
        QVERIFY(w.rebuilt());
        QVERIFY(w.Button1->isEnabled());
        QVERIFY(!w.failureLabel->isVisible());
        const QStringList texts = wt::printedTexts(driver, w.Button1);
        for (const char *name : {"Antal József", "Bakos Ferenc", "Csonka Irén", "Dénes Dávid"})
            QVERIFY2(!wt::printed(texts, QString::fromUtf8(name)), name);
    }

    // A window whose work table went with a server that restarted acts on nothing: what it shows
    // is no longer there to print from.
    void aWindowWhoseLockWentWithTheServerActsOnNothing()
    {
        TestDb db(true);
        db.exec(QString::fromUtf8(farms::kOwed));
        db.data().reopenTableViews();
        QVERIFY(wt::copyTemplate(u"jegyzek.frf"_s));
        UiDriver driver;
        TForm22 w;
        QVERIFY(wt::showActive(w));
        QVERIFY(w.rebuilt());
        killServer();
        restart(db);
        driver.clear();
        Connection::newUserAction();
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(driver.modalClasses().isEmpty());
        QVERIFY(!w.Button1->isEnabled());
        QVERIFY(w.refreshButton->isVisible());
        QVERIFY2(w.failureLabel->text().contains(u"munkatábla megszűnt"_s),
                 qPrintable(w.failureLabel->text()));
        QTest::mouseClick(w.refreshButton, Qt::LeftButton);
        QVERIFY(w.rebuilt());
        QVERIFY(w.Button1->isEnabled());
    }

    // Another copy stores a payment while this copy posts a group, before this copy reaches that
    // owner: the voucher number group posting counted on is taken, so that owner is posted under
    // the next free number; and the owner's due is read again inside their posting, so the other
    // copy's 800 Ft is not paid twice (7000 − 800 = 6200). Nobody is left out, no number is used
    // twice.
    void anotherCopyStoresAPaymentDuringAGroupPosting()
    {
        TestDb db(true);
        db.exec(QString::fromUtf8(farms::kOwed));
        db.data();
        UiDriver driver;
        TForm21 w;
        QVERIFY(wt::showActive(w));
        auto starts = std::make_shared<int>(0);
        Data().ZCon1->beforeStatement = [&db, starts](const QByteArray &statement) {
            if (statement.trimmed() == "START TRANSACTION" && ++*starts == 2)
                db.exec(u"INSERT INTO kifiz (kKod, kDatum, kMegnev, kNkod, kFt, kFeladas, kEv) "
                        u"VALUES ('1041', '2025-02-01', 'a másik gépről', '2', 800, '', YEAR(CURDATE()))"_s);
        };
        driver.clear();
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        Data().ZCon1->beforeStatement = nullptr;
        QCOMPARE(driver.texts(), QStringList{u"A csoportos feladás befejeződött "_s});
        QCOMPARE(db.rows(u"SELECT kKod, kNkod, kFt, kFeladas FROM kifiz ORDER BY kKodNum"_s),
                 (QStringList{u"1039|3|500|"_s, u"1040|1|12345|x"_s, u"1041|2|800|"_s, u"1042|2|6200|x"_s,
                              u"1043|3|500|x"_s, u"1044|4|2000|x"_s}));
    }

    // While an owner's payment is being posted, another copy's payment for that owner waits for
    // it: here it gives up after a second, as the other copy would have waited.
    void anotherCopysPaymentForTheOwnerBeingPostedWaits()
    {
        TestDb db(true);
        db.exec(QString::fromUtf8(farms::kOwed));
        db.data();
        UiDriver driver;
        TForm21 w;
        QVERIFY(wt::showActive(w));
        auto inserts = std::make_shared<int>(0);
        auto waited = std::make_shared<QString>();
        Data().ZCon1->beforeStatement = [&db, inserts, waited](const QByteArray &statement) {
            if (!statement.trimmed().startsWith("INSERT INTO kifiz") || ++*inserts != 2)
                return;
            try {
                db.exec(u"SET SESSION innodb_lock_wait_timeout = 1; "
                        u"INSERT INTO kifiz (kKod, kDatum, kMegnev, kNkod, kFt, kFeladas, kEv) "
                        u"VALUES ('9000', '2025-02-01', 'a másik gépről', '2', 800, '', YEAR(CURDATE()))"_s);
            } catch (const std::exception &e) {
                *waited = QString::fromUtf8(e.what());
            }
        };
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        Data().ZCon1->beforeStatement = nullptr;
        QVERIFY2(waited->contains(u"Lock wait timeout"_s), qPrintable(*waited));
        QCOMPARE(
            db.rows(u"SELECT kKod, kNkod, kFt, kFeladas FROM kifiz WHERE kNkod = '2' ORDER BY kKodNum"_s),
            QStringList{u"1041|2|7000|x"_s});
    }

    // Another copy's payment for an owner, stored but not yet committed when this copy comes to
    // post that owner: the posting waits for it and counts it (7000 − 800 = 6200), instead of
    // reading past it and paying the 800 twice.
    void thePostingWaitsForAnotherCopysUncommittedPayment()
    {
        TestDb db(true);
        db.exec(QString::fromUtf8(farms::kOwed));
        db.data();
        UiDriver driver;
        TForm21 w;
        QVERIFY(wt::showActive(w));
        auto inserts = std::make_shared<int>(0);
        std::thread committer;
        Data().ZCon1->beforeStatement = [&db, &committer, inserts](const QByteArray &statement) {
            if (statement.trimmed() != "START TRANSACTION" || ++*inserts != 2)
                return;
            db.exec(u"START TRANSACTION; "
                    u"INSERT INTO kifiz (kKod, kDatum, kMegnev, kNkod, kFt, kFeladas, kEv) "
                    u"VALUES ('9000', '2025-02-01', 'a másik gépről', '2', 800, '', YEAR(CURDATE()))"_s);
            committer = std::thread([&db] {
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                db.exec(u"COMMIT"_s);
            });
        };
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        const qint64 ms = t.elapsed();
        Data().ZCon1->beforeStatement = nullptr;
        committer.join();
        QVERIFY2(ms >= 500, qPrintable(QString::number(ms)));
        QCOMPARE(
            db.rows(u"SELECT kKod, kNkod, kFt, kFeladas FROM kifiz WHERE kNkod = '2' ORDER BY kKodNum"_s),
            (QStringList{u"1041|2|6200|x"_s, u"9000|2|800|"_s}));
    }

    // Two copies storing a payment at once: the other copy takes the voucher number between this
    // window's reading of the greatest number and its INSERT. The unique index refuses this save
    // (the window's insert-failure path); the other copy's payment and every other row stay.
    void anotherCopyTakesTheVoucherNumber()
    {
        TestDb db(true);
        db.exec(QString::fromUtf8(farms::kOwed));
        db.data();
        UiDriver driver;
        mv().kifizEditMode = u"Új kifizetés"_s;
        auto w = std::make_unique<TForm19>();
        QVERIFY(wt::showActive(*w));
        w->box(u"Edit10"_s)->setText(u"1"_s);
        w->box(u"Edit1"_s)->setText(u"búza"_s);
        w->box(u"Edit5"_s)->setText(u"1500"_s);
        Data().ZCon1->beforeStatement = [&db](const QByteArray &statement) {
            if (statement.trimmed().startsWith("INSERT INTO kifiz") &&
                !db.scalar(u"SELECT @@hostname"_s).isEmpty() &&
                db.scalar(u"SELECT count(*) FROM kifiz WHERE kKod = '1040'"_s) == u"0"_s) {
                db.exec(u"INSERT INTO kifiz (kKod, kDatum, kMegnev, kNkod, kFt, kFeladas) "
                        u"VALUES ('1040', '2025-02-01', 'a másik gépről', '2', 800, '')"_s);
            }
        };
        const QStringList before = db.rows(u"SELECT kKod, kNkod, kFt FROM kifiz ORDER BY kKod"_s);
        driver.clear();
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QCOMPARE(driver.texts(), QStringList{u"Hiba: Újban, INSERT-append a kifiz-ben "_s});
        QCOMPARE(db.rows(u"SELECT kKod, kNkod, kFt FROM kifiz ORDER BY kKod"_s), QStringList(before)
                                                                                     << u"1040|2|800"_s);
        // Stored again, it takes the next free number.
        driver.clear();
        auto again = std::make_unique<TForm19>();
        QVERIFY(wt::showActive(*again));
        again->box(u"Edit10"_s)->setText(u"1"_s);
        again->box(u"Edit1"_s)->setText(u"búza"_s);
        again->box(u"Edit5"_s)->setText(u"1500"_s);
        QTest::mouseClick(again->okButton(), Qt::LeftButton);
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join(u" / "_s)));
        QCOMPARE(db.scalar(u"SELECT CONCAT(kNkod, ':', kFt) FROM kifiz WHERE kKod = '1041'"_s), u"1:1500"_s);
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestServerLoss t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_server_loss.moc"
