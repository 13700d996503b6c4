/*
 * Works out, stores and reports the tax withheld from rent payments, all in whole fillér. A stored
 * payment goes through recordPayment: reverse drops or counters what it had, shareOf and rates
 * give the owner's taxed share of the rent year and the payment year's rates, compute or inKind
 * splits it, and record writes kifiz's tax columns and, through recordLedger, one szjatetel row
 * per town. The returns read those rows back into Tables (texts plus fillér values), which sheet
 * turns into a spreadsheet. Every function runs its SQL on the one query d.ZQ117, so each result
 * must be read before the next call reopens it.
 */
#include "settlement/tax.h"

#include "datamodule/query.h"
#include "datamodule/spreadsheet.h"
#include "datamodule/tdata.h"
#include "foundation/formats.h"
#include "settlement/year.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace settlement::tax {

// The stored rates are percents, turned into hundredths of a percent (15.00 → 1500); a year with
// no szjaev row keeps Rates' defaults, 1500 and 0.
Rates rates(TData &d, int year)
{
    Rates r;
    r.year = year;
    Query *q = d.ZQ117;
    q->setSql({u"SELECT sKulcs, sEgyeb, sEgyebNev FROM szjaev WHERE sEv = :p1"_s});
    q->setNumber(u"p1"_s, year);
    q->open();
    if (!q->eof()) {
        r.tax = int(std::llround(q->fieldNumber(u"sKulcs"_s) * 100));
        r.other = int(std::llround(q->fieldNumber(u"sEgyeb"_s) * 100));
        r.otherName = q->fieldText(u"sEgyebNev"_s);
    }
    return r;
}

// Upserts the year's row, dividing back to percents (1500 → 15.0), so rates() reads the same
// values again.
void storeRates(TData &d, const Rates &r)
{
    Query *q = d.ZQ117;
    q->setSql({u"INSERT INTO szjaev (sEv, sKulcs, sEgyeb, sEgyebNev) VALUES (:p1, :p2, :p3, :p4) "_s,
               u"  ON DUPLICATE KEY UPDATE sKulcs = VALUES(sKulcs), sEgyeb = VALUES(sEgyeb), "_s,
               u"  sEgyebNev = VALUES(sEgyebNev)"_s});
    q->setNumber(u"p1"_s, r.year);
    q->setNumber(u"p2"_s, r.tax / 100.0);
    q->setNumber(u"p3"_s, r.other / 100.0);
    q->setText(u"p4"_s, r.otherName);
    q->execSql();
}

// Unknown maps to the null QChar, and reasonOf maps any character it does not know back to
// Unknown, so the two round-trip for the four stored codes.
QChar reasonCode(Reason r)
{
    switch (r) {
    case Reason::Taxed:
        return u'A';
    case Reason::Exempt:
        return u'M';
    case Reason::InKind:
        return u'T';
    case Reason::NoRent:
        return u'N';
    case Reason::Unknown:
        break;
    }
    return {};
}

Reason reasonOf(QChar code)
{
    switch (code.unicode()) {
    case u'A':
        return Reason::Taxed;
    case u'M':
        return Reason::Exempt;
    case u'T':
        return Reason::InKind;
    case u'N':
        return Reason::NoRent;
    default:
        return Reason::Unknown;
    }
}

// Unknown and anything unmatched fall through to the text of a payment stored without tax.
QString reasonText(Reason r)
{
    switch (r) {
    case Reason::Taxed:
        return u"adóköteles, levonva"_s;
    case Reason::Exempt:
        return u"mentes: legalább 5 évre kötött határozott idejű szerződés"_s;
    case Reason::InKind:
        return u"terményben kiadva: nincs miből levonni"_s;
    case Reason::NoRent:
        return u"az évre nincs bérleti díja: nem levonva"_s;
    case Reason::Unknown:
        break;
    }
    return u"adó nélkül rögzítve"_s;
}

