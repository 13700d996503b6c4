// The rent payout: whole-forint amounts; the batch transfer file checked against the ISO 20022
// schema and read back; the CSV; and the payout window TForm31 over a small register (owners with a
// Hungarian account, a foreign IBAN, none, a wrong one, an overpaid one), its totals as lines are
// ticked, the files it writes, the tenant's account, and the two lists read from the built pages.

#include "app/application.h"
#include "app/registry.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "settlement/groupposting.h"
#include "settlement/payout.h"
#include "settlement/payoutwindow.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Branch 1 at 123,45 Ft/AK, branch 2 at 200. Bakos: no account, owes 1000. Csonka: a wrong
// account, owes 800. Erdős: an Austrian IBAN, 2 AK at 123,45 = 246,90 → 247. Kiss: 10 AK at
// 123,45 = 1234,50 → 1235. Dénes: overpaid. Fekete: 0,002 AK at 200 = 0,40 → nothing.
const char *kRegister = R"(
-- A farm that withholds no tax (its rent's tax is tested on its own).
INSERT INTO szjaev (sEv, sKulcs) SELECT seq, 0 FROM seq_1990_to_2100;
UPDATE muvag SET mDij = 123.45 WHERE mKod = '1';
UPDATE muvag SET mDij = 200 WHERE mKod = '2';
INSERT INTO varos (vKod, vHelyseg) VALUES ('1', 'Bugac');
INSERT INTO tulaj (nKod, nNev, nIrszam, nHely, nUtca, nSzla) VALUES
  ('1', 'Kiss Anna', '2000', 'Szentendre', 'Fő u. 1.', '1177301611111018'),
  ('2', 'Bakos Ferenc', '6114', 'Bugac', 'Fő u. 66.', ''),
  ('3', 'Csonka Irén', '6131', 'Szank', 'Béke u. 1.', '11773016-11111019'),
  ('4', 'Dénes Dóra', '6000', 'Kecskemét', 'Rákóczi út 2.', '11773016-11111018'),
  ('5', 'Erdős Éva', '1011', 'Budapest', 'Fő utca 9.', 'AT61 1904 3002 3457 3201'),
  ('6', 'Fekete Ferenc', '6100', 'Kiskunfélegyháza', 'Kossuth u. 4.', NULL);
INSERT INTO tabla (tKod, tHrsz, tMkod, tAK, tHA, tUkod, tVkod, tFkod) VALUES ('1', '0123/4', '1', 100, 10, '1', '1', '1');
INSERT INTO haszn (hKod, hSzam, hNkod) VALUES ('1', 'K-1', '1'), ('2', 'B-2', '2'), ('3', 'C-3', '3'),
  ('4', 'D-4', '4'), ('5', 'E-5', '5'), ('6', 'F-6', '6');
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES
  ('1', '1', '1', '1', 10, 1), ('2', '2', '1', '2', 5, 0.5), ('3', '3', '1', '2', 4, 0.4),
  ('4', '4', '1', '2', 1, 0.1), ('5', '5', '1', '1', 2, 0.2), ('6', '6', '1', '2', 0.002, 0.001);
INSERT INTO kifiz (kKod, kDatum, kMegnev, kNkod, kFt, kFeladas) VALUES ('1', '2026-03-01', 'előleg', '4', 500, '');
INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam, BSzla)
  VALUES ('Homokhát & Társa Kft.', '6100', 'Kiskunfélegyháza', 'Majsai út 5.', '12345678-2-03', '10405114-49512870-00000000');
-- A register of this year: its payments count for it, whatever their dates.
UPDATE kifiz SET kEv = YEAR(CURDATE());
)";

// The IBAN the pain.001 file must carry for the tenant's account as kRegister stores it
// ('10405114-49512870-00000000'). Both the direct batch test and the window's file tests compare
// the parsed debtor IBAN with it.
const QString kTenantIban = QStringLiteral("HU27104051144951287000000000");

QString schema()
{
    // The XSD lives in the source tree, not beside the binary, so the test needs
    // TestDb::sourceDir() to point at the checkout.
    return TestDb::sourceDir() + QStringLiteral("/tests/data/pain.001.001.03.xsd");
}

