// The register on a two-node cluster on this machine's loopback (tests/support/galera.sh): the
// program connected to node a, with node b as its second host, and another session on node b.
// Writes are seen on both nodes; the register's lock refuses across them; node a killed in the
// middle of a group posting, and the program going on through node b with nobody paid twice. The
// figures (a posting on one server and on the cluster, the time to go on after the node is lost)
// are printed for the record.

#include "datamodule/registerlock.h"
#include "datamodule/tdata.h"
#include "foundation/transaction.h"
#include "settlement/posting.h"
#include "settlement/settlement.h"
#include "settlement/year.h"
#include "support/testdb.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const int kOwners = 200;

QString dir()
{
    return QDir::currentPath() + u"/cluster"_s;
}
QString read(const QString &node, const QString &file)
{
    QFile f(dir() + u'/' + node + u'/' + file);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()).trimmed();
}
bool galera(const QStringList &args)
{
    return QProcess::execute(u"bash"_s,
                             QStringList{TestDb::sourceDir() + u"/tests/support/galera.sh"_s} + args) == 0;
}

// SQL as root on a node, its reads waiting for what the other node committed.
QString nodeSql(const QString &node, const QString &sql, const QString &db = u"zelv2010"_s)
{
    QProcess p;
    p.start(u"mariadb"_s, {u"--no-defaults"_s, u"--socket="_s + read(node, u"socketpath"_s), u"-uroot"_s,
                           u"-N"_s, u"-B"_s, u"--default-character-set=utf8mb4"_s, db});
    p.waitForStarted();
    p.write((u"SET SESSION wsrep_sync_wait = 1;\n"_s + sql).toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitCode() != 0)
        qWarning("node %s: %s", qPrintable(node), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString fileText(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// A farm of kOwners owners, each with one item of 10-16 AK at 1000 Ft/AK, no tax withheld.
QString farm()
{
    return uR"(
INSERT INTO szjaev (sEv, sKulcs) SELECT seq, 0 FROM seq_1990_to_2100;
UPDATE muvag SET mDij = 1000 WHERE mKod = '1';
INSERT INTO tulaj (nKod, nNev, nSzido, nIrszam, nHely, nUtca)
  SELECT seq, CONCAT('Tulajdonos ', seq), '1950-01-01', '6100', 'Kiskunfélegyháza', 'Fő u. 1.' FROM seq_1_to_%1;
INSERT INTO haszn (hKod, hSzam, hNkod) SELECT seq, seq, seq FROM seq_1_to_%1;
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) SELECT seq, seq, '1', '1', 10 + seq % 7, 1 FROM seq_1_to_%1;
INSERT INTO berlo (BNeve) VALUES ('Homokhát Kft.');
)"_s.arg(kOwners);
}

ConnectionSettings onCluster(const QStringList &nodes)
{
    ConnectionSettings s;
    for (const QString &n : nodes)
        s.fallbackHosts << u"127.0.0.1:"_s + read(n, u"port"_s);
    s.host = s.fallbackHosts.takeFirst();
    s.database = s.catalog = u"zelv2010"_s;
    return s;
}

// Works out the year and posts every owner; the time of the posting alone.
settlement::Posting postAll(TData &d, qint64 *ms = nullptr)
{
    setData(&d);
    const int year = QDate::currentDate().year();
    if (!settlement::buildYear(d, year).ok)
        return {};
    d.ZQ22->setSql(settlement::yearLines(u"xnNev"_s));
    d.ZQ22->open();
    const std::vector<bool> all(size_t(d.ZQ22->rowCount()), true);
    QElapsedTimer t;
    t.start();
    const settlement::Posting done =
        settlement::postGroup(d, *d.ZQ22, all, year, QDate::currentDate(), u"Bérleti díj"_s, {});
    if (ms)
        *ms = t.elapsed();
    return done;
}

} // namespace

