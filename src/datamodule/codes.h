#pragma once
// The code of a new row: the numerically greatest code of the table plus one, as decimal text
// without leading zeros; an empty table starts at 1. Every window that adds a row uses this.

#include "datamodule/registerlock.h"

#include <QString>
#include <QStringList>
#include <memory>

class Query;

// An ORDER BY list that puts codes in numeric order (2 before 10), the codes that are not whole
// numbers after them in text order: through the code column's numeric twin (`field` + "Num") where
// the table has one, else (`twin` false) the number worked out for each row.
QString codeOrder(const QString &field, bool twin = true);

// Reads the greatest whole-number code of `table` through the numeric twin of its code column
// (`codeColumn` + "Num", an invisible indexed column of db/create.sql): one index look-up,
// whatever the table's size. Codes that are not whole numbers are passed over: a generated code is
// all digits, so it can never equal one of them. Runs on `aux`, which it leaves open.
QString nextCode(Query &aux, const QString &table, const QString &codeColumn);

// A code taken for a row being made that other clerks must not take too (a new contract, whose
// items are stored under its code before the contract itself): a row of the lock table per code
// (RegisterLock "haszn.<code>"), held until the reservation goes or its holder is gone, and seen on
// every node of a cluster.
class CodeReservation
{
public:
    CodeReservation() = default;
    ~CodeReservation() { release(); }
    CodeReservation(const CodeReservation &) = delete;
    CodeReservation &operator=(const CodeReservation &) = delete;

    // The code of a new row of `table` (as nextCode), or the next one that no other copy holds;
    // held from now on.
    QString take(Query &aux, const QString &table, const QString &codeColumn);
    // True when the server holds the code for this session: still (a connection that broke and came
    // back holds nothing any more), or again, when no other copy took it meanwhile.
    bool keep();
    void release();
    const QString &code() const { return held_code; }

private:
    std::unique_ptr<RegisterLock> lock;
    QString held_code;
};

// The voucher number of a new payment (the payment entry window and group posting): the numerically
// greatest voucher number plus one, read through ZQ91 of the data module.
QString nextVoucherNumber();
