// Several clerks on one office server: a throwaway server that requires TLS, with accounts made by
// `zelvana-db account add` in the register's three roles. The login window against it (a good
// login, a wrong password, no server, a certificate of another CA, a dead first host), what each
// role may do, and two clerks at the register at once.

#include "app/loginwindow.h"
#include "app/registry.h"
#include "app/tform1.h"
#include "datamodule/registerlock.h"
#include "datamodule/tdata.h"
#include "foundation/keyring.h"
#include "foundation/profile.h"
#include "foundation/windows.h"
#include "settlement/posting.h"
#include "settlement/settlement.h"
#include "settlement/year.h"
#include "support/farms.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString dir()
{
    return QDir::currentPath() + u"/office-tls"_s;
}
QString script(const QString &name)
{
    return TestDb::sourceDir() + u"/tests/support/"_s + name;
}
QString socketPath()
{
    QFile f(dir() + u"/socketpath"_s);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()).trimmed();
}
unsigned port()
{
    QFile f(dir() + u"/port"_s);
    f.open(QIODevice::ReadOnly);
    return f.readAll().trimmed().toUInt();
}
unsigned closedPort()
{
    QProcess p;
    p.start(u"python3"_s, {u"-c"_s, u"import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); "
                                    "print(s.getsockname()[1]); s.close()"_s});
    p.waitForFinished();
    return p.readAllStandardOutput().trimmed().toUInt();
}

