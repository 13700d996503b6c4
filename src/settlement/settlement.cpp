#include "settlement/settlement.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "foundation/formats.h"
#include "foundation/globals.h"
#include "foundation/transaction.h"
#include "settlement/tax.h"
#include "settlement/year.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <memory>

namespace settlement {

qint64 roundToFive(double balance)
{
    return roundFillerToFive(toFiller(balance));
}

qint64 roundFillerToFive(qint64 filler)
{
    // With integers: floor((fillér + 200) / 500) × 5 forint, floor also below zero.
    const qint64 shifted = filler + 200;
    qint64 fives = shifted / 500;
    if (shifted % 500 != 0 && shifted < 0)
        --fives;
    return fives * 5;
}

void split(qint64 amount, Counts &counts)
{
    if (amount < 0)
        return;
    for (size_t i = 0; i < kDenominations.size(); ++i) {
        const qint64 pieces = amount / kDenominations[i];
        if (pieces > 0)
            counts[i] += qint32(pieces);
        amount %= kDenominations[i];
    }
}

void cimletezo(qint64 amount)
{
    Counts counts = moduleCounts();
    split(amount, counts);
    setModuleCounts(counts);
}

Counts moduleCounts()
{
    const ModuleValues &m = mv();
    return {m.count20000, m.count10000, m.count5000, m.count2000, m.count1000, m.count500,
            m.count200,   m.count100,   m.count50,   m.count20,   m.count10,   m.count5};
}

void setModuleCounts(const Counts &c)
{
    ModuleValues &m = mv();
    qint32 *fields[] = {&m.count20000, &m.count10000, &m.count5000, &m.count2000, &m.count1000, &m.count500,
                        &m.count200,   &m.count100,   &m.count50,   &m.count20,   &m.count10,   &m.count5};
    for (size_t i = 0; i < c.size(); ++i)
        *fields[i] = c[i];
}

QString countLine(int index, qint32 count)
{
    // The label texts right-align the values to five characters.
    return QStringLiteral("%1 Ft =   %2 db").arg(kDenominations[size_t(index)], 5).arg(count);
}

QStringList yearLines(const QString &order)
{
    QStringList lines{
        QStringLiteral(
            "SELECT xNKod, xnNev, sum_AK, sum_Dij, sum_kifiz, hatralek, sum_fizetni, berMult, xVar, "
            "xTermeny, xAdozott "),
        QStringLiteral("  FROM evmunk ")};
    if (!order.isEmpty())
        lines << QStringLiteral("  ORDER BY %1 ").arg(order);
    return lines;
}

QStringList yearLinesWithAddress(const QString &order)
{
    QStringList lines{
        QStringLiteral("SELECT xNKod, xnNev, sum_AK, sum_Dij, sum_kifiz, hatralek, sum_fizetni, "
                       "xnSzido, xnAnyja, xnIrszam, xnHely, xnUtca, xnAdoazon, xVar, xTermeny, xAdozott "),
        QStringLiteral("  FROM evmunk ")};
    if (!order.isEmpty())
        lines << QStringLiteral("  ORDER BY %1 ").arg(order);
    return lines;
}

bool markSelectedOwners(TData &data, Query &owners, const std::vector<bool> &ticked, QString *message)
{
    Query &q = *data.ZQ111;
    QStringList codes;
    owners.first();
    for (size_t line = 0; !owners.eof() && line < ticked.size(); ++line, owners.next())
        if (ticked[line])
            codes << owners.fieldText(QStringLiteral("xnKod"));
    owners.first();

    const QString updateFailed = QStringLiteral("Hiba:  munk UPDATE ! ");
    const QString deleteFailed = QStringLiteral("Hiba:  munk DELETE ! ");
    QString failure = updateFailed;
    try {
        Transaction keep(*data.ZCon1);
        // The ticked owners are marked a few hundred at a time: thousands of owners, one statement
        // each, would keep the clerk waiting for nothing.
        constexpr int kChunk = 500;
        for (int from = 0; from < codes.size(); from += kChunk) {
            const QStringList chunk = codes.mid(from, kChunk);
            QStringList params;
            for (int i = 0; i < chunk.size(); ++i)
                params << QStringLiteral(":c%1").arg(i);
            q.setSql({QStringLiteral("UPDATE evmunk        "), QStringLiteral(" SET   xjel    = \"x\" "),
                      QStringLiteral(" WHERE xnKod   IN (%1) ").arg(params.join(QStringLiteral(", ")))});
            for (int i = 0; i < chunk.size(); ++i)
                q.setText(QStringLiteral("c%1").arg(i), chunk[i]);
            q.execSql();
        }
        failure = deleteFailed;
        q.execSql(
            {QStringLiteral("DELETE FROM evmunk       "), QStringLiteral("       WHERE xjel <> \"x\"  ")});
        keep.commit();
    } catch (const std::exception &) {
        if (message)
            *message = failure;
        return false;
    }
    return true;
}

namespace {

// An amount in hundredths as the prints show it with two decimals ([x|N2]): from the same
// formatting, so that a sum of them is the sum of what stands on paper.
qint64 shownHundredths(double value)
{
    return formats::formatGrouped(value, 2, false).remove(QLatin1Char(',')).toLongLong();
}

// One line of the payment register's totals: how many owners, and their sums as their rows print
// them.
struct RegisterLine
{
    qint64 owners = 0, ak = 0, rent = 0, paid = 0, arrears = 0, due = 0; // hundredths

