#include "maintenance/checks.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "foundation/account.h"
#include "foundation/connection.h"
#include "foundation/formats.h"
#include "foundation/transaction.h"

#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QString text(const Query &q, const char *field)
{
    return q.fieldText(QString::fromLatin1(field));
}
} // namespace

QStringList maintenance::Check::outerLines() const
{
    return {u"SELECT * "_s, u"  FROM %1 "_s.arg(table), u"  ORDER BY %1 "_s.arg(orderBy)};
}

const QList<maintenance::Check> &maintenance::checks()
{
    // A lookup binds the reference read as text, so a NULL reference looks for the empty code.
    static const QList<Check> all{
        {u"Tábla "_s, u"alresz"_s, u"aTkod"_s, u"IDa"_s, u"akod, aTkod"_s,
         u"NOT EXISTS (SELECT 1 FROM tabla WHERE tKod = COALESCE(alresz.aTkod, ''))"_s,
         [](const Query &q) { return "aKOD= " + text(q, "akod") + " aTKOD= " + text(q, "aTkod"); }},
        {u"Tulajdonos"_s, u"haszn"_s, u"HNkod"_s, u"IDh"_s, u"Hkod, HNkod"_s,
         u"NOT EXISTS (SELECT 1 FROM tulaj WHERE nKod = COALESCE(haszn.hNkod, ''))"_s,
         [](const Query &q) { return "HKOD= " + text(q, "Hkod") + " hNKOD= " + text(q, "HNkod"); }},
        {u"Müv.ág"_s, u"alresz"_s, u"aMkod"_s, u"IDa"_s, u"akod, aMkod"_s,
         u"NOT EXISTS (SELECT 1 FROM muvag WHERE mKod = COALESCE(alresz.aMkod, ''))"_s,
         [](const Query &q) { return "aKOD= " + text(q, "akod") + " aMKOD= " + text(q, "aMkod"); }},
        {u"Város"_s, u"tabla"_s, u"tVkod"_s, u"IDt"_s, u"Tkod, tVkod"_s,
         u"NOT EXISTS (SELECT 1 FROM varos WHERE vKod = COALESCE(tabla.tVkod, ''))"_s,
         [](const Query &q) { return "tKOD= " + text(q, "Tkod") + " tVKOD= " + text(q, "tVkod"); }},
        {u"Tulajdon forma"_s, u"tabla"_s, u"tUkod"_s, u"IDt"_s, u"tkod, tUKod"_s,
         u"NOT EXISTS (SELECT 1 FROM tforma WHERE uKod = COALESCE(tabla.tUkod, ''))"_s,
         [](const Query &q) { return "tKOD= " + text(q, "tkod") + " tUKOD= " + text(q, "tUKod"); }},
        {u"Bérlet -> Alrész"_s, u"haszn"_s, u"Hkod"_s, u"IDh"_s, u"Hkod"_s,
         u"NOT EXISTS (SELECT 1 FROM alresz WHERE aHkod = COALESCE(haszn.hKod, ''))"_s,
         [](const Query &q) { return "HKOD= " + text(q, "Hkod") + " AKOD= "; }},
        {u"Alrész -> Bérlet"_s, u"alresz"_s, u"Akod"_s, u"IDa"_s, u"Akod, aHkod"_s,
         u"NOT EXISTS (SELECT 1 FROM haszn WHERE hKod = COALESCE(alresz.aHkod, ''))"_s,
         [](const Query &q) { return "AKOD= " + text(q, "Akod") + " HKOD= " + text(q, "aHkod"); }},
        // Owners whose account number is there but neither a Hungarian number nor an IBAN: listed,
        // not changed (the payout sends them nothing until it is mended).
        {u"Számlaszám"_s,
         u"tulaj"_s,
         u"Nkod"_s,
         u"IDn"_s,
         u"Nkod, nSzla"_s,
         QString(),
         {},
         [](TData &d) {
             Query *q = d.ZQ11;
             q->setSql({u"SELECT IDn, Nkod, nSzla "_s, u"  FROM tulaj "_s, u"  WHERE TRIM(nSzla) <> '' "_s,
                        u"  ORDER BY Nkod "_s});
             q->open();
             QStringList lines;
             for (q->first(); !q->eof(); q->next())
                 if (account::parse(text(*q, "nSzla")).kind == account::Kind::Invalid)
                     lines << "NKOD= " + text(*q, "Nkod") + " SZLA= " + text(*q, "nSzla");
             return lines;
         }},
        // Parcels whose location names no row: the land-use sheet would show the code alone.
        {u"Fekvés"_s, u"tabla"_s, u"tFkod"_s, u"IDt"_s, u"tkod, tFkod"_s,
         u"NOT EXISTS (SELECT 1 FROM fekves WHERE fKod = COALESCE(tabla.tFkod, ''))"_s,
         [](const Query &q) { return "tKOD= " + text(q, "tkod") + " tFKOD= " + text(q, "tFkod"); }},
        // Parcels leased for more gold crowns than they have: the items of the parcel add up to
        // more than its AK, and the rent of the excess would be paid all the same.
        {u"Túlbérelt tábla"_s,
         u"tabla"_s,
         u"tKod"_s,
         u"IDt"_s,
         u"tKod, tAK"_s,
         QString(),
         {},
         [](TData &d) {
             Query *q = d.ZQ11;
             q->setSql({u"SELECT tKod, tHrsz, tAK, SUM(aAK) AS leased "_s, u"  FROM tabla "_s,
                        u"  JOIN alresz ON alresz.aTkod = tabla.tKod "_s, u"  GROUP BY tKod "_s,
                        u"  HAVING ROUND(SUM(aAK), 2) > ROUND(tAK, 2) "_s, u"  ORDER BY tKod "_s});
             q->open();
             QStringList lines;
             for (q->first(); !q->eof(); q->next()) {
                 const qint64 ak = std::llround(q->fieldNumber(u"tAK"_s) * 100),
                              leased = std::llround(q->fieldNumber(u"leased"_s) * 100);
                 lines << "tKOD= " + text(*q, "tKod") + " HRSZ= " + text(*q, "tHrsz") +
                              " AK= " + formats::formatGrouped(ak / 100.0, 2, false) +
                              " bérelve= " + formats::formatGrouped(leased / 100.0, 2, false) +
                              " többlet= " + formats::formatGrouped((leased - ak) / 100.0, 2, false);
             }
             return lines;
         }},
    };
    return all;
}

