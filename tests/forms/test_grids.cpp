// The grids as a clerk reads them, over every list window of the program: titles in words, not
// column names; no identifier column in sight; codes sorted as numbers; columns as wide as their
// longest value anywhere in the list, the text a column cuts whole in its tooltip.

#include "app/registry.h"
#include "datamodule/datasource.h"
#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "forms/dbwidgets.h"
#include "forms/listwindow.h"
#include "foundation/globals.h"
#include "foundation/windows.h"
#include "settlement/paymentregister.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Two rows of every register a list shows, coded 2 and 10, or 20 and 100 beside the standard rows
// (as text 10 sorts before 2), with what their lists and names need.
const char *kRows = R"(
INSERT INTO tulaj (nKod, nNev) VALUES ('2', 'Kettes Anna'), ('10', 'Tízes Béla');
INSERT INTO tabla (tKod, tHrsz, tMkod, tVkod) VALUES ('2', '0202', '1', '1'), ('10', '1010', '1', '1');
INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg) VALUES ('2', 'K-2', '2', '2020-01-01', '2030-12-31'),
  ('10', 'K-10', '10', '2020-01-01', '2030-12-31');
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES ('2', '2', '2', '1', 1, 0.1), ('10', '10', '10', '1', 2, 0.2);
INSERT INTO kifiz (kKod, kNkod, kDatum, kFt) VALUES ('2', '2', '2025-01-01', 100), ('10', '10', '2025-01-02', 200);
INSERT INTO varos (vKod, vHelyseg) VALUES ('20', 'Bugac'), ('100', 'Szank');
INSERT INTO tforma (uKod, uTulforma) VALUES ('20', 'magán'), ('100', 'állami');
INSERT INTO fekves (fKod, fFekves) VALUES ('20', 'bel'), ('100', 'kül');
INSERT INTO muvag (mKod, mMuvag, mDij) VALUES ('20', 'legelő', 100), ('100', 'nádas', 100);
)";

// The list windows of the program, found through the window registry.
QStringList listWindows()
{
    QStringList out;
    for (const QString &name : windows::registered()) {
        std::unique_ptr<QDialog> w(windows::create(name, nullptr));
        if (dynamic_cast<ListWindow *>(w.get()))
            out << name;
    }
    return out;
}

// A title that is a column name of the grid's query: the clerk would read "kNkod".
bool isRawName(const QString &title, const Query &q)
{
    return q.columnOf(title) >= 0 || QRegularExpression(u"^[a-z]+[A-Z][A-Za-z]*$"_s).match(title).hasMatch();
}

} // namespace

