#pragma once
// The rent payout by bank transfer and postal order: the owners still to be paid with their
// accounts and whole-forint amounts (after the settlement's rebuild and balance query), the batch
// transfer file in ISO 20022 (pain.001.001.03) and as CSV, and the rows of the two lists.

#include "foundation/account.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TData;

namespace payout {

enum class Way
{
    Transfer,   // a valid account: into the transfer file
    Postal,     // no account: a postal order
    BadAccount, // an account that cannot be paid to (not valid, or abroad without a BIC): neither,
                // until it is mended
};

struct Line
{
    QString code, name, postcode, town, street;
    QString accountText;     // as stored
    account::Number account; // as checked
    qint64 forint = 0;       // the amount to pay, whole forints
    Way way = Way::Postal;
    QString problem; // why a BadAccount cannot be paid to
    QString produce; // the produce the rent is stated in: "búza 494 kg"

    QString address() const; // "6100 Kiskunfélegyháza, Petőfi u. 12."
    // "11773016-11111018", "postai utalvány" or "hibás számlaszám: …"
    QString accountShown() const;
};

// A balance in whole forints: rounded to the fillér first (as every amount of the settlement),
// then half up to the forint (1234,49 → 1234, 1234,50 → 1235); negative balances give 0 or less.
qint64 wholeForint(double balance);

// The owners of the rebuilt work table who are still to be paid at least 1 Ft, by name, each with
// the account number of their owner row (not those whose rent waits for a produce's price). The balance query
// is the payment register's, read through ZQ115 with the owners' accounts joined to it.
QList<Line> lines(TData &data);

struct Totals
{
    int transfers = 0, postal = 0, bad = 0;
    qint64 transferSum = 0, postalSum = 0, badSum = 0;
};
Totals totals(const QList<Line> &lines, const std::vector<bool> &ticked);

struct Batch
{
    QString debtorName;
    account::Number debtorAccount;
    QDateTime created;
    QDate executionDate;
    QString remittance; // "Földbérleti díj 2026"
    QList<Line> lines;  // the transfers only

    QString id;                // the batch's identifier once recorded (the file's message id)
    QString messageId() const; // id, or "ZELV-20261210-193005" from the time it was made
    qint64 controlSum() const;
    // What keeps the bank from taking the file, one line each (an empty name, a character the
    // bank's character set lacks, the tenant's name never given); empty when nothing does.
    QStringList faults() const;
};

// The characters the banks' transfer files carry: Latin letters with the Hungarian accented ones,
// digits, the blank and / - ? : ( ) . , ' + ! " % & * ; < = > @ _ $. The first one of `text` that
// is not among them, whole (an emoji is two units); empty when there is none.
QString firstCharacterBanksRefuse(const QString &text);

// The batch in ISO 20022 customer credit transfer initiation (pain.001.001.03), HUF, UTF-8.
QByteArray pain001(const Batch &batch);
// The same transfers as "name;account;amount;text" lines (fields with ";" or quotes quoted).
QByteArray csv(const Batch &batch);

// ---- batches ---------------------------------------------------------------------------------

enum class BatchKind
{
    Transfer, // a transfer file
    Postal,   // a list of postal orders
};

struct RecordedBatch
{
    QString id; // the file's message id, or "POSTA-…" for postal orders
    BatchKind kind = BatchKind::Transfer;
    int year = 0; // the settlement year it pays
    QDateTime made;
    QDate day; // the day the bank pays, or the orders go out
    QString file;
    int count = 0;
    qint64 sum = 0;
    QString state; // "keszult" (made), "rogzitve" (booked), "torolve" (cancelled)

    // "ZELV-20261211-101500 — átutalás, 2 tétel, 1 482 Ft (2026.12.11 10:15)"
    QString caption() const;
};

// A batch id that no recorded batch has: `id`, else `id`-2, -3 …
QString freeBatchId(TData &data, const QString &id);
// Records a batch with its owners and amounts as they leave the program. Runs inside the caller's
// transaction when it has one.
void recordBatch(TData &data, const RecordedBatch &batch, const QList<Line> &lines);
// The batches made and neither booked nor cancelled, newest first.
QList<RecordedBatch> openBatches(TData &data);
// The batches made but not booked that hold one of these owners already: made again, the same
// money would go out twice.
QList<RecordedBatch> earlierBatchesWith(TData &data, BatchKind kind, const QList<Line> &lines);

struct Booking
{
    int payments = 0;
    qint64 sum = 0;
};
// Books a made batch as payments, whole or not at all: one per owner with the batch's amount and
// day, the text "Átutalás <id>" or "Postai utalvány <id>", marked as group-posted (so that the
// group posting's revocation takes them back). Throws DbError when it cannot (nothing booked then);
// a batch that is no longer open books nothing.
Booking bookBatch(TData &data, const QString &id);
// A made batch that did not go out: it books nothing and warns no more. False when it was not open.
bool cancelBatch(TData &data, const QString &id);

// The tenant's paying account (berlo.BSzla), and storing it: a valid Hungarian number in its
// hyphenated form, anything else as typed.
QString tenantAccount(TData &data);
void setTenantAccount(TData &data, const QString &typed);

} // namespace payout
