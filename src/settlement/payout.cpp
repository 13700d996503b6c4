/*
 * The payout namespace turns the rebuilt work table into payments. lines() reads each owner's net
 * after tax, rounded to whole forints, and picks the way to pay from the stored account. totals()
 * sums the ticked lines. A Batch is checked by faults() and written as pain.001 XML or CSV. A
 * batch is then recorded in koteg/kotegsor as 'keszult', and later either booked into kifiz as
 * 'rogzitve' inside one transaction or cancelled as 'torolve'. Every database step reuses ZQ115,
 * with ZQ92 added for booking's writes, so each call replaces the statement the previous one left
 * open.
 */
#include "settlement/payout.h"

#include "settlement/tax.h"

#include "datamodule/query.h"
#include "datamodule/registerlock.h"
#include "datamodule/tdata.h"
#include "foundation/connection.h"
#include "foundation/formats.h"
#include "foundation/transaction.h"
#include "settlement/posting.h"
#include "settlement/settlement.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace payout {

QString Line::address() const
{
    // Trimming drops the blank when postcode or town is empty. For example, "" and "Szeged" give
    // "Szeged". Without a street there is no comma.
    const QString place = (postcode + QLatin1Char(' ') + town).trimmed();
    return street.trimmed().isEmpty() ? place : place + u", "_s + street.trimmed();
}

QString Line::accountShown() const
{
    // BadAccount drops through to the line after the switch, where the stored problem text is
    // preferred over the typed number.
    switch (way) {
    case Way::Transfer:
        return account.display;
    case Way::Postal:
        return u"postai utalvány"_s;
    case Way::BadAccount:
        break;
    }
    return problem.isEmpty() ? u"hibás számlaszám: "_s + accountText.trimmed() : problem;
}

qint64 wholeForint(double balance)
{
    // Fillér first, then forint. For 1234,50: 123450 → (123450+50)/100 = 1235. For 1234,49:
    // 123499/100 = 1234. For −1234,50: −((123450+49)/100) = −1234.
    const qint64 filler = settlement::toFiller(balance);
    // Half up, also below zero (where it no longer matters: such owners get nothing).
    return filler >= 0 ? (filler + 50) / 100 : -((-filler + 49) / 100);
}

QList<Line> lines(TData &d)
{
    // The rates are those of the current calendar year, not the year of the work table.
    const settlement::tax::Rates rates = settlement::tax::rates(d, QDate::currentDate().year());
    Query *q = d.ZQ115;
    q->setSql({u"SELECT b.*, tulaj.nSzla "_s, u"  FROM evmunk AS b "_s,
               u"  LEFT JOIN tulaj ON tulaj.nKod = b.xNKod "_s, u"  ORDER BY b.xnNev, b.xNKod "_s});
    q->open();
    QList<Line> out;
    for (q->first(); !q->eof(); q->next()) {
        Line l;
        // What the owner receives: the net after the tax withheld, to the whole forint.
        l.forint = wholeForint(double(settlement::lineTax(*q, rates).net()) / 100.0);
        if (l.forint <= 0)
            continue; // nothing to pay, or overpaid
        if (q->fieldInt(u"xVar"_s) != 0)
            continue; // the rent waits for a produce's price: not known, not paid
        l.produce = q->fieldText(u"xTermeny"_s);
        l.code = q->fieldText(u"xNKod"_s);
        l.name = q->fieldText(u"xnNev"_s);
        l.postcode = q->fieldText(u"xnIrszam"_s);
        l.town = q->fieldText(u"xnHely"_s);
        l.street = q->fieldText(u"xnUtca"_s);
        l.accountText = q->fieldText(u"nSzla"_s);
        l.account = account::parse(l.accountText);
        // An empty account means a postal order and a valid one a transfer. Anything else cannot
        // be paid until it is mended.
        l.way = l.account.kind == account::Kind::Empty ? Way::Postal
                : l.account.valid()                    ? Way::Transfer
                                                       : Way::BadAccount;
        // A forint transfer abroad needs the receiving bank's BIC, which the register does not keep.
        if (l.way == Way::Transfer && !l.account.iban.startsWith(u"HU"_s)) {
            l.way = Way::BadAccount;
            l.problem = u"külföldi számla, BIC nélkül nem utalható: "_s + l.account.display;
        }
        out.append(l);
    }
    return out;
}