Share shareOf(TData &d, const QString &owner, int rentYear)
{
    const Years years = readYears(d);
    Query *q = d.ZQ117;
    // By town, and the year's whole and taxed rent rounded to the fillér as the register rounds them.
    q->setSql(
        {u"SELECT COALESCE(t.tVkod, '') AS town, SUM(IF(%1, i.rent, 0)) AS taxed, "_s.arg(taxedSql()),
         u"  ROUND(SUM(SUM(i.rent)) OVER (), 2) AS total, ROUND(SUM(SUM(IF(%1, i.rent, 0))) OVER (), 2) "_s
                 .arg(taxedSql()) +
             u"AS taxedTotal "_s,
         u"  FROM ("_s + itemsOfYearSql(rentYear, years, owner) + u") i "_s,
         u"  JOIN haszn h ON h.hKod = i.aHkod LEFT JOIN tabla t ON t.tKod = i.aTkod "_s,
         u"  WHERE i.rent IS NOT NULL GROUP BY town"_s});
    q->open();
    Share s;
    for (q->first(); !q->eof(); q->next()) {
        // total and taxedTotal are window sums over every town group, so each row carries the same
        // value and overwriting them row by row is harmless; no rows at all leaves both zero,
        // which compute treats as NoRent.
        s.total = toFiller(q->fieldNumber(u"total"_s));
        s.taxed = toFiller(q->fieldNumber(u"taxedTotal"_s));
        const qint64 weight = toFiller(q->fieldNumber(u"taxed"_s));
        // A town whose taxed rent is zero gets no entry, so it never receives a part of the tax.
        if (weight != 0)
            s.towns[q->fieldText(u"town"_s)] = weight;
    }
    return s;
}

qint64 proportion(qint64 x, qint64 num, qint64 den)
{
    // A non-positive denominator yields 0 instead of dividing.
    if (den <= 0)
        return 0;
    // x × num may not fit 64 bits (a farm's payments of a year, times its rent).
    const __int128 p = __int128(x) * num;
    // C++ division truncates toward zero and the remainder takes p's sign; the quotient is then
    // moved one step away from zero when the remainder is at least half. Example: 5 × 1 / 2 gives
    // q 2, r 1, twice 2 ≥ 2, so 3; −5 gives −3.
    const __int128 q = p / den, r = p % den;
    // Half away from zero: |r| × 2 ≥ den.
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice >= den)
        return qint64(p < 0 ? q - 1 : q + 1);
    return qint64(q);
}

Split compute(qint64 gross, const Share &share, const Rates &rates)
{
    Split s;
    s.gross = gross;
    // No rent that year (NoRent) or no taxed rent (Exempt) returns with base, tax and parts all
    // empty, so recordLedger writes nothing for it.
    if (share.total == 0) {
        s.reason = Reason::NoRent;
        return s;
    }
    if (share.taxed == 0) {
        s.reason = Reason::Exempt;
        return s;
    }
    s.reason = Reason::Taxed;
    // Example: gross 100000 fillér, taxed 3000 of total 4000 gives base 75000; at rate 1500 the
    // tax is 75000 × 1500 / 10000 = 11250.
    s.base = proportion(gross, std::min(share.taxed, share.total), share.total);
    s.tax = proportion(s.base, rates.tax, 10000);
    s.other = proportion(s.base, rates.other, 10000);
    // By town, in proportion to the taxed rent there; the rounding's difference on the largest. A
    // share without towns (the register's) keeps one part of no town.
    QMap<QString, qint64> towns = share.towns;
    if (towns.isEmpty())
        towns.insert(QString(), 1);
    qint64 weights = 0;
    for (qint64 w : towns)
        weights += w;
    QString largest;
    qint64 most = -1;
    qint64 base = 0, tax = 0, other = 0;
    for (auto it = towns.cbegin(); it != towns.cend(); ++it) {
        Split::Part p;
        p.town = it.key();
        p.base = proportion(s.base, it.value(), weights);
        p.tax = proportion(s.tax, it.value(), weights);
        p.other = proportion(s.other, it.value(), weights);
        base += p.base;
        tax += p.tax;
        other += p.other;
        // Strictly greater keeps the first of equal weights in the map's key order as the largest.
        if (it.value() > most) {
            most = it.value();
            largest = p.town;
        }
        s.parts << p;
    }
    // Example: base 100 over three towns of equal weight gives 33 each (33.33 rounds down), 99 in
    // all; the first town takes the missing 1 and becomes 34. Keys are unique, so only one part
    // gets the difference.
    for (Split::Part &p : s.parts)
        if (p.town == largest) {
            p.base += s.base - base;
            p.tax += s.tax - tax;
            p.other += s.other - other;
        }
    return s;
}

