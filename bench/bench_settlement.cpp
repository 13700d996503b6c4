// The rent settlement on a generated register of many years, each step against what the database
// itself costs for it, measured side by side in one run:
//   open      each settlement window shown for this year, against one set-based statement, written
//             here, that computes the same per-owner figures (rent of the year, paid for it, the
//             arrears since the first settled year), and against the window's own statements
//             replayed through the client library
//   posting   "Feladás" for every owner, against the same number of START/INSERT/COMMIT sent here
//   closing   last year closed, against one INSERT … SELECT of the same rows
//   history   an owner's account by year opened (in milliseconds)
//   count     the banknote count of the whole register (per owner: linear when it stays flat)
// Run through bench/run-settlement.sh, which provides the databases.

#include "app/application.h"
#include "app/registry.h"
#include "bench/benchutil.h"
#include "datamodule/tdata.h"
#include "foundation/windows.h"
#include "reports/engine/pdfwriter.h"
#include "settlement/certificate.h"
#include "settlement/groupposting.h"
#include "settlement/historywindow.h"
#include "settlement/landuse.h"
#include "settlement/paymentregister.h"
#include "settlement/year.h"
#include "support/uidriver.h"

#include <QDate>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <memory>

using bench::Stats;

namespace {

// Shows a settlement window and returns the time until its show step is done; `sent` receives the
// statements it sent.
double openWindow(const char *cls, QList<QByteArray> *sent, std::unique_ptr<QDialog> *keep = nullptr)
{
    Connection *c = Data().ZCon1;
    c->beforeStatement = [sent](const QByteArray &s) {
        if (sent)
            sent->append(s);
    };
    QElapsedTimer t;
    t.start();
    std::unique_ptr<QDialog> w(windows::create(QString::fromLatin1(cls), nullptr));
    w->show();
    QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    c->beforeStatement = nullptr;
    if (keep)
        *keep = std::move(w);
    return ms;
}

double replay(MYSQL *h, const QList<QByteArray> &statements)
{
    QElapsedTimer t;
    t.start();
    for (const QByteArray &s : statements)
        // The work table's lock is the window's own: taken by the replay it would be held by the
        // benchmark's session and keep the next window from opening.
        if (!s.contains("GET_LOCK") && !s.contains("RELEASE_LOCK"))
            bench::rawExec(h, s);
    return t.nsecsElapsed() / 1e6;
}

// Every owner's rent of `year`, paid for it and arrears since `first`, in one statement of the
// benchmark's own: the reference figure a settlement window's opening is set against. Returns the
// time to have every row in the client; `toPay` receives the sum of what is to pay, in fillér.
double ownerFigures(MYSQL *h, int year, int first, qint64 *toPay = nullptr)
{
    // The best plain statement found for it: the fees of the years materialised once (grouped, so
    // not merged into the join), the items read once in their own order and joined to the years
    // their contract is in force, an owner's rent of a year rounded to the fillér, the payments
    // summed per owner in one pass.
    const QString sql =
        QStringLiteral(
            "WITH yrs AS (SELECT seq AS ev, CAST(CONCAT(seq, '-10-15') AS DATE) AS nap FROM seq_%2_to_%1), "
            "fee AS (SELECT m.mKod, y.ev, COALESCE("
            "  (SELECT d.dDij FROM dij d WHERE d.dMkod = m.mKod AND d.dEv <= y.ev ORDER BY d.dEv DESC LIMIT "
            "1), "
            "  (SELECT d.dDij FROM dij d WHERE d.dMkod = m.mKod ORDER BY d.dEv LIMIT 1), m.mDij, 0) AS fee "
            "  FROM muvag m JOIN yrs y GROUP BY m.mKod, y.ev), "
            "rent AS (SELECT owner, SUM(IF(ev = %1, r, 0)) AS rentY, SUM(IF(ev < %1, r, 0)) AS rentPrev FROM "
            "("
            // An item's rent by its contract's basis: the branch's fee of the year, a fee of its
            // own, or a quantity of produce at the year's price.
            "  SELECT h.hNkod AS owner, y.ev, ROUND(SUM(CASE h.hAlap "
            "    WHEN 'T' THEN CAST(a.aAK * CAST(h.hMenny AS DECIMAL(20,4)) * CAST(c.cAr AS DECIMAL(20,4)) "
            "      AS DECIMAL(24,6)) "
            "    WHEN 'D' THEN CAST(a.aAK * h.hDij AS DECIMAL(20,4)) "
            "    ELSE CAST(a.aAK * f.fee AS DECIMAL(20,4)) END), 2) AS r "
            "  FROM alresz a STRAIGHT_JOIN haszn h ON h.hKod = a.aHkod "
            "  STRAIGHT_JOIN yrs y ON (h.hTol IS NULL OR h.hTol <= y.nap) AND (h.hIg IS NULL OR h.hIg >= "
            "y.nap) "
            "  STRAIGHT_JOIN fee f ON f.mKod = a.aMkod AND f.ev = y.ev "
            "  LEFT JOIN termar c ON h.hAlap = 'T' AND c.cPkod = h.hPkod AND c.cEv = y.ev "
            "  GROUP BY h.hNkod, y.ev) oy GROUP BY owner), "
            "paid AS (SELECT kNkod AS owner, SUM(IF(COALESCE(kEv, YEAR(kDatum)) = %1, CAST(kFt AS "
            "DECIMAL(20,2)), 0)) "
            "  AS paidY, SUM(IF(COALESCE(kEv, YEAR(kDatum)) < %1, CAST(kFt AS DECIMAL(20,2)), 0)) AS "
            "paidPrev "
            "  FROM kifiz WHERE COALESCE(kEv, YEAR(kDatum)) BETWEEN %2 AND %1 GROUP BY kNkod) "
            "SELECT n.nKod, n.nNev, COALESCE(r.rentY, 0) AS rentY, COALESCE(p.paidY, 0) AS paidY, "
            "  COALESCE(r.rentPrev, 0) - COALESCE(p.paidPrev, 0) AS arrears, "
            "  COALESCE(r.rentY, 0) - COALESCE(p.paidY, 0) + COALESCE(r.rentPrev, 0) - COALESCE(p.paidPrev, "
            "0) "
            "  AS toPay "
            "FROM tulaj n LEFT JOIN rent r ON r.owner = n.nKod LEFT JOIN paid p ON p.owner = n.nKod "
            "WHERE r.owner IS NOT NULL OR p.owner IS NOT NULL")
            .arg(year)
            .arg(first);
    QElapsedTimer t;
    t.start();
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(h, q.constData(), q.size()) != 0) {
        std::fprintf(stderr, "owner figures: %s\n", mysql_error(h));
        std::exit(1);
    }
    MYSQL_RES *r = mysql_store_result(h);
    const double ms = t.nsecsElapsed() / 1e6;
    qint64 sum = 0;
    while (MYSQL_ROW row = mysql_fetch_row(r))
        sum += qRound64(QByteArray(row[5]).toDouble() * 100);
    mysql_free_result(r);
    if (toPay)
        *toPay = sum;
    return ms;
}