Totals totals(const QList<Line> &lines, const std::vector<bool> &ticked)
{
    Totals t;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Lines past the end of `ticked` count as ticked, so an empty vector totals every line.
        if (size_t(i) < ticked.size() && !ticked[size_t(i)])
            continue;
        const Line &l = lines[i];
        switch (l.way) {
        case Way::Transfer:
            ++t.transfers;
            t.transferSum += l.forint;
            break;
        case Way::Postal:
            ++t.postal;
            t.postalSum += l.forint;
            break;
        case Way::BadAccount:
            ++t.bad;
            t.badSum += l.forint;
            break;
        }
    }
    return t;
}

QString Batch::messageId() const
{
    // A recorded batch keeps its id. An unrecorded one is named from its creation time to the
    // second.
    if (!id.isEmpty())
        return id;
    return u"ZELV-"_s + created.toString(u"yyyyMMdd-HHmmss"_s);
}

qint64 Batch::controlSum() const
{
    qint64 sum = 0;
    // This is the CtrlSum of both the group header and the payment block, so it must equal the sum
    // of the amounts written per transaction.
    for (const Line &l : lines)
        sum += l.forint;
    return sum;
}

QString firstCharacterBanksRefuse(const QString &text)
{
    static const QString accented = u"áéíóöőúüűÁÉÍÓÖŐÚÜŰ"_s;
    static const QString marks = u" /-?:().,'+!\"%&*;<=>@_$"_s;
    // The text is checked one UTF-16 unit at a time. For "Bäcker" the answer is "ä", while
    // "Müller" passes, because ü is among the accented letters.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            accented.contains(c) || marks.contains(c))
            continue;
        // A high surrogate followed by another unit returns both units, so the message shows the
        // whole character.
        return text.mid(i, c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
    }
    return QString();
}

namespace {
// What `script/db create` writes when it is not told the tenant's name.
const QString kPlaceholderTenant = u"BÉRLŐ NEVE (a create --tenant-name adja meg)"_s;

// The empty string means no refused character. Otherwise it is a message naming `what` and the
// character.
QString badCharacter(const QString &what, const QString &text)
{
    const QString bad = firstCharacterBanksRefuse(text);
    if (bad.isEmpty())
        return QString();
    return u"%1: a(z) „%2” karaktert a bankok nem fogadják el."_s.arg(what, bad);
}
} // namespace

QStringList Batch::faults() const
{
    QStringList out;
    const QString tenant = debtorName.trimmed();
    // The placeholder written at database creation counts as no name given.
    if (tenant.isEmpty() || tenant == kPlaceholderTenant)
        out << u"A bérlő (a fizető) neve nincs megadva: írja be a bérlő adatai közé."_s;
    else if (const QString bad = badCharacter(u"A bérlő neve (%1)"_s.arg(tenant), tenant); !bad.isEmpty())
        out << bad;
    if (!debtorAccount.valid())
        out << u"A fizető számla (a bérlő számlaszáma) hiányzik vagy nem helyes."_s;
    if (const QString bad = badCharacter(u"A közlemény"_s, remittance); !bad.isEmpty())
        out << bad;
    // Every line is checked, and one line can add two faults: one for its name and one for its
    // amount.
    for (const Line &l : lines) {
        const QString name = l.name.trimmed();
        if (name.isEmpty())
            out << u"A(z) %1 kódú tulajdonos neve üres."_s.arg(l.code.trimmed());
        else if (const QString bad = badCharacter(u"%1 (kód: %2)"_s.arg(name, l.code.trimmed()), name);
                 !bad.isEmpty())
            out << bad;
        if (l.forint <= 0)
            out << u"%1 (kód: %2): az összeg nem pozitív."_s.arg(name, l.code.trimmed());
    }
    return out;
}

namespace {
// Texts of the file are at most `max` characters (the standard's Max35Text, Max140Text).
QString cut(const QString &s, int max)
{
    // Trimmed before cutting. For example, a 150-character name keeps its first 140 characters.
    return s.trimmed().left(max);
}
} // namespace