Split forNet(qint64 net, const Share &share, const Rates &rates)
{
    // Computing with the net as gross gives the taxed fraction of the payment (base / net); a
    // payment withholding nothing has gross equal to net.
    Split s = compute(net, share, rates);
    if (s.tax == 0 && s.other == 0)
        return s; // nothing withheld: the gross is what is paid
    // The net grows by 0 or 1 fillér for each fillér of gross (the rate is below 100 %): some gross
    // near net / (1 − rate) gives exactly `net`.
    const double rate = double(s.base) / double(net) * (rates.tax + rates.other) / 10000.0;
    // Example: net 85000 fully taxed at 1500 gives rate 0.15 and guess 100000, whose tax 15000
    // leaves exactly 85000.
    const qint64 guess = std::llround(double(net) / (1.0 - rate));
    // Tries the guess, then one fillér more and less, outward up to 999 fillér each way.
    for (qint64 step = 0; step < 1000; ++step)
        for (qint64 g : {guess + step, guess - step}) {
            Split t = compute(g, share, rates);
            if (t.net() == net)
                return t;
        }
    // When no gross in that range gives the net, both rates are taken as zero: gross equals net
    // and nothing is withheld.
    return compute(net, share, Rates{rates.year, 0, 0, {}});
}

Split inKind(qint64 gross)
{
    Split s;
    s.gross = gross;
    s.reason = Reason::InKind;
    return s;
}

void record(TData &d, const QString &voucher, const QString &owner, const QDate &date, const Split &split)
{
    Query *q = d.ZQ117;
    q->setSql(
        {u"UPDATE kifiz SET kSzja = :p1, kEgyeb = :p2, kNetto = :p3, kSzjaOk = :p4 WHERE kKod = :p5"_s});
    // kifiz holds currency units, so fillér are divided by 100 here.
    q->setNumber(u"p1"_s, split.tax / 100.0);
    q->setNumber(u"p2"_s, split.other / 100.0);
    q->setNumber(u"p3"_s, split.net() / 100.0);
    q->setText(u"p4"_s, QString(reasonCode(split.reason)));
    q->setText(u"p5"_s, voucher);
    q->execSql();
    // The ledger rows share the payment's date, so their tax year and month are those of the date.
    recordLedger(d, voucher, owner, date, split);
}

void recordLedger(TData &d, const QString &voucher, const QString &owner, const QDate &date,
                  const Split &split)
{
    if (split.parts.isEmpty())
        return;
    // Its parts by town in one statement.
    QStringList rows;
    for (int i = 0; i < split.parts.size(); ++i)
        rows << u"(:k, :n, %1, %2, :v%3, %4, %5, %6, 'L', NOW())"_s.arg(date.year())
                    .arg(date.month())
                    .arg(i)
                    .arg(QString::number(double(split.parts[i].base) / 100.0, 'f', 2),
                         QString::number(double(split.parts[i].tax) / 100.0, 'f', 2),
                         QString::number(double(split.parts[i].other) / 100.0, 'f', 2));
    Query *q = d.ZQ117;
    q->setSql(
        {u"INSERT INTO szjatetel (zKkod, zNkod, zEv, zHo, zVkod, zAlap, zSzja, zEgyeb, zFajta, zIdo) VALUES "_s +
         rows.join(u", "_s)});
    q->setText(u"k"_s, voucher);
    q->setText(u"n"_s, owner);
    for (int i = 0; i < split.parts.size(); ++i)
        q->setText(u"v%1"_s.arg(i), split.parts[i].town);
    q->execSql();
}

