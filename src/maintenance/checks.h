#pragma once
// The consistency checks of the register's references and the purge of owners nothing names: what
// the check window TForm27 runs and shows.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Query;
class TData;

namespace maintenance {
// One check of references: the rows of `table`, ordered by `orderBy`, whose reference names no row
// of the referenced table; the result line of each such row.
struct Check
{
    QString caption;
    QString table, orderBy;
    QString idColumn;         // the table's row identifier
    QString lineColumns;      // the columns its line shows
    QString missingCondition; // that the reference names nothing, as a lookup of it would find
    std::function<QString(const Query &)> line;
    // A check that is no reference check (the account numbers): its lines, whole.
    std::function<QStringList(TData &)> own;
    // The statement whose rows the check walks: "SELECT * " / "  FROM alresz " / "  ORDER BY aTkod ".
    QStringList outerLines() const;
};
const QList<Check> &checks();
// The result lines of check `index`, exactly as a lookup per row of the outer statement would give
// them, in the same order: one statement whatever the table's size, and a walk of the outer
// statement only when rows that point nowhere share their sort value (their order among
// themselves is the server's).
QStringList runCheck(TData &data, int index);
// Deletes the owners that neither a contract nor a payment names, in one transaction; returns the
// lines ("NKOD= 12 Törölve.") in owner-code order.
QStringList purgeOwners(TData &data);
} // namespace maintenance
