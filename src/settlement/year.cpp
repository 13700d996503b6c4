#include "settlement/year.h"

#include "datamodule/query.h"
#include "datamodule/registerlock.h"
#include "datamodule/tdata.h"
#include "foundation/connection.h"
#include "foundation/transaction.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace settlement {

qint64 toFiller(double forint)
{
    return std::llround(forint * 100.0);
}

QDate Years::referenceDate(int year) const
{
    const QDate first(year, referenceMonth, 1);
    return QDate(year, referenceMonth, std::min(referenceDay, first.daysInMonth()));
}

Years readYears(TData &d)
{
    Years y;
    Query *q = d.ZQ111;
    q->setSql({u"SELECT bElsoEv, bFordulo FROM berlo ORDER BY IDb LIMIT 1"_s});
    q->open();
    if (!q->eof()) {
        y.first = q->isNull(u"bElsoEv"_s) ? 0 : int(q->fieldInt(u"bElsoEv"_s));
        const QStringList md = q->fieldText(u"bFordulo"_s).split(QLatin1Char('-'));
        bool okMonth = false, okDay = false;
        const int month = md.value(0).toInt(&okMonth), day = md.value(1).toInt(&okDay);
        if (okMonth && okDay && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
            y.referenceMonth = month;
            y.referenceDay = day;
        }
    }
    q->setSql({u"SELECT lEv FROM lezart ORDER BY lEv"_s});
    q->open();
    for (q->first(); !q->eof(); q->next())
        y.closed << int(q->fieldInt(u"lEv"_s));
    return y;
}

void storeYearSettings(TData &d, int first, int referenceMonth, int referenceDay)
{
    Query *q = d.ZQ111;
    q->setSql({u"UPDATE berlo SET bElsoEv = :p1, bFordulo = :p2"_s});
    q->setNumber(u"p1"_s, first);
    q->setText(
        u"p2"_s,
        u"%1-%2"_s.arg(referenceMonth, 2, 10, QLatin1Char('0')).arg(referenceDay, 2, 10, QLatin1Char('0')));
    q->execSql();
}

bool readReferenceDay(const QString &text, int &month, int &day)
{
    static const QRegularExpression form(u"^\\s*(\\d{1,2})\\s*[-.]\\s*(\\d{1,2})\\s*\\.?\\s*$"_s);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    // A leap year, so that 29 February is a day of the year (other years fall back to the 28th).
    if (!QDate(2000, m.captured(1).toInt(), m.captured(2).toInt()).isValid())
        return false;
    month = m.captured(1).toInt();
    day = m.captured(2).toInt();
    return true;
}

namespace {
// The years of `list` with their reference days: columns ev, nap.
QString yearsSql(const QList<int> &list, const Years &years)
{
    // Literal rows: the reference day is worked out here, where a 29 February falls back to the
    // 28th in other years, and the optimiser sees a small table it materialises once.
    QStringList rows;
    for (int y : list)
        rows << u"SELECT %1 AS ev, DATE'%2' AS nap"_s.arg(y).arg(
            years.referenceDate(y).toString(u"yyyy-MM-dd"_s));
    if (rows.isEmpty())
        rows << u"SELECT 0 AS ev, DATE'0001-01-01' AS nap FROM DUAL WHERE FALSE"_s;
    return rows.join(u" UNION ALL "_s);
}

// The fee of every branch in each year of `yearsTable` (columns ev, ...): columns mKod, ev, fee,
// carried.
QString feesOfYearsSql(const QString &yearsTable)
{
    // Grouped so that the optimiser materialises it once: merged into a join, its look-ups would
    // run again for every item.
    return u"SELECT m.mKod, y.ev, COALESCE("
           "(SELECT d.dDij FROM dij d WHERE d.dMkod = m.mKod AND d.dEv <= y.ev ORDER BY d.dEv DESC LIMIT 1), "
           "(SELECT d.dDij FROM dij d WHERE d.dMkod = m.mKod ORDER BY d.dEv LIMIT 1), m.mDij, 0) AS fee, "
           "(EXISTS (SELECT 1 FROM dij d WHERE d.dMkod = m.mKod) "
           "AND NOT EXISTS (SELECT 1 FROM dij d WHERE d.dMkod = m.mKod AND d.dEv = y.ev)) AS carried "
           "FROM muvag m JOIN (%1) y GROUP BY m.mKod, y.ev"_s.arg(yearsTable);
}

} // namespace

