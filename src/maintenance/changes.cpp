#include "maintenance/changes.h"

#include "foundation/formats.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

struct ColumnWord
{
    QString column, word;
};

struct TableWords
{
    QString table, word;
    QList<ColumnWord> columns; // in the table's order: a change lists its columns so
    QStringList keys;          // what a new or deleted row is told by
};

const QList<TableWords> &tables()
{
    static const QList<TableWords> all{
        {u"tulaj"_s,
         u"Tulajdonos"_s,
         {{u"nKod"_s, u"Kód"_s},
          {u"nNev"_s, u"Név"_s},
          {u"nSzido"_s, u"Születési idő"_s},
          {u"nAnyja"_s, u"Anyja neve"_s},
          {u"nIrszam"_s, u"Irányítószám"_s},
          {u"nHely"_s, u"Helység"_s},
          {u"nUtca"_s, u"Utca"_s},
          {u"nLnev"_s, u"Leánykori név"_s},
          {u"nAdoazon"_s, u"Adóazonosító"_s},
          {u"nSzla"_s, u"Számlaszám"_s},
          {u"nSzja"_s, u"Szja"_s},
          {u"nMin"_s, u"nMin"_s},
          {u"nSzemszam"_s, u"Személyi szám"_s}},
         {u"nNev"_s, u"nSzido"_s, u"nHely"_s}},
        {u"tabla"_s,
         u"Helyrajzi szám"_s,
         {{u"tKod"_s, u"Kód"_s},
          {u"tTabla"_s, u"Táblanév"_s},
          {u"tHrsz"_s, u"Hrsz"_s},
          {u"tMegnev"_s, u"Megnevezés"_s},
          {u"tMkod"_s, u"Művelési ág kódja"_s},
          {u"tAK"_s, u"AK"_s},
          {u"tHA"_s, u"HA"_s},
          {u"tMuvAK"_s, u"Művelt AK"_s},
          {u"tMuvHA"_s, u"Művelt HA"_s},
          {u"tUkod"_s, u"Tulajdonforma kódja"_s},
          {u"tVkod"_s, u"Helység kódja"_s},
          {u"tFkod"_s, u"Fekvés kódja"_s}},
         {u"tHrsz"_s, u"tTabla"_s, u"tAK"_s, u"tHA"_s}},
        {u"haszn"_s,
         u"Szerződés"_s,
         {{u"hKod"_s, u"Kód"_s},
          {u"hSzam"_s, u"Szerződésszám"_s},
          {u"hNkod"_s, u"Tulajdonos kódja"_s},
          {u"hTol"_s, u"Kezdete"_s},
          {u"hIg"_s, u"Vége"_s},
          {u"hKelt"_s, u"Kelt"_s},
          {u"hMegj"_s, u"Megjegyzés"_s},
          {u"hAlap"_s, u"Díj alapja"_s},
          {u"hDij"_s, u"Díj (Ft/AK)"_s},
          {u"hPkod"_s, u"Termény kódja"_s},
          {u"hMenny"_s, u"Termény/AK"_s},
          {u"hSzja"_s, u"SZJA"_s},
          {u"hSzjaOk"_s, u"SZJA indoka"_s}},
         {u"hSzam"_s, u"hNkod"_s, u"hTol"_s, u"hIg"_s}},
        {u"alresz"_s,
         u"Szerződéstétel"_s,
         {{u"aKod"_s, u"Kód"_s},
          {u"aHkod"_s, u"Szerződés kódja"_s},
          {u"aTkod"_s, u"Hrsz kódja"_s},
          {u"aMkod"_s, u"Művelési ág kódja"_s},
          {u"aAK"_s, u"AK"_s},
          {u"aHA"_s, u"HA"_s},
          {u"aDatum"_s, u"Rögzítés kelte"_s},
          {u"aJog"_s, u"Bérleti jog"_s},
          {u"aTeljes"_s, u"Teljes"_s},
          {u"aVazlat"_s, u"Vázlat"_s},
          {u"aSzoveg"_s, u"Szöveg"_s}},
         {u"aHkod"_s, u"aTkod"_s, u"aMkod"_s, u"aAK"_s, u"aHA"_s}},
        {u"kifiz"_s,
         u"Kifizetés"_s,
         {{u"kKod"_s, u"Bizonylatszám"_s},
          {u"kDatum"_s, u"Dátum"_s},
          {u"kEv"_s, u"Év"_s},
          {u"kMegnev"_s, u"Megnevezés"_s},
          {u"kMenny"_s, u"Mennyiség"_s},
          {u"kMe"_s, u"Mennyiségi egység"_s},
          {u"kEar"_s, u"Egységár"_s},
          {u"kFt"_s, u"Összeg"_s},
          {u"kNkod"_s, u"Tulajdonos kódja"_s},
          {u"kFeladas"_s, u"Feladás"_s},
          {u"kSzja"_s, u"SZJA"_s},
          {u"kEgyeb"_s, u"Egyéb levonás"_s},
          {u"kNetto"_s, u"Nettó"_s},
          {u"kSzjaOk"_s, u"SZJA oka"_s}},
         {u"kDatum"_s, u"kEv"_s, u"kMegnev"_s, u"kFt"_s, u"kNkod"_s}},
        {u"muvag"_s,
         u"Művelési ág"_s,
         {{u"mKod"_s, u"Kód"_s},
          {u"mMuvag"_s, u"Művelési ág"_s},
          {u"mMino"_s, u"Minőségi osztály"_s},
          {u"mDij"_s, u"Bérleti díj"_s}},
         {u"mMuvag"_s, u"mMino"_s, u"mDij"_s}},
        {u"dij"_s,
         u"Díj"_s,
         {{u"dMkod"_s, u"Művelési ág kódja"_s}, {u"dEv"_s, u"Év"_s}, {u"dDij"_s, u"Díj"_s}},
         {u"dMkod"_s, u"dEv"_s, u"dDij"_s}},
        {u"termeny"_s,
         u"Termény"_s,
         {{u"pKod"_s, u"Kód"_s}, {u"pNev"_s, u"Név"_s}, {u"pMe"_s, u"Mennyiségi egység"_s}},
         {u"pNev"_s, u"pMe"_s}},
        {u"termar"_s,
         u"Terményár"_s,
         {{u"cKod"_s, u"Kód"_s},
          {u"cPkod"_s, u"Termény kódja"_s},
          {u"cEv"_s, u"Év"_s},
          {u"cAr"_s, u"Ár"_s},
          {u"cForras"_s, u"Forrás"_s}},
         {u"cPkod"_s, u"cEv"_s, u"cAr"_s}},
        {u"szjaev"_s,
         u"SZJA-kulcs"_s,
         {{u"sEv"_s, u"Év"_s},
          {u"sKulcs"_s, u"Kulcs (%)"_s},
          {u"sEgyeb"_s, u"Egyéb levonás (%)"_s},
          {u"sEgyebNev"_s, u"Egyéb levonás neve"_s}},
         {u"sEv"_s, u"sKulcs"_s, u"sEgyeb"_s}},
        {u"lezart"_s,
         u"Lezárt év"_s,
         {{u"lEv"_s, u"Év"_s}, {u"lIdo"_s, u"Lezárva"_s}},
         {u"lEv"_s, u"lIdo"_s}},
    };
    return all;
}