void reverse(TData &d, const QString &where)
{
    Query *q = d.ZQ117;
    // `where` is placed into the SQL as it is, so it must be a condition on kifiz's columns alone.
    const QString vouchers = u"(SELECT kKod FROM kifiz WHERE %1)"_s.arg(where);
    // What was reported in a month whose tax went out stays; a correction of the opposite sign goes
    // into this month.
    q->execSql(
        {u"INSERT INTO szjatetel (zKkod, zNkod, zEv, zHo, zVkod, zAlap, zSzja, zEgyeb, zFajta, zIdo) "_s,
         u"  SELECT z.zKkod, z.zNkod, YEAR(CURDATE()), MONTH(CURDATE()), z.zVkod, -SUM(z.zAlap), "_s,
         u"    -SUM(z.zSzja), -SUM(z.zEgyeb), 'H', NOW() FROM szjatetel z "_s,
         u"  JOIN szjabef b ON b.bEv = z.zEv AND b.bHo = z.zHo "_s, u"  WHERE z.zKkod IN "_s + vouchers,
         u"  GROUP BY z.zKkod, z.zNkod, z.zVkod "_s,
         u"  HAVING SUM(z.zAlap) <> 0 OR SUM(z.zSzja) <> 0 OR SUM(z.zEgyeb) <> 0"_s});
    // What was not yet reported goes with the payment.
    q->execSql({u"DELETE z FROM szjatetel z "_s,
                u"  LEFT JOIN szjabef b ON b.bEv = z.zEv AND b.bHo = z.zHo "_s,
                u"  WHERE b.bEv IS NULL AND z.zFajta = 'L' AND z.zKkod IN "_s + vouchers});
    // A correction made this month for a payment changed again nets with the new one's: it stays.
}

void recordPayment(TData &d, const QString &voucher)
{
    // Quotes are stripped from the voucher because reverse splices its condition into the SQL.
    // Reversing comes first, so a voucher no longer in kifiz keeps only the reversal when the
    // lookup below finds nothing.
    reverse(d, u"kKod = '%1'"_s.arg(QString(voucher).remove(u'\'')));
    Query *q = d.ZQ117;
    q->setSql({u"SELECT kNkod, kDatum, kEvSzamit AS ev, kFt, kMenny FROM kifiz WHERE kKod = :p1"_s});
    q->setText(u"p1"_s, voucher);
    q->open();
    if (q->eof())
        return;
    // These values are copied out before shareOf and rates reopen the same query.
    const QString owner = q->fieldText(u"kNkod"_s);
    // With no date the current date stands in; with no kEvSzamit the rent year is the payment
    // date's year.
    const QDate date = q->isNull(u"kDatum"_s) ? QDate::currentDate() : q->fieldDate(u"kDatum"_s);
    const int rentYear = q->isNull(u"ev"_s) ? date.year() : int(q->fieldInt(u"ev"_s));
    const qint64 gross = toFiller(q->fieldNumber(u"kFt"_s));
    // A positive quantity marks a produce payment, which withholds nothing.
    const bool kind = !q->isNull(u"kMenny"_s) && q->fieldNumber(u"kMenny"_s) > 0;
    const Split split =
        kind ? inKind(gross) : compute(gross, shareOf(d, owner, rentYear), rates(d, date.year()));
    record(d, voucher, owner, date, split);
}

bool monthTransferred(TData &d, int year, int month)
{
    Query *q = d.ZQ117;
    q->setSql({u"SELECT count(*) AS db FROM szjabef WHERE bEv = :p1 AND bHo = :p2"_s});
    q->setNumber(u"p1"_s, year);
    q->setNumber(u"p2"_s, month);
    q->open();
    return q->fieldInt(u"db"_s) != 0;
}

void markTransferred(TData &d, int year, int month)
{
    Query *q = d.ZQ117;
    // INSERT IGNORE keeps a month marked again from raising an error.
    q->setSql({u"INSERT IGNORE INTO szjabef (bEv, bHo, bIdo) VALUES (:p1, :p2, NOW())"_s});
    q->setNumber(u"p1"_s, year);
    q->setNumber(u"p2"_s, month);
    q->execSql();
}

namespace {

QString money(qint64 filler)
{
    return formats::formatGrouped(double(filler) / 100.0, 2);
}

// Reads rows of `q`: text columns as they are, amount columns (by name) to the fillér.
void fill(Table &t, Query &q, const QStringList &texts, const QStringList &amounts)
{
    // Amount columns follow the text columns: 3 texts and 5 amounts make amounts 3 to 7, and each
    // row's values list holds their fillér in the same order.
    for (int i = 0; i < amounts.size(); ++i)
        t.amounts << int(texts.size()) + i;
    for (q.first(); !q.eof(); q.next()) {
        QStringList row;
        QList<qint64> values;
        for (const QString &c : texts)
            row << q.fieldText(c);
        for (const QString &c : amounts) {
            const qint64 v = toFiller(q.fieldNumber(c));
            row << money(v);
            values << v;
        }
        t.rows << row;
        t.values << values;
    }
}

} // namespace

