// Daily work on a generated register, each against what the database itself costs for it, in one
// run:
//   xlsx      the owner list (TForm3, as it opens) written to a workbook, against the raw fetch of
//             its list statement
//   ending    the leases that end within 12 months (TForm40) opened, against its statement sent
//             and stored by the client library
// Run through bench/run-daily.sh, which provides the databases.

#include "app/application.h"
#include "app/registry.h"
#include "bench/benchutil.h"
#include "contracts/ending.h"
#include "datamodule/spreadsheet.h"
#include "datamodule/tdata.h"
#include "foundation/windows.h"
#include "support/uidriver.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

using bench::Stats;

namespace {

double rawFetch(const QByteArray &statement, long long *rows = nullptr)
{
    MYSQL *h = bench::rawConnect(Data().ZCon1->settings());
    QElapsedTimer t;
    t.start();
    if (mysql_real_query(h, statement.constData(), statement.size()) != 0) {
        std::fprintf(stderr, "%s\n", mysql_error(h));
        std::exit(1);
    }
    MYSQL_RES *r = mysql_store_result(h);
    const double ms = t.nsecsElapsed() / 1e6;
    if (rows)
        *rows = (long long)mysql_num_rows(r);
    mysql_free_result(r);
    mysql_close(h);
    return ms;
}

void xlsx(int repeat)
{
    UiDriver driver;
    std::unique_ptr<QDialog> w(windows::create(QStringLiteral("TForm3"), nullptr));
    w->show();
    QCoreApplication::processEvents();
    QTemporaryDir dir;
    Stats write, fetch;
    long long rows = 0;
    qint64 bytes = 0;
    for (int i = 0; i < repeat; ++i) {
        const QString path = dir.filePath(QStringLiteral("tulajdonosok.xlsx"));
        QElapsedTimer t;
        t.start();
        const QString failure =
            spreadsheet::write(spreadsheet::fromSource(*Data().DQ30, QStringLiteral("Tulajdonosok")), path);
        write.add(t.nsecsElapsed() / 1e6);
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "xlsx: %s\n", qPrintable(failure));
            std::exit(1);
        }
        bytes = QFileInfo(path).size();
        fetch.add(rawFetch("SELECT * FROM tulaj ORDER BY nNev", &rows));
    }
    std::printf(
        "owner list to .xlsx (%lld rows, %lld KiB)   written %8.1f ms   raw fetch %8.1f ms   ratio %.2f\n",
        rows, (long long)(bytes / 1024), write.median(), fetch.median(), write.median() / fetch.median());
}

void ending(int repeat)
{
    UiDriver driver;
    Stats window, raw;
    long long rows = 0;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QDialog> w(windows::create(QStringLiteral("TForm40"), nullptr));
        w->show();
        QCoreApplication::processEvents();
        window.add(t.nsecsElapsed() / 1e6);
        w.reset();
        raw.add(rawFetch(contracts::endingSql(12).join(QLatin1Char(' ')).toUtf8(), &rows));
    }
    std::printf("ending leases opened (%lld rows)   window %8.1f ms   its statement %8.1f ms   ratio %.2f\n",
                rows, window.median(), raw.median(), window.median() / raw.median());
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
    const int repeat = argc > 1 ? atoi(argv[1]) : 3;
    xlsx(repeat);
    ending(repeat);
    setData(nullptr);
    delete data;
    return 0;
}