QString feesOfYearSql(int year)
{
    return u"SELECT mKod, fee, carried FROM (%1) f"_s.arg(feesOfYearsSql(u"SELECT %1 AS ev"_s.arg(year)));
}

namespace {
// A code as a quoted literal of a statement: codes are digits and letters, and anything else is
// doubled or dropped so that it can never end the literal.
QString literal(const QString &code)
{
    QString out;
    for (QChar c : code)
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('/'))
            out += c;
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}
} // namespace

namespace {
// The price of an item's produce in the year `yearExpr` (a column or a number), joined to an item
// of a contract `h` whose rent is stated in produce; none for other contracts, or while the year
// has no price.
QString priceJoin(const QString &yearExpr)
{
    return u"LEFT JOIN termar c ON h.hAlap = 'T' AND c.cPkod = h.hPkod AND c.cEv = %1 "_s.arg(yearExpr);
}

// An item's rent per AK: the contract's own fee, its quantity of produce per AK at the year's
// price, or the branch's fee of the year (`fee`).
QString rateSql(const QString &fee)
{
    return u"CASE h.hAlap WHEN 'D' THEN h.hDij WHEN 'T' THEN h.hMenny * c.cAr ELSE %1 END"_s.arg(fee);
}

// An item's rent: a decimal of four places (AK and fee have two each), a produce rent of six (AK,
// quantity and price have two each), so that sums come out the same in any order and to the
// fillér. NULL for a produce rent while its year has no price: never a silent zero.
QString rentSql(const QString &fee)
{
    return u"CASE h.hAlap WHEN 'T' THEN CAST(a.aAK * CAST(h.hMenny AS DECIMAL(20,4)) * CAST(c.cAr AS "
           "DECIMAL(20,4)) AS DECIMAL(24,6)) WHEN 'D' THEN CAST(a.aAK * h.hDij AS DECIMAL(20,4)) "
           "ELSE CAST(a.aAK * %1 AS DECIMAL(20,4)) END"_s.arg(fee);
}

// The quantity of produce an item owes (AK × quantity per AK); NULL for a rent in money.
QString quantitySql()
{
    return u"IF(h.hAlap = 'T', CAST(a.aAK * CAST(h.hMenny AS DECIMAL(20,4)) AS DECIMAL(24,6)), NULL)"_s;
}

// 1 for an item whose rent waits for its produce's price of the year.
QString waitingSql()
{
    return u"(h.hAlap = 'T' AND c.IDc IS NULL)"_s;
}
} // namespace

QString itemsOfYearSql(int year, const Years &years, const QString &owner)
{
    if (years.isClosed(year))
        return u"SELECT eAkod AS aKod, eHkod AS aHkod, eTkod AS aTkod, eMkod AS aMkod, eNkod AS owner, "
               "eAK AS ak, eDij AS fee, CAST(eBer AS DECIMAL(24,6)) AS rent, ePkod AS pkod, "
               "CAST(eMenny AS DECIMAL(24,6)) AS qty, eAr AS price, 0 AS waiting FROM evber WHERE eEv = %1%2"_s
                   .arg(year)
                   .arg(owner.isNull() ? QString() : u" AND eNkod = "_s + literal(owner));
    const QString day = years.referenceDate(year).toString(u"yyyy-MM-dd"_s);
    // An item counts with its contract, branch and owner. Of every owner, the items are read once
    // in their own order and the rest looked up; of one owner, from the owner's contracts.
    const QString join = owner.isNull() ? u"STRAIGHT_JOIN"_s : u"JOIN"_s;
    return u"SELECT a.aKod, a.aHkod, a.aTkod, a.aMkod, h.hNkod AS owner, a.aAK AS ak, %5 AS fee, "
           "%6 AS rent, IF(h.hAlap = 'T', h.hPkod, NULL) AS pkod, %7 AS qty, c.cAr AS price, %8 AS waiting "
           "FROM alresz a %4 haszn h ON h.hKod = a.aHkod %4 (%1) f ON f.mKod = a.aMkod "
           "%4 tulaj n ON n.nKod = h.hNkod %9"
           "WHERE (h.hTol IS NULL OR h.hTol <= '%2') AND (h.hIg IS NULL OR h.hIg >= '%2')%3"_s.arg(
               feesOfYearSql(year), day, owner.isNull() ? QString() : u" AND h.hNkod = "_s + literal(owner),
               join, rateSql(u"f.fee"_s), rentSql(u"f.fee"_s), quantitySql(), waitingSql(),
               priceJoin(QString::number(year)));
}

