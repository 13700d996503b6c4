#include "datamodule/registerlock.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "foundation/connection.h"
#include "foundation/transaction.h"

#include <QSysInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

const QString RegisterLock::kRegister = u"feladas"_s;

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

// The lock's row by its name (:p9).
const QStringList kReadRow = {
    u"SELECT zToken, zFelh, zGep, zMuvelet, DATE_FORMAT(zOta, '%Y-%m-%d %H:%i:%s') AS ota, "_s,
    u"       zCsomo = %1 AS here, "_s.arg(kNode),
    u"       TIMESTAMPDIFF(SECOND, zEletjel, UTC_TIMESTAMP()) AS age "_s, u"  FROM zar WHERE zNev = :p9 "_s};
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
    return u"A nyilvántartást most más zárolja: %1.\n\nA csoportos feladást, a visszavonását, a "
           u"terménykiadás és az átutalás könyvelését, valamint az év lezárását egyszerre csak egy "
           u"munkatárs végezheti. Várja meg, amíg végez, és próbálja újra."_s.arg(h.describe());
}

RegisterLock::RegisterLock(TData &d, const QString &token, const QString &name)
    : data(&d)
    , tok(token)
    , lockName(name)
{
    // Between the runs that refresh it themselves (a window left open holds a code for minutes),
    // the heartbeat goes on from the event loop.
    beat.setInterval(kHeartbeatSeconds * 1000);
    QObject::connect(&beat, &QTimer::timeout, [this] {
        // Never inside a transaction the program has open (a message shown before its rollback):
        // the heartbeat would go with it. A connection that broke is left for the next action.
        if (!data || !data->ZCon1->connected() || data->ZCon1->inTransaction())
            return;
        try {
            keepAlive();
        } catch (const std::exception &) {
            // A server away: the next action says so.
        }
    });
}

bool RegisterLock::takeNamedLock()
{
    Query q(data->ZCon1, u"registerLock"_s);
    q.setSql({u"SELECT GET_LOCK(CONCAT(DATABASE(), '.zar.', :p1), 0) AS got"_s});
    q.setText(u"p1"_s, lockName);
    q.open();
    namedLockSession = data->ZCon1->session();
    return q.fieldText(u"got"_s) == QLatin1String("1");
}

std::unique_ptr<RegisterLock> RegisterLock::take(TData &d, const QString &operation, Holder *other,
                                                 const QString &name, bool takeOver)
{
    Holder dummy;
    Holder &h = other ? *other : dummy;
    if (heldBy(d, name)) {
        // This program is already at such work (in another window).
        h = Holder{u"Ön"_s, QSysInfo::machineHostName(), u"egy másik ablakban"_s, {}};
        return nullptr;
    }
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<RegisterLock> lock(new RegisterLock(d, token, name));
    // Free on this node: nobody connected here holds it (a holder here keeps its named lock).
    const bool freeHere = lock->takeNamedLock();
    Query q(d.ZCon1, u"registerLock"_s);
    bool mine = false;
    try {
        Transaction taking(*d.ZCon1);
        q.setSql({u"INSERT IGNORE INTO zar (zNev) VALUES (:p1)"_s});
        q.setText(u"p1"_s, name);
        q.execSql();
        QStringList read = kReadRow;
        read << u"  FOR UPDATE "_s;
        q.setSql(read);
        q.setText(u"p9"_s, name);
        q.open();
        h = holderOf(q);
        const bool taken = !q.fieldText(u"zToken"_s).isEmpty();
        // Free when nobody on this node holds the named lock and the row is free or its holder was
        // on this node (gone with its connection); any holder has gone when its heartbeat stopped
        // (one whose computer vanished keeps its connection, and its named lock, until the server
        // notices). A row taken is never taken over when `takeOver` is false.
        const bool free = freeHere && (!taken || (takeOver && q.fieldInt(u"here"_s) != 0));
        const bool gone = free || (takeOver && q.fieldInt(u"age"_s) > kStaleSeconds);
        if (gone) {
            q.setSql({u"UPDATE zar SET zToken = :p1, zFelh = USER(), zGep = :p2, zMuvelet = :p3, "_s,
                      u"       zCsomo = %1, zOta = NOW(), zEletjel = UTC_TIMESTAMP() "_s.arg(kNode),
                      u"  WHERE zNev = :p4 "_s});
            q.setText(u"p1"_s, token);
            q.setText(u"p2"_s, QSysInfo::machineHostName().left(100));
            q.setText(u"p3"_s, operation.left(60));
            q.setText(u"p4"_s, name);
            q.execSql();
            // On a cluster another node's clerk may have written the row at the same moment: the
            // commit of one of the two is refused, and that one holds nothing.
            taking.commit();
            mine = true;
        }
    } catch (const ConnectionLost &) {
        throw;
    } catch (const DbError &e) {
        // Refused at the commit (another node's clerk wrote the row first) reads who holds it;
        // anything else is the database's failure, not a holder.
        if (!e.text().contains(u"Deadlock"_s) && !e.text().contains(u"deadlock"_s))
            throw;
        mine = false;
        try {
            q.setSql(kReadRow);
            q.setText(u"p9"_s, name);
            q.open();
            h = holderOf(q);
        } catch (const DbError &) {
        }
    }
    if (!mine) {
        try {
            Query r(d.ZCon1, u"registerLock"_s);
            r.setSql({u"SELECT RELEASE_LOCK(CONCAT(DATABASE(), '.zar.', :p1)) AS released"_s});
            r.setText(u"p1"_s, name);
            r.open();
        } catch (const DbError &) {
        }
        return nullptr;
    }
    held << lock.get();
    lock->beat.start();
    return lock;
}

