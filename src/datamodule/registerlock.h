#pragma once
// What one clerk at a time may do to the whole register: group posting, its revocation, booking a
// payout, closing or reopening a year. Several clerks work on one database, possibly through
// different nodes of a cluster, so the lock is a row of the table `zar`, written and committed (a
// named lock of the server is seen on its own node only). The row says who holds it, on which
// computer, for what and since when; the second clerk is told so.
//
// A holder that went away frees it: on the node it was connected to, its named lock went with its
// connection; on any node, its heartbeat (refreshed while it holds the lock) is older than
// `kStaleSeconds` (a computer that vanished leaves its connection open until the server notices). A program
// whose connection broke and came back (through another node) keeps its lock: the row carries its token, not
// its connection.

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class TData;

class RegisterLock
{
public:
    struct Holder
    {
        QString user, computer, operation;
        QDateTime since;
        // "kovacs.anna@10.0.0.7 (iroda-3) tartja 2026.12.13 10:05 óta: csoportos feladás"
        QString describe() const;
    };

    // A holder that has not refreshed its row for this long is gone, on any node.
    static constexpr int kStaleSeconds = 60;
    // How often a holder's row is refreshed while the event loop runs.
    static constexpr int kHeartbeatSeconds = 10;

    // The register's own lock (group posting, revocation, year close). Other names lock one thing
    // being made, the same way: a new contract's code ("haszn.<code>").
    static const QString kRegister;

    // Takes the lock `name` for `operation` (a few words the other clerk reads). Null when another
    // holds it: `other` then says who. Throws DbError when the database fails. A row that another
    // holder left behind is taken over by the rules above only when `takeOver` (a code being made
    // is never taken over: the next code is taken instead).
    static std::unique_ptr<RegisterLock> take(TData &d, const QString &operation, Holder *other,
                                              const QString &name = kRegister, bool takeOver = true);
    // The message the program shows when the lock is held by `h`.
    static QString refusal(const Holder &h);
    // The lock this data module's connection holds now (null when none): long runs refresh it
    // through this.
    static RegisterLock *current(TData &d);
    static RegisterLock *heldBy(TData &d, const QString &name);

    ~RegisterLock(); // frees the row (a failing server frees it by the rules above)
    RegisterLock(const RegisterLock &) = delete;
    RegisterLock &operator=(const RegisterLock &) = delete;

    // Refreshes the heartbeat (every kHeartbeatSeconds by itself while the event loop runs, and at
    // every guarded change), and takes the named lock again on a connection made anew. Inside the
    // transaction of a change the lock guards it proves the row is still this holder's by writing
    // it. False when it is no longer (taken over after this program stood still longer than
    // kStaleSeconds): the change must not commit.
    bool keepAlive();
    const QString &token() const { return tok; }
    // keepAlive() of the register's lock this data module holds, if any, inside the guarded
    // change's transaction; throws DbError when it was taken over.
    static void fenceCurrent(TData &d);
    // The data module is going (its connection with it): the lock goes without a word to the server.
    void forget();

private:
    RegisterLock(TData &d, const QString &token, const QString &name);
    bool takeNamedLock();

    QPointer<TData> data; // null once the data module is gone
    QString tok, lockName;
    QTimer beat;
    quint64 namedLockSession = 0;
    bool forgotten = false;
    static inline QList<RegisterLock *> held; // one per data module and name at most
};
