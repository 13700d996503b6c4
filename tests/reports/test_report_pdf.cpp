// The PDF written straight from a built document: read back with the poppler tools (text, page
// count and size, the file's cross-reference table) and rendered next to the painter's PDF of the
// same pages.

#include "reports/engine/pdfwriter.h"
#include "reports/engine/report.h"
#include "reports/engine/tablecursor.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

using namespace report;

namespace {

// Tests the PDF writer that works directly from a built document by running poppler's command-line
// tools over its output, and compares that output with the PDF drawn through the painter. run()
// starts a tool and captures its exit code, stdout and stderr. The builders and data sources turn
// inline XML or shipped templates into documents: OwnerList feeds grouped master/detail rows, and
// AnyData answers any dataset name with three rows. render(), differingInk() and inkIn() turn
// pages into greyscale pictures and count inked pixels, while words() and field() parse pdftotext
// word boxes and pdfinfo lines. Each test writes into its own QTemporaryDir. A missing tool leaves
// an exit code of -1 and a message in err, so the checks that follow fail.
struct Run
{
    // Stays -1 when the tool is missing, times out or crashes, so any check for an exit code of 0
    // fails in each of those cases.
    int exitCode = -1;
    QString out, err;
};

// Finds the tool on PATH and waits up to 60 seconds for it to finish. On a timeout it returns at
// once, leaving the exit code at -1 and both texts empty.
Run run(const QString &tool, const QStringList &args)
{
    Run r;
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        r.err = tool + " (poppler-utils) is needed";
        return r;
    }
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return r;
    // A crash is reported as -1 rather than whatever exit code QProcess holds, so a crashed tool
    // never looks like one that exited with 0.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A tool that ran cleanly: exit code 0 and nothing on stderr (poppler reports every repaired
// syntax or cross-reference error there).
#define QVERIFY_CLEAN(r)                                                                                     \
    do {                                                                                                     \
        QVERIFY2((r).exitCode == 0 && (r).err.isEmpty(), qPrintable((r).err));                               \
    } while (false)

// Loads the XML from memory under the given file name and builds it with an empty SimpleContext
// and fresh Variables: no datasets or components are registered for it.
Document build(const QByteArray &xml, const QString &fileName = "proba.frf")
{
    SimpleContext context;
    Variables vars;
    Report report;
    report.loadFromData(xml, fileName);
    return report.build(context, vars);
}

// The owner list as the program prints it: owners grouped by their initial.
struct OwnerList
{
    // One row per owner, in the order they are added. The constructor adds them already grouped by
    // the first letter of nNev, which is what the detail band's end test relies on.
    TableCursor zq33{{"nKod", "nNev", "nSzido", "nAnyja", "nIrszam", "nHely", "nUtca", "nLnev", "nAdoazon",
                      "nSzla", "nSzemszam"}};
    // A single row, registered below as the component ZTable8.
    TableCursor ztable8{{"BNeve", "BIrszam", "BHelyseg", "BUtca", "BAdoszam"}};
    // The master and detail datasets drive nothing themselves: their callbacks move zq33 and keep
    // groupStart and initial in step.
    UserDataset master{"MasterDataset"};
    UserDataset detail{"DetailDataset"};
    SimpleContext context;
    Variables vars;
    // Row of zq33 where the current initial's group begins. The master callbacks set it and
    // detail.onFirst rewinds to it.
    int groupStart = 0;
    // First character of nNev for the group being printed; the detail band ends at the first row
    // whose name starts differently.
    QChar initial;