// SQL as the server's root, through its socket; the output's text.
QString rootSql(const QString &sql, const QString &db = u"zelv2010"_s)
{
    QProcess p;
    p.start(u"mariadb"_s, {u"--no-defaults"_s, u"--socket="_s + socketPath(), u"-uroot"_s, u"-N"_s, u"-B"_s,
                           u"--default-character-set=utf8mb4"_s, db});
    p.waitForStarted();
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (p.exitCode() != 0)
        qWarning("root SQL failed: %s", p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString fileText(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

struct Account
{
    QString user, role, password;
};
const QList<Account> kAccounts = {{u"anna"_s, u"clerk"_s, u"Anna-jelszava-1"_s},
                                  {u"bela"_s, u"clerk"_s, u"Bela-jelszava-2"_s},
                                  {u"konyvelo"_s, u"accountant"_s, u"Konyv-jelszo-3"_s},
                                  {u"gazda"_s, u"admin"_s, u"Gazda-jelszo-4"_s}};

Profile office(const QString &user, const QString &hosts, const QString &ca = dir() + u"/tls/ca.pem"_s)
{
    Profile p;
    p.name = u"Iroda"_s;
    p.office = true;
    p.hosts = hosts.split(u',');
    p.port = port();
    p.user = user;
    p.caFile = ca;
    return p;
}

QString passwordOf(const QString &user)
{
    for (const Account &a : kAccounts)
        if (a.user == user)
            return a.password;
    return {};
}

std::unique_ptr<TData> connectAs(const QString &user)
{
    return std::make_unique<TData>(office(user, u"127.0.0.1"_s).settings(passwordOf(user)));
}

QString sessionValue(TData &d, const QString &sql)
{
    Query q(d.ZCon1, u"probe"_s);
    q.setSql({sql});
    q.open();
    return q.eof() ? QString() : q.fieldText(q.columnName(0));
}

} // namespace

class TestOffice : public QObject
{
    Q_OBJECT
    QTemporaryDir config;

private slots:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        windows::registerAll();
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QCOMPARE(QProcess::execute(u"bash"_s, {script(u"tlsserver.sh"_s), u"start"_s, dir()}), 0);
        const QString top = TestDb::sourceDir();
        rootSql(fileText(top + u"/db/create.sql"_s), QString());
        rootSql(fileText(top + u"/db/seed.sql"_s) +
                u"\nINSERT INTO verzio (vSema) VALUES (%1);\n"_s.arg(kSchemaVersion) +
                QString::fromUtf8(farms::kOwed));
        rootSql(fileText(top + u"/db/audit.sql"_s));
        // The accounts as the administrator makes them, the password on standard input.
        for (const Account &a : kAccounts) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"ZELVANA_ADMIN_SOCKET"_s, socketPath());
            p.setProcessEnvironment(env);
            p.start(u"bash"_s, {top + u"/script/db"_s, u"account"_s, u"add"_s, a.user, u"--role"_s, a.role});
            p.waitForStarted();
            p.write((a.password + u"\n"_s).toUtf8());
            p.closeWriteChannel();
            p.waitForFinished(60000);
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        }
    }

    void cleanupTestCase()
    {
        setData(nullptr);
        QProcess::execute(u"bash"_s, {script(u"tlsserver.sh"_s), u"stop"_s, dir()});
    }

    void loginPaths_data()
    {
        QTest::addColumn<QString>("hosts");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("said"); // empty: logged in
        const QString good = u"127.0.0.1"_s, ca = dir() + u"/tls/ca.pem"_s;
        const QString dead = u"127.0.0.1:%1"_s.arg(closedPort());
        QTest::newRow("good") << good << u"anna"_s << passwordOf(u"anna"_s) << ca << QString();
        QTest::newRow("wrong password")
            << good << u"anna"_s << u"rossz-jelszo"_s << ca << u"hibás a felhasználónév vagy a jelszó"_s;
        QTest::newRow("unknown user")
            << good << u"senki"_s << u"valami-jelszo"_s << ca << u"hibás a felhasználónév vagy a jelszó"_s;
        QTest::newRow("no server") << dead << u"anna"_s << passwordOf(u"anna"_s) << ca << u"nem válaszol"_s;
        QTest::newRow("certificate of another CA")
            << good << u"anna"_s << passwordOf(u"anna"_s) << dir() + u"/tls/other-ca.pem"_s
            << u"tanúsítványa nem fogadható el"_s;
        // The first host of a cluster is down: the next one is tried.
        QTest::newRow("first host dead")
            << dead + u",127.0.0.1"_s << u"anna"_s << passwordOf(u"anna"_s) << ca << QString();
        // A server that offers no TLS at all (the run's plain test server) gets no login and no
        // password: there is no fallback to plain text.
        QTest::newRow("server without TLS") << u"127.0.0.1:%1"_s.arg(TestDb::serverPort()) << u"zelv2010"_s
                                            << u"barmi-jelszo"_s << ca << u"tanúsítványa nem fogadható el"_s;
        QTest::newRow("no CA file") << good << u"anna"_s << passwordOf(u"anna"_s) << QString()
                                    << u"CA-tanúsítvány fájlját"_s;
    }

    void loginPaths()
    {
        QFETCH(QString, hosts);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, ca);
        QFETCH(QString, said);
        Profile p = office(user, hosts, ca);
        QVERIFY(Profiles::save({Profile{}, p}, p.name));
        TForm42 w;
        w.show();
        QCOMPARE(w.ProfileBox->currentText(), u"Iroda"_s);
        QCOMPARE(w.UserEdit->text(), user);
        w.PasswordEdit->setText(password);
        QTest::mouseClick(w.LoginButton, Qt::LeftButton);
        std::unique_ptr<TData> d = w.takeData();
        if (said.isEmpty()) {
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QVERIFY(d);
            // Encrypted, as the clerk's own account, with the clerk's role.
            QVERIFY(!sessionValue(*d, u"SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                      "WHERE VARIABLE_NAME = 'Ssl_version'"_s)
                         .isEmpty());
            QVERIFY(sessionValue(*d, u"SELECT USER()"_s).startsWith(u"anna@"_s));
            QCOMPARE(d->rights(), TData::Rights::Clerk);
            QCOMPARE(d->ZCon1->currentHost(), u"127.0.0.1"_s);
            // The profile is kept for the next start, without the password, for the user alone.
            QVERIFY(Profiles::officeIsCurrent());
            QVERIFY(!fileText(Profiles::path()).contains(password));
            QCOMPARE(QFile::permissions(Profiles::path()) & 0x0077, QFileDevice::Permissions());
        } else {
            wt::shot(w, u"TForm42-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
            QVERIFY(!d);
            QVERIFY(w.result() != QDialog::Accepted);
            QVERIFY(w.isVisible()); // the way back: the window stays for another try
            QVERIFY2(w.ErrorLabel->text().contains(said), qPrintable(w.ErrorLabel->text()));
        }
    }

    // "Jelszó megjegyzése": the password goes to the desktop's keyring, never to a file; the next
    // login window fills it in; unticked, the keyring forgets it. (Run in a session with a keyring
    // by tests/support/with-keyring.sh; skipped where there is none.)
    void aRememberedPasswordIsKeptInTheKeyringOnly()
    {
        QString error;
        QVERIFY2(keyring::write(u"zelvana-teszt"_s, u"x"_s, &error), qPrintable(u"the keyring: "_s + error));
        QVERIFY(keyring::remove(u"zelvana-teszt"_s));
        Profile p = office(u"anna"_s, u"127.0.0.1"_s);
        QVERIFY(Profiles::save({Profile{}, p}, p.name));
        {
            TForm42 w;
            QVERIFY(w.PasswordEdit->text().isEmpty());
            w.PasswordEdit->setText(passwordOf(u"anna"_s));
            w.RememberBox->setChecked(true);
            QTest::mouseClick(w.LoginButton, Qt::LeftButton);
            QVERIFY(w.takeData());
        }
        QCOMPARE(keyring::read(p.keyringKey()).value_or(QString()), passwordOf(u"anna"_s));
        QVERIFY(!fileText(Profiles::path()).contains(passwordOf(u"anna"_s)));
        {
            TForm42 w;
            QVERIFY(w.RememberBox->isChecked());
            QCOMPARE(w.PasswordEdit->text(), passwordOf(u"anna"_s));
            w.RememberBox->setChecked(false);
            QTest::mouseClick(w.LoginButton, Qt::LeftButton);
            QVERIFY(w.takeData());
        }
        QVERIFY(!keyring::read(p.keyringKey()));
        TForm42 w;
        QVERIFY(w.PasswordEdit->text().isEmpty());
    }

    // The server refuses what a role does not allow, whatever the client; the change log takes
    // lines but never gives one up.
    void rightsOfTheRoles()
    {
        auto reader = connectAs(u"konyvelo"_s);
        auto clerk = connectAs(u"anna"_s);
        auto admin = connectAs(u"gazda"_s);
        QCOMPARE(reader->rights(), TData::Rights::Reader);
        QCOMPARE(clerk->rights(), TData::Rights::Clerk);
        QCOMPARE(admin->rights(), TData::Rights::Admin);
        auto run = [](TData &d, const QString &sql) -> QString {
            try {
                Query q(d.ZCon1, u"probe"_s);
                q.execSql({sql});
                return {};
            } catch (const DbError &e) {
                return e.text();
            }
        };
        const QString newOwner = u"INSERT INTO tulaj (nKod, nNev) VALUES ('%1', 'Próba')"_s;
        QVERIFY(run(*reader, newOwner.arg(u"91"_s)).contains(u"denied"_s));
        QCOMPARE(run(*clerk, newOwner.arg(u"92"_s)), QString());
        QCOMPARE(
            rootSql(u"SELECT lFelh FROM naplo WHERE lTabla = 'tulaj' AND lKod = '92'"_s).section(u'@', 0, 0),
            u"anna"_s);
        // Nobody but the server's administrator changes the log; a line added with a false name
        // carries the true one.
        for (TData *d : {reader.get(), clerk.get(), admin.get()}) {
            QVERIFY(!run(*d, u"UPDATE naplo SET lFelh = 'senki'"_s).isEmpty());
            QVERIFY(!run(*d, u"DELETE FROM naplo"_s).isEmpty());
        }
        QCOMPARE(run(*clerk, u"INSERT INTO naplo (lTabla, lMuvelet, lFelh) VALUES ('tulaj', 'M', 'hamis')"_s),
                 QString());
        QVERIFY(rootSql(u"SELECT lFelh FROM naplo ORDER BY IDl DESC LIMIT 1"_s).startsWith(u"anna@"_s));
        // No account may make a temporary table of its own: one named like the log would hide it
        // from the triggers of that session.
        for (TData *d : {reader.get(), clerk.get(), admin.get()})
            QVERIFY(run(*d, u"CREATE TEMPORARY TABLE naplo (IDl BIGINT)"_s).contains(u"denied"_s));
        // The year close is the administrator's.
        QVERIFY(run(*clerk, u"INSERT INTO lezart (lEv, lIdo) VALUES (2001, NOW())"_s).contains(u"denied"_s));
        const int year = QDate::currentDate().year() - 1;
        setData(admin.get());
        QVERIFY(settlement::closeYear(*admin, year));
        QVERIFY(settlement::reopenYear(*admin, year));
        // Every role works out a year's figures in its own session (temporary tables).
        for (TData *d : {reader.get(), clerk.get()}) {
            setData(d);
            QVERIFY(settlement::buildYear(*d, QDate::currentDate().year()).ok);
        }
        setData(nullptr);
        run(*clerk, u"DELETE FROM tulaj WHERE nKod = '92'"_s);
    }

    // The main window of an accountant: logged in at start, the writing windows closed and the
    // menu saying so; the lists open without their writing buttons.
    void anAccountantsMainWindow()
    {
        Profile p = office(u"konyvelo"_s, u"127.0.0.1"_s);
        QVERIFY(Profiles::save({Profile{}, p}, p.name));
        UiDriver driver;
        driver.onModal([](QDialog &dialog) {
            auto *login = qobject_cast<TForm42 *>(&dialog);
            QVERIFY(login);
            login->PasswordEdit->setText(passwordOf(u"konyvelo"_s));
            QTest::mouseClick(login->LoginButton, Qt::LeftButton);
        });
        {
            TForm1 form;
            QVERIFY(form.startedUp());
            QCOMPARE(driver.modalClasses().value(0), u"TForm42"_s);
            auto *posting = form.findChild<QAction *>(u"Csoportos1"_s);
            QVERIFY(posting && !posting->isEnabled());
            QVERIFY2(posting->text().contains(u"csak olvasás"_s), qPrintable(posting->text()));
            QVERIFY(form.findChild<QAction *>(u"Jegyzk1"_s)->isEnabled());
            driver.clear();
            QCOMPARE(windows::openModal(u"TForm21"_s, &form), -1);
            QVERIFY(driver.lastText().contains(u"csak olvasásra jogosult"_s));
            std::unique_ptr<QDialog> owners(windows::create(u"TForm3"_s, &form));
            auto *add = owners->findChild<QPushButton *>(u"Button2"_s);
            QVERIFY(add && !add->isEnabled());
            owners.reset();
            form.Kifizets1->popup(QPoint(0, 0));
            wt::shot(*form.Kifizets1, u"TForm1-accountant-menu"_s);
            form.Kifizets1->hide();

            // "Kilépés" › "Kapcsolat…": a clerk logs in instead; the data module is swapped and the
            // menu follows the new role.
            TData *before = &Data();
            driver.onModal([](QDialog &dialog) {
                auto *login = qobject_cast<TForm42 *>(&dialog);
                QVERIFY(login);
                QCOMPARE(login->QuitButton->text(), u"Mégsem"_s); // the program goes on without it
                login->UserEdit->setText(u"anna"_s);
                login->PasswordEdit->setText(passwordOf(u"anna"_s));
                QTest::mouseClick(login->LoginButton, Qt::LeftButton);
            });
            form.Kapcsolat1Click();
            QVERIFY(&Data() != before);
            QCOMPARE(Data().rights(), TData::Rights::Clerk);
            QVERIFY(posting->isEnabled());
            QCOMPARE(posting->text().remove(u'&'), u"Csoportos feladás"_s);
            auto *closing = form.findChild<QAction *>(u"Evlezaras1"_s);
            QVERIFY(!closing->isEnabled());
            QVERIFY2(closing->text().contains(u"rendszergazdai feladat"_s), qPrintable(closing->text()));
            std::unique_ptr<QDialog> again(windows::create(u"TForm3"_s, &form));
            QVERIFY(again->findChild<QPushButton *>(u"Button2"_s)->isEnabled());
            wt::shot(form, u"TForm1-clerk"_s);
        }
        windows::setClosed({}, {});
        windows::setReadOnly(false);
    }

    // Two clerks at the register at once: each works out the year in a session of its own; the
    // group posting is one clerk's at a time, the other told who holds it; a clerk whose
    // connection broke frees it; the second clerk's posting from figures read before the first
    // one's pays nobody twice.
    void twoClerksAtOnce()
    {
        auto anna = connectAs(u"anna"_s);
        auto bela = connectAs(u"bela"_s);
        const int year = QDate::currentDate().year();
        for (TData *d : {anna.get(), bela.get()}) {
            setData(d);
            QVERIFY(settlement::buildYear(*d, year).ok);
            d->ZQ22->setSql(settlement::yearLines(u"xnNev"_s));
            d->ZQ22->open();
            QCOMPARE(d->ZQ22->rowCount(), 4);
        }
        RegisterLock::Holder other;
        setData(anna.get());
        auto lock = RegisterLock::take(*anna, u"csoportos feladás"_s, &other);
        QVERIFY(lock);
        setData(bela.get());
        QVERIFY(!RegisterLock::take(*bela, u"csoportos feladás"_s, &other));
        QVERIFY2(other.user.startsWith(u"anna@"_s) && other.operation == u"csoportos feladás"_s,
                 qPrintable(other.describe()));
        QVERIFY(RegisterLock::refusal(other).contains(u"anna@"_s));

        // A lock taken over meanwhile (Anna's program stood still past the heartbeat): her run stops
        // before its first payment.
        setData(anna.get());
        const std::vector<bool> all(4, true);
        rootSql(u"UPDATE zar SET zToken = 'atvette' WHERE zNev = 'feladas'"_s);
        const settlement::Posting stopped =
            settlement::postGroup(*anna, *anna->ZQ22, all, year, QDate::currentDate(), u"Bérleti díj"_s, {});
        QVERIFY(stopped.lockLost);
        QCOMPARE(stopped.posted, 0);
        QCOMPARE(rootSql(u"SELECT COUNT(*) FROM kifiz WHERE kFeladas = 'x'"_s), u"0"_s);
        rootSql(u"UPDATE zar SET zToken = '%1' WHERE zNev = 'feladas'"_s.arg(lock->token()));
        const settlement::Posting first =
            settlement::postGroup(*anna, *anna->ZQ22, all, year, QDate::currentDate(), u"Bérleti díj"_s, {});
        QCOMPARE(first.posted, 4);
        lock.reset();
        QCOMPARE(rootSql(u"SELECT COUNT(*) FROM zar WHERE zToken IS NOT NULL"_s), u"0"_s);
        QCOMPARE(rootSql(u"SELECT CONCAT(lDb, '|', lOsszeg, '|', SUBSTRING_INDEX(lFelh, '@', 1)) FROM naplo "
                         "WHERE lMuvelet = 'F'"_s),
                 u"4|%1|anna"_s.arg(
                     rootSql(u"SELECT CAST(SUM(kFt) AS DECIMAL(16,2)) FROM kifiz WHERE kFeladas = 'x'"_s)));

        // Béla's figures were read before Anna posted: his run finds everyone paid.
        setData(bela.get());
        auto belas = RegisterLock::take(*bela, u"csoportos feladás"_s, &other);
        QVERIFY(belas);
        const settlement::Posting second =
            settlement::postGroup(*bela, *bela->ZQ22, all, year, QDate::currentDate(), u"Bérleti díj"_s, {});
        QCOMPARE(second.posted, 0);
        QCOMPARE(rootSql(u"SELECT GROUP_CONCAT(n ORDER BY kNkod) FROM (SELECT kNkod, COUNT(*) n FROM kifiz "
                         "WHERE kFeladas = 'x' GROUP BY kNkod) c"_s),
                 u"1,1,1,1"_s);

        // Béla's connection breaks while he holds the lock: on this server it is free at once.
        const QString belasSession = sessionValue(*bela, u"SELECT CONNECTION_ID()"_s);
        rootSql(u"KILL CONNECTION %1"_s.arg(belasSession));
        QTest::qWait(100);
        setData(anna.get());
        auto annas = RegisterLock::take(*anna, u"visszavonás"_s, &other);
        QVERIFY2(annas, qPrintable(other.describe()));
        QVERIFY(settlement::revokeGroupPosting(*anna, year));
        QCOMPARE(rootSql(u"SELECT CONCAT(lDb, '|', SUBSTRING_INDEX(lFelh, '@', 1)) FROM naplo "
                         "WHERE lMuvelet = 'V'"_s),
                 u"4|anna"_s);
        annas.reset();
        belas.reset(); // its session was gone; its row is Anna's now and stays so
        setData(nullptr);
    }
};

QTEST_MAIN(TestOffice)
#include "test_office.moc"