Table monthly(TData &d, int year)
{
    Query *q = d.ZQ117;
    // Base and withheld tax count only 'L' rows and corrections show apart, while the sum to
    // transfer takes every row; a town with no name falls back to its code, then to
    // '(ismeretlen)'.
    q->setSql(
        {u"SELECT z.zHo AS ho, COALESCE(v.vHelyseg, NULLIF(z.zVkod, ''), '(ismeretlen)') AS telepules, "_s,
         u"  SUM(IF(z.zFajta = 'L', z.zAlap, 0)) AS alap, SUM(IF(z.zFajta = 'L', z.zSzja, 0)) AS szja, "_s,
         u"  SUM(IF(z.zFajta = 'H', z.zSzja, 0)) AS helyesbites, SUM(z.zEgyeb) AS egyeb, "_s,
         u"  SUM(z.zSzja) + SUM(z.zEgyeb) AS utalando, IF(b.bEv IS NULL, 'befizetendő', 'befizetve') AS allapot "_s,
         u"  FROM szjatetel z LEFT JOIN varos v ON v.vKod = z.zVkod "_s,
         u"  LEFT JOIN szjabef b ON b.bEv = z.zEv AND b.bHo = z.zHo "_s,
         u"  WHERE z.zEv = :p1 GROUP BY z.zHo, telepules, allapot ORDER BY z.zHo, telepules"_s});
    q->setNumber(u"p1"_s, year);
    q->open();
    Table t;
    t.titles = {u"Hónap"_s,       u"Önkormányzat"_s, u"Állapot"_s,       u"Adóalap"_s,
                u"Levont SZJA"_s, u"Helyesbítés"_s,  u"Egyéb levonás"_s, u"Utalandó (12-éig)"_s};
    fill(t, *q, {u"ho"_s, u"telepules"_s, u"allapot"_s},
         {u"alap"_s, u"szja"_s, u"helyesbites"_s, u"egyeb"_s, u"utalando"_s});
    // The month number becomes the year, a dot and the month padded to two digits.
    for (QStringList &r : t.rows)
        r[0] = u"%1. %2."_s.arg(year).arg(r[0].toInt(), 2, 10, QLatin1Char('0'));
    return t;
}

Table yearly(TData &d, int year)
{
    Query *q = d.ZQ117;
    // Sums every row, corrections included, per town and owner; owners whose amounts net to zero
    // are left out.
    q->setSql(
        {u"SELECT COALESCE(v.vHelyseg, NULLIF(z.zVkod, ''), '(ismeretlen)') AS telepules, z.zNkod, "_s,
         u"  n.nNev, n.nAdoazon, CONCAT_WS(' ', n.nIrszam, n.nHely, n.nUtca) AS cim, "_s,
         u"  SUM(z.zAlap) AS alap, SUM(z.zSzja) AS szja "_s,
         u"  FROM szjatetel z LEFT JOIN varos v ON v.vKod = z.zVkod LEFT JOIN tulaj n ON n.nKod = z.zNkod "_s,
         u"  WHERE z.zEv = :p1 GROUP BY telepules, z.zNkod HAVING alap <> 0 OR szja <> 0 "_s,
         u"  ORDER BY telepules, n.nNev, z.zNkod"_s});
    q->setNumber(u"p1"_s, year);
    q->open();
    Table t;
    t.titles = {u"Önkormányzat"_s,      u"Kód"_s,        u"Név"_s, u"Adóazonosító"_s, u"Lakcím"_s,
                u"Bevétel (adóalap)"_s, u"Levont SZJA"_s};
    fill(t, *q, {u"telepules"_s, u"zNkod"_s, u"nNev"_s, u"nAdoazon"_s, u"cim"_s}, {u"alap"_s, u"szja"_s});
    return t;
}