QString ownerYearsSql(int from, int to, const Years &years)
{
    // The open years at once: each item joined to the years in which its contract is in force on
    // the reference day, priced at the fee (or the produce's price) of each; the closed years from
    // what was stored. An owner's rent of a year is rounded to the fillér, as the register of that
    // year shows it; `waiting` counts the items whose produce has no price in the year.
    QList<int> open;
    for (int y = from; y <= to; ++y)
        if (!years.isClosed(y))
            open << y;
    QStringList parts;
    if (!open.isEmpty()) {
        const QString yrs = yearsSql(open, years);
        parts << u"SELECT h.hNkod AS owner, y.ev, SUM(a.aAK) AS ak, COUNT(*) AS items, "
                 "ROUND(SUM(%3), 2) AS rent, SUM(%4) AS waiting, SUM(IF(y.ev = %7 AND %6, %3, 0)) AS taxed "
                 "FROM alresz a STRAIGHT_JOIN haszn h ON h.hKod = a.aHkod "
                 "STRAIGHT_JOIN (%1) y ON (h.hTol IS NULL OR h.hTol <= y.nap) AND (h.hIg IS NULL OR h.hIg >= "
                 "y.nap) "
                 "STRAIGHT_JOIN (%2) f ON f.mKod = a.aMkod AND f.ev = y.ev %5"
                 "GROUP BY h.hNkod, y.ev"_s.arg(yrs, feesOfYearsSql(yrs), rentSql(u"f.fee"_s), waitingSql(),
                                                priceJoin(u"y.ev"_s), taxedSql(), QString::number(to));
    }
    if (open.size() < to - from + 1)
        parts << u"SELECT e.eNkod AS owner, e.eEv AS ev, SUM(e.eAK) AS ak, COUNT(*) AS items, "
                 "ROUND(SUM(CAST(e.eBer AS DECIMAL(24,6))), 2) AS rent, 0 AS waiting, "
                 "SUM(IF(%3, CAST(e.eBer AS DECIMAL(24,6)), 0)) AS taxed FROM evber e "
                 "LEFT JOIN haszn h ON h.hKod = e.eHkod "
                 "WHERE e.eEv BETWEEN %1 AND %2 GROUP BY e.eNkod, e.eEv"_s.arg(from)
                     .arg(to)
                     .arg(taxedSql());
    return parts.join(u" UNION ALL "_s);
}

QString rentOfYearsSql(int from, int to, const Years &years)
{
    if (from > to)
        return QString();
    return u"SELECT owner, SUM(rent) AS rent FROM ("_s + ownerYearsSql(from, to, years) +
           u") o GROUP BY owner"_s;
}

QString paidSql()
{
    // Each payment is an amount to the fillér: summed as decimals, exact in any order.
    return u"SUM(CAST(kFt AS DECIMAL(20,2)))"_s;
}

QString taxedSql()
{
    return u"(h.hSzja = 'A' OR (h.hSzja <> 'M' AND NOT (h.hTol IS NOT NULL AND h.hIg IS NOT NULL "
           "AND h.hIg >= DATE_SUB(DATE_ADD(h.hTol, INTERVAL 5 YEAR), INTERVAL 1 DAY))))"_s;
}

QString paymentYearSql()
{
    // A payment with neither a year nor a date counts for this year, as the migration counted it.
    return u"COALESCE(kEvSzamit, %1)"_s.arg(QDate::currentDate().year());
}