void open(const char *cls, const char *what, int repeat)
{
    MYSQL *h = bench::rawConnect(Data().ZCon1->settings());
    const settlement::Years years = settlement::readYears(Data());
    const int year = QDate::currentDate().year();
    Stats window, raw, one;
    for (int i = 0; i < repeat; ++i) {
        QList<QByteArray> sent;
        window.add(openWindow(cls, &sent));
        raw.add(replay(h, sent));
        one.add(ownerFigures(h, year, years.firstCounted(year)));
    }
    mysql_close(h);
    std::printf("%-24s window %8.1f ms   one statement %8.1f ms   ratio %.2f   (its own replayed %8.1f ms)\n",
                what, window.median(), one.median(), window.median() / one.median(), raw.median());
}

// The window's figures are the statement's: the sum of what is to pay, to the fillér.
void agree()
{
    UiDriver driver;
    std::unique_ptr<QDialog> w;
    openWindow("TForm22", nullptr, &w);
    qint64 window = 0;
    Query *q = Data().ZQ110;
    for (q->first(); !q->eof(); q->next())
        window += qRound64(q->fieldNumber(QStringLiteral("sum_fizetni")) * 100);
    w.reset();
    MYSQL *h = bench::rawConnect(Data().ZCon1->settings());
    const int year = QDate::currentDate().year();
    qint64 one = 0;
    ownerFigures(h, year, settlement::readYears(Data()).firstCounted(year), &one);
    mysql_close(h);
    std::printf("to pay in %d: register %.2f Ft, the benchmark's statement %.2f Ft: %s\n", year,
                window / 100.0, one / 100.0, window == one ? "the same" : "DIFFERENT");
}