// xmllint's verdict on a file against the schema: empty when valid, else its messages.
QString schemaErrors(const QString &file)
{
    // xmllint must be on PATH. If it is missing or cannot start, waitForFinished returns false and
    // the function returns a non-empty text, so every schema comparison fails instead of passing
    // silently.
    QProcess p;
    p.start(QStringLiteral("xmllint"),
            {QStringLiteral("--noout"), QStringLiteral("--schema"), schema(), file});
    // The wait is 30 seconds; a run that takes longer is reported as a failure text.
    if (!p.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish");
    // Only a zero exit code counts as valid. Otherwise xmllint's stderr is returned, so the
    // QCOMPARE against an empty string prints its messages.
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

// What a pain.001 file says: the header's count and sum, and each transaction's name, IBAN,
// amount text and remittance.
struct Parsed
{
    // Every header value is kept as the exact text of the file, so the tests compare strings such
    // as "101482" rather than numbers.
    QString msgId, nbOfTxs, ctrlSum, pmtNbOfTxs, pmtCtrlSum, debtorName, debtorIban, execution;
    struct Tx
    {
        // currency comes from InstdAmt's Ccy attribute, while amount is its element text.
        QString name, iban, amount, currency, text, endToEnd;
    };
    // Transactions are kept in the order the file lists them, which the tests index as txs[0],
    // txs[1] and so on.
    QList<Tx> txs;
};

Parsed parse(const QByteArray &xml)
{
    // Walks the XML once, keeping a stack of local element names so each text node can be matched
    // by its path.
    Parsed p;
    QXmlStreamReader r(xml);
    // QXmlStreamReader::name() is the local name, so a namespace prefix in the file would not
    // change these paths.
    QStringList path;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            path << r.name().toString();
            // Each CdtTrfTxInf start opens a new Tx, and every transaction field that follows is
            // written into p.txs.last().
            if (path.endsWith(QStringLiteral("CdtTrfTxInf")))
                p.txs.append(Parsed::Tx{});
            // The currency is an attribute, so it is read at the start tag; character data only
            // arrives later.
            if (r.name() == QLatin1String("InstdAmt"))
                p.txs.last().currency = r.attributes().value(QStringLiteral("Ccy")).toString();
        } else if (r.isEndElement()) {
            // Popping on every end tag keeps the path equal to the open elements, so sibling
            // elements never inherit each other's paths.
            path.removeLast();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            const QString at = path.join(QLatin1Char('/')), t = r.text().toString();
            const QString head = QStringLiteral("Document/CstmrCdtTrfInitn/");
            // Header fields are matched on their full path from Document, which keeps them apart
            // from the transaction fields with the same names (NbOfTxs, Nm, IBAN).
            if (at == head + "GrpHdr/MsgId")
                p.msgId = t;
            else if (at == head + "GrpHdr/NbOfTxs")
                p.nbOfTxs = t;
            else if (at == head + "GrpHdr/CtrlSum")
                p.ctrlSum = t;
            else if (at == head + "PmtInf/NbOfTxs")
                p.pmtNbOfTxs = t;
            else if (at == head + "PmtInf/CtrlSum")
                p.pmtCtrlSum = t;
            else if (at == head + "PmtInf/Dbtr/Nm")
                p.debtorName = t;
            else if (at == head + "PmtInf/DbtrAcct/Id/IBAN")
                p.debtorIban = t;
            else if (at == head + "PmtInf/ReqdExctnDt")
                p.execution = t;
            else if (at.endsWith("CdtTrfTxInf/Cdtr/Nm"))
                p.txs.last().name = t;
            else if (at.endsWith("CdtTrfTxInf/CdtrAcct/Id/IBAN"))
                p.txs.last().iban = t;
            else if (at.endsWith("CdtTrfTxInf/Amt/InstdAmt"))
                p.txs.last().amount = t;
            else if (at.endsWith("CdtTrfTxInf/RmtInf/Ustrd"))
                p.txs.last().text = t;
            else if (at.endsWith("CdtTrfTxInf/PmtId/EndToEndId"))
                p.txs.last().endToEnd = t;
        }
    }
    // On a parse error, msgId is overwritten with the reader's message, so the next msgId or count
    // comparison fails and shows why.
    if (r.hasError())
        p.msgId = QStringLiteral("PARSE ERROR: ") + r.errorString();
    return p;
}

// Checks the rules every batch file keeps: the counts, the control sums equal to the sum of the
// amounts, every IBAN valid, every amount positive with at most two decimals, HUF.
void checkBatch(const Parsed &p)
{
    // The group header count must equal the number of CdtTrfTxInf blocks actually found, and the
    // payment-info count must equal that header count.
    QCOMPARE(p.nbOfTxs, QString::number(p.txs.size()));
    QCOMPARE(p.pmtNbOfTxs, p.nbOfTxs);
    // Accepts digits with an optional dot and one or two decimals. It refuses a sign, a comma, an
    // exponent and more than two decimals, so "1235" and "12.5" pass while "1,235" fails.
    static const QRegularExpression amount(QStringLiteral("^[0-9]+(\\.[0-9]{1,2})?$"));
    // Amounts are summed as whole fillérs in an integer, so adding many doubles cannot drift away
    // from the control sum.
    qint64 cents = 0;
    for (const auto &t : p.txs) {
        QVERIFY2(amount.match(t.amount).hasMatch(), qPrintable(t.amount));
        const double v = t.amount.toDouble();
        QVERIFY(v > 0);
        // For example, 1235 + 247 + 100000 gives 10148200 fillérs, the same as CtrlSum "101482"
        // times 100.
        cents += qRound64(v * 100);
        QVERIFY2(account::ibanValid(t.iban), qPrintable(t.iban));
        QCOMPARE(t.currency, QString("HUF"));
        // The test holds EndToEndId to between 1 and 35 characters.
        QVERIFY(t.endToEnd.size() <= 35 && !t.endToEnd.isEmpty());
    }
    // The control sum is compared in rounded fillérs as well, so "101482" and "101482.00" count as
    // equal.
    QCOMPARE(qRound64(p.ctrlSum.toDouble() * 100), cents);
    QCOMPARE(p.pmtCtrlSum, p.ctrlSum);
    // Like any QtTest macro, a failed check returns from this helper only; the failure is already
    // recorded for the calling test, which keeps running.
    QVERIFY(account::ibanValid(p.debtorIban));
}