QStringList maintenance::runCheck(TData &d, int index)
{
    const Check &c = checks().at(index);
    if (c.own)
        return c.own(d);
    // The outer statement narrowed to the rows that point nowhere, each with the number of such
    // rows that share its sort value (as the server compares them).
    Query *q = d.ZQ11;
    q->setSql({u"SELECT %1, %2, COUNT(*) OVER (PARTITION BY %3) AS zelvTies "_s.arg(c.idColumn, c.lineColumns,
                                                                                    c.orderBy),
               u"  FROM %1 "_s.arg(c.table), u"  WHERE "_s + c.missingCondition,
               u"  ORDER BY %1 "_s.arg(c.orderBy)});
    q->open();
    QStringList lines;
    bool ties = false;
    QSet<QString> ids;
    for (q->first(); !q->eof(); q->next()) {
        lines << c.line(*q);
        ids.insert(q->fieldText(c.idColumn));
        ties = ties || q->fieldText(u"zelvTies"_s).toLongLong() > 1;
    }
    if (!ties)
        return lines; // each sort value once: the order is the sort's
    // Rows of one sort value come in the order in which the server's sort of the whole table
    // leaves them, which no narrower statement reproduces: the outer statement is walked.
    lines.clear();
    q->setSql(c.outerLines());
    q->open();
    for (q->first(); !q->eof() && lines.size() < ids.size(); q->next())
        if (ids.contains(q->fieldText(c.idColumn)))
            lines << c.line(*q);
    return lines;
}

QStringList maintenance::purgeOwners(TData &d)
{
    // An owner whom a contract or a payment names stays: deleting one named by payments would
    // leave them pointing at nobody, and hand them to the next owner given the freed code.
    const QString unused = u"NOT EXISTS (SELECT 1 FROM haszn WHERE hNkod = tulaj.nKod) "
                           u"AND NOT EXISTS (SELECT 1 FROM kifiz WHERE kNkod = tulaj.nKod)"_s;
    Query *stmt = d.ZQ32;
    // All of them or none.
    Transaction purge(*d.ZCon1);
    QStringList lines;
    // Owner codes are unique, so this is the order in which a walk of every owner by code meets
    // them.
    Query *owners = d.ZQ31;
    owners->setSql({u"SELECT IDn, Nkod FROM tulaj "_s, u"  WHERE "_s + unused, u"  ORDER BY Nkod "_s});
    owners->open();
    QStringList ids;
    for (owners->first(); !owners->eof(); owners->next()) {
        ids << owners->fieldText(u"IDn"_s);
        lines << "NKOD= " + owners->fieldText(u"Nkod"_s) + " Törölve.";
    }
    quint64 deleted = 0;
    constexpr int kChunk = 500;
    for (int from = 0; from < ids.size(); from += kChunk) {
        const QStringList chunk = ids.mid(from, kChunk);
        QStringList params;
        for (int i = 0; i < chunk.size(); ++i)
            params << u":i%1"_s.arg(i);
        // Named again: an owner given a contract meanwhile is not deleted.
        stmt->setSql(
            {u"DELETE FROM tulaj WHERE IDn IN (%1) "_s.arg(params.join(u", "_s)), u"  AND "_s + unused});
        for (int i = 0; i < chunk.size(); ++i)
            stmt->setText(u"i%1"_s.arg(i), chunk[i]);
        stmt->execSql();
        deleted += d.ZCon1->affectedRows();
    }
    if (deleted != quint64(ids.size()))
        throw DbError(u"A tulajdonosok adatai törlés közben megváltoztak, ezért egy név sem törlődött. "
                      u"Kérem, indítsa újra a törlést."_s);
    purge.commit();
    return lines;
}
