// Building reports over small in-memory data: bands, master and detail, the grouping of the owner
// list, page breaks, page numbers, variables, and the PDF that comes out.

#include "reports/engine/pdfwriter.h"
#include "reports/engine/report.h"
#include "reports/engine/tablecursor.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {

// Column names of the owner table, in the order the constructor's addRow fills each row: values
// are matched to columns by position, so reordering this list without reordering those values puts
// data under the wrong names.
const QStringList kOwnerColumns = {"nKod",  "nNev",  "nSzido",   "nAnyja", "nIrszam",  "nHely",
                                   "nUtca", "nLnev", "nAdoazon", "nSzla",  "nSzemszam"};

// The owner list's data: ZQ33 (owners by name), ZTable8 (the tenant) and the grouping callbacks of
// MasterDataset and DetailDataset, written the way the data module writes them.
struct OwnerList
{
    // Master and detail callbacks share this one cursor, so its position is the only state that
    // carries a group from one callback to the next.
    TableCursor zq33{kOwnerColumns};
    // Exactly one row, which the templates read for the letterhead.
    TableCursor ztable8{{"BNeve", "BIrszam", "BHelyseg", "BUtca", "BAdoszam"}};
    // The master dataset's iteration comes only from the callbacks set in the constructor; a field
    // reference through it fails with "has no fields" (see buildErrorsNameWhatIsWrong).
    UserDataset master{"MasterDataset"};
    UserDataset detail{"DetailDataset"};
    SimpleContext context;
    Variables vars;
    // Row index where the current group begins. The master callbacks set it, and detail.onFirst
    // rewinds to it, so the detail walk starts from the group's first row.
    int groupStart = 0;
    // First character of the current group's first name, compared as a single QChar, so "A", "Á"
    // and "a" are three different groups.
    QChar groupInitial;

    explicit OwnerList(const QStringList &names)
    {
        // The code is read with a post-increment, and the elements of a braced list are evaluated
        // left to right, so the later fields see the value already raised. For the second name:
        // code "00002", birth date 1950.01.03, street "Fő utca 3" and suffix "15001013", which is
        // what ownerListTemplateShowsTenantGroupsAndOwners expects for "Ábel Ödön".
        int code = 1;
        for (const QString &name : names)
            zq33.addRow({QString("%1").arg(code++, 5, 10, QChar('0')), name, QDate(1950, 1, code),
                         "Anya " + name, "7100", "Szekszárd", "Fő utca " + QString::number(code),
                         "Lány " + name, "8123456789", "11700000-12345678",
                         "1500101" + QString::number(code)});
        // These cursors are used as components, not through a QueryDataset that would open them,
        // so they are opened here before any callback moves them.
        zq33.open();
        ztable8.addRow(
            {"Zöldmező Mezőgazdasági Kft.", "7100", "Szekszárd", "Rákóczi utca 20.", "12345678-2-17"});
        ztable8.open();

        // Starting the master puts the cursor on the first row and marks that row as the start of
        // the first group.
        master.onFirst = [this] {
            zq33.first();
            groupStart = zq33.rowIndex();
        };
        // The flag is ORed so an end already set by the engine is kept. With no owners this is
        // true at once, and neither the master band nor the detail band prints.
        master.onCheckEOF = [this](bool &eof) { eof = eof || zq33.eof(); };
        // Moving to the next master does not advance the cursor, because the detail walk has
        // already left it on the first row of the next group. Only the group start is recorded
        // here.
        master.onNext = [this] { groupStart = zq33.rowIndex(); };
        // The master band prints [betu], and the expected texts show the letter before its names,
        // so this must run before the master row is printed. This agrees with the engine checking
        // the detail for rows first (see masterRowWithoutDetailIsLeftOutUnlessMarked).
        detail.onFirst = [this] {
            zq33.setRowIndex(groupStart);
            groupInitial = zq33.value("nNev")->toString().at(0);
            vars.set("betu", QString(groupInitial));
        };
        // Advancing the detail is what moves the shared cursor through the table.
        detail.onNext = [this] { zq33.next(); };
        // The detail ends at the end of the table or at the first name with another initial. The
        // || short-circuits, so value() is not read past the last row. A letter that comes back
        // later ("Bíró" after "Czakó") therefore starts a new group; the list is never sorted.
        detail.onCheckEOF = [this](bool &eof) {
            eof = eof || zq33.eof() || zq33.value("nNev")->toString().at(0) != groupInitial;
        };
        // Both datasets and both cursors are registered under the names the templates use.
        context.addDataset(&master);
        context.addDataset(&detail);
        context.addComponent("ZQ33", &zq33);
        context.addComponent("ZTable8", &ztable8);
    }
};

// One master band per group showing the group letter, and one detail band per owner. An A4 page
// gives every test row room on one page.
const QByteArray kGroupingTemplate = R"(<report page='A4'>
  <masterData dataset='MasterDataset' height='8'><text width='20' height='6'>[betu]</text></masterData>
  <detailData dataset='DetailDataset' height='5'><text width='80' height='5'>[ZQ33.nNev]</text></detailData>
</report>)";

// Loads the template from memory under the given name, then builds it with the given context and
// variables. The name only labels the template; variablesKeepTheirValuesBetweenBuilds passes
// different ones to stand for different prints.
Document buildFrom(Report &report, const QByteArray &xml, DataContext &context, Variables &vars,
                   const QString &name = "teszt.frf")
{
    report.loadFromData(xml, name);
    return report.build(context, vars);
}