QByteArray pain001(const Batch &b)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(2);
    x.writeStartDocument();
    // One group header and a single PmtInf repeat the same count and control sum. BtchBookg=true
    // asks for the batch to be booked as one debit.
    x.writeDefaultNamespace(u"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03"_s);
    x.writeStartElement(u"Document"_s);
    x.writeStartElement(u"CstmrCdtTrfInitn"_s);

    const QString count = QString::number(b.lines.size());
    const QString sum = QString::number(b.controlSum());
    x.writeStartElement(u"GrpHdr"_s);
    x.writeTextElement(u"MsgId"_s, b.messageId());
    x.writeTextElement(u"CreDtTm"_s, b.created.toString(u"yyyy-MM-ddTHH:mm:ss"_s));
    x.writeTextElement(u"NbOfTxs"_s, count);
    x.writeTextElement(u"CtrlSum"_s, sum);
    x.writeStartElement(u"InitgPty"_s);
    x.writeTextElement(u"Nm"_s, cut(b.debtorName, 140));
    x.writeEndElement(); // InitgPty
    x.writeEndElement(); // GrpHdr

    x.writeStartElement(u"PmtInf"_s);
    // The payment block's id is the message id with "-1" added, since the file has just one block.
    x.writeTextElement(u"PmtInfId"_s, b.messageId() + u"-1"_s);
    x.writeTextElement(u"PmtMtd"_s, u"TRF"_s);
    x.writeTextElement(u"BtchBookg"_s, u"true"_s);
    x.writeTextElement(u"NbOfTxs"_s, count);
    x.writeTextElement(u"CtrlSum"_s, sum);
    x.writeTextElement(u"ReqdExctnDt"_s, b.executionDate.toString(u"yyyy-MM-dd"_s));
    x.writeStartElement(u"Dbtr"_s);
    x.writeTextElement(u"Nm"_s, cut(b.debtorName, 140));
    x.writeEndElement();
    x.writeStartElement(u"DbtrAcct"_s);
    x.writeStartElement(u"Id"_s);
    x.writeTextElement(u"IBAN"_s, b.debtorAccount.iban);
    x.writeEndElement();
    x.writeTextElement(u"Ccy"_s, u"HUF"_s);
    x.writeEndElement(); // DbtrAcct
    // The paying bank is the one that receives the file: it need not be named.
    x.writeStartElement(u"DbtrAgt"_s);
    x.writeStartElement(u"FinInstnId"_s);
    x.writeStartElement(u"Othr"_s);
    x.writeTextElement(u"Id"_s, u"NOTPROVIDED"_s);
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement(); // DbtrAgt

    // EndToEndId is built from the creation day, not the execution date. For example, code " 123 "
    // made on 10 Dec 2026 gives "ZELV-123-20261210", cut to 35 characters.
    const QString day = b.created.toString(u"yyyyMMdd"_s);
    for (const Line &l : b.lines) {
        x.writeStartElement(u"CdtTrfTxInf"_s);
        x.writeStartElement(u"PmtId"_s);
        x.writeTextElement(u"EndToEndId"_s, cut(u"ZELV-%1-%2"_s.arg(l.code.trimmed(), day), 35));
        x.writeEndElement();
        x.writeStartElement(u"Amt"_s);
        x.writeStartElement(u"InstdAmt"_s);
        x.writeAttribute(u"Ccy"_s, u"HUF"_s);
        // Whole forints with no decimal part, matching the HUF amounts produced by wholeForint.
        x.writeCharacters(QString::number(l.forint));
        x.writeEndElement();
        x.writeEndElement(); // Amt
        x.writeStartElement(u"Cdtr"_s);
        x.writeTextElement(u"Nm"_s, cut(l.name, 140));
        x.writeEndElement();
        x.writeStartElement(u"CdtrAcct"_s);
        x.writeStartElement(u"Id"_s);
        x.writeTextElement(u"IBAN"_s, l.account.iban);
        x.writeEndElement();
        x.writeEndElement(); // CdtrAcct
        x.writeStartElement(u"RmtInf"_s);
        x.writeTextElement(u"Ustrd"_s, cut(b.remittance, 140));
        x.writeEndElement();
        x.writeEndElement(); // CdtTrfTxInf
    }
    x.writeEndElement(); // PmtInf
    x.writeEndElement(); // CstmrCdtTrfInitn
    x.writeEndElement(); // Document
    x.writeEndDocument();
    return out;
}

namespace {
// A field is quoted only when it holds ';', '"' or a newline, and any quotes inside are doubled,
// so a"b becomes "a""b".
QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(';')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    QString quoted = s;
    quoted.replace(u"\""_s, u"\"\""_s);
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
} // namespace