    void add(const Query &q)
    {
        ++owners;
        ak += shownHundredths(q.fieldNumber(QStringLiteral("sum_AK")));
        rent += shownHundredths(q.fieldNumber(QStringLiteral("sum_Dij")));
        paid += shownHundredths(q.fieldNumber(QStringLiteral("sum_kifiz")));
        arrears += shownHundredths(q.fieldNumber(QStringLiteral("hatralek")));
        due += shownHundredths(q.fieldNumber(QStringLiteral("sum_fizetni")));
    }
    RegisterLine &operator+=(const RegisterLine &o)
    {
        owners += o.owners;
        ak += o.ak;
        rent += o.rent;
        paid += o.paid;
        arrears += o.arrears;
        due += o.due;
        return *this;
    }
    // As report variables named `prefix` and db, AK, Dij, kifiz, hatralek, fizetni.
    void publish(TData &d, const QString &prefix) const
    {
        d.variables.set(prefix + QStringLiteral("db"), double(owners));
        d.variables.set(prefix + QStringLiteral("AK"), double(ak) / 100.0);
        d.variables.set(prefix + QStringLiteral("Dij"), double(rent) / 100.0);
        d.variables.set(prefix + QStringLiteral("kifiz"), double(paid) / 100.0);
        d.variables.set(prefix + QStringLiteral("hatralek"), double(arrears) / 100.0);
        d.variables.set(prefix + QStringLiteral("fizetni"), double(due) / 100.0);
    }
};

} // namespace

void prepareRegisterPrint(int year)
{
    TData &d = Data();
    d.variables.set(QStringLiteral("v_ev"), double(year));
    // The grand total: every owner's sums together (overpayments netted), but for the owners whose
    // rent waits for a produce's price: theirs is not known yet, and they are not paid.
    d.ZQ112->setSql(
        {QStringLiteral("SELECT SUM(sum_AK) AS sum_AK, SUM(sum_Dij) AS sum_Dij, SUM(sum_kifiz) AS sum_kifiz, "
                        "SUM(hatralek) AS hatralek, ROUND(SUM(sum_fizetni), 2) AS sum_fizetni "),
         QStringLiteral("  FROM evmunk WHERE xVar = 0 ")});
    d.ZQ112->open();
    // Each line says what it is about only when it has something to say.
    const QString produce = produceTotalsText(d, QStringLiteral("xVar = 0 AND sum_fizetni > 0"));
    d.variables.set(QStringLiteral("v_termeny"),
                    produce.isEmpty()
                        ? QString()
                        : QStringLiteral("Terményben járó bérleti díj a kifizetendőknél: ") + produce);
    const QString waiting = waitingOwnersText(d);
    d.variables.set(QStringLiteral("v_arravar"),
                    waiting.isEmpty()
                        ? QString()
                        : QStringLiteral("Terményárra vár, ezért nem szerepel a jegyzéken: ") + waiting);
    // The notes and coins of each owner's amount: the net, after the tax withheld, rounded to 5
    // forint from the fillér.
    const tax::Rates rates = tax::rates(d, QDate::currentDate().year());
    setModuleCounts({});
    d.ZQ110->setSql(yearLines(QString()));
    d.ZQ110->open();
    // The totals under the rows: the owners listed (something to pay), the overpaid and the settled
    // ones the register leaves out, and all of them; each owner's amounts as the rows print them, so
    // that the lines add up on paper to the fillér (ZQ112 sums the unrounded figures).
    RegisterLine listed, overpaid, settled;
    qint64 cash = 0, withheld = 0, net = 0;
    for (d.ZQ110->first(); !d.ZQ110->eof(); d.ZQ110->next()) {
        if (d.ZQ110->fieldInt(QStringLiteral("xVar")) != 0)
            continue;
        const double due = d.ZQ110->fieldNumber(QStringLiteral("sum_fizetni"));
        (due > 0 ? listed : due < 0 ? overpaid : settled).add(*d.ZQ110);
        const tax::Split split = lineTax(*d.ZQ110, rates);
        const qint64 amount = roundFillerToFive(split.net());
        cimletezo(amount);
        // The tax and the net of every listed row, also of one whose cash rounds to nothing: the
        // rows print its tax.
        if (due > 0) {
            cash += std::max<qint64>(amount, 0);
            withheld += split.tax + split.other;
            net += split.net();
        }
    }
    const Counts counts = moduleCounts();
    for (size_t i = 0; i < kDenominations.size(); ++i)
        d.variables.set(QStringLiteral("v_p%1").arg(kDenominations[i]), countLine(int(i), counts[i]));
    d.variables.set(QStringLiteral("v_keszpenz"), double(cash));
    d.variables.set(QStringLiteral("v_szja_ossz"), double(withheld) / 100.0);
    d.variables.set(QStringLiteral("v_netto_ossz"), double(net) / 100.0);
    RegisterLine all = listed;
    all += overpaid;
    all += settled;
    listed.publish(d, QStringLiteral("v_sorok_"));
    overpaid.publish(d, QStringLiteral("v_tulfiz_"));
    settled.publish(d, QStringLiteral("v_rendezett_"));
    all.publish(d, QStringLiteral("v_mind_"));
    // The register rows by name; owners with nothing to pay are left out as the print walks them.
    d.ZQ110->setSql(yearLinesWithAddress(QStringLiteral("xnNev")));
    d.ZQ110->open();
    d.ZQ110->first();
    auto skip = [rates] {
        TData &data = Data();
        Query *q = data.ZQ110;
        while (!q->eof() && (!(q->fieldNumber(QStringLiteral("sum_fizetni")) > 0) ||
                             q->fieldInt(QStringLiteral("xVar")) != 0))
            q->next();
        // The tax withheld and the amount the cashier pays this owner.
        const tax::Split split = lineTax(*q, rates);
        data.variables.set(QStringLiteral("v_szja"), double(split.tax + split.other) / 100.0);
        data.variables.set(QStringLiteral("v_kerekitett"), double(roundFillerToFive(split.net())));
    };
    d.frDBDataSet110First = skip;
    d.frDBDataSet110Next = skip;
}

tax::Split lineTax(const Query &q, const tax::Rates &rates)
{
    const qint64 gross = toFiller(q.fieldNumber(QStringLiteral("sum_fizetni")));
    if (gross <= 0)
        return tax::compute(gross, {}, rates); // nothing to pay: nothing withheld
    tax::Share share;
    share.total = toFiller(q.fieldNumber(QStringLiteral("sum_Dij")));
    share.taxed = toFiller(q.fieldNumber(QStringLiteral("xAdozott")));
    return tax::compute(gross, share, rates);
}

void OwnerRows::index(Query &q, const QString &ownerField)
{
    query = &q;
    ranges.clear();
    QString previous;
    int start = 0;
    for (int r = 0; r <= q.rowCount(); ++r) {
        QString owner;
        if (r < q.rowCount()) {
            q.setRowIndex(r);
            owner = q.fieldText(ownerField);
            if (r > 0 && owner == previous)
                continue;
        }
        if (r > 0)
            ranges.insert(previous, {start, r - start});
        previous = owner;
        start = r;
    }
}

void OwnerRows::show(const QString &owner) const
{
    const auto it = ranges.constFind(owner);
    if (it == ranges.constEnd())
        query->setWindow(0, 0);
    else
        query->setWindow(it->first, it->second);
}

namespace {

// A text of the program's own as a quoted literal of a statement.
QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// Reads a statement into `q` and indexes it by owner.
void readAll(Query &q, OwnerRows &rows, const QStringList &lines, const QString &ownerField)
{
    q.setSql(lines);
    q.open();
    rows.index(q, ownerField);
}

struct CertificateRows
{
    OwnerRows items, totals, payments, paid;
};

struct LandUseRows
{
    OwnerRows parcels, items, totals;
};

} // namespace

void prepareCertificatePrint(TData &d, int year)
{
    const Years years = readYears(d);
    d.variables.set(QStringLiteral("v_ev"), double(year));
    d.ZQ110->setSql(yearLinesWithAddress(QStringLiteral("xnNev, xNKod")));
    d.ZQ110->open();
    // Each owner's rows are what the owner's own statements give: the items of the year with a
    // positive gold-crown value (with their parcel and town), the totals, and every payment of the
    // year with their sum: a tax document states what the owner received net, its corrections
    // (negative payments) listed.
    auto rows = std::make_shared<CertificateRows>();
    readAll(
        *d.ZQ111, rows->items,
        {QStringLiteral("SELECT i.owner AS xNKod, h.hSzam AS xhSzam, v.vHelyseg, t.tHrsz, "
                        // An item of a rent in produce names the produce and its quantity beside the branch.
                        "IF(i.pkod IS NULL, m.mMuvag, CONCAT(COALESCE(m.mMuvag, ''), ' (', COALESCE(p.pNev, "
                        "i.pkod), ' ', "
                        "REPLACE(FORMAT(ROUND(i.qty), 0), ',', _utf8mb4 X'C2A0' COLLATE "
                        "utf8mb4_hungarian_ci), ' ', COALESCE(p.pMe, ''), ')')) AS xmMuvag, "
                        "i.ak AS xaAK, i.fee AS xmDij, ROUND(i.rent, 4) AS Dij1 "),
         QStringLiteral("  FROM (%1) i ").arg(itemsOfYearSql(year, years)),
         QStringLiteral("  JOIN evmunk e ON e.xNKod = i.owner "),
         QStringLiteral("  LEFT JOIN termeny p ON p.pKod = i.pkod "),
         QStringLiteral("  JOIN haszn h ON h.hKod = i.aHkod "),
         QStringLiteral("  LEFT JOIN muvag m ON m.mKod = i.aMkod "),
         QStringLiteral("  JOIN tabla t ON t.tKod = i.aTkod "),
         QStringLiteral("  JOIN varos v ON v.vKod = t.tVkod "), QStringLiteral("  WHERE i.ak > 0 "),
         QStringLiteral("  ORDER BY i.owner, h.hSzam, v.vHelyseg, t.tHrsz ")},
        QStringLiteral("xNKod"));
    readAll(*d.ZQ112, rows->totals,
            {QStringLiteral("SELECT xNKod, xnNev, sum_AK AS sum_AK1, sum_Dij AS sum_Dij1 "),
             QStringLiteral("    FROM evmunk "), QStringLiteral("    ORDER BY xNKod ")},
            QStringLiteral("xNKod"));
    readAll(
        *d.ZQ113, rows->payments,
        {QStringLiteral(
             "SELECT kNkod AS xNKod, kKod AS xkKod, kDatum AS xkDatum, kMegnev AS xkMegnev, kFt AS xkFt "),
         QStringLiteral("  FROM kifiz "), QStringLiteral("  JOIN evmunk e ON e.xNKod = kifiz.kNkod "),
         QStringLiteral("  WHERE %1 AND kFt <> 0 ").arg(paymentYearsSql(year, year)),
         QStringLiteral("  ORDER BY kNkod, kDatum, kKod ")},
        QStringLiteral("xNKod"));
    // With the tax withheld from them, the net paid out and the words of their tax (the reasons
    // payments withheld nothing); a payment stored before the tax was kept counts as net.
    readAll(
        *d.ZQ114, rows->paid,
        {QStringLiteral("SELECT kNkod AS xNKod, %1 AS sum_xkFt, "
                        "SUM(CAST(COALESCE(kSzja, 0) + COALESCE(kEgyeb, 0) AS DECIMAL(20,2))) AS sum_szja, "
                        "SUM(CAST(COALESCE(kNetto, kFt) AS DECIMAL(20,2))) AS sum_netto, "
                        "CONCAT('Adózás: ', CONCAT_WS('; ', IF(SUM(kSzjaOk = 'A'), %2, NULL), IF(SUM(kSzjaOk "
                        "= 'M'), %3, NULL), "
                        "IF(SUM(kSzjaOk = 'T'), %4, NULL), IF(SUM(kSzjaOk = 'N'), %5, NULL), "
                        "IF(SUM(kSzjaOk IS NULL OR kSzjaOk = ''), %6, NULL)), '. ') AS szjaszoveg")
             .arg(paidSql(), sqlText(tax::reasonText(tax::Reason::Taxed)),
                  sqlText(tax::reasonText(tax::Reason::Exempt)),
                  sqlText(tax::reasonText(tax::Reason::InKind)),
                  sqlText(tax::reasonText(tax::Reason::NoRent)),
                  sqlText(tax::reasonText(tax::Reason::Unknown))),
         QStringLiteral("    FROM kifiz "), QStringLiteral("    JOIN evmunk e ON e.xNKod = kifiz.kNkod "),
         QStringLiteral("  WHERE %1 AND kFt <> 0 ").arg(paymentYearsSql(year, year)),
         QStringLiteral("    GROUP BY kNkod "), QStringLiteral("    ORDER BY kNkod ")},
        QStringLiteral("xNKod"));
    auto showOwner = [rows] {
        const QString owner = Data().ZQ110->fieldText(QStringLiteral("xnKod"));
        rows->items.show(owner);
        rows->totals.show(owner);
        rows->payments.show(owner);
        rows->paid.show(owner);
    };
    d.ZQ110->first();
    showOwner();
    d.frDBDataSet1Next = [showOwner] {
        TData &data = Data();
        // Every owner's certificate starts on a page of its own.
        if (!data.ZQ110->eof())
            data.frNyomtat.newPage();
        showOwner();
    };
    d.frDBDataSet2Close = [rows] { rows->totals.show(Data().ZQ110->fieldText(QStringLiteral("xnKod"))); };
}

void prepareLandUsePrint(TData &d, int year)
{
    const Years years = readYears(d);
    d.variables.set(QStringLiteral("v_ev"), double(year));
    // The owners who lease out land in the year, with their own rows.
    d.ZQ110->setSql({QStringLiteral("SELECT evmunk.*, tulaj.* "), QStringLiteral("  FROM evmunk       "),
                     QStringLiteral("  JOIN tulaj ON tulaj.nKod = evmunk.xNKod "),
                     QStringLiteral("  WHERE evmunk.xDb > 0 "), QStringLiteral("  ORDER BY nKod  ")});
    d.ZQ110->open();
    const QString items =
        QStringLiteral("(SELECT i.* FROM (%1) i JOIN evmunk e ON e.xNKod = i.owner AND e.xDb > 0)")
            .arg(itemsOfYearSql(year, years));
    auto rows = std::make_shared<LandUseRows>();
    readAll(*d.ZQ111, rows->parcels,
            // Every contract of every parcel the owner leases (a parcel under a contract and its
            // renewal twice, when both are in force); a parcel whose location, ownership form or
            // town row is missing shows the code in place of the name instead of dropping out
            // while its AK stays in the total.
            {QStringLiteral("SELECT i.owner AS xNKod, haszn.*, tabla.*, "),
             QStringLiteral("       COALESCE(fekves.fFekves, tabla.tFkod) AS fFekves, "),
             QStringLiteral("       COALESCE(tforma.uTulforma, tabla.tUkod) AS uTulforma, "),
             QStringLiteral("       COALESCE(varos.vHelyseg, tabla.tVkod) AS vHelyseg "),
             QStringLiteral("  FROM %1 i ").arg(items),
             QStringLiteral("  JOIN haszn ON haszn.hKod = i.aHkod "),
             QStringLiteral("  LEFT JOIN tabla ON tabla.tKod = i.aTkod "),
             QStringLiteral("  LEFT JOIN fekves ON fekves.fKod = tabla.tFkod "),
             QStringLiteral("  LEFT JOIN tforma ON tforma.uKod = tabla.tUkod "),
             QStringLiteral("  LEFT JOIN varos ON varos.vKod = tabla.tVkod "),
             QStringLiteral("  GROUP BY i.owner, i.aTkod, i.aHkod  "),
             QStringLiteral("  ORDER BY i.owner, i.aTkod, i.aHkod  ")},
            QStringLiteral("xNKod"));
    // Every item of the owner's contracts in force, by branch name.
    readAll(*d.ZQ23, rows->items,
            {QStringLiteral(
                 "SELECT i.owner AS hNkod, i.ak AS aAK, alresz.aHA, haszn.hSzam, tabla.tHrsz, muvag.mMuvag "),
             QStringLiteral("  FROM %1 i ").arg(items),
             QStringLiteral("  JOIN haszn ON haszn.hKod = i.aHkod "),
             QStringLiteral("  LEFT JOIN alresz ON alresz.aKod = i.aKod "),
             QStringLiteral("  LEFT JOIN tabla ON tabla.tKod = i.aTkod "),
             QStringLiteral("  LEFT JOIN muvag ON muvag.mKod = i.aMkod "),
             QStringLiteral("  ORDER BY i.owner, muvag.mMuvag     ")},
            QStringLiteral("hNkod"));
    readAll(*d.ZQ112, rows->totals,
            {QStringLiteral("SELECT i.owner AS hNKod, SUM(i.ak) AS sum_AK, SUM(alresz.aHA) AS sum_HA "),
             QStringLiteral("    FROM %1 i ").arg(items),
             QStringLiteral("    LEFT JOIN alresz ON alresz.aKod = i.aKod "),
             QStringLiteral("    GROUP BY i.owner     "), QStringLiteral("    ORDER BY i.owner     ")},
            QStringLiteral("hNKod"));
    auto showOwner = [rows] {
        TData &data = Data();
        const QString owner = data.ZQ110->fieldText(QStringLiteral("nKod"));
        rows->parcels.show(owner);
        rows->items.show(owner);
        rows->totals.show(owner);
        // Each sheet's totals are its own owner's (null gives 0).
        data.variables.set(QStringLiteral("v_mAK"), data.ZQ112->fieldNumber(QStringLiteral("sum_AK")));
        data.variables.set(QStringLiteral("v_mHA"), data.ZQ112->fieldNumber(QStringLiteral("sum_HA")));
    };
    d.ZQ110->first();
    showOwner();
    d.frDBDataSet12Next = [showOwner] {
        TData &data = Data();
        if (data.ZQ110->eof())
            return;
        data.frNyomtat.newPage();
        showOwner();
    };
    d.frDBDataSet13Open = [] { Data().ZQ23->first(); };
    // The parcels are walked by the certificate's item dataset here: no certificate callback on it.
    d.frDBDataSet2Close = nullptr;
}

QStringList ownerLineWithAddress(const Query &q)
{
    auto text = [&](const char *field) { return q.fieldText(QString::fromLatin1(field)); };
    return {text("xNkod"), QStringLiteral("  ") + text("xnNev"),
            QStringLiteral("    Lakcim: ") + text("xnIrszam") + QStringLiteral("  ") + text("xnHely") +
                QStringLiteral("  ") + text("xnUtca")};
}

QString produceTotalsText(TData &d, const QString &condition)
{
    Query *q = d.ZQ111;
    q->setSql({QStringLiteral("SELECT COALESCE(t.tNev, t.tPkod) AS nev, t.tMe, SUM(t.tMenny) AS menny "),
               QStringLiteral("  FROM evterm t JOIN evmunk e ON e.xNKod = t.tNkod "),
               QStringLiteral("  WHERE %1 GROUP BY t.tPkod, nev, t.tMe ORDER BY nev ").arg(condition)});
    q->open();
    QStringList parts;
    for (q->first(); !q->eof(); q->next())
        parts << QStringLiteral("%1 %2 %3")
                     .arg(q->fieldText(QStringLiteral("nev")),
                          formats::formatGrouped(std::round(q->fieldNumber(QStringLiteral("menny"))), 0),
                          q->fieldText(QStringLiteral("tMe")));
    return parts.join(QStringLiteral(", "));
}

QString waitingOwnersText(TData &d, int limit)
{
    Query *q = d.ZQ111;
    q->setSql({QStringLiteral("SELECT xNKod, xnNev FROM evmunk WHERE xVar > 0 ORDER BY xnNev")});
    q->open();
    QStringList names;
    for (q->first(); !q->eof() && (limit <= 0 || names.size() < limit); q->next())
        names << QStringLiteral("%1 (%2)").arg(q->fieldText(QStringLiteral("xnNev")),
                                               q->fieldText(QStringLiteral("xNKod")));
    if (limit > 0 && q->rowCount() > limit)
        names << QStringLiteral("és még %1 tulajdonos").arg(q->rowCount() - limit);
    return names.join(QStringLiteral(", "));
}

QStringList postingLine(const Query &q)
{
    auto text = [&](const char *field) { return q.fieldText(QString::fromLatin1(field)); };
    const double due = q.fieldNumber(QStringLiteral("sum_fizetni")); // null reads as 0
    return {text("xNkod"),
            QStringLiteral("  ") + text("xnNev"),
            QStringLiteral("    Fizetendö = ") + formats::formatGeneral(due) + QStringLiteral(" Ft"),
            QStringLiteral("   Bérletidij = ") + text("sum_Dij") + QStringLiteral(" Ft"),
            QStringLiteral("   Kifizetve = ") + text("sum_kifiz") + QStringLiteral(" Ft"),
            QStringLiteral("   ") + text("sum_AK") + QStringLiteral(" AK"),
            produceSuffix(q)};
}

QString produceSuffix(const Query &q)
{
    if (q.fieldInt(QStringLiteral("xVar")) != 0)
        return QStringLiteral("  ÁRRA VÁR");
    const QString produce = q.fieldText(QStringLiteral("xTermeny"));
    return produce.isEmpty() ? QString() : QStringLiteral("  (%1)").arg(produce);
}

} // namespace settlement
