// The certificate TForm24 and the land-use notification sheet TForm30: their check lists, and the
// prints of the ticked owners read back from the built pages, one owner per page with the owner's
// own rows and totals; nothing ticked; a selection that fails stops the print. The prints of a
// farm whose totals run to ten digits and more: the payment register read back from its PDF adds
// up on paper, and no figure of any settlement print is cut.

#include "app/application.h"
#include "app/registry.h"
#include "app/tform1.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "reports/engine/pdfwriter.h"
#include "reports/engine/preview.h"
#include "settlement/certificate.h"
#include "settlement/landuse.h"
#include "settlement/paymentregister.h"
#include "settlement/produceissue.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QAction>
#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <memory>

namespace {

// Kiss Anna: 10 AK at 300 and 5,5 AK at 200 (two parcels), paid 2000 and 1000. Antal: one item,
// a payment and a negative group posting. Bakos: items on two parcels, no payment. Csonka: an item
// of 0 AK only.
const char *kRegister = R"(
UPDATE muvag SET mDij = 300 WHERE mKod = '1';
UPDATE muvag SET mDij = 200 WHERE mKod = '2';
INSERT INTO varos (vKod, vHelyseg) VALUES ('1', 'Bugac'), ('2', 'Szank');
INSERT INTO tulaj (nKod, nNev, nSzido, nAnyja, nIrszam, nHely, nUtca, nAdoazon, nSzemszam) VALUES
  ('1', 'Kiss Anna', '1950-01-01', 'Nagy Ilona', '2000', 'Szentendre', 'Fő u. 1', '8300000001', '2-500101-1111'),
  ('2', 'Antal József', '1948-03-12', 'Szabó Rozália', '6100', 'Kiskunfélegyháza', 'Petőfi u. 12.', '8300000002', ''),
  ('3', 'Bakos Ferenc', '1961-11-23', 'Vincze Ilona', '6114', 'Bugac', 'Fő u. 66.', '8300000003', ''),
  ('4', 'Csonka Irén', '1950-02-02', 'Kiss Ilona', '6131', 'Szank', 'Béke u. 1.', '8300000004', '');
INSERT INTO tabla (tKod, tHrsz, tMkod, tAK, tHA, tUkod, tVkod, tFkod) VALUES
  ('1', '0123/4', '1', 30, 2, '1', '1', '2'), ('2', '0456/7', '2', 20, 3, '2', '2', '2'),
  ('3', '789', '1', 10, 1, '1', '2', '1');
INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg) VALUES
  ('1', 'K-2020/1', '1', '2020-10-01', '2030-09-30'), ('2', 'A-2019/5', '2', '2019-10-01', '2029-09-30'),
  ('3', 'B-2021/3', '3', '2021-10-01', '2031-09-30'), ('4', 'C-2022/4', '4', '2022-10-01', '2032-09-30');
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES
  ('1', '1', '1', '1', 10, 1), ('2', '1', '2', '2', 5.5, 0.5),
  ('3', '2', '3', '1', 4, 0.4),
  ('4', '3', '1', '1', 7, 0.7), ('5', '3', '3', '2', 3, 0.3),
  ('6', '4', '2', '1', 0, 0.2);
INSERT INTO kifiz (kKod, kDatum, kMegnev, kNkod, kFt, kFeladas) VALUES
  ('101', '2025-03-01', 'előleg', '1', 2000, ''), ('102', '2025-09-01', 'Bérleti díj 2025', '1', 1000, 'x'),
  ('103', '2025-03-02', 'termény', '2', 900, ''), ('104', '2025-12-01', 'visszafizetés', '2', -300, 'x');
INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam)
  VALUES ('Homokhát Mezőgazdasági Kft.', '6100', 'Kiskunfélegyháza', 'Majsai út 5.', '12345678-2-03');
-- A register of this year: its payments count for it, whatever their dates.
UPDATE kifiz SET kEv = YEAR(CURDATE());
)";

void tick(SettlementWindow &w, const QStringList &names)
{
    for (int i = 0; i < w.CheckListBox1->count(); ++i)
        for (const QString &n : names)
            if (w.CheckListBox1->item(i)->text().contains("  " + n + " "))
                w.CheckListBox1->item(i)->setCheckState(Qt::Checked);
}