// Last year closed by the program, against one INSERT … SELECT of the same rows into a table of
// the same kind; the year is opened again afterwards.
void closing(int repeat)
{
    TData &d = Data();
    const int year = QDate::currentDate().year() - 1;
    MYSQL *h = bench::rawConnect(d.ZCon1->settings());
    bench::rawExec(h, "CREATE TEMPORARY TABLE bench_evber LIKE evber");
    const QByteArray copy =
        (QStringLiteral("INSERT INTO bench_evber (eEv, eAkod, eHkod, eTkod, eMkod, eNkod, eAK, "
                        "eDij, eBer) SELECT %1, aKod, aHkod, aTkod, aMkod, owner, ak, fee, rent "
                        "FROM (")
             .arg(year) +
         settlement::itemsOfYearSql(year, settlement::readYears(d)) + QStringLiteral(") i"))
            .toUtf8();
    Stats program, raw;
    int rows = 0;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        settlement::closeYear(d, year);
        program.add(t.nsecsElapsed() / 1e6);
        settlement::reopenYear(d, year);
        t.restart();
        bench::rawExec(h, "START TRANSACTION");
        bench::rawExec(h, copy);
        rows = int(mysql_affected_rows(h));
        bench::rawExec(h, "COMMIT");
        raw.add(t.nsecsElapsed() / 1e6);
        bench::rawExec(h, "DELETE FROM bench_evber");
    }
    mysql_close(h);
    std::printf("closing %d (%d items)   program %8.1f ms   one INSERT ... SELECT %8.1f ms   ratio %.2f\n",
                year, rows, program.median(), raw.median(), program.median() / raw.median());
}

// An owner's account by year opened, for owners spread over the register.
void history()
{
    UiDriver driver;
    Query *q = Data().ZQ111;
    q->setSql({QStringLiteral("SELECT nKod FROM tulaj ORDER BY nKod")});
    q->open();
    QStringList owners;
    const int step = std::max(1, q->rowCount() / 40);
    for (int i = 0; i < q->rowCount(); i += step) {
        q->setRowIndex(i);
        owners << q->fieldText(QStringLiteral("nKod"));
    }
    Stats ms;
    for (const QString &owner : owners) {
        QElapsedTimer t;
        t.start();
        TForm33 w;
        w.showOwner(owner);
        w.show();
        QCoreApplication::processEvents();
        ms.add(t.nsecsElapsed() / 1e6);
    }
    std::printf("owner history opened     median %6.1f ms   max %6.1f ms   (%lld owners)\n", ms.median(),
                ms.max(), qlonglong(owners.size()));
}

void posting()
{
    UiDriver driver;
    std::unique_ptr<QDialog> w;
    openWindow("TForm21", nullptr, &w);
    auto *posting = static_cast<TForm21 *>(w.get());
    posting->Button8->click(); // every owner
    const int owners = posting->CheckListBox1->count();
    QElapsedTimer t;
    t.start();
    posting->Button6->click();
    const double postMs = t.nsecsElapsed() / 1e6;
    w.reset();

    // The same number of rows, one transaction each, sent by the benchmark.
    MYSQL *h = bench::rawConnect(Data().ZCon1->settings());
    t.restart();
    for (int i = 0; i < owners; ++i) {
        bench::rawExec(h, "START TRANSACTION");
        bench::rawExec(
            h, QStringLiteral(
                   "INSERT INTO kifiz (  KKod, KNkod, Kmegnev, Kmenny, Kme, Kear, KFt, kDatum, "
                   "kFeladas, kEv ) VALUES ('B%1', '%2', 'Bérleti dij (csoportos feladás)', 0, '', 0, "
                   "1234.5, '2026-12-10', 'y', 2026)")
                   .arg(i)
                   .arg(i % 5000 + 1)
                   .toUtf8());
        bench::rawExec(h, "COMMIT");
    }
    const double rawMs = t.nsecsElapsed() / 1e6;
    // Today's postings go; the register's group postings of earlier days stay.
    bench::rawExec(h, "DELETE FROM kifiz WHERE kFeladas = 'y' OR (kFeladas = 'x' AND kDatum = CURDATE())");
    mysql_close(h);
    std::printf(
        "posting %d owners      window %8.1f ms   as many START/INSERT/COMMIT %8.1f ms   ratio %.2f\n",
        owners, postMs, rawMs, postMs / rawMs);
}

