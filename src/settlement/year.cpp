#include "settlement/year.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "foundation/connection.h"
#include "foundation/transaction.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace settlement {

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

QString itemsOfYearSql(int year, const Years &years, const QString &owner)
{
    if (years.isClosed(year))
        return u"SELECT eAkod AS aKod, eHkod AS aHkod, eTkod AS aTkod, eMkod AS aMkod, eNkod AS owner, "
               "eAK AS ak, eDij AS fee, CAST(eBer AS DECIMAL(20,4)) AS rent FROM evber WHERE eEv = %1%2"_s
                   .arg(year)
                   .arg(owner.isNull() ? QString() : u" AND eNkod = "_s + literal(owner));
    const QString day = years.referenceDate(year).toString(u"yyyy-MM-dd"_s);
    // An item counts with its contract, branch and owner. Its rent is a decimal of four places
    // (AK and fee have two each), so that sums come out the same in any order and to the fillér.
    // Of every owner, the items are read once in their own order and the rest looked up; of one
    // owner, from the owner's contracts.
    const QString join = owner.isNull() ? u"STRAIGHT_JOIN"_s : u"JOIN"_s;
    return u"SELECT a.aKod, a.aHkod, a.aTkod, a.aMkod, h.hNkod AS owner, a.aAK AS ak, f.fee, "
           "CAST(a.aAK * f.fee AS DECIMAL(20,4)) AS rent "
           "FROM alresz a %4 haszn h ON h.hKod = a.aHkod %4 (%1) f ON f.mKod = a.aMkod "
           "%4 tulaj n ON n.nKod = h.hNkod "
           "WHERE (h.hTol IS NULL OR h.hTol <= '%2') AND (h.hIg IS NULL OR h.hIg >= '%2')%3"_s.arg(
               feesOfYearSql(year), day, owner.isNull() ? QString() : u" AND h.hNkod = "_s + literal(owner),
               join);
}

QString ownerYearsSql(int from, int to, const Years &years)
{
    // The open years at once: each item joined to the years in which its contract is in force on
    // the reference day, priced at the fee of each; the closed years from what was stored. An
    // owner's rent of a year is rounded to the fillér, as the register of that year shows it.
    QList<int> open;
    for (int y = from; y <= to; ++y)
        if (!years.isClosed(y))
            open << y;
    QStringList parts;
    if (!open.isEmpty()) {
        const QString yrs = yearsSql(open, years);
        parts << u"SELECT h.hNkod AS owner, y.ev, SUM(a.aAK) AS ak, COUNT(*) AS items, "
                 "ROUND(SUM(CAST(a.aAK * f.fee AS DECIMAL(20,4))), 2) AS rent "
                 "FROM alresz a STRAIGHT_JOIN haszn h ON h.hKod = a.aHkod "
                 "STRAIGHT_JOIN (%1) y ON (h.hTol IS NULL OR h.hTol <= y.nap) AND (h.hIg IS NULL OR h.hIg >= "
                 "y.nap) "
                 "STRAIGHT_JOIN (%2) f ON f.mKod = a.aMkod AND f.ev = y.ev "
                 "GROUP BY h.hNkod, y.ev"_s.arg(yrs, feesOfYearsSql(yrs));
    }
    if (open.size() < to - from + 1)
        parts << u"SELECT eNkod AS owner, eEv AS ev, SUM(eAK) AS ak, COUNT(*) AS items, "
                 "ROUND(SUM(CAST(eBer AS DECIMAL(20,4))), 2) AS rent FROM evber "
                 "WHERE eEv BETWEEN %1 AND %2 GROUP BY eNkod, eEv"_s.arg(from)
                     .arg(to);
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
        q->execSql({u"DROP TEMPORARY TABLE IF EXISTS evmunk"_s});
        q->execSql(
            {u"CREATE TEMPORARY TABLE evmunk ("_s,
             u"  xNKod VARCHAR(5) NOT NULL PRIMARY KEY, xnNev VARCHAR(45) NULL, "_s,
             u"  sum_AK DOUBLE NOT NULL DEFAULT 0, sum_Dij DOUBLE NOT NULL DEFAULT 0, "_s,
             u"  sum_kifiz DOUBLE NOT NULL DEFAULT 0, hatralek DOUBLE NOT NULL DEFAULT 0, "_s,
             u"  sum_fizetni DOUBLE NOT NULL DEFAULT 0, berMult DOUBLE NOT NULL DEFAULT 0, "_s,
             u"  fizMult DOUBLE NOT NULL DEFAULT 0, xDb INT NOT NULL DEFAULT 0, xnSzido DATE NULL, "_s,
             u"  xnAnyja VARCHAR(45) NULL, xnIrszam VARCHAR(5) NULL, xnHely VARCHAR(45) NULL, "_s,
             u"  xnUtca VARCHAR(45) NULL, xnAdoazon VARCHAR(10) NULL, xjel VARCHAR(1) NOT NULL DEFAULT '', "_s,
             u"  KEY ix_xnNev (xnNev) "_s,
             u") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci"_s});
        // Every year from the first counted one in one pass over the items, every payment of those
        // years in one pass over the payments; per owner the year's figures and the years' before.
        const QString y = QString::number(year);
        const QStringList lines{
            u"INSERT INTO evmunk (xNKod, xnNev, sum_AK, sum_Dij, sum_kifiz, hatralek, sum_fizetni, berMult, "_s
            u"fizMult, xDb, xnSzido, xnAnyja, xnIrszam, xnHely, xnUtca, xnAdoazon) "_s,
            u"SELECT n.nKod, n.nNev, COALESCE(r.ak, 0), COALESCE(r.rent, 0), COALESCE(p.paid, 0), "_s,
            u"  COALESCE(r.rentPrev, 0) - COALESCE(p.paidPrev, 0), "_s,
            u"  ROUND(COALESCE(r.rent, 0) - COALESCE(p.paid, 0) + COALESCE(r.rentPrev, 0) - COALESCE(p.paidPrev, 0), 2), "_s,
            u"  COALESCE(r.rentPrev, 0), COALESCE(p.paidPrev, 0), COALESCE(r.items, 0), "_s,
            u"  n.nSzido, n.nAnyja, n.nIrszam, n.nHely, n.nUtca, n.nAdoazon "_s,
            u"FROM tulaj n "_s,
            u"LEFT JOIN (SELECT owner, SUM(IF(ev = %1, ak, 0)) AS ak, SUM(IF(ev = %1, items, 0)) AS items, "_s
                .arg(y),
            u"  SUM(IF(ev = %1, rent, 0)) AS rent, SUM(IF(ev < %1, rent, 0)) AS rentPrev FROM ("_s.arg(y) +
                ownerYearsSql(from, year, years) + u") o GROUP BY owner) r ON r.owner = n.nKod "_s,
            u"LEFT JOIN (SELECT kNkod, SUM(IF(%1 = %2, CAST(kFt AS DECIMAL(20,2)), 0)) AS paid, "_s.arg(
                paymentYearSql(), y),
            u"  SUM(IF(%1 < %2, CAST(kFt AS DECIMAL(20,2)), 0)) AS paidPrev "_s.arg(paymentYearSql(), y),
            u"  FROM kifiz WHERE %1 GROUP BY kNkod) p ON p.kNkod = n.nKod "_s.arg(
                paymentYearsSql(from, year)),
            u"WHERE r.owner IS NOT NULL OR p.kNkod IS NOT NULL"_s};
        q->execSql(lines);
    } catch (const std::exception &e) {
        return {false, QString::fromUtf8(e.what())};
    }
    return {};
}

