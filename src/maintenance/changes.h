#pragma once
// The change log read back: the lines of one owner or one payment, newest first, and each line's
// change in words. The triggers write the log; reading it is all the program does with it.

#include <QString>
#include <QStringList>

namespace changes {

// Whose changes: an owner's (every line that concerns the owner: the owner's row, contracts, items
// and payments) or one payment's (by its voucher number).
enum class Subject
{
    Owner,
    Payment
};

// The statement of the subject's lines (its code bound to :p1), newest first, with the columns
// IDl, lIdo, ido (yyyy.MM.dd HH:mm:ss), lFelh, lTabla, lMuvelet, lKod, lRegi, lUj, lDb, lOsszeg, lEv.
// The edit windows store a change with REPLACE, which the triggers log as a deletion and an
// insertion of the row at the same moment: such a pair reads as one change ('M', the deleted values
// as the old ones), and not at all when it changed nothing. The group postings and revocations that
// booked or took back a payment among the lines come with them. Reads only through the log's
// indexes: by owner (lNkod, lIdo), by row (lTabla, lKod, lIdo).
QStringList sql(Subject subject);

// A table in words ("tulaj" → "Tulajdonos"); one not known as it is.
QString tableWord(const QString &table);
// 'U' → "Új", 'M' → "Módosítás", 'T' → "Törlés", 'F' → "Csoportos feladás", 'V' → "Visszavonás".
QString operationWord(const QString &operation);
// A column in words ("tulaj", "nNev" → "Név"); one not known as it is.
QString columnWord(const QString &table, const QString &column);

// One line of the log as the statement gives it.
struct Line
{
    QString table;     // lTabla
    QString operation; // lMuvelet
    QString before;    // lRegi: the row's columns as a JSON object, before
    QString after;     // lUj: after (a group posting's {"szoveg": …})
    int count = 0;     // lDb
    double sum = 0;    // lOsszeg
    int year = 0;      // lEv
};

// What the line changed, in words: for a change the columns that differ ("Név: Kiss Anna → Kiss
// Anna Mária; Utca: (üres) → Fő utca 1."), for a new or deleted row its main values, for a group
// posting or its revocation "N kifizetés, összesen X Ft, YYYY. év" and its text.
QString describe(const Line &line);
// The same, each changed column or value on its own.
QStringList describeParts(const Line &line);

} // namespace changes