// The pages of a print, each as its texts.
std::vector<QStringList> printPages(UiDriver &driver, QPushButton *print)
{
    std::vector<QStringList> pages;
    wt::printedTexts(driver, print, nullptr, &pages);
    return pages;
}

bool onPage(const QStringList &page, const QString &part)
{
    return wt::printed(page, part);
}

int thisYear()
{
    return QDate::currentDate().year();
}

// A farm of the large register's scale in few owners: 300 owners of 5 013,47 … 9 041,00 AK at
// 1 516 Ft/AK this year (Y) and 1 490 last year, which the register still counts: rents up to
// 13 706 156,00, totals of ten digits and more. Owners 1–7 paid 1 234 567,89 over their rent
// (overpaid), 8–12 their rent to the fillér (settled), 14 all but 2 Ft (whose tax is withheld while
// the cash rounds to nothing); from 13 those with code ≡ 3 (mod 4) left last year unpaid (arrears)
// and those divisible by 3 paid 1 000 000 of this year. Everyone else paid last year's rent.
constexpr int kLargeOwners = 300;
QString largeRegister()
{
    return QString(R"(
INSERT INTO dij (dMkod, dEv, dDij) VALUES ('1', %2, 1490), ('1', %1, 1516);
UPDATE muvag SET mDij = 1516 WHERE mKod = '1';
INSERT INTO varos (vKod, vHelyseg) VALUES ('1', 'Kiskunfélegyháza');
INSERT INTO tabla (tKod, tHrsz, tMkod, tAK, tHA, tUkod, tVkod, tFkod) VALUES
  ('1', '0123/4', '1', 9999999, 99999, '1', '1', '2');
INSERT INTO tulaj (nKod, nNev, nSzido, nAnyja, nIrszam, nHely, nUtca, nAdoazon)
  SELECT seq, CONCAT(ELT(1 + seq % 5, 'Ács', 'Bíró', 'Csizmadia', 'Dénes', 'Erdős'), ' ',
                     ELT(1 + seq % 7, 'Ádám', 'Béla', 'Csaba', 'Dóra', 'Éva', 'Ferenc', 'Gizella'), ' ', seq),
         '1950-01-01' + INTERVAL seq DAY, 'Szabó Rozália', '6100', 'Kiskunfélegyháza',
         CONCAT('Petőfi Sándor u. ', seq, '.'), 8300000000 + seq
    FROM seq_1_to_%3;
INSERT INTO haszn (hKod, hSzam, hNkod) SELECT seq, CONCAT('H-', seq), seq FROM seq_1_to_%3;
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA)
  SELECT seq, seq, '1', '1', (500000 + 1347 * seq) / 100, 100 FROM seq_1_to_%3;
INSERT INTO kifiz (kKod, kDatum, kMegnev, kNkod, kFt, kFeladas, kEv)
  SELECT CONCAT('A', seq), '%2-11-30', 'Bérleti díj %2', seq, (500000 + 1347 * seq) * 1490 / 100, '', %2
    FROM seq_1_to_%3 WHERE NOT (seq > 12 AND seq % 4 = 3);
INSERT INTO kifiz (kKod, kDatum, kMegnev, kNkod, kFt, kFeladas, kEv)
  SELECT CONCAT('B', seq), '%1-03-01', 'Bérleti díj %1', seq,
         CASE WHEN seq <= 7 THEN (500000 + 1347 * seq) * 1516 / 100 + 1234567.89
              WHEN seq <= 12 THEN (500000 + 1347 * seq) * 1516 / 100
              WHEN seq = 14 THEN (500000 + 1347 * seq) * 1516 / 100 - 2 ELSE 1000000 END, '', %1
    FROM seq_1_to_%3 WHERE seq <= 12 OR seq = 14 OR seq % 3 = 0;
INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam, bElsoEv)
  VALUES ('Homokhát Mezőgazdasági Kft.', '6100', 'Kiskunfélegyháza', 'Majsai út 5.', '12345678-2-03', %2);
)")
        .arg(thisYear())
        .arg(thisYear() - 1)
        .arg(kLargeOwners);
}