    explicit OwnerList(int count)
    {
        static const QStringList names = {"Ábel Ödön",       "Éles Íván", "Kővári Ünige", "Őry Ödön",
                                          "Szűcs Gyöngyvér", "Úr Ábel",   "Űrhajós Ágnes"};
        for (int i = 0; i < count; ++i) {
            // The name index i * 7 / count never decreases, so the seven names come in list order,
            // each with its own initial. With count 120, rows 0 to 17 get the first name and row
            // 18 starts the second (18 * 7 / 120 = 1).
            const QString name = names[i * names.size() / count] + QString(" %1").arg(i);
            // The code is the row number zero-padded to five digits (i = 0 gives "00001"), and
            // birth dates run one day apart from 1950-01-01.
            zq33.addRow({QString("%1").arg(i + 1, 5, 10, QChar('0')), name, QDate(1950, 1, 1).addDays(i),
                         "Anya " + name, "7100", "Szekszárd", "Fő utca " + QString::number(i), "Lány " + name,
                         "8123456789", "11700000-12345678", "15001010" + QString::number(i % 10)});
        }
        // Opened only after every row has been added.
        zq33.open();
        ztable8.addRow(
            {"Zöldmező Mezőgazdasági Kft.", "7100", "Szekszárd", "Rákóczi utca 20.", "12345678-2-17"});
        ztable8.open();
        // Rewinds the table and records the first row as the start of the first group.
        master.onFirst = [this] {
            zq33.first();
            groupStart = zq33.rowIndex();
        };
        // ORs with the incoming flag, so an end already signalled by the caller is kept. The
        // master ends only when zq33 is exhausted.
        master.onCheckEOF = [this](bool &eof) { eof = eof || zq33.eof(); };
        // Does not move the cursor. The detail band's next() has already walked zq33 onto the
        // first row with a new initial, and that row becomes the next group's start.
        master.onNext = [this] { groupStart = zq33.rowIndex(); };
        // Rewinds zq33 to the group start, takes that row's initial and publishes it as the
        // variable betu.
        detail.onFirst = [this] {
            zq33.setRowIndex(groupStart);
            // Every generated name is non-empty, so at(0) always has a character.
            initial = zq33.value("nNev")->toString().at(0);
            vars.set("betu", QString(initial));
        };
        detail.onNext = [this] { zq33.next(); };
        // The table-end test comes first and short-circuits, so nNev is never read once zq33 is
        // past its last row.
        detail.onCheckEOF = [this](bool &eof) {
            eof = eof || zq33.eof() || zq33.value("nNev")->toString().at(0) != initial;
        };
        context.addDataset(&master);
        context.addDataset(&detail);
        context.addComponent("ZQ33", &zq33);
        context.addComponent("ZTable8", &ztable8);
    }

    // The dataset callbacks capture this, so the build must run on the same object that registered
    // them in the constructor. The template is read from the source tree.
    Document build()
    {
        Report report;
        report.load(ZELVANA_SOURCE_DIR "/templates/Tulaj.frf", "Tulaj.frf");
        return report.build(context, vars);
    }
};

// Everything the pages can hold: frames and fills (one half transparent), lines in each style and
// colour, texts in the four styles, aligned, wrapped and coloured.
const QByteArray kShapes = R"(<report name="Minta" page="A4" fontFamily="DejaVu Sans" fontSize="10">
  <margins left="15" top="15" right="15" bottom="15"/>
  <reportTitle height="120">
    <rect x="0" y="0" width="180" height="12" lineWidth="0.5" fill="#dde4ff"/>
    <rect x="5" y="16" width="40" height="20" lineWidth="1" color="#c00000"/>
    <rect x="50" y="16" width="40" height="20" lineWidth="0" fill="#2050a0"/>
    <rect x="70" y="26" width="40" height="20" lineWidth="0" fill="#80ff8000"/>
    <text x="2" y="2" width="176" height="8" size="16" bold="true" align="center" valign="center">Árvíztűrő tükörfúrógép</text>
    <text x="0" y="50" width="90" height="6">Normál: Őry Ödön</text>
    <text x="0" y="57" width="90" height="6" bold="true">Félkövér: Űrhajós Ágnes</text>
    <text x="0" y="64" width="90" height="6" italic="true" color="#b00000">Dőlt: Kővári Ünige</text>
    <text x="0" y="71" width="90" height="6" bold="true" italic="true" color="#0060b0">Félkövér dőlt: Szűcs Gyöngyvér</text>
    <text x="100" y="50" width="80" height="6" align="right">12 345 678,90</text>
    <text x="100" y="57" width="80" height="6" align="right" size="14">Tulajdonos</text>
    <text x="100" y="64" width="80" height="20" wrap="true">Hosszú szöveg, amely több sorba tördelődik a dobozán belül, balra zártan.</text>
    <line x1="0" y1="90" x2="180" y2="90" width="0.2"/>
    <line x1="0" y1="95" x2="180" y2="95" width="0.6" style="dash" color="#008000"/>
    <line x1="0" y1="100" x2="180" y2="100" width="0.8" style="dot" color="#0000c0"/>
    <line x1="20" y1="104" x2="160" y2="118" width="0.4" color="#a000a0"/>
  </reportTitle>
</report>)";

// The same pages moved `dx` mm to the right.
Document shifted(Document doc, double dx)
{
    // The document is taken by value, so the caller's copy is untouched. Rectangles, text boxes,
    // text origins, every run's origin and both ends of each line are moved by dx.
    for (Page &page : doc.pages) {
        for (RectItem &r : page.rects)
            r.rect.translate(dx, 0);
        for (TextItem &t : page.texts) {
            t.rect.translate(dx, 0);
            // The text's own origin and each run's origin move together with its box, so no part
            // of the text is left at the old position.
            t.origin.rx() += dx;
            for (TextRun &run : t.runs)
                run.origin.rx() += dx;
        }
        for (LineItem &l : page.lines) {
            l.p1.rx() += dx;
            l.p2.rx() += dx;
        }
    }
    return doc;
}