// Builds a transfer line the way the window would: the account text is kept as typed, and
// account::parse makes the structured account from it.
payout::Line line(const QString &code, const QString &name, const QString &acct, qint64 forint)
{
    payout::Line l;
    l.code = code;
    l.name = name;
    l.accountText = acct;
    l.account = account::parse(acct);
    l.forint = forint;
    l.way = payout::Way::Transfer;
    return l;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable or absent file yields the marker "<missing>" rather than an empty array, so a
    // comparison against file contents names the cause.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct Fixture
{
    // db is declared before driver, so it is built first; the constructor body then loads the
    // register into a database that already exists.
    TestDb db{true};
    UiDriver driver;
    Fixture()
    {
        db.exec(QString::fromUtf8(kRegister));
        // The data module's views are reopened after the inserts so the windows read the rows
        // kRegister just wrote.
        db.data().reopenTableViews();
    }
};

QString totalsText(const TForm31 &w)
{
    // Label3 holds rich text; the steps below reduce it to plain words for comparison.
    QString t = w.Label3->text();
    // The &nbsp; entity becomes an ordinary space before the tags are stripped, so the collapsing
    // below can merge it with the layout spaces.
    t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    t.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" ")); // not the amounts' nbsp
    return t.trimmed();
}

} // namespace