// Rent in produce at the same scale: three owners with 40 kg of wheat an AK on 9 000, 9 876,54 and
// 120,5 AK, at 86,50 Ft/kg this year and 78 the last (360 000 kg, 31 140 000,00 Ft a year).
QString largeProduce()
{
    return QString(R"(
INSERT INTO termar (cKod, cPkod, cEv, cAr, cForras) VALUES
  ('1', '1', %1, 86.5, 'AKI PÁIR, étkezési búza'), ('2', '1', %2, 78, 'AKI PÁIR');
INSERT INTO tulaj (nKod, nNev, nIrszam, nHely, nUtca, nAdoazon) VALUES
  ('301', 'Zöldi Zoltán', '6100', 'Kiskunfélegyháza', 'Fő u. 301.', '8300000301'),
  ('302', 'Zsíros Zsófia', '6114', 'Bugac', 'Fő u. 302.', '8300000302'),
  ('303', 'Zsoldos Zsigmond', '6131', 'Szank', 'Fő u. 303.', '8300000303');
INSERT INTO haszn (hKod, hSzam, hNkod, hAlap, hDij, hPkod, hMenny) VALUES
  ('301', 'T-301', '301', 'T', NULL, '1', 40), ('302', 'T-302', '302', 'T', NULL, '1', 40),
  ('303', 'T-303', '303', 'T', NULL, '1', 40);
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES
  ('301', '301', '1', '1', 9000, 450), ('302', '302', '1', '1', 9876.54, 500), ('303', '303', '1', '1', 120.5, 6);
)")
        .arg(thisYear())
        .arg(thisYear() - 1);
}

// One line of the register's totals, in hundredths.
struct Figures
{
    qint64 owners = 0, ak = 0, rent = 0, paid = 0, arrears = 0, due = 0;
    void add(const Figures &o)
    {
        owners += o.owners;
        ak += o.ak;
        rent += o.rent;
        paid += o.paid;
        arrears += o.arrears;
        due += o.due;
    }
};
enum Line
{
    Listed,
    Overpaid,
    Settled,
    All
};

// The totals of the large register worked out from its making: the owners listed (something to
// pay), the overpaid, the settled, and all of them.
std::array<Figures, 4> largeRegisterFigures()
{
    std::array<Figures, 4> lines;
    for (qint64 s = 1; s <= kLargeOwners; ++s) {
        Figures f;
        f.owners = 1;
        f.ak = 500000 + 1347 * s;
        f.rent = f.ak * 1516;
        const qint64 last = f.ak * 1490;
        f.arrears = (s > 12 && s % 4 == 3) ? last : 0;
        f.paid = s <= 7       ? f.rent + 123456789
                 : s <= 12    ? f.rent
                 : s == 14    ? f.rent - 200
                 : s % 3 == 0 ? 100000000
                              : 0;
        f.due = f.rent - f.paid + f.arrears;
        lines[f.due > 0 ? Listed : f.due < 0 ? Overpaid : Settled].add(f);
        lines[All].add(f);
    }
    return lines;
}

// Hundredths as the prints write them, with a plain space between the thousands: "-1 234 567,89".
QString grouped(qint64 hundredths)
{
    const qint64 a = hundredths < 0 ? -hundredths : hundredths;
    QString whole = QString::number(a / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(' '));
    return (hundredths < 0 ? QStringLiteral("-") : QString()) + whole +
           QStringLiteral(",%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The document a print button shows in its preview.
report::Document printedDocument(UiDriver &driver, QAbstractButton *print)
{
    report::Document doc;
    driver.onModal([&](QDialog &d) {
        if (auto *p = qobject_cast<report::PreviewDialog *>(&d))
            doc = p->document();
    });
    QTest::mouseClick(print, Qt::LeftButton);
    return doc;
}

// The texts of a document cut at their box ("page 3: 8300000012"), none when every one fits.
QStringList cutTexts(const report::Document &doc)
{
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const report::TextItem &t : doc.pages[size_t(p)].texts)
            if (t.clipped)
                out << QStringLiteral("page %1: %2").arg(p + 1).arg(t.text);
    return out;
}

// What `pdftotext -layout` reads from the document written as a PDF, thousands separated by a
// plain space.
QString pdfText(const report::Document &doc)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("jegyzek.pdf"));
    if (!report::writePdf(doc, pdf))
        return QString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x00a0), QLatin1Char(' '));
}