QStringList carriedFees(TData &d, int year)
{
    const Years years = readYears(d);
    Query *q = d.ZQ111;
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
    Query *q = d.ZQ111;
    // Read under a lock: a second copy closing the same year waits, then finds it closed.
    q->setSql({u"SELECT COUNT(*) AS db FROM lezart WHERE lEv = %1 FOR UPDATE"_s.arg(year)});
    q->open();
    if (q->fieldInt(u"db"_s) != 0)
        return false;
    q->execSql({u"INSERT INTO evber (eEv, eAkod, eHkod, eTkod, eMkod, eNkod, eAK, eDij, eBer) "_s,
                u"SELECT %1, aKod, aHkod, aTkod, aMkod, owner, ak, fee, rent FROM ("_s.arg(year) +
                    itemsOfYearSql(year, years) + u") i"_s});
    q->execSql({u"INSERT INTO lezart (lEv, lIdo) VALUES (%1, NOW())"_s.arg(year)});
    closing.commit();
    return true;
}

bool reopenYear(TData &d, int year)
{
    Transaction reopening(*d.ZCon1);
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
        parts << u"SELECT %1 AS ev, ROUND(SUM(rent), 2) AS rent FROM (%2) i%1"_s.arg(y).arg(
            itemsOfYearSql(y, years, owner));
    for (int y : years.closed)
        closed << QString::number(y);
    // Decimals throughout, so the running balance of a year is to the fillér what the register
    // shows as that year's to-pay.
    return {u"SELECT r.ev, COALESCE(r.rent, 0) AS rent, COALESCE(p.paid, 0) AS paid, "_s,
            u"  COALESCE(r.rent, 0) - COALESCE(p.paid, 0) AS egyenleg, "_s,
            u"  SUM(COALESCE(r.rent, 0) - COALESCE(p.paid, 0)) OVER (ORDER BY r.ev) AS halmozott, "_s,
            u"  %1 AS lezart, IF(%1, 'lezárt', 'nyitott') AS allapot, "_s.arg(
                closed.isEmpty() ? u"0"_s : u"r.ev IN (%1)"_s.arg(closed.join(u", "_s))),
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