QString paymentYearsSql(int from, int to)
{
    const int now = QDate::currentDate().year();
    const QString range =
        from == to ? u"kEvSzamit = %1"_s.arg(from) : u"kEvSzamit BETWEEN %1 AND %2"_s.arg(from).arg(to);
    return now >= from && now <= to ? u"(%1 OR kEvSzamit IS NULL)"_s.arg(range) : range;
}

Rebuild buildYear(TData &d, int year)
{
    Query *q = d.ZQ111;
    try {
        const Years years = readYears(d);
        const int from = years.firstCounted(year);
        // The work tables are made by procedures of the database (db/audit.sql): the clerks'
        // accounts may not create temporary tables themselves.
        q->execSql({u"CALL munka_evmunk()"_s});
        // Every year from the first counted one in one pass over the items, every payment of those
        // years in one pass over the payments; per owner the year's figures and the years' before.
        const QString y = QString::number(year);
        const QStringList lines{
            u"INSERT INTO evmunk (xNKod, xnNev, sum_AK, sum_Dij, sum_kifiz, hatralek, sum_fizetni, berMult, "_s
            u"fizMult, xDb, xnSzido, xnAnyja, xnIrszam, xnHely, xnUtca, xnAdoazon, xVar, xAdozott) "_s,
            u"SELECT n.nKod, n.nNev, COALESCE(r.ak, 0), COALESCE(r.rent, 0), COALESCE(p.paid, 0), "_s,
            u"  COALESCE(r.rentPrev, 0) - COALESCE(p.paidPrev, 0), "_s,
            u"  ROUND(COALESCE(r.rent, 0) - COALESCE(p.paid, 0) + COALESCE(r.rentPrev, 0) - COALESCE(p.paidPrev, 0), 2), "_s,
            u"  COALESCE(r.rentPrev, 0), COALESCE(p.paidPrev, 0), COALESCE(r.items, 0), "_s,
            u"  n.nSzido, n.nAnyja, n.nIrszam, n.nHely, n.nUtca, n.nAdoazon, COALESCE(r.waiting, 0), "_s,
            u"  COALESCE(r.taxed, 0) "_s,
            u"FROM tulaj n "_s,
            u"LEFT JOIN (SELECT owner, SUM(IF(ev = %1, ak, 0)) AS ak, SUM(IF(ev = %1, items, 0)) AS items, "_s
                .arg(y),
            u"  SUM(IF(ev = %1, rent, 0)) AS rent, SUM(IF(ev < %1, rent, 0)) AS rentPrev, "_s.arg(y),
            u"  SUM(waiting) AS waiting, ROUND(SUM(IF(ev = %1, taxed, 0)), 2) AS taxed FROM ("_s.arg(y) +
                ownerYearsSql(from, year, years) + u") o GROUP BY owner) r ON r.owner = n.nKod "_s,
            u"LEFT JOIN (SELECT kNkod, SUM(IF(%1 = %2, CAST(kFt AS DECIMAL(20,2)), 0)) AS paid, "_s.arg(
                paymentYearSql(), y),
            u"  SUM(IF(%1 < %2, CAST(kFt AS DECIMAL(20,2)), 0)) AS paidPrev "_s.arg(paymentYearSql(), y),
            u"  FROM kifiz WHERE %1 GROUP BY kNkod) p ON p.kNkod = n.nKod "_s.arg(
                paymentYearsSql(from, year)),
            u"WHERE r.owner IS NOT NULL OR p.kNkod IS NOT NULL"_s};
        q->execSql(lines);
        // The produce each owner owes for the year, and its words on the owner's line.
        q->execSql({u"CALL munka_evterm()"_s});
        // A register of money rents has no produce to look for.
        const bool produce = hasProduceRents(d);
        if (produce)
            q->execSql({u"INSERT INTO evterm (tNkod, tPkod, tNev, tMe, tMenny, tErtek, tAr) "_s,
                        u"SELECT o.owner, o.pkod, p.pNev, p.pMe, o.qty, o.value, o.price FROM ("_s +
                            produceOfYearSql(year, years) + u") o LEFT JOIN termeny p ON p.pKod = o.pkod"_s});
        if (produce)
            q->execSql(
                {u"UPDATE evmunk e JOIN (SELECT tNkod, GROUP_CONCAT(CONCAT(COALESCE(tNev, tPkod), ' ', "_s,
                 u"  REPLACE(FORMAT(ROUND(tMenny), 0), ',', _utf8mb4 X'C2A0' COLLATE utf8mb4_hungarian_ci), ' ', COALESCE(tMe, '')) "_s,
                 u"  ORDER BY tNev SEPARATOR ', ') AS t FROM evterm GROUP BY tNkod) x ON x.tNkod = e.xNKod "_s,
                 u"SET e.xTermeny = LEFT(x.t, 255)"_s});
    } catch (const std::exception &e) {
        return {false, QString::fromUtf8(e.what())};
    }
    return {};
}