class TestPayout : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and resets the module-wide values, so a setting changed by
    // one test cannot leak into the next.
    void init() { mv() = ModuleValues{}; }

    void wholeForintRoundsHalfUpFromTheFiller_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<qint64>("forint");
        QTest::newRow("half") << 1234.5 << qint64(1235);
        QTest::newRow("below half") << 1234.49 << qint64(1234);
        // The case shows rounding to the fillér before the half-up step: 1234.4999999 becomes
        // 1234.50 and then 1235, not 1234.
        QTest::newRow("noise below half a fillér") << 1234.4999999 << qint64(1235); // 1234,50 to the fillér
        QTest::newRow("whole") << 1000.0 << qint64(1000);
        // 0.40 Ft rounds to 0, which is why Fekete drops out of the window's lines.
        QTest::newRow("forty fillér") << 0.4 << qint64(0);
        // A negative balance keeps its sign and its whole value, so an overpaid owner shows up as
        // a negative amount rather than zero.
        QTest::newRow("overpaid") << -300.0 << qint64(-300);
    }
    void wholeForintRoundsHalfUpFromTheFiller()
    {
        QFETCH(double, balance);
        QFETCH(qint64, forint);
        QCOMPARE(payout::wholeForint(balance), forint);
    }

    // The file of a batch, names with characters XML must escape, a foreign and a Hungarian
    // account: valid against the schema, and saying what was put in.
    void batchFileIsValidAndReadsBack()
    {
        payout::Batch b;
        // The ampersand and angle brackets must come back unchanged after escaping, which the
        // debtorName comparison checks.
        b.debtorName = QStringLiteral("Homokhát & Társa <Kft.>");
        b.debtorAccount = account::parse(QStringLiteral("10405114-49512870-00000000"));
        // The creation time shapes the identifiers: msgId is expected as ZELV-date-time, and each
        // EndToEndId as ZELV-owner code-date.
        b.created = QDateTime(QDate(2026, 12, 10), QTime(9, 5, 7));
        b.executionDate = QDate(2026, 12, 14);
        b.remittance = QStringLiteral("Földbérleti díj 2026");
        b.lines = {line("1", "Kiss Anna", "1177301611111018", 1235),
                   line("5", "Erdős \"Éva\" & fia", "AT611904300234573201", 247),
                   line("12345", QString(150, QLatin1Char('x')), "11773016-11111018-00000000", 100000)};
        const QByteArray xml = payout::pain001(b);
        QTemporaryDir dir;
        const QString file = dir.filePath("batch.xml");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
        f.close();
        QCOMPARE(schemaErrors(file), QString());
        const Parsed p = parse(xml);
        checkBatch(p);
        QCOMPARE(p.msgId, QString("ZELV-20261210-090507"));
        // The control sum is 1235 + 247 + 100000 = 101482.
        QCOMPARE(p.ctrlSum, QString("101482"));
        QCOMPARE(p.debtorName, b.debtorName);
        QCOMPARE(p.debtorIban, kTenantIban);
        QCOMPARE(p.execution, QString("2026-12-14"));
        QCOMPARE(p.txs.size(), 3);
        // The sixteen-digit Hungarian account is expected as a 28-character HU IBAN with eight
        // zeros appended after the account digits.
        QCOMPARE(p.txs[0].iban, QString("HU42117730161111101800000000"));
        QCOMPARE(p.txs[0].amount, QString("1235"));
        QCOMPARE(p.txs[1].name, QString("Erdős \"Éva\" & fia"));
        // The foreign IBAN is passed through in its compact form.
        QCOMPARE(p.txs[1].iban, QString("AT611904300234573201"));
        QCOMPARE(p.txs[2].name.size(), 140); // the standard's longest name
        QCOMPARE(p.txs[2].endToEnd, QString("ZELV-12345-20261210"));
        for (const auto &t : p.txs)
            QCOMPARE(t.text, QString("Földbérleti díj 2026"));
        // The CSV: the same lines, a field with a quote or a semicolon quoted.
        b.lines[1].name = QStringLiteral("Erdős; \"Éva\"");
        // CSV lines end in CRLF. The CSV shows the Hungarian account in dashed form even though it
        // was given without dashes, and the foreign IBAN stays compact.
        const QStringList csv = QString::fromUtf8(payout::csv(b)).split(QStringLiteral("\r\n"));
        QCOMPARE(csv.value(0), QString("Kiss Anna;11773016-11111018;1235;Földbérleti díj 2026"));
        // A field with a quote or a semicolon is wrapped in quotes, and each inner quote is
        // doubled.
        QCOMPARE(csv.value(1),
                 QString("\"Erdős; \"\"Éva\"\"\";AT611904300234573201;247;Földbérleti díj 2026"));
        // The trailing CRLF leaves an empty last element, so three lines split into four parts.
        QCOMPARE(csv.value(3), QString()); // three lines and the last line's end
        QCOMPARE(csv.size(), 4);
    }

    void windowListsTheOwnersStillToBePaidWithTheirWay()
    {
        Fixture f;
        TForm31 w;
        QVERIFY(wt::showActive(w));
        wt::shot(w, "TForm31");
        // The test requires rebuilt() to succeed before it reads the window's lines.
        QVERIFY(w.rebuilt());
        QCOMPARE(w.windowTitle(), QString("Átutalás"));
        QCOMPARE(w.Edit1->text(), QString("10405114-49512870-00000000"));
        // The remittance text defaults to "Földbérleti díj" followed by the current year.
        QCOMPARE(w.Edit2->text(), QString("Földbérleti díj %1").arg(QDate::currentDate().year()));
        QStringList shown;
        // Kiss has 10 AK × 123.45 = 1234.50, giving 1235. Bakos and Csonka on branch 2 have 5 ×
        // 200 = 1000 and 4 × 200 = 800. Dénes has 200 − 500 = −300, and Fekete 0.40, which gives
        // 0.
        for (const payout::Line &l : w.lines())
            shown << l.name + "|" + l.accountShown() + "|" + QString::number(l.forint);
        // By name; Dénes (overpaid) and Fekete (0,40 Ft) are not there. A forint transfer abroad
        // needs the bank's BIC, which the register does not keep: Erdős cannot be paid so.
        QCOMPARE(
            shown,
            (QStringList{"Bakos Ferenc|postai utalvány|1000",
                         "Csonka Irén|hibás számlaszám: 11773016-11111019|800",
                         "Erdős Éva|külföldi számla, BIC nélkül nem utalható: AT61 1904 3002 3457 3201|247",
                         "Kiss Anna|11773016-11111018|1235"}));
        // Each of the four listed lines starts ticked.
        QCOMPARE(w.payoutTicks(), std::vector<bool>(4, true));
        // Csonka's 800 and Erdős's 247 make the 1047 Ft group that cannot be transferred. That
        // clause appears only while one of them is ticked.
        QCOMPARE(
            totalsText(w),
            QString("Átutalás: 1 fő, 1\u00a0235 Ft Postai utalvány: 1 fő, 1\u00a0000 Ft "
                    "Nem utalható (hibás vagy külföldi számla): 2 fő, 1\u00a0047 Ft — nem kerül a fájlba"));
        // The indexes follow the name order of lines(): 0 Bakos, 1 Csonka, 2 Erdős, 3 Kiss.
        w.setTicked(2, false); // Erdős
        w.setTicked(1, false); // Csonka
        QCOMPARE(totalsText(w),
                 QString("Átutalás: 1 fő, 1\u00a0235 Ft Postai utalvány: 1 fő, 1\u00a0000 Ft"));
        // With every tick cleared, both counts fall to zero and the untransferable clause
        // disappears.
        w.Button3->click();
        QCOMPARE(totalsText(w), QString("Átutalás: 0 fő, 0 Ft Postai utalvány: 0 fő, 0 Ft"));
        // Ticking all again restores the four ticks.
        w.Button8->click();
        QCOMPARE(w.payoutTicks(), std::vector<bool>(4, true));
        QVERIFY(f.driver.boxes.isEmpty());
        // Nothing is posted here.
        QCOMPARE(f.db.scalar("SELECT count(*) FROM kifiz"), QString("1"));
    }

    void transferFileHoldsTheTickedOwnersWithAValidAccount()
    {
        Fixture f;
        TForm31 w;
        QVERIFY(wt::showActive(w));
        QTemporaryDir dir;
        w.Edit2->setText("Bérleti díj 2026 I. félév");
        // The save name is queued without an extension; the window adds .xml and .csv and writes
        // both files side by side.
        f.driver.saveNames = {dir.filePath("kifizetes")};
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        // The suggested file name offered to the save dialog is recorded, and it must end in .xml.
        QCOMPARE(f.driver.proposals.size(), 1);
        QVERIFY(f.driver.proposals[0].endsWith(".xml"));
        const QString xmlPath = dir.filePath("kifizetes.xml"), csvPath = dir.filePath("kifizetes.csv");
        QCOMPARE(schemaErrors(xmlPath), QString());
        const Parsed p = parse(readFile(xmlPath));
        checkBatch(p);
        QStringList txs;
        for (const auto &t : p.txs)
            txs << t.name + "|" + t.iban + "|" + t.amount + "|" + t.text;
        // Csonka (wrong account), Erdős (abroad, no BIC) and Bakos (postal order) are not in it.
        QCOMPARE(txs, (QStringList{"Kiss Anna|HU42117730161111101800000000|1235|Bérleti díj 2026 I. félév"}));
        QCOMPARE(p.ctrlSum, QString("1235"));
        QCOMPARE(p.debtorIban, kTenantIban);
        QCOMPARE(p.debtorName, QString("Homokhát & Társa Kft."));
        QCOMPARE(p.execution, QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(QString::fromUtf8(readFile(csvPath)),
                 QString("Kiss Anna;11773016-11111018;1235;Bérleti díj 2026 I. félév\r\n"));
        // In QFileDevice, 0x0077 covers the group and other read, write and execute bits; the XML
        // must keep none of them.
        QCOMPARE(QFile::permissions(xmlPath) & 0x0077, QFileDevice::Permissions());
        // One box only: the summary, which also counts the two ticked owners who were left out for
        // their accounts.
        QCOMPARE(f.driver.boxes.size(), 1);
        QVERIFY2(
            f.driver.lastText().startsWith("Az átutalási fájl elkészült: 1 tétel, összesen 1\u00a0235 Ft."),
            qPrintable(f.driver.lastText()));
        QVERIFY(f.driver.lastText().contains(
            "2 megjelölt tulajdonos a számlaszáma miatt nem utalható, nem került a fájlba."));
        // The batch is recorded as it left: Kiss and 1235 Ft, made, not booked; nothing is paid yet.
        QCOMPARE(f.db.rows("SELECT qFajta, qDb, qFt, qAllapot FROM koteg"),
                 QStringList{"atutalas|1|1235|keszult"});
        QCOMPARE(f.db.rows("SELECT rNkod, rFt, rKkod FROM kotegsor"), QStringList{"1|1235|NULL"});
        QCOMPARE(f.db.scalar("SELECT count(*) FROM kifiz"), QString("1"));
        // The batch now waits in ComboBox1 for its confirmation.
        QCOMPARE(w.ComboBox1->count(), 1);

        // An existing file is not replaced unless the user says so.
        QFile::remove(csvPath);
        QFile old(xmlPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("régi");
        old.close();
        // Made again, the same money would go out twice: the clerk is warned, naming the batch.
        f.driver.clear();
        f.driver.saveNames = {xmlPath};
        // The first answer accepts the duplicate warning; the second refuses to overwrite the
        // existing XML.
        f.driver.answers = {true, false}; // make it again; but keep the old file
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        QCOMPARE(f.driver.boxes.size(), 2);
        QCOMPARE(f.driver.boxes[0].kind, ui::BoxKind::Question);
        QVERIFY2(
            f.driver.boxes[0].text.contains("már szerepelnek egy elkészült, de még nem rögzített kötegben") &&
                f.driver.boxes[0].text.contains(" — átutalás, 1 tétel, 1\u00a0235 Ft ("),
            qPrintable(f.driver.boxes[0].text));
        // The second question concerns the existing file. Refusing it leaves the old bytes,
        // creates no CSV and records no batch.
        QCOMPARE(f.driver.boxes[1].kind, ui::BoxKind::Question); // the existing file
        QCOMPARE(readFile(xmlPath), QByteArray("régi"));
        QVERIFY(!QFile::exists(csvPath));
        QCOMPARE(f.db.scalar("SELECT count(*) FROM koteg"),
                 QString("1")); // nothing written, nothing recorded
        f.driver.clear();
        // Refusing the duplicate warning stops before the save dialog, which the unchanged number
        // of proposals shows.
        f.driver.answers = {false}; // not again
        const qsizetype offered = f.driver.proposals.size();
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        QCOMPARE(f.driver.boxes.size(), 1);
        QCOMPARE(f.driver.proposals.size(), offered); // no file dialog
        f.driver.saveNames = {xmlPath};
        // Both answers yes: the old XML is replaced by a valid one-line file, the CSV is written
        // and a second batch is recorded.
        f.driver.answers = {true, true};
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        QCOMPARE(parse(readFile(xmlPath)).nbOfTxs, QString("1"));
        QCOMPARE(schemaErrors(xmlPath), QString());
        QVERIFY(QFile::exists(csvPath));
        QCOMPARE(f.db.scalar("SELECT count(*) FROM koteg"), QString("2"));
        // Cancelling the dialog writes nothing and says nothing but the warning.
        f.driver.clear();
        // After clear() no save name is queued, so the single answer is spent on the duplicate
        // warning and the batch count stays at two.
        f.driver.answers = {true};
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        QCOMPARE(f.driver.boxes.size(), 1);
        QCOMPARE(f.db.scalar("SELECT count(*) FROM koteg"), QString("2"));
    }

    // What keeps the file from being made: no valid paying account, a past date, no text, nobody
    // with a valid account ticked.
    void transferFileIsRefusedWithAReason_data()
    {
        QTest::addColumn<QString>("payer");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("untickTransfers");
        QTest::addColumn<QString>("message");
        const QString today = QDate::currentDate().toString("yyyy.MM.dd");
        // Each row gives the start of the one message expected; the window must refuse before the
        // save dialog opens.
        QTest::newRow("no paying account") << "" << today << "díj" << false << "A fizető számla";
        QTest::newRow("wrong paying account")
            << "10405114-49512871" << today << "díj" << false << "A fizető számla";
        QTest::newRow("yesterday") << "10405114-49512870"
                                   << QDate::currentDate().addDays(-1).toString("yyyy.MM.dd") << "díj"
                                   << false << "A terhelés napja nem lehet";
        // Month 13, day 45 does not parse as a date.
        QTest::newRow("no date") << "10405114-49512870"
                                 << "2026.13.45"
                                 << "díj" << false << "Hibás dátum!";
        // Whitespace alone counts as an empty remittance.
        QTest::newRow("no text") << "10405114-49512870" << today << "  " << false << "Üres a közlemény!";
        // Unticking Erdős and Kiss leaves ticked only Bakos, who has a postal order, and Csonka,
        // whose account is wrong.
        QTest::newRow("nobody to transfer to") << "10405114-49512870" << today << "díj" << true
                                               << "Nincs megjelölt tulajdonos érvényes számlaszámmal";
    }
    void transferFileIsRefusedWithAReason()
    {
        QFETCH(QString, payer);
        QFETCH(QString, day);
        QFETCH(QString, text);
        QFETCH(bool, untickTransfers);
        QFETCH(QString, message);
        Fixture f;
        TForm31 w;
        QVERIFY(wt::showActive(w));
        w.Edit1->setText(payer);
        w.Edit3->setText(day);
        w.Edit2->setText(text);
        if (untickTransfers) {
            w.setTicked(2, false);
            w.setTicked(3, false);
        }
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        QCOMPARE(f.driver.boxes.size(), 1);
        QVERIFY2(f.driver.lastText().startsWith(message), qPrintable(f.driver.lastText()));
        // The checks all run before a file name is asked for, so no dialog was offered.
        QVERIFY(f.driver.proposals.isEmpty()); // no file dialog
    }

    // What the bank would refuse is refused here, every fault named, and no file is made.
    void aBatchTheBankWouldRefuseIsNotMade_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("remittance");
        QTest::addColumn<QStringList>("faults");
        // A placeholder tenant name is refused as if no name were given.
        QTest::newRow("the tenant's name never given")
            << "UPDATE berlo SET BNeve = 'BÉRLŐ NEVE (a create --tenant-name adja meg)'"
            << "Díj 2026"
            << QStringList{"A bérlő (a fizető) neve nincs megadva: írja be a bérlő adatai közé."};
        QTest::newRow("the tenant without a name")
            << "UPDATE berlo SET BNeve = '  '"
            << "Díj 2026" << QStringList{"A bérlő (a fizető) neve nincs megadva"};
        // Two faults in one run must both be named in a single message: Kiss's emptied name, and
        // owner 7's "ä", whose 1 AK at 123.45 puts him among the transfers.
        QTest::newRow("an owner without a name, another with a letter banks lack")
            << "UPDATE tulaj SET nNev = '' WHERE nKod = '1'; INSERT INTO tulaj (nKod, nNev, nSzla) VALUES "
               "('7', 'Schäfer Jürgen', '11773016-11111018'); INSERT INTO haszn (hKod, hSzam, hNkod) VALUES "
               "('7', 'G-7', '7'); INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES "
               "('7', '7', '1', '1', 1, 0.1)"
            << "Díj 2026"
            << QStringList{"A(z) 1 kódú tulajdonos neve üres.",
                           "Schäfer Jürgen (kód: 7): a(z) „ä” karaktert a bankok nem fogadják el."};
        // The empty SQL means the register stays as it is; only the remittance text carries the
        // fault.
        QTest::newRow("a remittance with a euro sign")
            << ""
            << "Díj 2026 €" << QStringList{"A közlemény: a(z) „€” karaktert a bankok nem fogadják el."};
    }
    void aBatchTheBankWouldRefuseIsNotMade()
    {
        QFETCH(QString, sql);
        QFETCH(QString, remittance);
        QFETCH(QStringList, faults);
        Fixture f;
        // The SQL runs only when a row gives some, and the views are reopened so the window reads
        // the changed rows.
        if (!sql.isEmpty())
            f.db.exec(sql);
        f.db.data().reopenTableViews();
        TForm31 w;
        QVERIFY(wt::showActive(w));
        w.Edit2->setText(remittance);
        QTemporaryDir dir;
        // A name is queued for the save dialog so that a dialog opening by mistake would write a
        // file. The checks below require that none opened and nothing was written or recorded.
        f.driver.saveNames = {dir.filePath("kotegfajl")};
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        QCOMPARE(f.driver.boxes.size(), 1);
        const QString text = f.driver.lastText();
        QVERIFY2(text.startsWith("Az átutalási fájl nem készült el, mert a bank nem fogadná be:"),
                 qPrintable(text));
        for (const QString &fault : faults)
            QVERIFY2(text.contains(fault), qPrintable(text));
        QVERIFY(f.driver.proposals.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("kotegfajl.xml")));
        QCOMPARE(f.db.scalar("SELECT count(*) FROM koteg"), QString("0"));
    }

    // The payout books its own payments: exactly the owners and amounts of the batch the bank
    // accepted, with the batch's identifier and day, marked so that the group posting's revocation
    // takes them back; the window then shows what is still to pay.
    void aConfirmedBatchIsBookedExactlyAndRevocationTakesItBack()
    {
        Fixture f;
        TForm31 w;
        QVERIFY(wt::showActive(w));
        QTemporaryDir dir;
        // A charge day three days ahead; the booked kDatum must be this same day in ISO form.
        const QString day = QDate::currentDate().addDays(3).toString("yyyy.MM.dd");
        w.Edit3->setText(day);
        f.driver.saveNames = {dir.filePath("koteg")};
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        QCOMPARE(schemaErrors(dir.filePath("koteg.xml")), QString());
        // The batch's stored identifier is the msgId of the file it wrote, and the same identifier
        // opens its ComboBox1 entry.
        const QString id = f.db.scalar("SELECT qAzon FROM koteg");
        QVERIFY(id.startsWith("ZELV-"));
        QCOMPARE(parse(readFile(dir.filePath("koteg.xml"))).msgId, id);
        QCOMPARE(w.ComboBox1->count(), 1);
        QVERIFY(w.ComboBox1->itemText(0).startsWith(id + " — átutalás, 1 tétel, 1\u00a0235 Ft ("));
        wt::shot(w, "TForm31-batch-made");

        f.driver.clear();
        f.driver.answers = {true};
        // Confirming asks one question and then reports the booking, which makes two boxes.
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        QCOMPARE(f.driver.boxes.size(), 2);
        QCOMPARE(f.driver.lastText(), QString("Rögzítve: 1 kifizetés, összesen 1\u00a0235 Ft (%1).").arg(id));
        // One payment is booked for Kiss. Its description carries the batch identifier, and it is
        // marked 'x' so group-posting revocation treats it as its own.
        QCOMPARE(f.db.rows("SELECT kNkod, kFt, kMegnev, kDatum, kFeladas FROM kifiz WHERE kFeladas = 'x'"),
                 QStringList{QString("1|1235|Átutalás %1|%2|x")
                                 .arg(id, QDate::fromString(day, "yyyy.MM.dd").toString(Qt::ISODate))});
        QCOMPARE(f.db.scalar("SELECT qAllapot FROM koteg"), QString("rogzitve"));
        // The batch line now points at the kifiz row it booked.
        QCOMPARE(f.db.scalar("SELECT rKkod FROM kotegsor"),
                 f.db.scalar("SELECT kKod FROM kifiz WHERE kFeladas = 'x'"));
        // Read again: Kiss is paid (0,50 Ft over, which stays on her account), the batch is gone
        // from the list of those to confirm.
        QVERIFY(w.rebuilt());
        QStringList names;
        for (const payout::Line &l : w.lines())
            names << l.name;
        QCOMPARE(names, (QStringList{"Bakos Ferenc", "Csonka Irén", "Erdős Éva"}));
        QCOMPARE(w.ComboBox1->count(), 0);
        QVERIFY(!w.Button6->isEnabled());
        wt::shot(w, "TForm31-batch-booked");

        // The group posting's revocation takes the booking back; the batch waits for its booking again.
        f.driver.clear();
        {
            // The payout window is closed before the group posting window opens.
            w.close();
        }
        TForm21 posting;
        QVERIFY(wt::showActive(posting));
        f.driver.answers = {true};
        // Revocation deletes the 'x' payment, returns the batch to "keszult" and clears its line's
        // kifiz key, so it can be confirmed again.
        QTest::mouseClick(posting.Button3, Qt::LeftButton);
        QCOMPARE(f.db.scalar("SELECT count(*) FROM kifiz WHERE kFeladas = 'x'"), QString("0"));
        QCOMPARE(f.db.scalar("SELECT qAllapot FROM koteg"), QString("keszult"));
        QCOMPARE(f.db.rows("SELECT rKkod FROM kotegsor"), QStringList{"NULL"});
    }

    // A batch that did not go out is cancelled: it books nothing and warns no more.
    void aBatchThatDidNotGoOutIsCancelled()
    {
        Fixture f;
        TForm31 w;
        QVERIFY(wt::showActive(w));
        QTemporaryDir dir;
        f.driver.saveNames = {dir.filePath("koteg")};
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        f.driver.clear();
        f.driver.answers = {true};
        // Button7 cancels the batch: its state becomes "torolve", it leaves the list, and kifiz
        // keeps only the advance.
        QTest::mouseClick(w.Button7, Qt::LeftButton);
        QCOMPARE(f.db.scalar("SELECT qAllapot FROM koteg"), QString("torolve"));
        QCOMPARE(w.ComboBox1->count(), 0);
        QCOMPARE(f.db.scalar("SELECT count(*) FROM kifiz"), QString("1"));
        // Made again: no warning (the only question is the existing file's).
        f.driver.clear();
        f.driver.saveNames = {dir.filePath("koteg")};
        // Both answers go to the existing-file questions, since the cancelled batch triggers no
        // duplicate warning.
        f.driver.answers = {true, true};
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        QCOMPARE(f.driver.boxes.size(), 3); // the two existing files, and done
        QVERIFY(f.driver.boxes[0].text.startsWith("A fájl már létezik"));
        QVERIFY(f.driver.boxes[1].text.startsWith("A fájl már létezik"));
        // Only the newly made batch is in state "keszult"; the cancelled one stays "torolve".
        QCOMPARE(f.db.scalar("SELECT count(*) FROM koteg WHERE qAllapot = 'keszult'"), QString("1"));
    }

    // The postal orders leave as their printed list: it is recorded as their batch, and booked as
    // such when they went out.
    void postalOrdersAreTheBatchOfTheirList()
    {
        Fixture f;
        // Both list templates must be in place before printing.
        QVERIFY(wt::copyTemplate("atutalas.frf"));
        QVERIFY(wt::copyTemplate("utalvany.frf"));
        TForm31 w;
        QVERIFY(wt::showActive(w));
        // One handler is queued for each preview the print opens: the transfer list, then the
        // postal list.
        f.driver.onModal([](QDialog &) {});
        f.driver.onModal([](QDialog &) {});
        // Printing records the postal orders as a "postai" batch holding Bakos's 1000 Ft.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(f.db.rows("SELECT qFajta, qDb, qFt FROM koteg"), QStringList{"postai|1|1000"});
        QCOMPARE(f.db.rows("SELECT rNkod, rFt FROM kotegsor"), QStringList{"2|1000"});
        // Printed again: a copy of the list, unless the clerk says it is a new batch.
        f.driver.clear();
        f.driver.onModal([](QDialog &) {});
        f.driver.onModal([](QDialog &) {});
        // Answering no to the new-batch question makes the reprint a copy, so no second batch is
        // recorded.
        f.driver.answers = {false};
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(f.driver.boxes.size(), 1);
        QCOMPARE(f.db.scalar("SELECT count(*) FROM koteg"), QString("1"));
        f.driver.clear();
        f.driver.answers = {true};
        // Confirming books the postal batch. Only its first 22 characters are compared, because
        // the batch identifier that follows differs from run to run.
        QTest::mouseClick(w.Button6, Qt::LeftButton);
        QCOMPARE(f.db.rows("SELECT kNkod, kFt, LEFT(kMegnev, 22), kFeladas FROM kifiz WHERE kFeladas = 'x'"),
                 QStringList{"2|1000|Postai utalvány POSTA-|x"});
    }

    void tenantAccountIsStoredLikeAnOwners()
    {
        Fixture f;
        TForm31 w;
        QVERIFY(wt::showActive(w));
        // A space-separated account is stored and shown in dashed form.
        w.Edit1->setText("11773016 11111018");
        QTest::mouseClick(w.Button4, Qt::LeftButton);
        QVERIFY(f.driver.boxes.isEmpty());
        QCOMPARE(f.db.scalar("SELECT BSzla FROM berlo"), QString("11773016-11111018"));
        QCOMPARE(w.Edit1->text(), QString("11773016-11111018"));
        // The data module's tenant table is refreshed too, so the prints' header shows the new
        // account at once.
        QCOMPARE(Data().ZTable8->fieldText("BSzla"), QString("11773016-11111018")); // the prints' header
        w.Edit1->setText("1234");
        // An invalid account brings up a Confirm box, and afterwards the text is stored exactly as
        // typed.
        QTest::mouseClick(w.Button4, Qt::LeftButton);
        QCOMPARE(f.driver.boxes.size(), 1);
        QCOMPARE(f.driver.boxes[0].kind, ui::BoxKind::Confirm);
        QCOMPARE(f.db.scalar("SELECT BSzla FROM berlo"), QString("1234"));
    }

    void listsOfTransfersAndPostalOrdersPrintTheTickedLines()
    {
        Fixture f;
        QVERIFY(wt::copyTemplate("atutalas.frf"));
        QVERIFY(wt::copyTemplate("utalvany.frf"));
        TForm31 w;
        QVERIFY(wt::showActive(w));
        std::vector<QStringList> transfer, postal;
        // The handlers run in the order the previews open: the transfer list first, then the
        // postal list.
        f.driver.onModal([&](QDialog &d) {
            auto *p = qobject_cast<report::PreviewDialog *>(&d);
            QVERIFY(p);
            transfer.push_back(wt::allTexts(p->document()));
        });
        f.driver.onModal([&](QDialog &d) {
            auto *p = qobject_cast<report::PreviewDialog *>(&d);
            QVERIFY(p);
            postal.push_back(wt::allTexts(p->document()));
        });
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY2(f.driver.boxes.isEmpty(), qPrintable(f.driver.texts().join('|')));
        QCOMPARE(transfer.size(), size_t(1));
        QCOMPARE(postal.size(), size_t(1));
        const QStringList &t = transfer[0], &p = postal[0];
        QVERIFY(t.contains("Átutalási lista"));
        QVERIFY(t.contains("Terhelendő számla: 10405114-49512870-00000000"));
        // Ticked lines whose account cannot be transferred (Erdős, Csonka) and the postal order
        // (Bakos) stay off the transfer list.
        QVERIFY(!t.contains("Erdős Éva") && t.contains("Kiss Anna"));
        QVERIFY(t.contains("11773016-11111018"));
        // Each transfer line shows the account both as typed and as its IBAN.
        QVERIFY(t.contains("IBAN: HU42117730161111101800000000"));
        QVERIFY(t.contains("1\u00a0235"));
        QVERIFY(t.contains("Összesen: 1 átutalás"));
        QVERIFY(t.contains("1\u00a0235 Ft"));
        QVERIFY(!t.contains("Csonka Irén") && !t.contains("Bakos Ferenc"));
        QVERIFY(p.contains("Postai utalvány lista"));
        // The postal list prints the owner's postcode, town and street for the order.
        QVERIFY(p.contains("Bakos Ferenc") && p.contains("6114") && p.contains("Bugac") &&
                p.contains("Fő u. 66."));
        QVERIFY(p.contains("Összesen: 1 utalvány"));
        QVERIFY(p.contains("1\u00a0000 Ft"));
        QVERIFY(!p.contains("Csonka Irén") && !p.contains("Kiss Anna"));
        // Only a list with lines is printed.
        w.setTicked(0, false); // Bakos, the one postal order
        f.driver.onModal([](QDialog &) {});
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(f.driver.modalClasses().size(), 3);
    }
};

int main(int argc, char **argv)
{
    // The Application is created before the windows are registered, and both precede qExec running
    // the slots.
    Application app(argc, argv);
    windows::registerAll();
    TestPayout t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_payout.moc"