void count(int repeat)
{
    UiDriver driver;
    std::unique_ptr<QDialog> w;
    openWindow("TForm22", nullptr, &w);
    const int owners = Data().ZQ110->rowCount();
    Stats ms;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        settlement::prepareRegisterPrint(QDate::currentDate().year());
        ms.add(t.nsecsElapsed() / 1e6);
    }
    std::printf("register print data     %8.1f ms for %d owners: %.2f µs per owner\n", ms.median(), owners,
                ms.median() * 1000.0 / owners);
}

// Every owner's certificate (or land-use sheet): ticked all, their rows read as the print reads
// them, then laid out and written to PDF (what "Nyomtat" does before the preview); set against the
// raw fetch of every detail row the print read (its statements replayed).
void prints(const char *cls, const char *what, const char *templ, void (*prepare)(TData &, int))
{
    UiDriver driver;
    std::unique_ptr<QDialog> w;
    QList<QByteArray> opening;
    openWindow(cls, &opening, &w);
    auto *window = static_cast<OwnerPrintWindow *>(w.get());
    window->Button8->click();
    const int owners = window->CheckListBox1->count();
    TData &d = Data();
    QString message;
    if (!settlement::markSelectedOwners(d, *d.ZQ110, window->ticks(), &message)) {
        std::printf("%s\n", qPrintable(message));
        return;
    }
    QList<QByteArray> reads;
    d.ZCon1->beforeStatement = [&reads](const QByteArray &s) { reads.append(s); };
    prepare(d, QDate::currentDate().year());
    d.ZCon1->beforeStatement = nullptr;
    d.frNyomtat.load(QString::fromLatin1(templ));
    QElapsedTimer t;
    t.start();
    const report::Document doc = d.frNyomtat.build(d, d.variables);
    const double layoutMs = t.nsecsElapsed() / 1e6;
    t.restart();
    report::writePdf(doc, QDir::temp().filePath(QStringLiteral("bench_%1.pdf").arg(QLatin1String(cls))));
    const double pdfMs = t.nsecsElapsed() / 1e6;
    w.reset();
    MYSQL *h = bench::rawConnect(d.ZCon1->settings());
    // The year's table is the window's connection's own: the replay's connection builds its own
    // first, untimed, and marks the same owners.
    replay(h, opening);
    bench::rawExec(h, "UPDATE evmunk SET xjel = 'x'");
    const double rawMs = replay(h, reads);
    mysql_close(h);
    std::printf(
        "%-16s %d owners, %d pages: layout %.1f ms + PDF %.1f ms; their detail rows fetched raw %.1f ms "
        "(%lld statements); ratio %.2f\n",
        what, owners, doc.pageCount(), layoutMs, pdfMs, rawMs, qlonglong(reads.size()),
        (layoutMs + pdfMs) / rawMs);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    windows::registerAll();
    TData *data = new TData();
    setData(data);
    data->reopenTableViews();
    UiDriver driver;
    const int repeat = argc > 1 ? atoi(argv[1]) : 3;
    // BENCH_ONLY=posting: the group posting alone (the cluster benchmark sets the same posting on one
    // server and on a cluster).
    if (qEnvironmentVariable("BENCH_ONLY") == QLatin1String("posting")) {
        posting();
        setData(nullptr);
        delete data;
        return 0;
    }
    agree();
    open("TForm21", "group posting opened", repeat);
    open("TForm22", "payment register opened", repeat);
    open("TForm24", "certificate opened", repeat);
    open("TForm30", "land-use sheet opened", repeat);
    open("TForm31", "transfer payout opened", repeat);
    history();
    closing(repeat);
    count(repeat);
    prints("TForm24", "certificates", "igazolas.frf", settlement::prepareCertificatePrint);
    prints("TForm30", "land-use sheets", "foldhasznalat.frf", settlement::prepareLandUsePrint);
    posting();
    setData(nullptr);
    delete data;
    return 0;
}