// An amount with two decimals as pdftotext reads it: "-1 234 567,89".
const QRegularExpression &amountPattern()
{
    static const QRegularExpression amount(QStringLiteral("(?<![\\d,])-?\\d{1,3}(?: \\d{3})*,\\d{2}(?!\\d)"));
    return amount;
}

// The amounts of a line of text, in hundredths, left to right.
QList<qint64> amounts(const QString &line)
{
    QList<qint64> out;
    for (auto it = amountPattern().globalMatch(line); it.hasNext();)
        out << it.next().captured().remove(QLatin1Char(' ')).remove(QLatin1Char(',')).toLongLong();
    return out;
}

// A whole number at the end of a text ("40 102"), -1 when there is none.
qint64 wholeAtEnd(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("(?<![\\d,])(\\d{1,3}(?: \\d{3})*)\\s*$"));
    const auto m = whole.match(text);
    return m.hasMatch() ? m.captured(1).remove(QLatin1Char(' ')).toLongLong() : -1;
}

// The whole numbers before a line's first amount (the owners of a totals' line) and after its last
// (the cash), -1 when there is none.
qint64 wholeBeforeAmounts(const QString &line)
{
    const auto first = amountPattern().match(line);
    return first.hasMatch() ? wholeAtEnd(line.left(first.capturedStart())) : -1;
}
qint64 wholeAfterAmounts(const QString &line)
{
    static const QRegularExpression tail(QStringLiteral(",\\d{2}(\\s+\\d{1,3}(?: \\d{3})*\\s*)$"));
    const auto m = tail.match(line);
    return m.hasMatch() ? wholeAtEnd(m.captured(1)) : -1;
}

// The line of a totals' row: the one that holds its label, or, when the label wraps, the next
// one (the figures stand between the label's lines), with at least `count` amounts; -1 when none.
qsizetype totalsLine(const QStringList &lines, const QString &label, int count)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(label)) {
            for (qsizetype j : {i, i + 1})
                if (j < lines.size() && amounts(lines[j]).size() >= count)
                    return j;
            return -1;
        }
    return -1;
}

} // namespace

class TestSettlementPrints : public QObject
{
    Q_OBJECT
private slots:
    void init() { mv() = ModuleValues{}; }