RegisterLock *RegisterLock::heldBy(TData &d, const QString &name)
{
    for (RegisterLock *l : std::as_const(held))
        if (l->data == &d && l->lockName == name)
            return l;
    return nullptr;
}

RegisterLock *RegisterLock::current(TData &d)
{
    return heldBy(d, kRegister);
}

bool RegisterLock::keepAlive()
{
    // A connection made anew (the server restarted, or another node took over) lost the named lock.
    if (namedLockSession != data->ZCon1->session())
        takeNamedLock();
    // The heartbeat is a write, and it changes the row every time (zSorszam): inside the
    // transaction of a guarded change it proves the lock too. On one server it waits for a
    // take-over in progress; on a cluster a take-over committed on another node refuses this
    // transaction when the nodes certify it.
    Query q(data->ZCon1, u"registerLock"_s);
    q.setSql(
        {u"UPDATE zar SET zEletjel = UTC_TIMESTAMP(), zCsomo = %1, zSorszam = zSorszam + 1 "_s.arg(kNode),
         u"  WHERE zNev = :p2 AND zToken = :p1 "_s});
    q.setText(u"p1"_s, tok);
    q.setText(u"p2"_s, lockName);
    q.execSql();
    return data->ZCon1->affectedRows() == 1;
}

void RegisterLock::fenceCurrent(TData &d)
{
    if (RegisterLock *lock = current(d); lock && !lock->keepAlive())
        throw DbError(u"A nyilvántartás zárolását közben más vette át, ezért semmi sem változott. Próbálja "
                      u"újra, ha a másik munkatárs végzett."_s);
}

void RegisterLock::forget()
{
    forgotten = true;
    beat.stop();
}

RegisterLock::~RegisterLock()
{
    held.removeAll(this);
    beat.stop();
    // A data module that went first took its connection, and the lock, with it.
    if (forgotten || !data)
        return;
    try {
        // The row goes (the register's own comes back at its next take).
        Query q(data->ZCon1, u"registerLock"_s);
        q.setSql({u"DELETE FROM zar WHERE zNev = :p2 AND zToken = :p1 "_s});
        q.setText(u"p1"_s, tok);
        q.setText(u"p2"_s, lockName);
        q.execSql();
        q.setSql({u"SELECT RELEASE_LOCK(CONCAT(DATABASE(), '.zar.', :p1)) AS released"_s});
        q.setText(u"p1"_s, lockName);
        q.open();
    } catch (const std::exception &) {
        // A server that went away: the row is freed by the rules of the header.
    }
}