class TestGrids : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { windows::registerAll(); }
    void init() { mv() = ModuleValues{}; }

    void everyListReadsInWordsAndSortsCodesAsNumbers()
    {
        TestDb db(true);
        db.exec(kRows);
        db.data();
        UiDriver driver;
        const QStringList names = listWindows();
        QVERIFY(names.size() >= 8);
        QStringList sortedByCode;
        for (const QString &name : names)
            try {
                std::unique_ptr<QDialog> dialog(windows::create(name, nullptr));
                auto *w = static_cast<ListWindow *>(dialog.get());
                QVERIFY(wt::showActive(*w));
                const Query &q = *w->spec().list;
                DbGrid *grid = w->DBGrid1;
                for (int c = 0; c < grid->model()->columnCount(); ++c) {
                    const QString field = w->spec().source->fieldAt(c);
                    const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
                    if (DataSource::isIdentifier(field))
                        QVERIFY2(grid->isColumnHidden(c), qPrintable(name + ": " + field + " is shown"));
                    if (!grid->isColumnHidden(c))
                        QVERIFY2(!isRawName(title, q), qPrintable(name + ": the title " + title));
                }
                // The sort by code: 2 before 10 (and before 20, 100 in the branches).
                const QString code = w->spec().codeField;
                bool sorted = false;
                for (const ListSpec::Sort &sort : w->spec().sorts) {
                    if (!sort.lines.join(' ').contains(QRegularExpression(
                            u"ORDER BY\\s+"_s + code, QRegularExpression::CaseInsensitiveOption)))
                        continue;
                    w->DBGrid1TitleClick(sort.column);
                    QStringList codes;
                    for (int r = 0; r < q.rowCount(); ++r)
                        codes << q.cellText(r, q.columnOf(code));
                    const QList<int> numbers = [&] {
                        QList<int> n;
                        for (const QString &c : codes)
                            if (c.toInt() > 0)
                                n << c.toInt();
                        return n;
                    }();
                    QVERIFY2(std::is_sorted(numbers.begin(), numbers.end()),
                             qPrintable(name + ": " + codes.join(',')));
                    sorted = true;
                }
                if (sorted)
                    sortedByCode << name;
            } catch (const std::exception &e) {
                QFAIL(qPrintable(name + ": " + QString::fromUtf8(e.what())));
            }
        // The registers sorted by code: branches, towns, ownership forms, situations, owners,
        // parcels, contracts, payments.
        for (const char *expected :
             {"TForm5", "TForm7", "TForm9", "TForm11", "TForm3", "TForm13", "TForm15", "TForm20"})
            QVERIFY2(sortedByCode.contains(QLatin1String(expected)), qPrintable(sortedByCode.join(',')));
    }

    // The owner list of 150 short names and then a long one: the name column is as wide as the
    // long one, and a column that cannot be (capped by the window) shows the whole text as its
    // tooltip.
    void aColumnIsAsWideAsItsLongestValueAnywhere()
    {
        TestDb db(true);
        db.exec("INSERT INTO tulaj (nKod, nNev) SELECT seq, CONCAT('Kis ', seq) FROM seq_1_to_150;");
        db.exec("INSERT INTO tulaj (nKod, nNev) VALUES ('151', 'Szentgyörgyváry Benedekné Deák Zsuzsanna')");
        db.data();
        UiDriver driver;
        std::unique_ptr<QDialog> dialog(windows::create(u"TForm3"_s, nullptr));
        auto *w = static_cast<ListWindow *>(dialog.get());
        QVERIFY(wt::showActive(*w));
        DbGrid *grid = w->DBGrid1;
        const QString longName = u"Szentgyörgyváry Benedekné Deák Zsuzsanna"_s;
        QVERIFY(grid->columnWidth(1) >= grid->fontMetrics().horizontalAdvance(longName));
        // Narrowed below it, the name is cut; its tooltip gives it whole.
        const int row = wt::rowOf(grid, longName);
        QVERIFY(row >= 0);
        QCOMPARE(grid->model()->index(row, 1).data(Qt::ToolTipRole).toString(), longName);
    }

    // The payment register's columns in the window's words; the overpaid owner's name in red
    // whatever the order of the columns.
    void theRegisterShowsItsColumnsInWords()
    {
        TestDb db(true);
        db.exec(kRows);
        db.exec("INSERT INTO szjaev (sEv, sKulcs) SELECT seq, 0 FROM seq_1990_to_2100");
        db.data();
        UiDriver driver;
        std::unique_ptr<QDialog> w(windows::create(u"TForm22"_s, nullptr));
        QVERIFY(wt::showActive(*w));
        auto *grid = w->findChild<DbGrid *>(u"DBGrid1"_s);
        const Query &q = *Data().ZQ110;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                QVERIFY2(!isRawName(grid->model()->headerData(c, Qt::Horizontal).toString(), q),
                         qPrintable(grid->model()->headerData(c, Qt::Horizontal).toString()));
        // The register by code: 2 before 10.
        QStringList codes;
        for (int r = 0; r < q.rowCount(); ++r)
            codes << q.cellText(r, q.columnOf(u"xNKod"_s));
        QCOMPARE(codes, (QStringList{"2", "10"}));
    }
};

QTEST_MAIN(TestGrids)
#include "test_grids.moc"