Table untaxed(TData &d, int year)
{
    Query *q = d.ZQ117;
    // Payments of the year with neither tax nor other withholding and a nonzero gross, one row per
    // owner and reason code.
    q->setSql({u"SELECT k.kNkod, n.nNev, n.nAdoazon, COALESCE(k.kSzjaOk, '') AS ok, SUM(k.kFt) AS brutto "_s,
               u"  FROM kifiz k LEFT JOIN tulaj n ON n.nKod = k.kNkod "_s,
               u"  WHERE YEAR(k.kDatum) = :p1 AND COALESCE(k.kSzja, 0) = 0 AND COALESCE(k.kEgyeb, 0) = 0 "_s,
               u"    AND k.kFt <> 0 "_s, u"  GROUP BY k.kNkod, ok ORDER BY n.nNev, k.kNkod, ok"_s});
    q->setNumber(u"p1"_s, year);
    q->open();
    Table t;
    t.titles = {u"Kód"_s, u"Név"_s, u"Adóazonosító"_s, u"Indok"_s, u"Kifizetett (bruttó)"_s};
    fill(t, *q, {u"kNkod"_s, u"nNev"_s, u"nAdoazon"_s, u"ok"_s}, {u"brutto"_s});
    for (QStringList &r : t.rows)
        r[3] = reasonText(reasonOf(r[3].isEmpty() ? QChar() : r[3].at(0)));
    return t;
}

Table endedExemptions(TData &d, int year)
{
    Query *q = d.ZQ117;
    // Taxed now by their period (not by a choice of the clerk's), while some rent of theirs within
    // their period was paid as exempt.
    q->setSql({u"SELECT h.hKod, h.hSzam, h.hNkod, n.nNev, h.hTol, h.hIg, "_s,
               u"  GROUP_CONCAT(DISTINCT k.kEvSzamit ORDER BY k.kEvSzamit SEPARATOR ', ') AS evek "_s,
               u"  FROM haszn h JOIN tulaj n ON n.nKod = h.hNkod "_s,
               u"  JOIN kifiz k ON k.kNkod = h.hNkod AND k.kSzjaOk = 'M' "_s,
               u"    AND k.kEvSzamit BETWEEN YEAR(h.hTol) AND YEAR(h.hIg) AND k.kEvSzamit <= :p1 "_s,
               u"  WHERE h.hSzja = '' AND h.hTol IS NOT NULL AND h.hIg IS NOT NULL AND %1 "_s.arg(taxedSql()),
               u"  GROUP BY h.hKod ORDER BY n.nNev, h.hSzam"_s});
    q->setNumber(u"p1"_s, year);
    q->open();
    Table t;
    t.titles = {u"Szerződés"_s, u"Kód"_s,           u"Tulajdonos"_s,
                u"Időtartam"_s, u"Érintett évek"_s, u"Megjegyzés"_s};
    // No amount columns are filled here, so the sheet makes every column text.
    for (q->first(); !q->eof(); q->next())
        t.rows << QStringList{
            q->fieldText(u"hSzam"_s), q->fieldText(u"hNkod"_s),
            q->fieldText(u"nNev"_s),  q->fieldText(u"hTol"_s) + u" – "_s + q->fieldText(u"hIg"_s),
            q->fieldText(u"evek"_s),  u"a mentesség megszűnt"_s};
    return t;
}

spreadsheet::Sheet sheet(const Table &t, const QString &name)
{
    spreadsheet::Sheet s;
    s.name = name;
    for (int c = 0; c < t.titles.size(); ++c)
        s.columns << spreadsheet::Column{t.titles[c],
                                         t.amounts.contains(c) ? spreadsheet::Column::Kind::Number
                                                               : spreadsheet::Column::Kind::Text,
                                         t.amounts.contains(c) ? 2 : 0};
    s.rows = int(t.rows.size());
    // The Table is captured by value, so the sheet's cells stay readable after `t` goes away. An
    // amount column reads its fillér from values by its position among the amounts; out-of-range
    // indexes give empty defaults from value().
    s.cell = [t](int r, int c) -> QVariant {
        const int a = int(t.amounts.indexOf(c));
        if (a >= 0)
            return double(t.values.value(r).value(a)) / 100.0;
        return t.rows.value(r).value(c);
    };
    return s;
}

} // namespace settlement::tax