class TestCluster : public QObject
{
    Q_OBJECT
    qint64 clusterMs = 0;
    QString postedSum;

private slots:
    void initTestCase()
    {
        QElapsedTimer t;
        t.start();
        QVERIFY(galera({u"start"_s, dir()}));
        qInfo("cluster of two nodes started in %lld ms", t.elapsed());
        const QString top = TestDb::sourceDir();
        nodeSql(u"a"_s, fileText(top + u"/db/create.sql"_s), QString());
        nodeSql(u"a"_s, fileText(top + u"/db/seed.sql"_s) +
                            u"\nINSERT INTO verzio (vSema) VALUES (%1);\n"_s.arg(kSchemaVersion) + farm());
        nodeSql(u"a"_s, fileText(top + u"/db/audit.sql"_s));
        QCOMPARE(nodeSql(u"b"_s, u"SELECT COUNT(*) FROM tulaj"_s), QString::number(kOwners));
    }

    void cleanupTestCase()
    {
        setData(nullptr);
        galera({u"stop"_s, dir()});
    }

    void writesAreSeenOnBothNodes()
    {
        TData program(onCluster({u"a"_s, u"b"_s}));
        QCOMPARE(program.ZCon1->currentHost(), u"127.0.0.1:"_s + read(u"a"_s, u"port"_s));
        program.ZQ91->execSql({u"INSERT INTO tulaj (nKod, nNev) VALUES ('901', 'Az a csomóponton')"_s});
        QCOMPARE(nodeSql(u"b"_s, u"SELECT nNev FROM tulaj WHERE nKod = '901'"_s), u"Az a csomóponton"_s);
        nodeSql(u"b"_s, u"INSERT INTO tulaj (nKod, nNev) VALUES ('902', 'A b csomóponton')"_s);
        program.ZQ91->setSql({u"SELECT nNev FROM tulaj WHERE nKod = '902'"_s});
        program.ZQ91->open();
        QCOMPARE(program.ZQ91->fieldText(u"nNev"_s), u"A b csomóponton"_s);
        // The change log of either node's writes is on both.
        QCOMPARE(nodeSql(u"a"_s, u"SELECT COUNT(*) FROM naplo WHERE lKod IN ('901', '902')"_s), u"2"_s);
        program.ZQ91->execSql({u"DELETE FROM tulaj WHERE nKod IN ('901', '902')"_s});
    }

    void theLockRefusesAcrossNodes()
    {
        TData onA(onCluster({u"a"_s}));
        TData onB(onCluster({u"b"_s}));
        RegisterLock::Holder other;
        auto lock = RegisterLock::take(onA, u"csoportos feladás"_s, &other);
        QVERIFY(lock);
        QVERIFY(!RegisterLock::take(onB, u"év lezárása"_s, &other));
        QCOMPARE(other.operation, u"csoportos feladás"_s);
        QVERIFY(other.since.isValid());
        lock.reset();
        auto second = RegisterLock::take(onB, u"év lezárása"_s, &other);
        QVERIFY2(second, qPrintable(other.describe()));
        QVERIFY(!RegisterLock::take(onA, u"csoportos feladás"_s, &other));
    }

    // A payment for an owner stored on node b while the program's payment for the same owner is
    // open on node a: the two cannot both commit (each writes the owner's guard row), so the owner
    // is not paid twice on figures read before the other payment.
    void twoPaymentsForOneOwnerOnTwoNodes()
    {
        TData onA(onCluster({u"a"_s}));
        const QString before = nodeSql(u"b"_s, u"SELECT COUNT(*) FROM kifiz WHERE kNkod = '7'"_s);
        bool committed = true;
        try {
            Transaction payment(*onA.ZCon1);
            onA.ZQ91->execSql({u"INSERT INTO kifiz (kKod, kNkod, kFt, kDatum, kFeladas) "_s,
                               u"  VALUES ('9001', '7', 1000, CURDATE(), '') "_s});
            nodeSql(u"b"_s, u"INSERT INTO kifiz (kKod, kNkod, kFt, kDatum, kFeladas) "
                            "VALUES ('9002', '7', 1000, CURDATE(), '')"_s);
            payment.commit();
        } catch (const DbError &e) {
            committed = false;
            QVERIFY2(e.text().contains(u"eadlock"_s), qPrintable(e.text()));
        }
        QVERIFY(!committed);
        QCOMPARE(nodeSql(u"b"_s, u"SELECT GROUP_CONCAT(kKod) FROM kifiz WHERE kKod IN ('9001', '9002')"_s),
                 u"9002"_s);
        nodeSql(u"b"_s, u"DELETE FROM kifiz WHERE kKod = '9002'"_s);
        QCOMPARE(nodeSql(u"a"_s, u"SELECT COUNT(*) FROM kifiz WHERE kNkod = '7'"_s), before);
    }