// A query-bound dataset over rows of one text column "t", logging the protocol calls it gets.
struct LoggedRows
{
    // One text column "t". The dataset opens the cursor itself, which is why the tests that use
    // this struct never call open().
    TableCursor cursor{{"t"}};
    QueryDataset dataset;
    // The same log may be passed to several instances, so their calls interleave in one list in
    // the order the engine makes them.
    QStringList *log;
    LoggedRows(const QString &name, QStringList *log)
        : dataset(name, &cursor)
        , log(log)
    {
        // The callbacks capture this, so an instance must stay where it was built. A test that
        // assigns its own onFirst or onNext replaces the logging one, and those calls then go
        // unlogged.
        dataset.onOpen = [this, name] { this->log->append(name + ".open"); };
        dataset.onFirst = [this, name] { this->log->append(name + ".first"); };
        dataset.onNext = [this, name] { this->log->append(name + ".next"); };
        dataset.onClose = [this, name] { this->log->append(name + ".close"); };
    }
    // Replaces all rows. The refill lambdas call this so that a detail holds only the rows
    // belonging to its master's current row.
    void rows(const QStringList &texts)
    {
        cursor.clearRows();
        for (const QString &s : texts)
            cursor.addRow({s});
    }
};

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void ownersAreGroupedByTheirFirstCharacter_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        // Grouping is by exact first character: "Antal", "Ábel" and "antal" give three one-owner
        // groups, each letter printed before its owner.
        QTest::newRow("case and accents make groups")
            << QStringList{"Antal", "Ábel", "antal"} << QStringList{"A", "Antal", "Á", "Ábel", "a", "antal"};
        QTest::newRow("a single owner") << QStringList{"Őry Ödön"} << QStringList{"Ő", "Őry Ödön"};
        // "Bíró" starts with the same 'B' as "Bak", but it follows the C run, so it opens a second
        // B group.
        QTest::newRow("runs of one letter")
            << QStringList{"Bak", "Bene", "Cseh", "Czakó", "Bíró"}
            << QStringList{"B", "Bak", "Bene", "C", "Cseh", "Czakó", "B", "Bíró"};
        // Neither dataset yields a row, so nothing is printed, yet one page is still produced.
        QTest::newRow("no owners") << QStringList{} << QStringList{};
    }
    void ownersAreGroupedByTheirFirstCharacter()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        OwnerList data(names);
        Report report;
        const Document doc = buildFrom(report, kGroupingTemplate, data.context, data.vars);
        QCOMPARE(doc.pageCount(), 1); // an empty list still gives a report
        QCOMPARE(doc.texts(0), expected);
        // In every non-empty row the last group holds a single owner, so the second-to-last
        // expected text is that group's letter. The variable keeps the value from the last
        // detail.onFirst, for example "a" in the first row.
        if (!names.isEmpty())
            QCOMPARE(data.vars.value("betu").toString(), expected.at(expected.size() - 2));
    }

    // Builds the shipped owner-list template against three owners.
    void ownerListTemplateShowsTenantGroupsAndOwners()
    {
        OwnerList data({"Antal Béla", "Ábel Ödön", "antal cecília"});
        Report report;
        // The source directory comes from the build as a string macro joined to the template path.
        report.load(ZELVANA_SOURCE_DIR "/templates/Tulaj.frf", "Tulaj.frf");
        const Document doc = report.build(data.context, data.vars);
        QCOMPARE(doc.pageCount(), 1);
        const QStringList texts = doc.texts(0);
        // The "Sz.idő", "Lakcim" and "Szem.szám." values belong to the second owner, whose code
        // counter was 3 (see the constructor). The print date is today's date in yyyy.MM.dd
        // format.
        for (const QString &s :
             {QString("Zöldmező Mezőgazdasági Kft."), QString("7100 Szekszárd, Rákóczi utca 20."),
              QString("Adószám: 12345678-2-17"), QString("Bérbeadók listája"), QString("A"), QString("Á"),
              QString("a"), QString("Ábel Ödön"), QString("Anyja: Anya Ábel Ödön   Lnév: Lány Ábel Ödön"),
              QString("Sz.idő: 1950.01.03"), QString("Lakcim: 7100 Szekszárd, Fő utca 3"),
              QString("Adóazon.: 8123456789"), QString("Szla.szám: 11700000-12345678"),
              QString("Szem.szám.: 15001013"), QString("1. oldal / 1"),
              "Nyomtatva: " + QDate::currentDate().toString("yyyy.MM.dd")})
            QVERIFY2(texts.contains(s), qPrintable(s + " missing from: " + texts.join(" | ")));
        // The title follows the tenant's letterhead; the group letter comes before its owners.
        QVERIFY(texts.indexOf("Zöldmező Mezőgazdasági Kft.") < texts.indexOf("Bérbeadók listája"));
        // Within the page the group letter precedes its owner, and the next group ("a") follows
        // it.
        QVERIFY(texts.indexOf("Á") < texts.indexOf("Ábel Ödön"));
        QVERIFY(texts.indexOf("Ábel Ödön") < texts.indexOf("a"));
    }

    // Forty owners are too many for one page, so the test can check what repeats on each page.
    void longOwnerListRepeatsTheLetterheadOnEveryPage()
    {
        QStringList names;
        // The names are zero-padded ("Kovács 00" to "Kovács 39") so they all share the initial 'K'
        // and form a single group that spans pages.
        for (int i = 0; i < 40; ++i)
            names << QString("Kovács %1").arg(i, 2, 10, QChar('0'));
        OwnerList data(names);
        Report report;
        report.load(ZELVANA_SOURCE_DIR "/templates/Tulaj.frf", "Tulaj.frf");
        const Document doc = report.build(data.context, data.vars);
        QVERIFY(doc.pageCount() >= 2);
        QStringList owners;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList texts = doc.texts(p);
            // The tenant name is the first text on every page, the page-number footer is the last,
            // and the list title appears only on the first page.
            QCOMPARE(texts.first(), QString("Zöldmező Mezőgazdasági Kft."));
            QCOMPARE(texts.last(), QString("%1. oldal / %2").arg(p + 1).arg(doc.pageCount()));
            QCOMPARE(texts.count("Bérbeadók listája"), p == 0 ? 1 : 0);
            for (const QString &s : texts)
                if (s.startsWith("Kovács "))
                    owners << s;
        }
        QCOMPARE(owners, names); // every owner once, in order, none lost at a page break
    }

    void masterRowWithoutDetailIsLeftOutUnlessMarked_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QStringList>("expected");
        // K2 has no items. When it is left out, the master footer's [LINE#] counts only the two
        // printed contracts. When the master is marked, K2 prints with a detail footer of "0
        // tétel" and the count is 3.
        QTest::newRow("left out") << false << QStringList{"K1", "K1/a", "K1/b",    "2 tétel",
                                                          "K3", "K3/a", "1 tétel", "2 szerződés"};
        QTest::newRow("marked") << true << QStringList{"K1",      "K1/a", "K1/b", "2 tétel", "K2",
                                                       "0 tétel", "K3",   "K3/a", "1 tétel", "3 szerződés"};
    }
    void masterRowWithoutDetailIsLeftOutUnlessMarked()
    {
        QFETCH(bool, marked);
        QFETCH(QStringList, expected);
        // A key with an empty list and a missing key both give no rows through value().
        const QHash<QString, QStringList> items = {{"K1", {"K1/a", "K1/b"}}, {"K2", {}}, {"K3", {"K3/a"}}};
        QStringList log;
        LoggedRows contracts("frDBDataSet5", &log), details("frDBDataSet6", &log);
        contracts.rows({"K1", "K2", "K3"});
        // As the detail queries do: the items follow the master's current row.
        auto refill = [&] {
            details.rows(contracts.cursor.eof() ? QStringList{}
                                                : items.value(contracts.cursor.value("t")->toString()));
        };
        // These assignments replace the logging callbacks on the master; first and next of
        // frDBDataSet5 are not logged in this test.
        contracts.dataset.onFirst = refill;
        contracts.dataset.onNext = refill;
        SimpleContext context;
        context.addDataset(&contracts.dataset);
        context.addDataset(&details.dataset);
        Variables vars;
        // Only the printIfDetailEmpty value differs between the two data rows.
        const QByteArray xml = QByteArray(R"(<report>
  <masterData dataset='frDBDataSet5' height='5' printIfDetailEmpty=')") +
                               (marked ? "true" : "false") + R"('>
    <text width='50' height='5'>[frDBDataSet5.t]</text></masterData>
  <detailData dataset='frDBDataSet6' height='5'><text width='50' height='5'>[frDBDataSet6.t]</text></detailData>
  <detailFooter height='5'><text width='50' height='5'>[LINE#] tétel</text></detailFooter>
  <masterFooter height='5'><text width='50' height='5'>[LINE#] szerződés</text></masterFooter>
</report>)";
        Report report;
        const Document doc = buildFrom(report, xml, context, vars);
        QCOMPARE(doc.texts(0), expected);
    }

    void aMasterRowPrintsEachOfItsDetailsInTurn()
    {
        // An owner's leased items, then the owner's payments: a detail without rows prints its
        // header and footer only when it asks for them, and a master row with no rows in any
        // detail is left out.
        const QHash<QString, QStringList> items = {{"A", {"A/1", "A/2"}}, {"B", {}}, {"C", {"C/1"}}};
        // B has payments but no items, C has items but no payments, and D has neither.
        const QHash<QString, QStringList> paid = {{"A", {"A:100"}}, {"B", {"B:5"}}, {"C", {}}};
        QStringList log;
        // Three query datasets share one log: the owners and their two details.
        LoggedRows owners("frDBDataSet1", &log), lines("frDBDataSet2", &log), payments("frDBDataSet9", &log);
        owners.rows({"A", "B", "C", "D"});
        auto refill = [&] {
            // Past the last owner the empty key finds no entry, so both details are emptied.
            const QString o = owners.cursor.eof() ? QString() : owners.cursor.value("t")->toString();
            lines.rows(items.value(o));
            payments.rows(paid.value(o));
        };
        owners.dataset.onFirst = refill;
        owners.dataset.onNext = refill;
        SimpleContext context;
        context.addDataset(&owners.dataset);
        context.addDataset(&lines.dataset);
        context.addDataset(&payments.dataset);
        Variables vars;
        Report report;
        const Document doc = buildFrom(report, R"(<report>
  <masterData dataset='frDBDataSet1' height='5'><text width='50' height='5'>[frDBDataSet1.t]</text></masterData>
  <detailHeader height='5'><text width='50' height='5'>tételek</text></detailHeader>
  <detailData dataset='frDBDataSet2' height='5'><text width='50' height='5'>[frDBDataSet2.t]</text></detailData>
  <detailFooter height='5'><text width='50' height='5'>[LINE#] tétel</text></detailFooter>
  <detailHeader height='5'><text width='50' height='5'>fizetések</text></detailHeader>
  <detailData dataset='frDBDataSet9' height='5' printIfEmpty='true'><text width='50' height='5'>[frDBDataSet9.t]</text></detailData>
  <detailFooter height='5'><text width='50' height='5'>[LINE#] fizetés</text></detailFooter>
  <masterFooter height='5'><text width='50' height='5'>[LINE#] tulajdonos</text></masterFooter>
</report>)",
                                       context, vars);
        // B's items detail has no printIfEmpty, so its header and footer are absent. C's payments
        // detail prints header and "0 fizetés" because of printIfEmpty. D is left out even so,
        // because both of its details are empty. The master footer counts A, B and C.
        QCOMPARE(doc.texts(0), (QStringList{"A", "tételek", "A/1", "A/2", "2 tétel", "fizetések", "A:100",
                                            "1 fizetés", "B", "fizetések", "B:5", "1 fizetés", "C", "tételek",
                                            "C/1", "1 tétel", "fizetések", "0 fizetés", "3 tulajdonos"}));
    }

    // The log shows every band's dataset being opened before any band starts iterating. Each band
    // runs first and then one next per row, the last next reaching the end. Each dataset is closed
    // once, in the order it was first opened.
    void datasetsAreOpenedPerBandAndClosedOnce()
    {
        QStringList log;
        LoggedRows a("frDBDataSet4", &log), b("frDBDataSet10", &log);
        a.rows({"x", "y"});
        b.rows({"z"});
        SimpleContext context;
        context.addDataset(&a.dataset);
        context.addDataset(&b.dataset);
        Variables vars;
        Report report;
        // frDBDataSet4 drives two bands: it is opened for each of them, closed once at the end.
        const Document doc = buildFrom(report, R"(<report>
  <masterData dataset='frDBDataSet4' height='5'><text width='50' height='5'>[frDBDataSet4.t]</text></masterData>
  <masterData dataset='frDBDataSet10' height='5'><text width='50' height='5'>[frDBDataSet10.t]</text></masterData>
  <masterData dataset='frDBDataSet4' height='5'><text width='50' height='5'>2:[frdbdataset4.T]</text></masterData>
</report>)",
                                       context, vars);
        QCOMPARE(doc.texts(0), (QStringList{"x", "y", "z", "2:x", "2:y"}));
        QCOMPARE(log, (QStringList{"frDBDataSet4.open", "frDBDataSet10.open", "frDBDataSet4.open",
                                   "frDBDataSet4.first", "frDBDataSet4.next", "frDBDataSet4.next",
                                   "frDBDataSet10.first", "frDBDataSet10.next", "frDBDataSet4.first",
                                   "frDBDataSet4.next", "frDBDataSet4.next", "frDBDataSet4.close",
                                   "frDBDataSet10.close"}));
        QCOMPARE(a.cursor.opens, 1); // an open query is not run again
        QVERIFY(a.cursor.eof());     // and keeps its position after the close
    }

    void callbackAsksForANewPage_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("breakBefore"); // the row before which a callback asks for a new page
        QTest::addColumn<QList<QStringList>>("pages");
        // The onNext that lands on r2 asks for the page, so r2 is the first row on the second
        // page, under a repeated header.
        QTest::newRow("in the middle")
            << QStringList{"r1", "r2", "r3"} << "r2"
            << QList<QStringList>{{"Fej", "r1", "Láb"}, {"Fej", "r2", "r3", "Összesen", "Láb"}};
        // The summary is the next band after the last row.
        QTest::newRow("after the last row")
            << QStringList{"r1", "r2"} << "(end)"
            << QList<QStringList>{{"Fej", "r1", "r2", "Láb"}, {"Fej", "Összesen", "Láb"}};
        // The request in onFirst comes when only the page header is on the page, so it makes no
        // page of its own. Each onNext breaks again, including the one that reaches the end, so
        // the summary gets its own page: three pages in total.
        QTest::newRow("before every row")
            << QStringList{"r1", "r2"} << "*"
            << QList<QStringList>{{"Fej", "r1", "Láb"}, {"Fej", "r2", "Láb"}, {"Fej", "Összesen", "Láb"}};
    }
    void callbackAsksForANewPage()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, breakBefore);
        QFETCH(QList<QStringList>, pages);
        QStringList log;
        LoggedRows data("frDBDataSet1", &log);
        data.rows(rows);
        Report report;
        // The lambdas capture the report and the fetched row by reference, which is why the report
        // is created before them.
        data.dataset.onFirst = [&] {
            if (breakBefore == "*")
                report.newPage(); // nothing on the page yet: no empty page comes of it
        };
        data.dataset.onNext = [&] {
            const bool end = data.cursor.eof();
            if (breakBefore == "*" || (end && breakBefore == "(end)") ||
                (!end && data.cursor.value("t")->toString() == breakBefore))
                report.newPage();
        };
        SimpleContext context;
        context.addDataset(&data.dataset);
        Variables vars;
        const Document doc = buildFrom(report, R"(<report>
  <pageHeader height='10'><text width='50' height='5'>Fej</text></pageHeader>
  <masterData dataset='frDBDataSet1' height='5'><text width='50' height='5'>[frDBDataSet1.t]</text></masterData>
  <reportSummary height='5'><text width='50' height='5'>Összesen</text></reportSummary>
  <pageFooter height='10'><text width='50' height='5'>Láb</text></pageFooter>
</report>)",
                                       context, vars);
        QList<QStringList> got;
        for (int i = 0; i < doc.pageCount(); ++i)
            got << doc.texts(i);
        QCOMPARE(got, pages);
        QVERIFY(!report.isBuilding());
        // Called after isBuilding() is false, so it must leave the finished document as it is.
        report.newPage(); // outside a build: ignored
    }

    // onNext asks for a page after r1 and again after r2. Only the first request has a band left
    // to print, so the document has two pages, and [TOTALPAGES#] reads 2.
    void newPageAfterTheLastBandAddsNoPage()
    {
        QStringList log;
        LoggedRows data("frDBDataSet1", &log);
        data.rows({"r1", "r2"});
        Report report;
        data.dataset.onNext = [&] { report.newPage(); };
        SimpleContext context;
        context.addDataset(&data.dataset);
        Variables vars;
        const Document doc = buildFrom(report, R"(<report>
  <masterData dataset='frDBDataSet1' height='5'><text width='50' height='5'>[frDBDataSet1.t]</text></masterData>
  <pageFooter height='10'><text width='50' height='5'>[PAGE#]/[TOTALPAGES#]</text></pageFooter>
</report>)",
                                       context, vars);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.texts(0), (QStringList{"r1", "1/2"}));
        QCOMPARE(doc.texts(1), (QStringList{"r2", "2/2"}));
    }

    void bandThatDoesNotFitStartsANewPage()
    {
        QStringList log;
        LoggedRows data("frDBDataSet1", &log);
        data.rows({"r1", "r2", "r3", "r4", "r5"});
        SimpleContext context;
        context.addDataset(&data.dataset);
        Variables vars;
        // On the first page the header takes 10–20, the title 20–26, the column header 26–31 and
        // r1 31–56. r2 would end at 81, past the footer's top at 80, so it moves to the next page.
        Report report;
        // 100 mm page, 10 mm margins: 80 mm, less 10 mm header, 5 mm column header and 10 mm footer
        // leaves 55 mm: two 25 mm rows a page (the title takes 6 mm of the first page).
        const Document doc = buildFrom(report, R"(<report pageWidth='100' pageHeight='100'>
  <margins left='10' top='10' right='10' bottom='10'/>
  <reportTitle height='6'><text width='50' height='5'>Cím</text></reportTitle>
  <pageHeader height='10'><text width='50' height='5'>Fej [PAGE#]</text></pageHeader>
  <columnHeader height='5'><text width='50' height='5'>Oszlop</text></columnHeader>
  <masterData dataset='frDBDataSet1' height='25'><text width='50' height='5'>[frDBDataSet1.t]</text></masterData>
  <pageFooter height='10'><text width='50' height='5'>[PAGE#]. oldal / [TOTALPAGES#]</text></pageFooter>
</report>)",
                                       context, vars);
        QCOMPARE(doc.pageCount(), 3);
        QCOMPARE(doc.texts(0), (QStringList{"Fej 1", "Cím", "Oszlop", "r1", "1. oldal / 3"}));
        QCOMPARE(doc.texts(1), (QStringList{"Fej 2", "Oszlop", "r2", "r3", "2. oldal / 3"}));
        QCOMPARE(doc.texts(2), (QStringList{"Fej 3", "Oszlop", "r4", "r5", "3. oldal / 3"}));
        // Bands follow each other down the page; the footer sits at the bottom margin.
        const auto page2 = doc.textsByPosition(1);
        // The first element of each pair is the vertical position in millimetres. On the second
        // page: header at 10, column header at 20, r2 at 25, r3 at 50 (25 + 25), and the footer at
        // 80, which is the 90 mm bottom margin less its 10 mm height.
        QCOMPARE(page2.at(0).first, 10.0);
        QCOMPARE(page2.at(1).first, 20.0);
        QCOMPARE(page2.at(2).first, 25.0);
        QCOMPARE(page2.at(3).first, 50.0);
        QCOMPARE(page2.at(4).first, 80.0);
    }

    void groupHeadingIsNotLeftAloneAtTheFootOfAPage()
    {
        // 80 mm of body: the heading (8 mm) and twelve rows (5 mm) of A leave 12 mm, room for the B
        // heading but not for its first row as well.
        QStringList names;
        // The A group takes 8 + 12 × 5 = 68 mm, leaving 12 mm. The B heading (8) plus one row (5)
        // needs 13 mm, so the heading moves to the second page with its rows.
        for (int i = 1; i <= 12; ++i)
            names << QString("A%1").arg(i);
        names << "B1"
              << "B2";
        OwnerList data(names);
        Report report;
        const Document doc = buildFrom(report, R"(<report pageWidth='100' pageHeight='100'>
  <margins left='10' top='10' right='10' bottom='10'/>
  <masterData dataset='MasterDataset' height='8'><text width='20' height='6'>[betu]</text></masterData>
  <detailData dataset='DetailDataset' height='5'><text width='80' height='5'>[ZQ33.nNev]</text></detailData>
</report>)",
                                       data.context, data.vars);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.texts(0).last(), QString("A12"));
        QCOMPARE(doc.texts(1), (QStringList{"B", "B1", "B2"}));
    }

    void pageHeaderCanSkipTheFirstPage()
    {
        SimpleContext context;
        Variables vars;
        Report report;
        // The body is 60 − 10 = 50 mm. "Egy" (45) fits on the first page, where the header is
        // skipped. "Kettő" needs 20 more mm, so it goes to page two under the 10 mm header. Bands
        // without a dataset print once.
        const Document doc = buildFrom(report, R"(<report pageWidth='100' pageHeight='60'>
  <margins left='5' top='5' right='5' bottom='5'/>
  <pageHeader height='10' onFirstPage='false'><text width='50' height='5'>Fej</text></pageHeader>
  <masterData height='45'><text width='50' height='5'>Egy</text></masterData>
  <masterData height='20'><text width='50' height='5'>Kettő</text></masterData>
</report>)",
                                       context, vars);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.texts(0), QStringList{"Egy"});
        QCOMPARE(doc.texts(1), (QStringList{"Fej", "Kettő"}));
    }

    // The long text wraps in a 40 mm box into several lines. The stretching band grows to fit
    // them, and the framed box, the rule at its foot and the next band all follow the grown
    // height.
    void stretchingBandGrowsToItsWrappedText()
    {
        TableCursor rows({"t"});
        const QString longText =
            "Ez egy hosszú szöveg, amely nem fér el egy sorban, ezért több sorba tördelődik.";
        rows.addRow({longText});
        rows.addRow({"rövid"});
        QueryDataset ds("frDBDataSet31", &rows);
        SimpleContext context;
        context.addDataset(&ds);
        Variables vars;
        Report report;
        const Document doc = buildFrom(report, R"(<report>
  <margins left='10' top='10' right='10' bottom='10'/>
  <masterData dataset='frDBDataSet31' height='5' stretch='true'>
    <text width='40' height='5' wrap='true' frame='all'>[frDBDataSet31.t]</text>
    <line x1='0' y1='5' x2='100' y2='5' growWithBand='true'/>
  </masterData>
</report>)",
                                       context, vars);
        // The page holds two texts: the wrapped one and "rövid".
        const Page &page = doc.pages.at(0);
        QCOMPARE(page.texts.size(), size_t(2));
        const TextItem &wrapped = page.texts[0];
        QCOMPARE(wrapped.text, longText);
        QVERIFY(wrapped.runs.size() >= 3);
        QString joined;
        for (const TextRun &run : wrapped.runs) {
            // Each wrapped line's origin lies inside the grown box. Joining the lines with one
            // space each must give back the original text, which shows that exactly one space is
            // dropped at each break.
            QVERIFY(run.origin.y() > wrapped.rect.top() && run.origin.y() < wrapped.rect.bottom());
            joined += (joined.isEmpty() ? "" : " ") + run.text;
        }
        QCOMPARE(joined, longText); // nothing lost or doubled at the breaks
        QVERIFY(wrapped.rect.height() > 5);
        // The next band starts below the grown one; the bottom rule moved with it; the frame too.
        QCOMPARE(page.texts[1].rect.top(), wrapped.rect.bottom());
        QCOMPARE(page.lines.at(0).p1.y(), wrapped.rect.bottom());
        QCOMPARE(page.rects.at(0).rect, wrapped.rect);
        // The short text fits on one line and gets no runs; only wrapped text is split into runs.
        QVERIFY(page.texts[1].runs.empty());
    }

    void textsAreAlignedInTheirBoxes_data()
    {
        QTest::addColumn<QString>("align");
        QTest::addColumn<int>("side"); // -1 left edge, 0 centred, 1 right edge
        QTest::newRow("left") << "left" << -1;
        QTest::newRow("center") << "center" << 0;
        QTest::newRow("right") << "right" << 1;
    }
    void textsAreAlignedInTheirBoxes()
    {
        QFETCH(QString, align);
        QFETCH(int, side);
        SimpleContext context;
        Variables vars;
        Report report;
        // The box starts at 20 and is 100 wide with no padding, so the text's offset from the
        // box's left edge is measured directly.
        const QByteArray xml = "<report><masterData height=\"10\"><text x=\"20\" width=\"100\" height=\"10\" "
                               "padding=\"0\" align=\"" +
                               align.toUtf8() + "\">1 234,50</text></masterData></report>";
        const Document doc = buildFrom(report, xml, context, vars);
        const TextItem &t = doc.pages.at(0).texts.at(0);
        // For the centred case an offset strictly between 30 and 50 holds only if the text is
        // narrower than 40. For the right-aligned case an offset between 70 and 100 holds only if
        // it is narrower than 30.
        const double left = t.origin.x() - t.rect.left();
        if (side < 0)
            QCOMPARE(left, 0.0);
        else if (side == 0)
            QVERIFY(left > 30 && left < 50);
        else
            QVERIFY(left > 70 && left < 100);
    }

    void overlongTextIsCutAtItsBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("clipped");
        QTest::addColumn<int>("lines");
        // The box is 40 wide and 9 high. Only the unwrapped long name is cut and flagged as
        // clipped; when wrapped it takes two lines and is not flagged.
        QTest::newRow("fits") << "Nagy Sándor" << false << false << 1;
        QTest::newRow("too long") << "Nagy Sándor Ferenc Gyula Zsigmond Ödön" << false << true << 1;
        QTest::newRow("too long, wrapped") << "Nagy Sándor Ferenc Gyula Zsigmond Ödön" << true << false << 2;
    }
    void overlongTextIsCutAtItsBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        QFETCH(bool, clipped);
        QFETCH(int, lines);
        TableCursor rows({"t"});
        rows.addRow({text});
        rows.open();
        SimpleContext context;
        // A component, not a dataset: the title band reads the cursor's current row, so the cursor
        // is opened first.
        context.addComponent("ZQ30", &rows);
        Variables vars;
        Report report;
        // Without stretch a wrapped text keeps its box: the lines that do not fit are not shown.
        const QByteArray xml = "<report><reportTitle height='10'><text width='40' height='9' wrap='" +
                               QByteArray(wrap ? "true" : "false") +
                               "'>[ZQ30.t]</text></reportTitle></report>";
        const Document doc = buildFrom(report, xml, context, vars);
        const TextItem &item = doc.pages.at(0).texts.at(0);
        QCOMPARE(item.text, text);
        QCOMPARE(item.clipped, clipped);
        // An item without runs was laid out as one line, so it counts as one.
        QCOMPARE(item.runs.empty() ? 1 : int(item.runs.size()), lines);
    }

    void valuesThatLookLikeExpressionsArePrintedAsTheyAre()
    {
        TableCursor rows({"nNev", "nKod"});
        rows.addRow({"[ZQ33.nKod] [PAGE#]", "X1"});
        rows.open();
        SimpleContext context;
        context.addComponent("ZQ33", &rows);
        Variables vars;
        // A value taken from data or a variable is printed as it is, never evaluated again as an
        // expression.
        vars.set("betu", "[betu]");
        Report report;
        const Document doc = buildFrom(report, R"(<report>
  <pageHeader height='10'><text width='90' height='5'>[ZQ33.nNev] / [betu] / [[ZQ33.nKod]] / [zq33.NKOD]</text></pageHeader>
</report>)",
                                       context, vars);
        // Doubled brackets print one literal bracketed expression. [zq33.NKOD] shows that
        // component and field names are matched regardless of case.
        QCOMPARE(doc.texts(0), QStringList{"[ZQ33.nKod] [PAGE#] / [betu] / [ZQ33.nKod] / X1"});
    }

    void numbersDatesAndNullsUseTheProgramsFormats()
    {
        TableCursor rows({"aAK", "aHA", "hTol", "hIg", "hSzam"});
        rows.addRow({12345.678, 0.5, QDate(2026, 10, 1), QVariant(), QVariant()});
        QueryDataset ds("frDBDataSet8", &rows);
        SimpleContext context;
        context.addDataset(&ds);
        Variables vars;
        vars.set("v_mFt", 1234567.0);
        Report report;
        const Document doc = buildFrom(report, R"(<report>
  <masterData dataset='frDBDataSet8' height='5'>
    <text width='90' height='5'>[frDBDataSet8.aAK]|[frDBDataSet8.aAK|N2]|[frDBDataSet8.aHA|F4]|[frDBDataSet8.hTol]|[frDBDataSet8.hIg]|[frDBDataSet8.hSzam]|[v_mFt|N0] Ft|[nincs]</text>
  </masterData>
</report>)",
                                       context, vars);
        // Grouped thousands are separated by a non-breaking space.
        const QString nbsp(QChar(0x00A0));
        // A plain number uses a decimal comma with no grouping or rounding ("12345,678"). N2
        // groups and rounds to two decimals, F4 gives four decimals without grouping, and dates
        // print as yyyy.MM.dd. The two nulls and the unknown variable [nincs] print nothing.
        QCOMPARE(doc.texts(0), QStringList{"12345,678|12" + nbsp + "345,68|0,5000|2026.10.01|||1" + nbsp +
                                           "234" + nbsp + "567 Ft|"});
    }

    void variablesKeepTheirValuesBetweenBuilds()
    {
        SimpleContext context;
        Variables vars;
        Report report;
        vars.set("v_mAK", 1234.5);
        vars.set("v_mHA", 10.25);
        const QByteArray parcels = R"(<report><reportSummary height='5'>
  <text width='90' height='5'>[v_mAK] AK, [v_mHA] ha</text></reportSummary></report>)";
        const QByteArray other = R"(<report><reportSummary height='5'>
  <text width='90' height='5'>Összesen: [V_MAK|N2] AK</text></reportSummary></report>)";
        // The second template names V_MAK, which finds the v_mAK set before the first print,
        // because variable names are matched regardless of case.
        QCOMPARE(buildFrom(report, parcels, context, vars, "tabla.frf").texts(0),
                 QStringList{"1234,5 AK, 10,25 ha"});
        // A later print that sets nothing shows the values of the earlier one.
        QCOMPARE(buildFrom(report, other, context, vars, "lista3.frf").texts(0),
                 QStringList{"Összesen: 1\u00a0234,50 AK"});
        // Setting "v_mak" replaces that same variable, so the next print shows 2,00.
        vars.set("v_mak", 2.0);
        QCOMPARE(buildFrom(report, other, context, vars, "lista3.frf").texts(0),
                 QStringList{"Összesen: 2,00 AK"});
    }

    void templateChangedOnDiskTakesEffectAtTheNextLoad()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("valtozo.frf");
        // The QFile is destroyed when the lambda returns, which closes the file and writes its
        // contents to disk before load reads it.
        auto write = [&](const QByteArray &text) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("<report><reportTitle height=\"5\"><text width=\"50\" height=\"5\">" + text +
                    "</text></reportTitle></report>");
        };
        SimpleContext context;
        Variables vars;
        Report report;
        write("Első");
        report.load(path);
        QCOMPARE(report.build(context, vars).texts(0), QStringList{"Első"});
        write("Második");
        // build uses the template held since the last load; the file is read again only at the
        // next load.
        QCOMPARE(report.build(context, vars).texts(0), QStringList{"Első"}); // the loaded template stays
        report.load(path);
        QCOMPARE(report.build(context, vars).texts(0), QStringList{"Második"});
    }

    void buildErrorsNameWhatIsWrong_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown field") << QByteArray("[ZQ33.nincs]") << "Field 'nincs' not found";
        QTest::newRow("unknown component") << QByteArray("[ZQ99.nNev]") << "Component 'ZQ99' not found";
        // A user dataset has no fields, so even a field name that ZQ33 has cannot be read through
        // MasterDataset.
        QTest::newRow("user dataset has no fields")
            << QByteArray("[MasterDataset.nNev]") << "Dataset 'MasterDataset' has no fields";
    }
    void buildErrorsNameWhatIsWrong()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        OwnerList data({"Antal"});
        Report report;
        try {
            buildFrom(report,
                      "<report><pageHeader height=\"5\"><text width=\"50\" height=\"5\">" + text +
                          "</text></pageHeader></report>",
                      data.context, data.vars);
            // Reached only if the build succeeded, which this test counts as a failure.
            QFAIL("built");
        } catch (const ReportError &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.title(), QString("Error"));
        }
        // Even after a build has thrown, the report must no longer count as building.
        QVERIFY(!report.isBuilding());
    }

    void unknownDatasetStopsTheBuild()
    {
        SimpleContext context;
        Variables vars;
        Report report;
        try {
            // The build fails on a dataset name that the context does not have.
            buildFrom(report, "<report><masterData dataset=\"frDBDataSet99\" height=\"5\"/></report>",
                      context, vars);
            QFAIL("built");
        } catch (const ReportError &e) {
            QCOMPARE(e.message(), QString("Dataset 'frDBDataSet99' not found"));
        }
    }

    void progressIsReportedAndCanStopTheBuild()
    {
        TableCursor rows({"t"});
        for (int i = 0; i < 1000; ++i)
            rows.addRow({QString::number(i)});
        QueryDataset ds("frDBDataSet10", &rows);
        SimpleContext context;
        context.addDataset(&ds);
        Variables vars;
        Report report;
        report.loadFromData(R"(<report><masterData dataset='frDBDataSet10' height='5'>
  <text width='50' height='5'>[frDBDataSet10.t]</text></masterData></report>)",
                            "sok.frf");
        // 1000 rows of 5 mm are enough for several pages, giving the callback many calls.
        int calls = 0, lastPages = 0;
        // The callback gets the pages so far and a second count, and returns whether to go on. It
        // must be called at least once per page, and its last call must report the final page
        // count.
        const Document doc = report.build(context, vars, QPageLayout::Portrait, [&](int pages, int) {
            ++calls;
            lastPages = pages;
            return true;
        });
        QVERIFY(calls >= doc.pageCount());
        QCOMPARE(lastPages, doc.pageCount());
        // Returning false once the second argument reaches 300 stops the build by throwing
        // BuildCancelled, not by returning a partial document.
        QVERIFY_THROWS_EXCEPTION(BuildCancelled, report.build(context, vars, QPageLayout::Portrait,
                                                              [](int, int rows) { return rows < 300; }));
        QVERIFY(!report.isBuilding());
    }

    void orientationComesFromTheTemplateOrThePrintCall()
    {
        SimpleContext context;
        Variables vars;
        Report report;
        report.loadFromData("<report page=\"A4\"/>", "jegyzek.frf");
        Document doc = report.build(context, vars, QPageLayout::Landscape);
        QCOMPARE(doc.orientation, QPageLayout::Landscape);
        // The template names no orientation, so the call's landscape is used, and A4 becomes 297 ×
        // 210 mm.
        QCOMPARE(doc.pageSizeMm().toSize(), QSize(297, 210));
        report.loadFromData("<report page=\"A4\" orientation=\"portrait\"/>", "jegyzek.frf");
        doc = report.build(context, vars, QPageLayout::Landscape);
        // An orientation set in the template wins over the one passed to build.
        QCOMPARE(doc.orientation, QPageLayout::Portrait);
    }

    void accentedNamesSurviveTheTripThroughPdf()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
        // The last name takes the painter's general text path (letters beyond Latin).
        const QStringList names = {"Őry Ödön",     "Úr Ábel",         "Űrhajós Ágnes", "Éles Íván",
                                   "Kővári Ünige", "Szűcs Gyöngyvér", "Ελένη Παπαδάκη"};
        OwnerList data(names);
        Report report;
        report.load(ZELVANA_SOURCE_DIR "/templates/Tulaj.frf", "Tulaj.frf");
        const Document doc = report.build(data.context, data.vars);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("Tulaj.pdf");
        QVERIFY(writePdf(doc, pdf));
        QProcess p;
        // "-enc UTF-8" keeps the accented letters, and "-" sends the text to standard output.
        p.start(pdftotext, {"-enc", "UTF-8", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so their number must equal the page count.
        QCOMPARE(text.count('\f'), doc.pageCount());
        for (const QString &s :
             names + QStringList{"Bérbeadók listája", "Zöldmező Mezőgazdasági Kft.", "Adószám: 12345678-2-17",
                                 "Anyja: Anya Őry Ödön", "1. oldal / 1"})
            QVERIFY2(text.contains(s), qPrintable(s + " missing from:\n" + text));
        // The group letters stand on lines of their own.
        const QStringList lines = text.split('\n');
        // Each name starts a one-owner group, so each of these letters should be a line of text on
        // its own.
        for (const char *letter : {"Ő", "Ú", "Ű", "É", "K", "S"})
            QVERIFY2(lines.contains(QString::fromUtf8(letter)), letter);
    }
};

// Supplies main, which creates the application object and runs the private slots as tests.
QTEST_MAIN(TestReportLayout)
#include "test_report_layout.moc"