QByteArray csv(const Batch &b)
{
    QString out;
    for (const Line &l : b.lines) {
        // A Hungarian number as the domestic form banks print, a foreign one as its IBAN.
        const QString acct = l.account.kind == account::Kind::Hungarian ? l.account.display : l.account.iban;
        // The file has no header row, each line ends in CRLF, and the whole file is encoded as
        // UTF-8.
        out += csvField(l.name.trimmed()) + QLatin1Char(';') + csvField(acct) + QLatin1Char(';') +
               QString::number(l.forint) + QLatin1Char(';') + csvField(b.remittance.trimmed()) + u"\r\n"_s;
    }
    return out.toUtf8();
}

// ---- batches ---------------------------------------------------------------------------------

namespace {

QString kindName(BatchKind kind)
{
    // This is the qFajta text written to koteg. batchOf reads any value other than "postai" back
    // as a transfer.
    return kind == BatchKind::Transfer ? u"atutalas"_s : u"postai"_s;
}

RecordedBatch batchOf(const Query &q)
{
    RecordedBatch b;
    b.id = q.fieldText(u"qAzon"_s);
    b.kind = q.fieldText(u"qFajta"_s) == QLatin1String("postai") ? BatchKind::Postal : BatchKind::Transfer;
    b.year = int(q.fieldInt(u"qEv"_s));
    // qIdo is the DATE_FORMAT text from kBatchColumns, parsed here in that same layout.
    b.made = QDateTime::fromString(q.fieldText(u"qIdo"_s), u"yyyy-MM-dd HH:mm:ss"_s);
    b.day = q.fieldDate(u"qNap"_s);
    b.file = q.fieldText(u"qFajl"_s);
    b.count = int(q.fieldInt(u"qDb"_s));
    // Integer division truncates to whole forints. For example, 1482 Ft → 148200 fillér → 1482.
    b.sum = settlement::toFiller(q.fieldNumber(u"qFt"_s)) / 100;
    b.state = q.fieldText(u"qAllapot"_s);
    return b;
}

// The shared SELECT with its FROM clause. Callers append their WHERE and ORDER BY to it.
const QString kBatchColumns =
    u"SELECT qAzon, qFajta, qEv, DATE_FORMAT(qKeszult, '%Y-%m-%d %H:%i:%s') AS qIdo, "
    u"qNap, qFajl, qDb, qFt, qAllapot FROM koteg "_s;

} // namespace

QString RecordedBatch::caption() const
{
    return u"%1 — %2, %3 tétel, %4 Ft (%5)"_s
        .arg(id, kind == BatchKind::Transfer ? u"átutalás"_s : u"postai utalvány"_s)
        .arg(count)
        .arg(formats::formatGrouped(double(sum), 0), made.toString(u"yyyy.MM.dd HH:mm"_s));
}

QString freeBatchId(TData &d, const QString &id)
{
    Query *q = d.ZQ115;
    // Candidates are `id`, then `id`-2, `id`-3 and so on, one count query each. If "X" and "X-2"
    // exist, the answer is "X-3".
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? id : u"%1-%2"_s.arg(id).arg(n);
        q->setSql({u"SELECT count(*) AS db FROM koteg WHERE qAzon = :p1 "_s});
        q->setText(u"p1"_s, candidate);
        q->open();
        if (q->fieldInt(u"db"_s) == 0)
            return candidate;
    }
}