    // The posting's figures on the cluster, taken back again for the next test.
    void aPostingOnTheCluster()
    {
        TData program(onCluster({u"a"_s, u"b"_s}));
        const settlement::Posting done = postAll(program, &clusterMs);
        QCOMPARE(done.posted, kOwners);
        postedSum = nodeSql(u"b"_s, u"SELECT SUM(kFt) FROM kifiz WHERE kFeladas = 'x'"_s);
        setData(&program);
        QVERIFY(settlement::revokeGroupPosting(program, QDate::currentDate().year()));
        setData(nullptr);
        QCOMPARE(nodeSql(u"b"_s, u"SELECT COUNT(*) FROM kifiz"_s), u"0"_s);
        // The same posting on one server, for the record.
        TestDb single(true);
        single.exec(farm());
        qint64 singleMs = 0;
        QCOMPARE(postAll(single.data(), &singleMs).posted, kOwners);
        setData(nullptr);
        qInfo("group posting of %d owners: %lld ms on one server, %lld ms on the cluster of two", kOwners,
              singleMs, clusterMs);
    }

    // Node a is killed while the program posts through it: the owner in flight is rolled back or
    // committed on both, the program's next action goes on through node b, and the second run
    // posts the rest; every owner is paid once, and the sum is the posting's.
    void aNodeLostDuringAGroupPosting()
    {
        TData program(onCluster({u"a"_s, u"b"_s}));
        const QString a = u"127.0.0.1:"_s + read(u"a"_s, u"port"_s);
        QCOMPARE(program.ZCon1->currentHost(), a);
        int inserts = 0;
        QElapsedTimer sinceKill;
        program.ZCon1->afterStatement = [&](const QByteArray &statement) {
            if (statement.contains("INSERT INTO kifiz") && ++inserts == 60) {
                ::kill(pid_t(read(u"a"_s, u"pid"_s).toLongLong()), SIGKILL);
                sinceKill.start();
            }
        };
        RegisterLock::Holder other;
        setData(&program);
        auto lock = RegisterLock::take(program, u"csoportos feladás"_s, &other);
        QVERIFY(lock);
        const settlement::Posting first = postAll(program);
        QVERIFY(first.connectionLost);
        QVERIFY(first.posted >= 59 && first.posted < kOwners);
        program.ZCon1->afterStatement = nullptr;
        // The clerk's next action: the year worked out again, through node b.
        Connection::newUserAction();
        const int year = QDate::currentDate().year();
        QVERIFY(settlement::buildYear(program, year).ok);
        const qint64 failover = sinceKill.elapsed();
        QCOMPARE(program.ZCon1->currentHost(), u"127.0.0.1:"_s + read(u"b"_s, u"port"_s));
        // The lock is still this program's, and it is refreshed through node b.
        QVERIFY(lock->keepAlive());
        const settlement::Posting second = postAll(program);
        QVERIFY(!second.connectionLost);
        lock.reset();
        setData(nullptr);
        qInfo("node a killed after %d payments: the program went on through node b %lld ms later; "
              "%d + %d owners posted",
              inserts, failover, first.posted, second.posted);
        QCOMPARE(nodeSql(u"b"_s, u"SELECT COUNT(DISTINCT kNkod), COUNT(*), COUNT(DISTINCT kKod) FROM kifiz "
                                 "WHERE kFeladas = 'x'"_s),
                 u"%1\t%1\t%1"_s.arg(kOwners));
        QCOMPARE(nodeSql(u"b"_s, u"SELECT SUM(kFt) FROM kifiz WHERE kFeladas = 'x'"_s), postedSum);
        QVERIFY(first.posted + second.posted >= kOwners - 1 && first.posted + second.posted <= kOwners);
    }
};

QTEST_MAIN(TestCluster)
#include "test_cluster.moc"