QString produceOfYearSql(int year, const Years &years)
{
    if (years.isClosed(year))
        return u"SELECT eNkod AS owner, ePkod AS pkod, SUM(CAST(eMenny AS DECIMAL(24,6))) AS qty, "
               "SUM(CAST(eBer AS DECIMAL(24,6))) AS value, MAX(eAr) AS price, 0 AS waiting FROM evber "
               "WHERE eEv = %1 AND ePkod IS NOT NULL GROUP BY eNkod, ePkod"_s.arg(year);
    // Only the contracts whose rent is stated in produce: a few among many, found by their produce.
    const QString day = years.referenceDate(year).toString(u"yyyy-MM-dd"_s);
    return u"SELECT h.hNkod AS owner, h.hPkod AS pkod, SUM(%2) AS qty, SUM(%3) AS value, MAX(c.cAr) AS "
           u"price, "
           "SUM(%4) AS waiting FROM haszn h JOIN alresz a ON a.aHkod = h.hKod "
           "JOIN muvag m ON m.mKod = a.aMkod JOIN tulaj n ON n.nKod = h.hNkod %5"
           "WHERE h.hPkod IS NOT NULL AND h.hAlap = 'T' "
           "AND (h.hTol IS NULL OR h.hTol <= '%1') AND (h.hIg IS NULL OR h.hIg >= '%1') "
           "GROUP BY h.hNkod, h.hPkod"_s.arg(day, quantitySql(), rentSql(u"0"_s), waitingSql(),
                                             priceJoin(QString::number(year)));
}

bool hasProduceRents(TData &d)
{
    Query *q = d.ZQ111;
    q->setSql({u"SELECT EXISTS (SELECT 1 FROM haszn WHERE hPkod IS NOT NULL AND hAlap = 'T') AS van"_s});
    q->open();
    return q->fieldInt(u"van"_s) != 0;
}

QList<MissingPrice> missingPrices(TData &d, int from, int to)
{
    if (!hasProduceRents(d))
        return {};
    const Years years = readYears(d);
    QList<int> open;
    for (int y = from; y <= to; ++y)
        if (!years.isClosed(y))
            open << y;
    QList<MissingPrice> out;
    if (open.isEmpty())
        return out;
    Query *q = d.ZQ111;
    q->setSql({u"SELECT COALESCE(p.pNev, h.hPkod) AS nev, y.ev, COUNT(DISTINCT h.hNkod) AS db "_s,
               u"FROM haszn h JOIN alresz a ON a.aHkod = h.hKod JOIN muvag m ON m.mKod = a.aMkod "_s,
               u"JOIN tulaj n ON n.nKod = h.hNkod "_s,
               u"JOIN ("_s + yearsSql(open, years) +
                   u") y ON (h.hTol IS NULL OR h.hTol <= y.nap) AND (h.hIg IS NULL OR h.hIg >= y.nap) "_s,
               priceJoin(u"y.ev"_s), u"LEFT JOIN termeny p ON p.pKod = h.hPkod "_s,
               // Found by their produce: a register of money rents has none to look at.
               u"WHERE h.hPkod IS NOT NULL AND h.hAlap = 'T' AND c.IDc IS NULL "_s,
               u"GROUP BY nev, y.ev ORDER BY y.ev, nev"_s});
    q->open();
    for (q->first(); !q->eof(); q->next())
        out.append({q->fieldText(u"nev"_s), int(q->fieldInt(u"ev"_s)), int(q->fieldInt(u"db"_s))});
    return out;
}