// The pages of a PDF rendered in grey at `dpi`.
QList<QImage> render(const QString &pdf, int dpi)
{
    // pdftoppm writes one file per page named prefix-N.pgm. Putting the dpi in the prefix keeps
    // renders of the same PDF at different resolutions apart, e.g. "x.pdf-50-1.pgm".
    const QString prefix = pdf + QString("-%1").arg(dpi);
    const Run r = run("pdftoppm", {"-r", QString::number(dpi), "-gray", pdf, prefix});
    // Any failure, or any message on stderr, gives an empty list. Callers notice this when they
    // compare the page count.
    if (r.exitCode != 0 || !r.err.isEmpty())
        return {};
    const QFileInfo info(prefix);
    QList<QImage> pages;
    // -gray makes PGM files. Sorting by name keeps page order, because pdftoppm pads the page
    // numbers to equal width.
    for (const QString &name : info.dir().entryList({info.fileName() + "-*.pgm"}, QDir::Files, QDir::Name))
        pages << QImage(info.dir().filePath(name)).convertToFormat(QImage::Format_Grayscale8);
    return pages;
}

bool ink(uchar grey)
{
    // Grey values run from 0 (black) to 255 (white): 159 counts as ink, while 160 and white paper
    // do not.
    return grey < 160;
}

// The share of the inked pixels (in either picture) that differ clearly between the two.
double differingInk(const QImage &a, const QImage &b)
{
    // Pictures of different sizes count as wholly different.
    if (a.size() != b.size())
        return 1;
    qint64 inked = 0, differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y), *pb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            // Pixels blank in both pictures are skipped, so large empty areas do not dilute the
            // share. Pixels of 100 and 220 count as inked, and they differ because 120 is more
            // than 96; pixels of 100 and 150 are inked but not counted as differing.
            if (!ink(pa[x]) && !ink(pb[x]))
                continue;
            ++inked;
            if (std::abs(int(pa[x]) - int(pb[x])) > 96)
                ++differing;
        }
    }
    // Two pictures with no ink at all give 1, so a blank render never passes as a match.
    return inked ? double(differing) / double(inked) : 1;
}

// Inked pixels of a picture inside a rectangle given in mm.
int inkIn(const QImage &page, const QRectF &mm, int dpi)
{
    // Millimetres become pixels as mm * dpi / 25.4: 210 mm at 50 dpi is 413.4 px. toAlignedRect
    // rounds outward, and the intersection keeps the loops inside the picture.
    const QRect px =
        QRectF(mm.x() * dpi / 25.4, mm.y() * dpi / 25.4, mm.width() * dpi / 25.4, mm.height() * dpi / 25.4)
            .toAlignedRect()
            .intersected(page.rect());
    int n = 0;
    // QRect's bottom() and right() are inclusive, hence the <= bounds.
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            n += ink(page.constScanLine(y)[x]) ? 1 : 0;
    return n;
}

// Every field of every name, three rows of them: what a shipped template needs to print each of its
// bands, whatever data it names. A value says which field and row it is, with accents.
class AnyRows : public RowCursor
{
public:
    // Always open, with three rows, and any field name gets a value, so every band of a template
    // has data to print.
    bool isOpen() const override { return true; }
    void open() override { first(); }
    void first() override
    {
        row = 0;
        atEnd = false;
    }
    void next() override
    {
        // On the last row the position stays at index 2 and only the end flag is set.
        if (row + 1 < kRows)
            ++row;
        else
            atEnd = true;
    }
    bool eof() const override { return atEnd; }
    int rowCount() const override { return kRows; }
    int rowIndex() const override { return row; }
    void setRowIndex(int index) override
    {
        // Clears the end flag as well, so a band rewound to an earlier row reads again.
        row = index;
        atEnd = false;
    }
    std::optional<QVariant> value(const QString &field) const override
    {
        // Field "BNeve" on row index 1 gives "BNeve Őry 2": the value names its field and row, and
        // it is never empty or missing.
        return QVariant(QString("%1 Őry %2").arg(field).arg(row + 1));
    }

private:
    static constexpr int kRows = 3;
    int row = 0;
    bool atEnd = false;
};

class AnyData : public DataContext
{
public:
    // Keyed by the lower-cased name, so "ZQ33" and "zq33" share one dataset and one cursor. A name
    // seen for the first time gets a new AnyRows and a QueryDataset over it.
    Dataset *dataset(const QString &name) override
    {
        auto &d = datasets[name.toLower()];
        if (!d) {
            cursors.push_back(std::make_unique<AnyRows>());
            d = std::make_unique<QueryDataset>(name, cursors.back().get());
        }
        return d.get();
    }
    // A name asked for as a component returns the same cursor as its dataset, so both share one
    // row position.
    RowCursor *component(const QString &name) override { return dataset(name)->cursor(); }

private:
    // Datasets and cursors are both owned here and live as long as this object. The datasets hold
    // raw pointers into the cursors vector.
    std::map<QString, std::unique_ptr<QueryDataset>> datasets;
    std::vector<std::unique_ptr<AnyRows>> cursors;
};

