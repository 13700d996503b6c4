#pragma once
// The one way the program brackets statements that belong together: START TRANSACTION when the
// guard is made, COMMIT when asked, ROLLBACK when it goes out of scope uncommitted. A connection
// that broke has lost its transaction with it: no ROLLBACK is sent then (Connection knows).

#include <QString>

class Connection;

class Transaction
{
public:
    enum class Begin
    {
        Now,            // START TRANSACTION is sent here (throws DbError when it fails)
        UnderAutocommit // nothing is sent: the statements commit themselves as they run (a change's
                        // REPLACE); the COMMIT and ROLLBACK are sent all the same and change nothing
    };

    explicit Transaction(Connection &connection, Begin begin = Begin::Now);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // COMMIT; throws DbError when it fails: the transaction is then still not committed, and the
    // guard rolls it back when it goes.
    void commit();
    // ROLLBACK now; throws DbError when it fails. The caller that must know whether the rollback
    // went through calls this; the destructor rolls back silently.
    void rollback();
    bool isOpen() const { return open; }

private:
    Connection &con;
    bool open = true;
};
