#include "datamodule/registerlock.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "foundation/connection.h"
#include "foundation/transaction.h"

#include <QSysInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
// The node a session is on: a cluster's nodes differ in host or port.
const QString kNode = u"CONCAT(@@hostname, ':', @@port)"_s;

RegisterLock::Holder holderOf(const Query &q)
{
    RegisterLock::Holder h;
    h.user = q.fieldText(u"zFelh"_s);
    h.computer = q.fieldText(u"zGep"_s);
    h.operation = q.fieldText(u"zMuvelet"_s);
    h.since = QDateTime::fromString(q.fieldText(u"ota"_s), u"yyyy-MM-dd HH:mm:ss"_s);
    return h;
}

const QStringList kReadRow = {
    u"SELECT zToken, zFelh, zGep, zMuvelet, DATE_FORMAT(zOta, '%Y-%m-%d %H:%i:%s') AS ota, "_s,
    u"       zCsomo = %1 AS here, "_s.arg(kNode), u"       TIMESTAMPDIFF(SECOND, zEletjel, NOW()) AS age "_s,
    u"  FROM zar WHERE zNev = 'feladas' "_s};
} // namespace

QString RegisterLock::Holder::describe() const
{
    QString who = user.isEmpty() ? u"egy másik munkatárs"_s : user;
    if (!computer.isEmpty())
        who += u" (%1 gépen)"_s.arg(computer);
    QString text = who;
    if (since.isValid())
        text += u", %1 óta"_s.arg(since.toString(u"yyyy.MM.dd HH:mm"_s));
    if (!operation.isEmpty())
        text += u": %1"_s.arg(operation);
    return text;
}

QString RegisterLock::refusal(const Holder &h)
{
    return u"A nyilvántartást most más zárolja: %1.\n\nA csoportos feladást, a visszavonását, az átutalás "
           u"könyvelését és az év lezárását egyszerre csak egy munkatárs végezheti. Várja meg, amíg "
           u"végez, és próbálja újra."_s.arg(h.describe());
}

RegisterLock::RegisterLock(TData &d, const QString &token)
    : data(d)
    , tok(token)
{
    sinceBeat.start();
}

bool RegisterLock::takeNamedLock()
{
    Query q(data.ZCon1, u"registerLock"_s);
    q.setSql({u"SELECT GET_LOCK(CONCAT(DATABASE(), '.zar'), 0) AS got"_s});
    q.open();
    namedLockSession = data.ZCon1->session();
    return q.fieldText(u"got"_s) == QLatin1String("1");
}

std::unique_ptr<RegisterLock> RegisterLock::take(TData &d, const QString &operation, Holder *other)
{
    Holder dummy;
    Holder &h = other ? *other : dummy;
    if (current(d)) {
        // This program is already at such work (in another window).
        h = Holder{u"Ön"_s, QSysInfo::machineHostName(), u"egy másik ablakban"_s, {}};
        return nullptr;
    }
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<RegisterLock> lock(new RegisterLock(d, token));
    // Free on this node: nobody connected here holds it (a holder here keeps its named lock).
    const bool freeHere = lock->takeNamedLock();
    Query q(d.ZCon1, u"registerLock"_s);
    bool mine = false;
    try {
        Transaction taking(*d.ZCon1);
        q.execSql({u"INSERT IGNORE INTO zar (zNev) VALUES ('feladas')"_s});
        QStringList read = kReadRow;
        read << u"  FOR UPDATE "_s;
        q.setSql(read);
        q.open();
        h = holderOf(q);
        const bool taken = !q.fieldText(u"zToken"_s).isEmpty();
        // A holder on this node whose named lock is gone has gone with its connection; one on
        // another node has gone when its heartbeat stopped.
        const bool gone = !taken || q.fieldInt(u"here"_s) != 0 || q.fieldInt(u"age"_s) > kStaleSeconds;
        if (freeHere && gone) {
            q.setSql({u"UPDATE zar SET zToken = :p1, zFelh = USER(), zGep = :p2, zMuvelet = :p3, "_s,
                      u"       zCsomo = %1, zOta = NOW(), zEletjel = NOW() "_s.arg(kNode),
                      u"  WHERE zNev = 'feladas' "_s});
            q.setText(u"p1"_s, token);
            q.setText(u"p2"_s, QSysInfo::machineHostName().left(100));
            q.setText(u"p3"_s, operation.left(60));
            q.execSql();
            // On a cluster another node's clerk may have written the row at the same moment: the
            // commit of one of the two is refused, and that one holds nothing.
            taking.commit();
            mine = true;
        }
    } catch (const ConnectionLost &) {
        throw;
    } catch (const DbError &) {
        mine = false;
        try {
            q.setSql(kReadRow);
            q.open();
            h = holderOf(q);
        } catch (const DbError &) {
        }
    }
    if (!mine) {
        try {
            Query r(d.ZCon1, u"registerLock"_s);
            r.setSql({u"SELECT RELEASE_LOCK(CONCAT(DATABASE(), '.zar')) AS released"_s});
            r.open();
        } catch (const DbError &) {
        }
        return nullptr;
    }
    held << lock.get();
    return lock;
}

RegisterLock *RegisterLock::current(TData &d)
{
    for (RegisterLock *l : std::as_const(held))
        if (&l->data == &d)
            return l;
    return nullptr;
}

bool RegisterLock::keepAlive(bool now)
{
    const bool newSession = namedLockSession != data.ZCon1->session();
    if (!now && !newSession && sinceBeat.elapsed() < kHeartbeatSeconds * 1000)
        return true;
    sinceBeat.restart();
    // A connection made anew (the server restarted, or another node took over) lost the named lock.
    if (newSession)
        takeNamedLock();
    Query q(data.ZCon1, u"registerLock"_s);
    q.setSql({u"UPDATE zar SET zEletjel = NOW(), zCsomo = %1 "_s.arg(kNode),
              u"  WHERE zNev = 'feladas' AND zToken = :p1 "_s});
    q.setText(u"p1"_s, tok);
    q.execSql();
    q.setSql({u"SELECT COUNT(*) AS mine FROM zar WHERE zNev = 'feladas' AND zToken = :p1 "_s});
    q.setText(u"p1"_s, tok);
    q.open();
    return q.fieldInt(u"mine"_s) == 1;
}

RegisterLock::~RegisterLock()
{
    held.removeAll(this);
    try {
        Query q(data.ZCon1, u"registerLock"_s);
        q.setSql(
            {u"UPDATE zar SET zToken = NULL, zFelh = NULL, zGep = NULL, zMuvelet = NULL, zCsomo = NULL, "_s,
             u"       zOta = NULL, zEletjel = NULL "_s, u"  WHERE zNev = 'feladas' AND zToken = :p1 "_s});
        q.setText(u"p1"_s, tok);
        q.execSql();
        q.setSql({u"SELECT RELEASE_LOCK(CONCAT(DATABASE(), '.zar')) AS released"_s});
        q.open();
    } catch (const std::exception &) {
        // A server that went away: the row is freed by the rules of the header.
    }
}