// The words of a PDF's pages with their boxes, as pdftotext reads them: "page|word|x|y|w|h" in
// points, to the tenth.
struct Word
{
    // Counted from 1: the counter is raised at each page element, before that page's words.
    int page;
    QString text;
    QRectF box;
};
// pdftotext -bbox writes XHTML. One pattern matches either a page start or a whole word element,
// and the two are told apart by the matched text.
QList<Word> words(const QString &pdf)
{
    const Run r = run("pdftotext", {"-bbox", pdf, "-"});
    QList<Word> out;
    // Only the exit code is checked here: a failed run gives an empty list, and the callers'
    // word-count checks catch it.
    if (r.exitCode != 0)
        return out;
    static const QRegularExpression page("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" "
                                         "xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
    int n = 0;
    for (auto it = page.globalMatch(r.out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++n;
            continue;
        }
        // The box comes from the corners: xMin 10, yMin 20, xMax 40 and yMax 32 give a 30 × 12 pt
        // box at (10, 20).
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        out.append(
            {n, m.captured(5), QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0)});
    }
    return out;
}

// Finds a "Name: value" line in pdfinfo output. MultilineOption lets ^ and $ match at each line,
// and escape() keeps the name literal. A missing field gives an empty string, which toInt() turns
// into 0.
QString field(const QString &pdfinfo, const QString &name)
{
    const QRegularExpression re("^" + QRegularExpression::escape(name) + ":\\s*(.*)$",
                                QRegularExpression::MultilineOption);
    return re.match(pdfinfo).captured(1).trimmed();
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    // One row per style, each with the face the writer is expected to embed for it.
    void accentedTextsComeBackInEachFontStyle_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("face"); // the embedded font's PostScript name
        QTest::newRow("regular") << false << false << "DejaVuSans";
        QTest::newRow("bold") << true << false << "DejaVuSans-Bold";
        QTest::newRow("italic") << false << true << "DejaVuSans-Oblique";
        QTest::newRow("bold italic") << true << true << "DejaVuSans-BoldOblique";
    }
    // One text per line, 10 mm apart, all in the same style. The file must hold exactly one font,
    // a single subset covering the Latin accents and the Greek line.
    void accentedTextsComeBackInEachFontStyle()
    {
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, face);
        const QStringList texts = {"Őry Ödön",        "Űrhajós Ágnes",          "Kővári Ünige",
                                   "Szűcs Gyöngyvér", "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP", "árvíztűrő tükörfúrógép",
                                   "Ελένη Παπαδάκη"};
        QByteArray xml =
            R"(<report name="Betűk" fontFamily="DejaVu Sans" fontSize="11"><reportTitle height="80">)";
        for (int i = 0; i < texts.size(); ++i)
            xml += QString(R"(<text y="%1" width="150" height="8" bold="%2" italic="%3">%4</text>)")
                       .arg(i * 10)
                       .arg(bold ? "true" : "false", italic ? "true" : "false", texts[i])
                       .toUtf8();
        xml += "</reportTitle></report>";
        const Document doc = build(xml);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("betuk.pdf");
        QCOMPARE(writeDirectPdf(doc, pdf), DirectPdfResult::Written);

        const Run fonts = run("pdffonts", {pdf});
        QVERIFY_CLEAN(fonts);
        // mid(2) skips pdffonts' header line and the line of dashes under it.
        const QStringList rows = fonts.out.split('\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(rows.size(), 1);
        // simplified() collapses the column padding, so a plain split on spaces gives the columns.
        // The type "CID TrueType" arrives as two separate columns.
        const QStringList cols = rows[0].simplified().split(' ');
        // name, type (two words), encoding, embedded, subset, ToUnicode, object number
        QVERIFY2(cols.size() >= 8, qPrintable(rows[0]));
        // The six capital letters and '+' are the subset tag that PDF puts in front of an embedded
        // subset's name.
        QVERIFY2(QRegularExpression("^[A-Z]{6}\\+" + face + "$").match(cols[0]).hasMatch(),
                 qPrintable(cols[0]));
        // Identity-H with a ToUnicode map is what lets pdftotext turn glyph codes back into the
        // accented characters checked below.
        QCOMPARE(cols.mid(1, 6), (QStringList{"CID", "TrueType", "Identity-H", "yes", "yes", "yes"}));

        // -layout keeps each text on its own line, so whole phrases can be found as they were
        // written.
        const Run text = run("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
        QVERIFY_CLEAN(text);
        for (const QString &t : texts)
            QVERIFY2(text.out.contains(t), qPrintable(t + " missing from:\n" + text.out));
    }

    void pageCountAndSizeFollowTheDocument_data()
    {
        QTest::addColumn<QByteArray>("page"); // attributes of <report>
        // pageBreakAfter on the master band puts each data row on a page of its own, so the page
        // count equals the row count.
        QTest::addColumn<int>("rows");        // one page each
        QTest::addColumn<QSizeF>("mm");       // the page as printed
        QTest::newRow("A4 portrait") << QByteArray(R"(page="A4")") << 3 << QSizeF(210, 297);
        QTest::newRow("A4 landscape")
            << QByteArray(R"(page="A4" orientation="landscape")") << 2 << QSizeF(297, 210);
        QTest::newRow("A5") << QByteArray(R"(page="A5")") << 1 << QSizeF(148, 210);
        QTest::newRow("own size") << QByteArray(R"(pageWidth="100" pageHeight="150")") << 4
                                  << QSizeF(100, 150);
    }
    void pageCountAndSizeFollowTheDocument()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, rows);
        QFETCH(QSizeF, mm);
        TableCursor cursor({"n"});
        for (int i = 1; i <= rows; ++i)
            cursor.addRow({QString("Oldal %1").arg(i)});
        // Its name has to match the dataset named in the XML below.
        QueryDataset dataset("frDBDataSet1", &cursor);
        SimpleContext context;
        context.addDataset(&dataset);
        Variables vars;
        Report report;
        report.loadFromData("<report name=\"Bérbeadók listája\" " + page +
                                R"(><masterData dataset="frDBDataSet1" height="5" pageBreakAfter="true">
  <text width="50" height="5">[frDBDataSet1.n]</text></masterData></report>)",
                            "oldalak.frf");
        const Document doc = report.build(context, vars);
        QCOMPARE(doc.pageCount(), rows);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("oldalak.pdf");
        QCOMPARE(writeDirectPdf(doc, pdf), DirectPdfResult::Written);
        const Run info = run("pdfinfo", {"-enc", "UTF-8", pdf});
        QVERIFY_CLEAN(info);
        QCOMPARE(field(info.out, "Pages").toInt(), rows);
        QCOMPARE(field(info.out, "Title"), QString("Bérbeadók listája"));
        QCOMPARE(field(info.out, "Producer"), QString("Zelvana"));
        const QRegularExpressionMatch size =
            QRegularExpression("^([0-9.]+) x ([0-9.]+) pts").match(field(info.out, "Page size"));
        QVERIFY2(size.hasMatch(), qPrintable(info.out));
        // Millimetres become points as mm * 72 / 25.4: 210 mm gives 595.28 pt, and the tolerance
        // is a hundredth of a point.
        QVERIFY(std::abs(size.captured(1).toDouble() - mm.width() * 72 / 25.4) < 0.01);
        QVERIFY(std::abs(size.captured(2).toDouble() - mm.height() * 72 / 25.4) < 0.01);
        // Every page of a landscape document is landscape: not rotated portrait pages.
        const Run last = run("pdfinfo", {"-f", QString::number(rows), "-l", QString::number(rows), pdf});
        QVERIFY_CLEAN(last);
        QVERIFY2(last.out.contains(QRegularExpression("Page +" + QString::number(rows) + " rot: +0")),
                 qPrintable(last.out));
    }

    // A document with no pages and only a title. The writer still has to produce a valid file,
    // with one page and the title in its metadata.
    void documentWithoutPagesGivesOneBlankPage()
    {
        Document doc;
        doc.title = "Üres";
        QTemporaryDir dir;
        const QString pdf = dir.filePath("ures.pdf");
        QCOMPARE(writeDirectPdf(doc, pdf), DirectPdfResult::Written);
        const Run info = run("pdfinfo", {"-enc", "UTF-8", pdf});
        QVERIFY_CLEAN(info);
        QCOMPARE(field(info.out, "Pages"), QString("1"));
        QCOMPARE(field(info.out, "Title"), QString("Üres"));
    }

    // 120 owners give more than three pages, hence several page and content objects to locate.
    void crossReferenceTableLeadsToEveryObject()
    {
        // Poppler rebuilds a broken table silently, so the offsets are checked here by hand.
        OwnerList owners(120);
        const Document doc = owners.build();
        QVERIFY(doc.pageCount() > 3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("tulaj.pdf");
        QCOMPARE(writeDirectPdf(doc, pdf), DirectPdfResult::Written);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        QVERIFY(data.startsWith("%PDF-1."));
        QVERIFY(data.endsWith("%%EOF\n"));
        const QRegularExpressionMatch start =
            QRegularExpression("startxref\\s+(\\d+)\\s+%%EOF\\s*$").match(QString::fromLatin1(data));
        QVERIFY(start.hasMatch());
        const qsizetype xref = start.captured(1).toLongLong();
        QVERIFY(data.mid(xref, 5) == "xref\n");
        const QRegularExpressionMatch head =
            QRegularExpression("^xref\\n0 (\\d+)\\n").match(QString::fromLatin1(data.mid(xref, 40)));
        QVERIFY(head.hasMatch());
        const int count = head.captured(1).toInt();
        // The entries begin right after the "xref", "0 N" header. PDF cross-reference entries are
        // exactly 20 bytes each, which is what the stride below relies on.
        const qsizetype entries = xref + head.capturedLength(0);
        // Object 0 heads the free list, with generation 65535, as the PDF format requires.
        QVERIFY(data.mid(entries, 20) == "0000000000 65535 f \n");
        for (int i = 1; i < count; ++i) {
            const QByteArray entry = data.mid(entries + 20 * i, 20);
            QVERIFY2(entry.endsWith(" 00000 n \n"), entry.constData());
            // The first ten digits of an entry are the object's byte offset, and the object must
            // begin exactly there with its number and generation 0.
            const qsizetype at = entry.left(10).toLongLong();
            QVERIFY2(data.mid(at).startsWith(QByteArray::number(i) + " 0 obj\n"),
                     qPrintable(QString("object %1 is not at %2").arg(i).arg(at)));
        }
        // The trailer must follow the last entry directly, and its /Size must equal the number of
        // entries, object 0 included.
        QVERIFY(data.mid(entries + 20 * count)
                    .startsWith("trailer\n<< /Size " + QByteArray::number(count) + " "));
        // Every page is reached through the page tree.
        const Run info = run("pdfinfo", {pdf});
        QVERIFY_CLEAN(info);
        QCOMPARE(field(info.out, "Pages").toInt(), doc.pageCount());
    }

    void pagesLookLikeThePaintersPages_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("shapes and styles") << "shapes";
        QTest::newRow("owner list") << "owners";
    }
    void pagesLookLikeThePaintersPages()
    {
        QFETCH(QString, which);
        // Built even for the shapes row, where it goes unused.
        OwnerList owners(60);
        const Document doc = which == "owners" ? owners.build() : build(kShapes);
        QTemporaryDir dir;
        const QString direct = dir.filePath("kozvetlen.pdf"), painted = dir.filePath("festett.pdf"),
                      moved = dir.filePath("eltolt.pdf");
        QCOMPARE(writeDirectPdf(doc, direct), DirectPdfResult::Written);
        QVERIFY(writePdfThroughPainter(doc, painted));
        // Half a millimetre to the right: one pixel at 50 dpi. The measure must see that.
        QCOMPARE(writeDirectPdf(shifted(doc, 0.5), moved), DirectPdfResult::Written);

        // At 50 dpi, 0.5 mm is 0.98 px, so the shifted copy sits about one pixel to the right.
        const QList<QImage> a = render(direct, 50), b = render(painted, 50), c = render(moved, 50);
        QCOMPARE(a.size(), doc.pageCount());
        QCOMPARE(b.size(), a.size());
        QCOMPARE(c.size(), a.size());
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(a[i].size(), b[i].size());
            // More than 500 inked pixels per page, so blank renders cannot pass by matching each
            // other.
            QVERIFY(inkIn(a[i], QRectF(QPointF(0, 0), doc.pageSizeMm()), 50) > 500);
            const double same = differingInk(a[i], b[i]), off = differingInk(a[i], c[i]);
            qInfo("page %d: %.4f of the ink differs from the painter's, %.4f when moved", i + 1, same, off);
            // Poppler puts each baseline on a whole pixel, so a difference of a hundredth of a point
            // can move a row by one pixel: a few rows a page may differ.
            QVERIFY2(same < 0.05, qPrintable(QString("page %1: %2").arg(i + 1).arg(same)));
            // With same = 0.02, 4 * same is 0.08, so off must still exceed 0.15. With same = 0.05,
            // off must exceed 0.2.
            QVERIFY2(off > 4 * same && off > 0.15, qPrintable(QString("page %1: %2").arg(i + 1).arg(off)));
        }
    }

    // The direct writer and the painter draw a page through one walk of it; here both are read
    // back for every template the program ships: the same words, on the same pages, where the
    // other puts them.
    void shippedTemplatesPrintTheSameWordsInBothWriters_data()
    {
        QTest::addColumn<QString>("name");
        const QDir templates(ZELVANA_SOURCE_DIR "/templates");
        const QStringList names = templates.entryList({"*.frf"}, QDir::Files, QDir::Name);
        // At least 18 templates, so an empty or wrong directory fails here instead of running no
        // rows.
        QVERIFY(names.size() >= 18);
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void shippedTemplatesPrintTheSameWordsInBothWriters()
    {
        QFETCH(QString, name);
        AnyData data;
        Variables vars;
        Report report;
        // AnyData supplies every dataset and component the template asks for, each with three
        // rows.
        report.load(ZELVANA_SOURCE_DIR "/templates/" + name, name);
        const Document doc = report.build(data, vars);
        QVERIFY(doc.pageCount() > 0);
        QTemporaryDir dir;
        const QString direct = dir.filePath("kozvetlen.pdf"), painted = dir.filePath("festett.pdf");
        QCOMPARE(writeDirectPdf(doc, direct), DirectPdfResult::Written);
        QVERIFY(writePdfThroughPainter(doc, painted));
        const QList<Word> a = words(direct), b = words(painted);
        QVERIFY2(a.size() > 10, qPrintable(QString::number(a.size())));
        QCOMPARE(a.size(), b.size());
        // pdftotext's reading order may take words of one line in another order: each word is
        // matched with the nearest of the same text on the same page in the other file.
        std::vector<bool> taken(size_t(b.size()), false);
        double worst = 0;
        for (const Word &w : a) {
            qsizetype best = -1;
            double bestDistance = 0;
            for (qsizetype j = 0; j < b.size(); ++j) {
                if (taken[size_t(j)] || b[j].page != w.page || b[j].text != w.text)
                    continue;
                double d = 0;
                // The distance is the largest difference between corresponding edges: edges 0.05,
                // 0.1, 0.02 and 0.15 apart give 0.15.
                for (double e : {w.box.left() - b[j].box.left(), w.box.top() - b[j].box.top(),
                                 w.box.right() - b[j].box.right(), w.box.bottom() - b[j].box.bottom()})
                    d = std::max(d, std::abs(e));
                // The nearest candidate wins, and on a tie the first one found is kept.
                if (best < 0 || d < bestDistance)
                    best = j, bestDistance = d;
            }
            QVERIFY2(best >= 0,
                     qPrintable(QString("\"%1\" on page %2 only in the direct PDF").arg(w.text).arg(w.page)));
            taken[size_t(best)] = true;
            worst = std::max(worst, bestDistance);
            // A fifth of a point (0,07 mm): what the two files' rounding of coordinates leaves.
            QVERIFY2(
                bestDistance <= 0.2,
                qPrintable(
                    QString("\"%1\" on page %2: %3 pt apart").arg(w.text).arg(w.page).arg(bestDistance)));
        }
        qInfo("%s: %lld words, at most %.3f pt apart", qPrintable(name), qlonglong(a.size()), worst);
    }

    void textTooLongForItsBoxIsCutAtTheBox()
    {
        // At the default size this text is far wider than its 40 mm box, so layout marks it as
        // clipped.
        const QString text = "Nagyon hosszú tulajdonosnév, amely sehogy sem fér el a dobozában";
        const Document doc = build(QString(R"(<report page="A4"><margins left="20" top="20"/>
  <reportTitle height="10"><text x="0" y="0" width="40" height="6">%1</text></reportTitle></report>)")
                                       .arg(text)
                                       .toUtf8());
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pages[0].texts.size(), size_t(1));
        const TextItem &item = doc.pages[0].texts[0];
        QVERIFY(item.clipped);
        // Margins of 20 mm move the box from (0, 0) in the band to (20, 20) on the page.
        QCOMPARE(item.rect, QRectF(20, 20, 40, 6));
        // A copy that differs only in the clip flag, so the renders isolate the clip's effect.
        Document uncut = doc;
        uncut.pages[0].texts[0].clipped = false;

        QTemporaryDir dir;
        const QString pdf = dir.filePath("vagott.pdf"), whole = dir.filePath("egesz.pdf");
        QCOMPARE(writeDirectPdf(doc, pdf), DirectPdfResult::Written);
        QCOMPARE(writeDirectPdf(uncut, whole), DirectPdfResult::Written);
        const QList<QImage> cut = render(pdf, 100), full = render(whole, 100);
        QCOMPARE(cut.size(), 1);
        QCOMPARE(full.size(), 1);
        // The area checked for overflow starts half a millimetre past the box's right edge at 60
        // mm, which leaves room for pixels rounded outward at the edge.
        const QRectF inside(20, 20, 40, 6), beyond(60.5, 18, 80, 10);
        QVERIFY(inkIn(cut[0], inside, 100) > 100);
        QCOMPARE(inkIn(cut[0], beyond, 100), 0);
        QVERIFY(inkIn(full[0], beyond, 100) > 100); // the text does reach beyond the box
        // What is left is still text: its start can be searched.
        const Run r = run("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        QVERIFY_CLEAN(r);
        QVERIFY(r.out.contains("Nagyon hosszú"));
    }

    void charactersMissingFromTheFontAreDrawnFromAFallbackFont()
    {
        // DejaVu Sans has no Chinese: the preview draws 中国 from a fallback face (Droid Sans
        // Fallback, installed by script/bootstrap), and the PDF must say the same.
        const Document doc = build(R"(<report fontFamily="DejaVu Sans"><reportTitle height="10">
  <text width="150" height="6">Kína 中国 Őry Ödön</text></reportTitle></report>)");
        QTemporaryDir dir;
        const QString direct = dir.filePath("kozvetlen.pdf");
        // For text that needs another font, the direct writer gives up and must leave no file
        // behind.
        QCOMPARE(writeDirectPdf(doc, direct), DirectPdfResult::NeedsFallback);
        QVERIFY(!QFile::exists(direct));
        const QString pdf = dir.filePath("tartalek.pdf");
        // writePdf makes the PDF by another route, and the fallback face must appear among its
        // fonts.
        QVERIFY(writePdf(doc, pdf));
        const Run r = run("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        QVERIFY_CLEAN(r);
        QVERIFY2(r.out.contains("Kína") && r.out.contains("中国") && r.out.contains("Őry Ödön"),
                 qPrintable(r.out));
        const Run fonts = run("pdffonts", {pdf});
        QVERIFY_CLEAN(fonts);
        QVERIFY2(fonts.out.contains("DejaVuSans") && fonts.out.contains("DroidSansFallback"),
                 qPrintable(fonts.out));
    }

    // Which texts the painter lays out in full, and so the PDF writer leaves to it.
    void textsThatNeedShapingAreKnown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shaped");
        // Curly quotes, the dash and the accented letters each map to single glyphs, so the direct
        // writer can handle them.
        QTest::newRow("Hungarian with its quotes and dash") << "„Kővári Ünige” – 1 234,50 Ft" << false;
        QTest::newRow("control characters show as blanks") << "a\tb" << false;
        QTest::newRow("Greek and Cyrillic") << "Ωμέγα Жук" << false;
        QTest::newRow("a combining accent") << "Ode\u0301n" << true;
        QTest::newRow("Arabic") << "\u0633\u0644\u0627\u0645" << true;
        QTest::newRow("a zero-width joiner") << "a\u200Db" << true;
    }
    // needsShaping must agree with the writer: every text it reports as shaped makes
    // writeDirectPdf return NeedsFallback.
    void textsThatNeedShapingAreKnown()
    {
        QFETCH(QString, text);
        QFETCH(bool, shaped);
        QCOMPARE(needsShaping(text), shaped);
        // toHtmlEscaped keeps characters such as & and < from breaking the XML.
        const Document doc = build("<report fontFamily=\"DejaVu Sans\"><reportTitle height=\"10\"><text "
                                   "width=\"150\" height=\"6\">" +
                                   text.toHtmlEscaped().toUtf8() + "</text></reportTitle></report>");
        QTemporaryDir dir;
        QCOMPARE(writeDirectPdf(doc, dir.filePath("a.pdf")),
                 shaped ? DirectPdfResult::NeedsFallback : DirectPdfResult::Written);
    }

    void fontsThatCannotBeEmbeddedGoThroughThePainter_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::newRow("outlines that are not TrueType") << "Nimbus Sans" << false;
        QTest::newRow("bold made from a regular face") << "DejaVu Math TeX Gyre" << true;
    }
    // The direct writer must refuse each of these faces and leave no file. writePdf then succeeds,
    // and the Producer shows that Qt's painter wrote the file.
    void fontsThatCannotBeEmbeddedGoThroughThePainter()
    {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        // script/bootstrap installs both faces; without them this test would prove nothing.
        QVERIFY2(QRawFont::fromFont(QFont(family)).familyName() == family,
                 qPrintable(family + " is not installed"));
        const Document doc = build(QString(R"(<report fontFamily="%1"><reportTitle height="10">
  <text width="150" height="6" bold="%2">Őry Ödön és Űrhajós Ágnes</text></reportTitle></report>)")
                                       .arg(family, bold ? "true" : "false")
                                       .toUtf8());
        QTemporaryDir dir;
        const QString pdf = dir.filePath("tartalek.pdf");
        QCOMPARE(writeDirectPdf(doc, pdf), DirectPdfResult::FontNotEmbeddable);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(writePdf(doc, pdf));
        const Run info = run("pdfinfo", {pdf});
        QVERIFY_CLEAN(info);
        QVERIFY2(field(info.out, "Producer").startsWith("Qt"), qPrintable(info.out));
        const Run text = run("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        QVERIFY_CLEAN(text);
        QVERIFY(text.out.contains("Őry Ödön és Űrhajós Ágnes"));
    }

    // QTemporaryDir creates no subdirectories, so the target folder does not exist and both
    // writers must report failure.
    void unwritableFileIsReported()
    {
        const Document doc = build(R"(<report><reportTitle height="10">
  <text width="50" height="6">Őry Ödön</text></reportTitle></report>)");
        QTemporaryDir dir;
        QCOMPARE(writeDirectPdf(doc, dir.filePath("nincs/ilyen/mappa.pdf")), DirectPdfResult::CannotWrite);
        QVERIFY(!writePdf(doc, dir.filePath("nincs/ilyen/mappa.pdf")));
    }
};

QTEST_MAIN(TestReportPdf)
#include "test_report_pdf.moc"
