#include "foundation/transaction.h"

#include "foundation/connection.h"

Transaction::Transaction(Connection &connection, Begin begin)
    : con(connection)
{
    if (begin == Begin::Now)
        con.execute("START TRANSACTION");
}

Transaction::~Transaction()
{
    if (!open)
        return;
    try {
        rollback();
    } catch (const std::exception &) {
        // The server rolls back what it cannot finish; a destructor has no one to tell.
    }
}

void Transaction::commit()
{
    con.execute("COMMIT");
    open = false;
}

void Transaction::rollback()
{
    open = false;
    con.execute("ROLLBACK");
}