    void certificateListsEveryOwnerUnticked()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        TForm24 w;
        QVERIFY(wt::showActive(w));
        wt::shot(w, "TForm24");
        QCOMPARE(w.windowTitle(), QString("Igazolás a földbérleti díj kifizetésről"));
        QCOMPARE(w.Label5->text(), QString("A megjelöltek kerülnek  nyomtatásra."));
        QCOMPARE(w.Label1->text(),
                 QString("Ha a lista nem fér rá egy lapra, a fej- és lábrész megismétlésre kerül."));
        QCOMPARE(w.CheckListBox1->count(), 4);
        // Whole names, and the addresses aligned under each other (a fixed-width face).
        const QString first = w.CheckListBox1->item(0)->text();
        QVERIFY2(first.startsWith("2") && first.contains("  Antal József ") &&
                     first.endsWith("    Lakcim: 6100  Kiskunfélegyháza  Petőfi u. 12."),
                 qPrintable(first));
        for (int i = 1; i < w.CheckListBox1->count(); ++i)
            QCOMPARE(w.CheckListBox1->item(i)->text().indexOf("Lakcim:"), first.indexOf("Lakcim:"));
        QCOMPARE(w.ticks(), std::vector<bool>(4, false));
        w.Button8->click();
        QCOMPARE(w.ticks(), std::vector<bool>(4, true));
        w.Button3->click();
        QCOMPARE(w.ticks(), std::vector<bool>(4, false));
    }

    void threeTickedOwnersGetThreeCertificatesOfTheirOwn()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data().reopenTableViews();
        QVERIFY(wt::copyTemplate("igazolas.frf"));
        UiDriver driver;
        TForm24 w;
        QVERIFY(wt::showActive(w));
        tick(w, {"Kiss Anna", "Antal József", "Bakos Ferenc"});
        const std::vector<QStringList> pages = printPages(driver, w.Button1);
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('\n')));
        QVERIFY(!w.isVisible());
        QCOMPARE(pages.size(), size_t(3)); // one page each, none empty after the last
        // By name: Antal, Bakos, Kiss.
        const QStringList &antal = pages[0], &bakos = pages[1], &kiss = pages[2];
        QVERIFY(onPage(antal, "Antal József") && !onPage(antal, "Kiss Anna"));
        QVERIFY(onPage(kiss, "I G A Z O L Á S") && onPage(kiss, "Homokhát Mezőgazdasági Kft."));
        // Kiss Anna: 10 AK at 300 and 5,5 AK at 200; paid 2000 and 1000.
        for (const char *part : {"K-2020/1",
                                 "0123/4",
                                 "0456/7",
                                 "Bugac",
                                 "Szank",
                                 "10,00",
                                 "5,50",
                                 "300,00",
                                 "200,00",
                                 "3\u00a0000,00",
                                 "1\u00a0100,00",
                                 "15,50 AK",
                                 "4\u00a0100,00 Ft",
                                 "101",
                                 "102",
                                 "előleg",
                                 "Bérleti díj 2025",
                                 "3\u00a0000,00 Ft",
                                 "8300000001",
                                 "1950.01.01",
                                 "Nagy Ilona",
                                 "2000 Szentendre, Fő u. 1"})
            QVERIFY2(onPage(kiss, QString::fromUtf8(part)), part);
        QVERIFY(!onPage(kiss, "termény") && !onPage(kiss, "789"));
        // Antal: a certificate states what he received net, the correction listed: 900 − 300.
        QVERIFY(onPage(antal, "termény"));
        QVERIFY(onPage(antal, "visszafizetés"));
        QVERIFY(onPage(antal, "-300,00"));
        QVERIFY(onPage(antal, "Kifizetve összesen (2 bizonylat):"));
        QVERIFY(onPage(antal, "600,00 Ft"));
        QVERIFY(!onPage(antal, "900,00 Ft"));
        QVERIFY(onPage(antal, "4,00 AK"));
        // Bakos: two parcels, no payment: no payment line, the total is empty.
        QVERIFY(onPage(bakos, "0123/4") && onPage(bakos, "789"));
        QVERIFY(onPage(bakos, "10,00 AK"));
        QVERIFY(onPage(bakos, "Kifizetve összesen (0 bizonylat):"));
        QVERIFY(!onPage(bakos, "előleg") && !onPage(bakos, "termény"));
        // The year's figures hold the ticked owners only now.
        QCOMPARE(Data().ZQ110->rowCount(), 3);
    }

    void anOwnerWithOnlyAZeroItemStillGetsACertificate()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data().reopenTableViews();
        QVERIFY(wt::copyTemplate("igazolas.frf"));
        UiDriver driver;
        TForm24 w;
        QVERIFY(wt::showActive(w));
        tick(w, {"Csonka Irén"});
        const std::vector<QStringList> pages = printPages(driver, w.Button1);
        QCOMPARE(pages.size(), size_t(1));
        QVERIFY(onPage(pages[0], "Csonka Irén"));
        QVERIFY(!onPage(pages[0], "0456/7")); // the item of 0 AK is not listed
    }

    void nothingTickedPrintsNoOwner()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data().reopenTableViews();
        QVERIFY(wt::copyTemplate("igazolas.frf"));
        QVERIFY(wt::copyTemplate("foldhasznalat.frf"));
        UiDriver driver;
        {
            TForm24 w;
            QVERIFY(wt::showActive(w));
            const std::vector<QStringList> pages = printPages(driver, w.Button1);
            for (const QStringList &p : pages)
                QVERIFY(!onPage(p, "Bérbeadó:"));
            QCOMPARE(db.scalar("SELECT count(*) FROM munk"), QString("0"));
        }
        TForm30 l;
        QVERIFY(wt::showActive(l));
        const std::vector<QStringList> pages = printPages(driver, l.Button1);
        for (const QStringList &p : pages)
            QVERIFY(!onPage(p, "2. A földtulajdonos"));
    }

    void aSelectionThatFailsPrintsNothing()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        TForm24 w;
        QVERIFY(wt::showActive(w));
        // The year's figures gone from under the window (its connection's table dropped).
        Data().ZQ92->execSql({"DROP TEMPORARY TABLE evmunk"});
        tick(w, {"Kiss Anna"});
        w.Button1->click();
        // Found out before the print: the window says why it acts on nothing, and offers "Frissít".
        QCOMPARE(driver.modalCount(), 0); // no preview
        QVERIFY(w.isVisible());
        QVERIFY(!w.Button1->isEnabled());
        QVERIFY2(w.failureLabel->text().contains("munkatábla megszűnt"), qPrintable(w.failureLabel->text()));
        QVERIFY(w.refreshButton->isVisible());
    }

    void landUseSheetsListEveryParcelAndItemWithTheOwnersOwnTotals()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data().reopenTableViews();
        QVERIFY(wt::copyTemplate("foldhasznalat.frf"));
        UiDriver driver;
        TForm30 w;
        QVERIFY(wt::showActive(w));
        wt::shot(w, "TForm30");
        QCOMPARE(w.windowTitle(), QString("Földhasználati bejelentési adatlap "));
        // Owners who lease out items, by name; an owner with payments only would not be here.
        QCOMPARE(w.CheckListBox1->count(), 4);
        QVERIFY(w.CheckListBox1->item(1)->text().startsWith("3  Bakos Ferenc"));
        tick(w, {"Kiss Anna", "Bakos Ferenc"});
        const std::vector<QStringList> pages = printPages(driver, w.Button1);
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('\n')));
        QCOMPARE(pages.size(), size_t(2));
        // In owner-code order: Kiss (1), Bakos (3); each sheet its own parcels, items and totals.
        const QStringList &kiss = pages[0], &bakos = pages[1];
        QVERIFY(onPage(kiss, "Kiss Anna") && onPage(kiss, "Homokhát Mezőgazdasági Kft."));
        for (const char *part :
             {"0123/4", "0456/7", "külterület", "magántulajdon", "osztatlan közös tulajdon", "szántó", "rét",
              "15,50 AK", "1,5000 ha", "2-500101-1111"})
            QVERIFY2(onPage(kiss, QString::fromUtf8(part)), part);
        // The second sheet lists the items of both of Bakos's parcels, and his own totals.
        for (const char *part :
             {"Bakos Ferenc", "0123/4", "789", "belterület", "7,00", "3,00", "10,00 AK", "1,0000 ha"})
            QVERIFY2(onPage(bakos, QString::fromUtf8(part)), part);
        QVERIFY(!onPage(bakos, "15,50 AK"));
        QVERIFY(!onPage(bakos, "0456/7"));
    }

    // A parcel under a contract and its renewal is listed with both contracts, and a parcel whose
    // location row is missing shows its code instead of dropping out of the sheet while its AK
    // stays in the total.
    void landUseSheetListsEveryContractOfAParcelAndParcelsWithoutTheirCodeRows()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.exec(
            "INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg) VALUES "
            "('5', 'K-2026/9', '1', '2026-01-01', '2036-09-30');"
            "INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES ('7', '5', '1', '1', 2, 0.2);"
            "INSERT INTO tabla (tKod, tHrsz, tMkod, tAK, tHA, tUkod, tVkod, tFkod) VALUES "
            "('9', '0999/9', '1', 5, 1, '1', '1', '77');"
            "INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES ('8', '1', '9', '1', 1, 0.1);");
        db.data().reopenTableViews();
        QVERIFY(wt::copyTemplate("foldhasznalat.frf"));
        UiDriver driver;
        TForm30 w;
        QVERIFY(wt::showActive(w));
        tick(w, {"Kiss Anna"});
        const std::vector<QStringList> pages = printPages(driver, w.Button1);
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('\n')));
        QCOMPARE(pages.size(), size_t(1));
        const QStringList &kiss = pages[0];
        for (const char *part : {"K-2020/1", "K-2026/9", "2026.01.01", "0999/9", "77", "18,50 AK"})
            QVERIFY2(onPage(kiss, QString::fromUtf8(part)), part);
        // The parcel 0123/4 among the parcels once for each of its two contracts, and among the
        // items once for each item.
        QCOMPARE(std::count(kiss.begin(), kiss.end(), QString("0123/4")), qsizetype(4));
    }

    // The register of a farm whose totals run to ten digits and more, printed to PDF and read
    // back: no figure cut, the sum of the rows it lists on a line of its own, and with the
    // overpaid and the settled owners it leaves out, the grand total that nets the overpayments.
    void theRegisterOfALargeFarmAddsUpOnPaper()
    {
        TestDb db(true);
        db.exec(largeRegister());
        db.data().reopenTableViews();
        QVERIFY(wt::copyTemplate("jegyzek.frf"));
        UiDriver driver;
        TForm22 w;
        QVERIFY(wt::showActive(w));
        const report::Document doc = printedDocument(driver, w.Button1);
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('\n')));
        QVERIFY(doc.pageCount() > 1);
        const QStringList cut = cutTexts(doc);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.mid(0, 20).join('\n')));
        const QString text = pdfText(doc);
        QVERIFY2(!text.isEmpty(), "the PDF could not be read back (pdftotext of poppler-utils)");

        const std::array<Figures, 4> want = largeRegisterFigures();
        QVERIFY(want[Listed].due >= 100000000000LL &&
                want[All].rent >= 100000000000LL); // ten digits and more
        QVERIFY(want[Overpaid].owners > 0 && want[Settled].owners > 0);
        // Every digit of both totals of what is due, and of the largest owner's rent.
        for (const QString &figure : {grouped(want[Listed].due), grouped(want[All].due),
                                      grouped(want[All].rent), grouped(want[All].ak), grouped(1370615600)})
            QVERIFY2(text.contains(figure), qPrintable(figure));

        const QStringList lines = text.split('\n');
        const qsizetype listed = totalsLine(lines, "A jegyzék sorai összesen", 6);
        const qsizetype overpaid = totalsLine(lines, "Túlfizetettek", 5);
        const qsizetype settled = totalsLine(lines, "Nincs fizetendőjük", 5);
        const qsizetype all = totalsLine(lines, "Mindösszesen (a túlfizetések", 6);
        QVERIFY2(listed >= 0 && overpaid >= 0 && settled >= 0 && all >= 0, qPrintable(text.right(3000)));
        // AK, rent, paid, arrears, due.
        auto figures = [&](qsizetype line) { return amounts(lines[line]).mid(0, 5); };
        auto expected = [](const Figures &f) {
            return QList<qint64>{f.ak, f.rent, f.paid, f.arrears, f.due};
        };
        QCOMPARE(figures(listed), expected(want[Listed]));
        QCOMPARE(figures(overpaid), expected(want[Overpaid]));
        QCOMPARE(figures(settled), expected(want[Settled]));
        QCOMPARE(figures(all), expected(want[All]));
        // On paper the rows' sum and the overpayments make the grand total of what is due, and the
        // three lines the grand total in every column.
        QVERIFY(figures(overpaid)[4] < 0);
        QCOMPARE(figures(settled)[4], 0);
        QCOMPARE(figures(listed)[4] + figures(overpaid)[4], figures(all)[4]);
        for (int c = 0; c < 5; ++c)
            QCOMPARE(figures(listed)[c] + figures(overpaid)[c] + figures(settled)[c], figures(all)[c]);
        // The owners of each line, and the tax and the cash: the grand total's are the rows'.
        auto owners = [&](qsizetype line) { return wholeBeforeAmounts(lines[line]); };
        QCOMPARE(owners(listed), want[Listed].owners);
        QCOMPARE(owners(overpaid), want[Overpaid].owners);
        QCOMPARE(owners(settled), want[Settled].owners);
        QCOMPARE(owners(all), qint64(kLargeOwners));
        QCOMPARE(amounts(lines[all])[5], amounts(lines[listed])[5]);
        QCOMPARE(wholeAfterAmounts(lines[all]), wholeAfterAmounts(lines[listed]));

        // The rows' sum is the sum of the rows as they stand on paper: the five figures, the tax
        // withheld and the cash.
        QList<qint64> sums(6, 0);
        qint64 rows = 0, cash = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QList<qint64> a = amounts(lines[i]);
            if (i == listed || i == all || a.size() != 6)
                continue;
            ++rows;
            for (int c = 0; c < 6; ++c)
                sums[c] += a[c];
            cash += wholeAfterAmounts(lines[i]);
        }
        QCOMPARE(rows, want[Listed].owners);
        QCOMPARE(sums.mid(0, 5), expected(want[Listed]));
        QCOMPARE(sums[5], amounts(lines[listed])[5]);
        // The owner owed 2 Ft: 0,30 withheld, no cash; the tax stands in the totals all the same.
        const QString small = lines.filter("Erdős Ádám 14").value(0);
        QCOMPARE(amounts(small).mid(4), (QList<qint64>{200, 30}));
        QCOMPARE(wholeAfterAmounts(small), 0);
        QCOMPARE(cash, wholeAfterAmounts(lines[listed]));
        const QString cashLine = grouped(cash * 100).chopped(3) + " Ft";
        QVERIFY2(text.contains(cashLine), qPrintable(cashLine));
    }

    // Every settlement print of a farm of that scale, with rent in produce of hundreds of tonnes:
    // no text is cut at its box.
    void noFigureOfASettlementPrintIsCutAtScale_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("templ");
        QTest::newRow("payment register") << "TForm22"
                                          << "Button1"
                                          << "jegyzek.frf";
        QTest::newRow("certificates") << "TForm24"
                                      << "Button1"
                                      << "igazolas.frf";
        QTest::newRow("land-use sheets") << "TForm30"
                                         << "Button1"
                                         << "foldhasznalat.frf";
        QTest::newRow("produce slips") << "TForm38"
                                       << "Button1"
                                       << "termenykiadas.frf";
        QTest::newRow("produce hand-out list") << "TForm38"
                                               << "Button2"
                                               << "termenylista.frf";
    }

    void noFigureOfASettlementPrintIsCutAtScale()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, templ);
        TestDb db(true);
        db.exec(largeRegister());
        db.exec(largeProduce());
        db.data().reopenTableViews();
        QVERIFY(wt::copyTemplate(templ));
        UiDriver driver;
        std::unique_ptr<QDialog> w;
        if (window == "TForm22")
            w = std::make_unique<TForm22>();
        else if (window == "TForm24")
            w = std::make_unique<TForm24>();
        else if (window == "TForm30")
            w = std::make_unique<TForm30>();
        else
            w = std::make_unique<TForm38>();
        QVERIFY(wt::showActive(*w));
        // Every owner (the register lists them all by itself).
        if (auto *all = w->findChild<QPushButton *>("Button8"))
            all->click();
        auto *print = w->findChild<QPushButton *>(button);
        QVERIFY(print);
        const report::Document doc = printedDocument(driver, print);
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('\n')));
        QVERIFY(doc.pageCount() > 0);
        const QStringList cut = cutTexts(doc);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.mid(0, 20).join('\n')));
        // The largest figures are there whole.
        const QStringList texts = wt::allTexts(doc);
        for (const char *figure : {"360\u00a0000", "31\u00a0140\u00a0000,00"})
            if (window == "TForm38")
                QVERIFY2(wt::printed(texts, QString::fromUtf8(figure)), figure);
    }

    void menuItemsOpenTheWindows()
    {
        TestDb db(true);
        windows::registerAll();
        UiDriver driver;
        TForm1 form;
        QVERIFY(form.startedUp());
        for (const char *item : {"Igazols1", "Bejelents1"}) {
            auto *a = form.findChild<QAction *>(item);
            QVERIFY2(a && a->isEnabled(), item);
            a->trigger();
        }
        QCOMPARE(driver.modalClasses(), (QStringList{"TForm24", "TForm30"}));
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestSettlementPrints t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_settlement_prints.moc"