const TableWords *tableOf(const QString &table)
{
    for (const TableWords &t : tables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Identifier columns (IDn, IDk …) say nothing to the clerk and never change.
bool isIdentifier(const QString &column)
{
    return column.size() == 3 && column.startsWith(u"ID"_s) && column.at(2).isLower();
}

// A value as the grids show it: dates yyyy.MM.dd, numbers with the decimal comma, nothing as
// "(üres)".
QString valueText(const QJsonValue &v)
{
    static const QRegularExpression date(u"^(\\d{4})-(\\d{2})-(\\d{2})( \\d{2}:\\d{2}:\\d{2})?"_s);
    switch (v.type()) {
    case QJsonValue::Double:
        return formats::formatGeneral(v.toDouble());
    case QJsonValue::Bool:
        return v.toBool() ? u"igen"_s : u"nem"_s;
    case QJsonValue::String: {
        QString s = v.toString().simplified();
        if (s.isEmpty())
            break;
        if (const auto m = date.match(s); m.hasMatch() && s.size() <= 26)
            return m.captured(1) + u'.' + m.captured(2) + u'.' + m.captured(3) + m.captured(4);
        return s;
    }
    default:
        break;
    }
    return u"(üres)"_s;
}

bool isBlank(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined() || (v.isString() && v.toString().trimmed().isEmpty());
}

QJsonObject objectOf(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The columns of a row in the order the clerk reads them: the table's own order, then any the
// program does not know of (a column added later), by name.
QStringList orderedColumns(const TableWords *t, const QJsonObject &a, const QJsonObject &b)
{
    QStringList out;
    if (t)
        for (const ColumnWord &c : t->columns)
            if (a.contains(c.column) || b.contains(c.column))
                out << c.column;
    QStringList rest;
    for (const QJsonObject *o : {&a, &b})
        for (const QString &k : o->keys())
            if (!out.contains(k) && !rest.contains(k) && !isIdentifier(k))
                rest << k;
    rest.sort();
    return out + rest;
}

// A new or deleted row told by its main values.
QStringList rowParts(const QString &table, const QJsonObject &row)
{
    const TableWords *t = tableOf(table);
    const QStringList columns = t ? t->keys : orderedColumns(nullptr, row, {});
    QStringList parts;
    for (const QString &c : columns)
        if (!isBlank(row.value(c)))
            parts << changes::columnWord(table, c) + u": "_s + valueText(row.value(c));
    if (t && t->table == u"kifiz"_s && row.value(u"kFeladas"_s).toString() == u"x"_s)
        parts << u"csoportos feladás"_s;
    return parts;
}

// The fields of the one side of the log the statements read, so that each names them once.
QString lineColumns(const QString &a)
{
    return u"%1.IDl, %1.lIdo, DATE_FORMAT(%1.lIdo, '%Y.%m.%d %H:%i:%s') AS ido, %1.lFelh, %1.lTabla, "_s.arg(
        a);
}

// The other half of a REPLACE: the line of the same row, logged at the same moment, with the
// other operation. Looked up by row on (lTabla, lKod, lIdo), never by time alone: a group posting
// or its revocation logs thousands of lines at one moment.
QString halfOf(const QString &other, const QString &line, const QString &operation)
{
    return u"%1.lTabla = %2.lTabla AND %1.lKod = %2.lKod AND %1.lIdo = %2.lIdo AND %1.lSor <=> %2.lSor "
           u"AND %1.lMuvelet = %3"_s.arg(other, line, operation);
}

} // namespace

namespace changes {

QStringList sql(Subject subject)
{
    const auto where = [subject](const QString &a) {
        return subject == Subject::Owner ? u"%1.lNkod = :p1"_s.arg(a)
                                         : u"%1.lTabla = 'kifiz' AND %1.lKod = :p1"_s.arg(a);
    };
    const QString key = u" FORCE INDEX (ix_lTabla_lKod) "_s;
    return {
        // The subject's own lines; the insertion of a REPLACE carries the deletion's values as
        // the old ones, the deletion itself is left out.
        u"SELECT "_s + lineColumns(u"n"_s), u"    IF(r.IDl IS NULL, n.lMuvelet, 'M') AS lMuvelet, n.lKod, "_s,
        u"    IF(r.IDl IS NULL, n.lRegi, r.lRegi) AS lRegi, n.lUj, n.lDb, n.lOsszeg, n.lEv "_s,
        u"  FROM naplo n "_s,
        u"  LEFT JOIN naplo r"_s + key + u"ON n.lMuvelet = 'U' AND "_s + halfOf(u"r"_s, u"n"_s, u"'T'"_s),
        // A REPLACE that changed nothing is no change; the edit windows store an empty box as an
        // empty text where the row may have held NULL, which the clerk cannot tell apart either.
        u"  WHERE "_s + where(u"n"_s),
        u"    AND (r.IDl IS NULL OR REPLACE(r.lRegi, ': null', ': \"\"') <> REPLACE(n.lUj, ': null', ': \"\"')) "_s,
        u"    AND NOT (n.lMuvelet = 'T' AND EXISTS (SELECT 1 FROM naplo u"_s + key + u"WHERE "_s +
            halfOf(u"u"_s, u"n"_s, u"'U'"_s) + u")) "_s,
        // The group posting that booked a payment among them (the first of its year logged after
        // it), and the revocation that took one back (the first after its deletion).
        u"UNION ALL "_s,
        u"SELECT "_s + lineColumns(u"g"_s) +
            u"g.lMuvelet, g.lKod, g.lRegi, g.lUj, g.lDb, g.lOsszeg, g.lEv "_s,
        u"  FROM (SELECT DISTINCT (SELECT f.IDl FROM naplo f"_s + key +
            u"WHERE f.lTabla = 'kifiz' AND f.lKod IS NULL "_s,
        u"          AND f.lIdo >= p.lIdo AND f.lMuvelet = IF(p.lMuvelet = 'U', 'F', 'V') "_s,
        u"          AND f.lEv = JSON_VALUE(COALESCE(p.lUj, p.lRegi), '$.kEv') ORDER BY f.lIdo, f.IDl LIMIT 1) AS run "_s,
        u"        FROM naplo p "_s,
        u"        WHERE "_s + where(u"p"_s) +
            (subject == Subject::Owner ? u" AND p.lTabla = 'kifiz'"_s : QString()),
        u"          AND p.lMuvelet IN ('U', 'T') "_s,
        u"          AND JSON_VALUE(COALESCE(p.lUj, p.lRegi), '$.kFeladas') = 'x' "_s,
        u"          AND NOT EXISTS (SELECT 1 FROM naplo o"_s + key + u"WHERE "_s +
            halfOf(u"o"_s, u"p"_s, u"IF(p.lMuvelet = 'U', 'T', 'U')"_s) + u")) x "_s,
        u"  JOIN naplo g ON g.IDl = x.run "_s, u"ORDER BY lIdo DESC, IDl DESC "_s};
}

QString tableWord(const QString &table)
{
    const TableWords *t = tableOf(table);
    return t ? t->word : table;
}

QString operationWord(const QString &operation)
{
    static const QHash<QString, QString> words{{u"U"_s, u"Új"_s},
                                               {u"M"_s, u"Módosítás"_s},
                                               {u"T"_s, u"Törlés"_s},
                                               {u"F"_s, u"Csoportos feladás"_s},
                                               {u"V"_s, u"Visszavonás"_s}};
    return words.value(operation.toUpper(), operation);
}

QString columnWord(const QString &table, const QString &column)
{
    if (const TableWords *t = tableOf(table))
        for (const ColumnWord &c : t->columns)
            if (c.column.compare(column, Qt::CaseInsensitive) == 0)
                return c.word;
    return column;
}

QString describe(const Line &line)
{
    return describeParts(line).join(u"; "_s);
}

QStringList describeParts(const Line &line)
{
    const QString op = line.operation.toUpper();
    if (op == u"F"_s || op == u"V"_s) {
        QString s =
            u"%1 kifizetés, összesen %2 Ft"_s.arg(line.count).arg(formats::formatGrouped(line.sum, 2));
        if (line.year > 0)
            s += u", %1. év"_s.arg(line.year);
        const QString text = objectOf(line.after).value(u"szoveg"_s).toString().simplified();
        if (!text.isEmpty())
            s += u" – "_s + text;
        return {s};
    }
    if (op == u"U"_s)
        return rowParts(line.table, objectOf(line.after));
    if (op == u"T"_s)
        return rowParts(line.table, objectOf(line.before));
    const QJsonObject before = objectOf(line.before), after = objectOf(line.after);
    QStringList parts;
    for (const QString &c : orderedColumns(tableOf(line.table), before, after)) {
        if (isIdentifier(c))
            continue;
        const QJsonValue a = before.value(c), b = after.value(c);
        // A blank text and a NULL read alike in the edit windows: no change to the clerk.
        if (a == b || (isBlank(a) && isBlank(b)))
            continue;
        parts << columnWord(line.table, c) + u": "_s + valueText(a) + u" → "_s + valueText(b);
    }
    if (parts.isEmpty())
        parts << u"nem változott"_s;
    return parts;
}

} // namespace changes