QString missingPricesText(const QList<MissingPrice> &missing)
{
    QStringList parts;
    for (const MissingPrice &m : missing)
        parts << u"%1 (%2.)"_s.arg(m.produce).arg(m.year);
    return parts.join(u", "_s);
}

QStringList carriedFees(TData &d, int year)
{
    const Years years = readYears(d);
    Query *q = d.ZQ111;
    // Most years every branch has its fee: then no item needs to be looked at.
    q->setSql({u"SELECT COUNT(*) AS db FROM ("_s + feesOfYearSql(year) + u") f WHERE f.carried"_s});
    q->open();
    if (q->fieldInt(u"db"_s) == 0)
        return {};
    q->setSql(
        {u"SELECT DISTINCT m.mMuvag, m.mMino FROM ("_s + feesOfYearSql(year) + u") f "_s,
         u"JOIN muvag m ON m.mKod = f.mKod "_s,
         u"WHERE f.carried AND f.mKod IN (SELECT aMkod FROM ("_s + itemsOfYearSql(year, years) + u") i) "_s,
         u"ORDER BY m.mMuvag, m.mMino"_s});
    q->open();
    QStringList out;
    for (q->first(); !q->eof(); q->next()) {
        const QString quality = q->fieldText(u"mMino"_s).trimmed();
        out << (quality.isEmpty() ? q->fieldText(u"mMuvag"_s) : q->fieldText(u"mMuvag"_s) + u" "_s + quality);
    }
    return out;
}

bool closeYear(TData &d, int year)
{
    Years years = readYears(d);
    if (years.isClosed(year))
        return false;
    Transaction closing(*d.ZCon1);
    RegisterLock::fenceCurrent(d);
    Query *q = d.ZQ111;
    // Read under a lock: a second copy closing the same year waits, then finds it closed.
    q->setSql({u"SELECT COUNT(*) AS db FROM lezart WHERE lEv = %1 FOR UPDATE"_s.arg(year)});
    q->open();
    if (q->fieldInt(u"db"_s) != 0)
        return false;
    // A year whose produce rents have no price has no rent to keep.
    if (!missingPrices(d, year, year).isEmpty())
        return false;
    q->execSql(
        {u"INSERT INTO evber (eEv, eAkod, eHkod, eTkod, eMkod, eNkod, eAK, eDij, eBer, ePkod, eMenny, eAr) "_s,
         u"SELECT %1, aKod, aHkod, aTkod, aMkod, owner, ak, fee, rent, pkod, qty, price FROM ("_s.arg(year) +
             itemsOfYearSql(year, years) + u") i"_s});
    q->execSql({u"INSERT INTO lezart (lEv, lIdo) VALUES (%1, NOW())"_s.arg(year)});
    closing.commit();
    return true;
}

bool reopenYear(TData &d, int year)
{
    Transaction reopening(*d.ZCon1);
    RegisterLock::fenceCurrent(d);
    Query *q = d.ZQ111;
    q->execSql({u"DELETE FROM lezart WHERE lEv = %1"_s.arg(year)});
    const bool wasClosed = d.ZCon1->affectedRows() > 0;
    q->execSql({u"DELETE FROM evber WHERE eEv = %1"_s.arg(year)});
    reopening.commit();
    return wasClosed;
}

QList<QPair<int, QString>> closedYears(TData &d)
{
    Query *q = d.ZQ111;
    q->setSql({u"SELECT lEv, DATE_FORMAT(lIdo, '%Y.%m.%d %H:%i') AS ido FROM lezart ORDER BY lEv"_s});
    q->open();
    QList<QPair<int, QString>> out;
    for (q->first(); !q->eof(); q->next())
        out.append({int(q->fieldInt(u"lEv"_s)), q->fieldText(u"ido"_s)});
    return out;
}