void recordBatch(TData &d, const RecordedBatch &b, const QList<Line> &lines)
{
    Query *q = d.ZQ115;
    // New batches always start as 'keszult'. The parameters are bound by name, so p8 may stand out
    // of order.
    q->setSql({u"INSERT INTO koteg (qAzon, qFajta, qEv, qKeszult, qNap, qFajl, qDb, qFt, qAllapot) "_s,
               u"  VALUES (:p1, :p2, :p8, :p3, :p4, :p5, :p6, :p7, 'keszult') "_s});
    q->setNumber(u"p8"_s, b.year);
    q->setText(u"p1"_s, b.id);
    q->setText(u"p2"_s, kindName(b.kind));
    q->setText(u"p3"_s, b.made.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    q->setDate(u"p4"_s, b.day);
    q->setText(u"p5"_s, b.file);
    // The count and sum come from `lines`, not from b.count or b.sum, so the stored header always
    // matches its rows.
    q->setNumber(u"p6"_s, double(lines.size()));
    qint64 sum = 0;
    for (const Line &l : lines)
        sum += l.forint;
    q->setNumber(u"p7"_s, double(sum));
    q->execSql();
    for (const Line &l : lines) {
        q->setSql(
            {u"INSERT INTO kotegsor (rAzon, rNkod, rNev, rSzla, rFt) VALUES (:p1, :p2, :p3, :p4, :p5) "_s});
        q->setText(u"p1"_s, b.id);
        q->setText(u"p2"_s, l.code);
        // Names are cut to 45 characters. Only transfers store an IBAN, and the other ways store
        // an empty account.
        q->setText(u"p3"_s, l.name.left(45));
        q->setText(u"p4"_s, l.way == Way::Transfer ? l.account.iban : QString());
        q->setNumber(u"p5"_s, double(l.forint));
        q->execSql();
    }
}

QList<RecordedBatch> openBatches(TData &d)
{
    Query *q = d.ZQ115;
    // Newest first, with IDq deciding between batches made in the same second.
    q->setSql({kBatchColumns, u"  WHERE qAllapot = 'keszult' ORDER BY qKeszult DESC, IDq DESC "_s});
    q->open();
    QList<RecordedBatch> out;
    for (q->first(); !q->eof(); q->next())
        out << batchOf(*q);
    return out;
}

QList<RecordedBatch> earlierBatchesWith(TData &d, BatchKind kind, const QList<Line> &lines)
{
    // An empty list returns at once, since the IN clause below would otherwise have nothing in it.
    if (lines.isEmpty())
        return {};
    // One named placeholder :c0, :c1, … is made per line, so the codes are bound rather than
    // pasted into the SQL.
    QStringList params;
    for (qsizetype i = 0; i < lines.size(); ++i)
        params << u":c%1"_s.arg(i);
    Query *q = d.ZQ115;
    q->setSql(
        {kBatchColumns, u"  WHERE qAllapot = 'keszult' AND qFajta = :p1 "_s,
         u"    AND qAzon IN (SELECT rAzon FROM kotegsor WHERE rNkod IN (%1)) "_s.arg(params.join(u", "_s)),
         u"  ORDER BY qKeszult, IDq "_s});
    q->setText(u"p1"_s, kindName(kind));
    for (qsizetype i = 0; i < lines.size(); ++i)
        q->setText(u"c%1"_s.arg(i), lines[i].code);
    q->open();
    QList<RecordedBatch> out;
    for (q->first(); !q->eof(); q->next())
        out << batchOf(*q);
    return out;
}

Booking bookBatch(TData &d, const QString &id)
{
    Booking done;
    // The commit happens only at the end. The early return for a batch that is not open leaves
    // before it, and so books nothing.
    Transaction booking(*d.ZCon1);
    RegisterLock::fenceCurrent(d);
    Query *q = d.ZQ115;
    // The batch row locked: a second copy confirming the same batch waits, then finds it booked.
    q->setSql({kBatchColumns, u"  WHERE qAzon = :p1 AND qAllapot = 'keszult' FOR UPDATE "_s});
    q->setText(u"p1"_s, id);
    q->open();
    // No open batch of this id, because it was already booked or cancelled, gives a Booking of 0
    // payments and 0 Ft.
    if (q->eof())
        return done;
    const RecordedBatch b = batchOf(*q);
    const QString text = (b.kind == BatchKind::Transfer ? u"Átutalás "_s : u"Postai utalvány "_s) + b.id;
    q->setSql({u"SELECT IDr, rNkod, rFt FROM kotegsor WHERE rAzon = :p1 ORDER BY IDr "_s});
    q->setText(u"p1"_s, id);
    q->open();
    struct Row
    {
        QString id, owner;
        double forint;
    };
    // All rows are read before the next statement, because q is reused for the voucher query.
    QList<Row> rows;
    for (q->first(); !q->eof(); q->next())
        rows.append({q->fieldText(u"IDr"_s), q->fieldText(u"rNkod"_s), q->fieldNumber(u"rFt"_s)});
    // The voucher numbers: the greatest stored one read under a lock, so that another copy's
    // payment takes the number after these.
    q->setSql({u"SELECT MAX(kKodNum) AS greatest FROM kifiz FOR UPDATE "_s});
    q->open();
    // An empty kifiz starts the numbering at 1. Otherwise the numbers continue past the greatest
    // one, so a greatest of 41 gives 42, 43, …
    qulonglong voucher = q->isNull(u"greatest"_s) ? 1 : qulonglong(q->fieldInt(u"greatest"_s)) + 1;
    Query *stmt = d.ZQ92;
    // Without a stored pay day the creation date is used. Without a year, that day's year is used.
    const QDate day = b.day.isValid() ? b.day : b.made.date();
    const int rentYear = b.year > 0 ? b.year : day.year();
    const settlement::tax::Rates rates = settlement::tax::rates(d, day.year());
    qint64 gross = 0;
    for (const Row &r : rows) {
        const QString number = QString::number(voucher++);
        // The batch sent the net: the gross it settles is what leaves that net after the tax of the
        // owner's rent of the year, split by the land's towns.
        const settlement::tax::Split split = settlement::tax::forNet(
            settlement::toFiller(r.forint), settlement::tax::shareOf(d, r.owner, rentYear), rates);
        stmt->setSql(
            {u"INSERT INTO kifiz (  KKod, KNkod, Kmegnev, Kmenny, Kme, Kear, KFt, kDatum, kFeladas, kEv ) "_s,
             u"   VALUES          (  :p1,   :p2,     :p3,      0,  '',    0, :p4,    :p5,      'x', :p6 ) "_s});
        stmt->setText(u"p1"_s, number);
        stmt->setText(u"p2"_s, r.owner);
        stmt->setText(u"p3"_s, text);
        stmt->setNumber(u"p4"_s, double(split.gross) / 100.0);
        stmt->setDate(u"p5"_s, day);
        // For the year the batch paid.
        stmt->setNumber(u"p6"_s, rentYear);
        stmt->execSql();
        settlement::tax::record(d, number, r.owner, day, split);
        stmt->setSql({u"UPDATE kotegsor SET rKkod = :p1 WHERE IDr = :p2 "_s});
        stmt->setText(u"p1"_s, number);
        stmt->setText(u"p2"_s, r.id);
        stmt->execSql();
        // done.sum adds the net whole forints that were sent, while `gross` adds the split's gross
        // in fillér for the change log.
        ++done.payments;
        done.sum += settlement::toFiller(r.forint) / 100;
        gross += split.gross;
    }
    // The batch in the change log as one run, as a group posting is (its revocation takes it back).
    settlement::logRun(d, u'F', done.payments, gross, rentYear, text);
    // The batch is marked booked only after all of its payments are written, within the same
    // transaction.
    stmt->setSql({u"UPDATE koteg SET qAllapot = 'rogzitve', qRogzitve = NOW() WHERE qAzon = :p1 "_s});
    stmt->setText(u"p1"_s, id);
    stmt->execSql();
    booking.commit();
    return done;
}

bool cancelBatch(TData &d, const QString &id)
{
    Query *q = d.ZQ115;
    q->setSql({u"UPDATE koteg SET qAllapot = 'torolve' WHERE qAzon = :p1 AND qAllapot = 'keszult' "_s});
    q->setText(u"p1"_s, id);
    q->execSql();
    // Exactly one changed row means the batch was open. An already booked or cancelled batch
    // matches nothing and gives false.
    return d.ZCon1->affectedRows() == 1;
}

QString tenantAccount(TData &d)
{
    Query *t = d.ZTable8;
    // The tenant's first row is read, opening the table if it is closed. With no row at all the
    // answer is empty.
    if (!t->isOpen())
        t->open();
    t->first();
    return t->eof() ? QString() : t->fieldText(u"BSzla"_s);
}

void setTenantAccount(TData &d, const QString &typed)
{
    const account::Number n = account::parse(typed);
    // Only a number parsed as Hungarian is stored in its hyphenated display form. Everything else
    // is stored as typed, trimmed.
    const QString stored = n.kind == account::Kind::Hungarian ? n.display : typed.trimmed();
    Query *t = d.ZTable8;
    if (!t->isOpen())
        t->open();
    t->first();
    if (t->eof())
        throw DbError(u"A bérlő adatai hiányoznak (berlo tábla): a számlaszám nem tárolható."_s);
    const QString id = t->fieldText(u"IDb"_s);
    Query *q = d.ZQ115;
    q->setSql({u"UPDATE berlo SET BSzla = :p1 "_s, u"  WHERE IDb = :p2 "_s});
    q->setText(u"p1"_s, stored);
    q->setText(u"p2"_s, id);
    q->execSql();
    // The reports' header reads the tenant's row.
    t->close();
    t->open();
}

} // namespace payout