QStringList ownerHistorySql(TData &d, const QString &owner, int to)
{
    const Years years = readYears(d);
    Query *q = d.ZQ111;
    // The years to show: from the first settled, else from the first year with a payment.
    int from = years.first;
    if (from <= 0 || from > to) {
        q->setSql({u"SELECT MIN(COALESCE(kEvSzamit, YEAR(CURDATE()))) AS y FROM kifiz WHERE kNkod = :p1"_s});
        q->setText(u"p1"_s, owner);
        q->open();
        from = q->isNull(u"y"_s) ? to : std::min(to, int(q->fieldInt(u"y"_s)));
    }
    QStringList parts, closed;
    for (int y = from; y <= to; ++y)
        parts << u"SELECT %1 AS ev, ROUND(SUM(g.r), 2) AS rent, SUM(g.w) AS waiting, "
                 "GROUP_CONCAT(IF(g.pkod IS NULL, NULL, CONCAT(COALESCE(p.pNev, g.pkod), ' ', "
                 "REPLACE(FORMAT(ROUND(g.qty), 0), ',', _utf8mb4 X'C2A0' COLLATE utf8mb4_hungarian_ci), ' ', "
                 "COALESCE(p.pMe, ''))) ORDER BY p.pNev "
                 "SEPARATOR ', ') AS termeny "
                 "FROM (SELECT pkod, SUM(rent) AS r, SUM(waiting) AS w, SUM(qty) AS qty FROM (%2) i GROUP BY "
                 "pkod) g "
                 "LEFT JOIN termeny p ON p.pKod = g.pkod"_s.arg(y)
                     .arg(itemsOfYearSql(y, years, owner));
    for (int y : years.closed)
        closed << QString::number(y);
    // Decimals throughout, so the running balance of a year is to the fillér what the register
    // shows as that year's to-pay.
    return {
        u"SELECT r.ev, COALESCE(r.rent, 0) AS rent, COALESCE(p.paid, 0) AS paid, "_s,
        u"  COALESCE(r.rent, 0) - COALESCE(p.paid, 0) AS egyenleg, "_s,
        u"  SUM(COALESCE(r.rent, 0) - COALESCE(p.paid, 0)) OVER (ORDER BY r.ev) AS halmozott, "_s,
        u"  %1 AS lezart, IF(COALESCE(r.waiting, 0) > 0, 'árra vár', IF(%1, 'lezárt', 'nyitott')) AS allapot, "_s
            .arg(closed.isEmpty() ? u"0"_s : u"r.ev IN (%1)"_s.arg(closed.join(u", "_s))),
        u"  COALESCE(r.waiting, 0) > 0 AS varakozik, COALESCE(r.termeny, '') AS termeny, "_s,
        u"  n.nKod, n.nNev, n.nIrszam, n.nHely, n.nUtca "_s,
        u"FROM ("_s + parts.join(u" UNION ALL "_s) + u") r "_s,
        u"JOIN tulaj n ON n.nKod = "_s + literal(owner) + u" "_s,
        u"LEFT JOIN (SELECT COALESCE(kEvSzamit, YEAR(CURDATE())) AS ev, %1 AS paid FROM kifiz "_s.arg(
            paidSql()),
        u"  WHERE kNkod = "_s + literal(owner) + u" GROUP BY ev) p ON p.ev = r.ev "_s,
        u"ORDER BY r.ev"_s};
}

QList<YearBalance> yearBalances(Query &q)
{
    QList<YearBalance> out;
    for (q.first(); !q.eof(); q.next()) {
        YearBalance b;
        b.year = int(q.fieldInt(u"ev"_s));
        b.rent = q.fieldNumber(u"rent"_s);
        b.paid = q.fieldNumber(u"paid"_s);
        b.balance = q.fieldNumber(u"egyenleg"_s);
        b.running = q.fieldNumber(u"halmozott"_s);
        b.closed = q.fieldInt(u"lezart"_s) != 0;
        b.waiting = q.fieldInt(u"varakozik"_s) != 0;
        b.produce = q.fieldText(u"termeny"_s);
        out << b;
    }
    return out;
}

QList<YearBalance> ownerHistory(TData &d, const QString &owner, int to)
{
    const QStringList lines = ownerHistorySql(d, owner, to);
    Query *q = d.ZQ111;
    q->setSql(lines);
    q->open();
    return yearBalances(*q);
}

} // namespace settlement
