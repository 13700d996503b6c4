/*
 * Builds the one data module a run uses and gives the rest of the program a pointer to it through
 * setData and Data(). The constructor makes every query through makeQuery, which files each under
 * its lower-case name. Data sources and numbered report datasets are then built on top of those
 * queries. query(), dataset() and component() resolve the names that windows and report templates
 * use. The module owns every dataset, in ownedDatasets. rights() asks the server for the session's
 * role once and keeps the answer until the connection's session changes.
 */
#include "datamodule/tdata.h"

namespace {
// Null until setData is called. Data() requires a prior setData, and Q_ASSERT checks this only in
// debug builds.
TData *theData = nullptr;
}

TData &Data()
{
    Q_ASSERT(theData);
    return *theData;
}
bool hasData()
{
    return theData != nullptr;
}
// Stores the pointer as given. Passing nullptr makes hasData() false again.
void setData(TData *data)
{
    theData = data;
}

// Keyed by the lower-case name, so query("zq10") finds "ZQ10". QHash::insert replaces an earlier
// query with the same lower-case name. With an empty designSql the query has no statement until
// its user sets one.
Query *TData::makeQuery(const QString &name, const QString &designSql)
{
    auto *q = new Query(connection.get(), name, this);
    if (!designSql.isEmpty())
        q->addSql(designSql);
    queries.insert(name.toLower(), q);
    return q;
}

DataSource *TData::makeSource(Query *q, const QString &name)
{
    return new DataSource(q, name, this);
}

// The dataset is named from its number, so 5 becomes "frDBDataSet5". Several numbers may walk one
// query: ZQ13 backs 5, 7 and 11.
report::QueryDataset *TData::makeDataset(int number, Query *q)
{
    auto ds = std::make_unique<report::QueryDataset>(QStringLiteral("frDBDataSet%1").arg(number), q);
    auto *raw = ds.get();
    ownedDatasets.push_back(std::move(ds));
    datasets.insert(number, raw);
    return raw;
}

TData::TData(const ConnectionSettings &settings, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Data"));
    connection = std::make_unique<Connection>(settings);
    ZCon1 = connection.get();

    // Parallel to views below: tables[i] is read by ZTable(i+1). For example, i = 7 pairs "berlo"
    // with ZTable8, the one view built without " LIMIT 0".
    const char *tables[] = {"haszn",  "alresz", "tulaj", "tabla",  "muvag", "varos",
                            "tforma", "berlo",  "kifiz", "fekves", "munk"};
    Query **views[] = {&ZTable1, &ZTable2, &ZTable3, &ZTable4,  &ZTable5, &ZTable6,
                       &ZTable7, &ZTable8, &ZTable9, &ZTable10, &ZTable11};
    // Opening a view proves that its table exists. Only the tenant's row is read (the report
    // headers print it); the other views read the columns and no row, so start-up costs the same
    // on an empty register and on one of a hundred thousand rows.
    for (int i = 0; i < 11; ++i)
        *views[i] = makeQuery(QStringLiteral("ZTable%1").arg(i + 1),
                              QStringLiteral("SELECT * FROM %1%2")
                                  .arg(QLatin1String(tables[i]),
                                       views[i] == &ZTable8 ? QString() : QStringLiteral(" LIMIT 0")));

    ZQ10 = makeQuery(QStringLiteral("ZQ10"), QStringLiteral("select * from haszn"));
    ZQ11 = makeQuery(QStringLiteral("ZQ11"), QStringLiteral("select * from haszn"));
    ZQ12 = makeQuery(QStringLiteral("ZQ12"));
    ZQ13 = makeQuery(QStringLiteral("ZQ13"));
    ZQ20 = makeQuery(QStringLiteral("ZQ20"), QStringLiteral("select * from alresz"));
    ZQ22 = makeQuery(QStringLiteral("ZQ22"));
    ZQ23 = makeQuery(QStringLiteral("ZQ23"));
    ZQ30 = makeQuery(QStringLiteral("ZQ30"), QStringLiteral("select * from tulaj"));
    ZQ31 = makeQuery(QStringLiteral("ZQ31"));
    ZQ32 = makeQuery(QStringLiteral("ZQ32"));
    ZQ33 = makeQuery(QStringLiteral("ZQ33"));
    ZQ40 = makeQuery(QStringLiteral("ZQ40"), QStringLiteral("select * from tabla"));
    ZQ41 = makeQuery(QStringLiteral("ZQ41"));
    ZQ42 = makeQuery(QStringLiteral("ZQ42"));
    ZQ43 = makeQuery(QStringLiteral("ZQ43"));
    ZQ50 = makeQuery(QStringLiteral("ZQ50"));
    ZQ52 = makeQuery(QStringLiteral("ZQ52"));
    ZQ53 = makeQuery(QStringLiteral("ZQ53"));
    ZQ60 = makeQuery(QStringLiteral("ZQ60"));
    ZQ62 = makeQuery(QStringLiteral("ZQ62"));
    ZQ63 = makeQuery(QStringLiteral("ZQ63"));
    ZQ70 = makeQuery(QStringLiteral("ZQ70"), QStringLiteral("select * from tforma"));
    ZQ72 = makeQuery(QStringLiteral("ZQ72"));
    ZQ73 = makeQuery(QStringLiteral("ZQ73"));
    ZQ80 = makeQuery(QStringLiteral("ZQ80"));
    ZQ90 = makeQuery(QStringLiteral("ZQ90"), QStringLiteral("select * from kifiz"));
    ZQ91 = makeQuery(QStringLiteral("ZQ91"));
    ZQ92 = makeQuery(QStringLiteral("ZQ92"));
    ZQ93 = makeQuery(QStringLiteral("ZQ93"));
    ZQ100 = makeQuery(QStringLiteral("ZQ100"), QStringLiteral("select * from fekves"));
    ZQ102 = makeQuery(QStringLiteral("ZQ102"));
    ZQ103 = makeQuery(QStringLiteral("ZQ103"));
    ZQ110 = makeQuery(QStringLiteral("ZQ110"));
    ZQ111 = makeQuery(QStringLiteral("ZQ111"));
    ZQ112 = makeQuery(QStringLiteral("ZQ112"));
    ZQ113 = makeQuery(QStringLiteral("ZQ113"));
    ZQ114 = makeQuery(QStringLiteral("ZQ114"));
    ZQ115 = makeQuery(QStringLiteral("ZQ115"));
    ZQ116 = makeQuery(QStringLiteral("ZQ116"));
    ZQ117 = makeQuery(QStringLiteral("ZQ117"));
    ZQ120 = makeQuery(QStringLiteral("ZQ120"));
    ZQ122 = makeQuery(QStringLiteral("ZQ122"));
    ZQ123 = makeQuery(QStringLiteral("ZQ123"));
    ZQ130 = makeQuery(QStringLiteral("ZQ130"));
    ZQ132 = makeQuery(QStringLiteral("ZQ132"));
    ZQ133 = makeQuery(QStringLiteral("ZQ133"));
    ZQ140 = makeQuery(QStringLiteral("ZQ140"));

    DQ10 = makeSource(ZQ10, QStringLiteral("DQ10"));
    DS11 = makeSource(ZQ11, QStringLiteral("DS11"));
    DQ12 = makeSource(ZQ12, QStringLiteral("DQ12"));
    DQ20 = makeSource(ZQ20, QStringLiteral("DQ20"));
    DQ30 = makeSource(ZQ30, QStringLiteral("DQ30"));
    DQ31 = makeSource(ZQ31, QStringLiteral("DQ31"));
    DQ40 = makeSource(ZQ40, QStringLiteral("DQ40"));
    DQ50 = makeSource(ZQ50, QStringLiteral("DQ50"));
    DQ60 = makeSource(ZQ60, QStringLiteral("DQ60"));
    DQ70 = makeSource(ZQ70, QStringLiteral("DQ70"));
    DQ80 = makeSource(ZQ80, QStringLiteral("DQ80"));
    DQ90 = makeSource(ZQ90, QStringLiteral("DQ90"));
    DQ100 = makeSource(ZQ100, QStringLiteral("DQ100"));
    DS110 = makeSource(ZQ110, QStringLiteral("DS110"));
    DQ120 = makeSource(ZQ120, QStringLiteral("DQ120"));
    DQ130 = makeSource(ZQ130, QStringLiteral("DQ130"));
    DQ140 = makeSource(ZQ140, QStringLiteral("DQ140"));
    // Only ten sources: DS i wraps ZTable i, so ZTable11 (munk) gets none. The loop reuses views
    // from above, so both arrays must keep the same order.
    DataSource **tableSources[] = {&DS1, &DS2, &DS3, &DS4, &DS5, &DS6, &DS7, &DS8, &DS9, &DS10};
    for (int i = 0; i < 10; ++i)
        *tableSources[i] = makeSource(*views[i], QStringLiteral("DS%1").arg(i + 1));

    // Report datasets and the queries they walk.
    makeDataset(1, ZQ110);
    makeDataset(2, ZQ111);
    makeDataset(3, ZQ31);
    makeDataset(4, ZQ43);
    makeDataset(5, ZQ13);
    makeDataset(6, ZQ12);
    makeDataset(7, ZQ13);
    makeDataset(8, ZQ12);
    makeDataset(9, ZQ113);
    makeDataset(10, ZQ93);
    makeDataset(11, ZQ13);
    makeDataset(12, ZQ110);
    makeDataset(13, ZQ23);
    makeDataset(31, ZQ30);
    makeDataset(53, ZQ53);
    makeDataset(63, ZQ63);
    makeDataset(73, ZQ73);
    makeDataset(100, ZQ103);
    makeDataset(110, ZQ110);
    makeDataset(116, ZQ116);
    makeDataset(117, ZQ117);
    makeDataset(123, ZQ123);
    makeDataset(133, ZQ133);
    makeDataset(140, ZQ140);
    auto master = std::make_unique<report::UserDataset>(QStringLiteral("MasterDataset"));
    auto detail = std::make_unique<report::UserDataset>(QStringLiteral("DetailDataset"));
    MasterDataset = master.get();
    DetailDataset = detail.get();
    ownedDatasets.push_back(std::move(master));
    ownedDatasets.push_back(std::move(detail));
    // Runs after every query and dataset above exists.
    wireReportCallbacks();
}

TData::~TData()
{
    // Queries hold results of the connection: free them before it closes.
    for (Query *q : std::as_const(queries))
        q->close();
}

QList<Query *> TData::tableViews() const
{
    return {ZTable1, ZTable2, ZTable3, ZTable4,  ZTable5, ZTable6,
            ZTable7, ZTable8, ZTable9, ZTable10, ZTable11};
}

// All views are closed before any is reopened. If one open throws, the loop stops and the views
// after it stay closed.
void TData::reopenTableViews()
{
    const auto views = tableViews();
    for (Query *v : views)
        v->close();
    for (Query *v : views)
        v->open();
}

// A throwaway query on ZCon1 first counts tables named verzio in the current database. A count of
// 0 returns 1. Otherwise COALESCE makes an empty verzio table give 1 too. A table whose highest
// vSema is 4 gives 4, which callers can compare with kSchemaVersion.
int TData::schemaVersion()
{
    Query q(ZCon1, QStringLiteral("schemaVersion"));
    q.setSql({QStringLiteral("SELECT COUNT(*) AS db FROM information_schema.tables "
                             "WHERE table_schema = DATABASE() AND table_name = 'verzio'")});
    q.open();
    if (q.fieldInt(QStringLiteral("db")) == 0)
        return 1;
    q.setSql({QStringLiteral("SELECT COALESCE(MAX(vSema), 1) AS v FROM verzio")});
    q.open();
    return int(q.fieldInt(QStringLiteral("v")));
}

// The cached answer is returned while ZCon1's session id matches the one recorded at the last
// read. A new session forces a fresh query of CURRENT_ROLE().
TData::Rights TData::rights()
{
    if (rightsSession == ZCon1->session())
        return sessionRights;
    Query q(ZCon1, QStringLiteral("rights"));
    q.setSql({QStringLiteral("SELECT COALESCE(CURRENT_ROLE(), '') AS r")});
    q.open();
    const QString role = q.fieldText(QStringLiteral("r"));
    // Matched by suffix in this order, so a role ending in "_ugyintezo" gives Clerk. COALESCE
    // turns a missing role into the empty string, and that, like any role with none of these
    // suffixes, gives Full.
    sessionRights = role.endsWith(QLatin1String("_konyvelo"))        ? Rights::Reader
                    : role.endsWith(QLatin1String("_ugyintezo"))     ? Rights::Clerk
                    : role.endsWith(QLatin1String("_rendszergazda")) ? Rights::Admin
                                                                     : Rights::Full;
    rightsSession = ZCon1->session();
    return sessionRights;
}

// Full falls through the switch and yields an empty string, so the main window shows no role words
// for it.
QString TData::rightsName(Rights r)
{
    switch (r) {
    case Rights::Reader:
        return QStringLiteral("könyvelő (csak olvasás)");
    case Rights::Clerk:
        return QStringLiteral("ügyintéző");
    case Rights::Admin:
        return QStringLiteral("rendszergazda");
    case Rights::Full:
        break;
    }
    return {};
}

Query *TData::query(const QString &name) const
{
    return queries.value(name.toLower(), nullptr);
}

report::QueryDataset *TData::frDBDataSet(int number) const
{
    return datasets.value(number, nullptr);
}

// The first call for a name makes an empty RowTable and a QueryDataset walking it. The dataset
// keeps the name as given, while the map key is lower-case. Later calls, in any letter case,
// return that same table through the dataset's cursor, so the cast relies on the cursor being the
// table passed at construction.
report::RowTable &TData::rowTable(const QString &name)
{
    const QString n = name.toLower();
    if (report::QueryDataset *d = tableDatasets.value(n))
        return *static_cast<report::RowTable *>(d->cursor());
    ownedTables.push_back(std::make_unique<report::RowTable>());
    report::RowTable *table = ownedTables.back().get();
    auto ds = std::make_unique<report::QueryDataset>(name, table);
    tableDatasets.insert(n, ds.get());
    ownedDatasets.push_back(std::move(ds));
    return *table;
}

// Lookup order: computed row tables, then the master and detail user datasets, then numbered
// datasets. A row table named like one of the others shadows it.
report::Dataset *TData::dataset(const QString &name)
{
    const QString n = name.toLower();
    if (report::QueryDataset *d = tableDatasets.value(n))
        return d;
    if (n == QLatin1String("masterdataset"))
        return MasterDataset;
    if (n == QLatin1String("detaildataset"))
        return DetailDataset;
    // "frdbdataset" is 11 characters, so mid(11) keeps the number. "frDBDataSet12" gives 12 and
    // datasets[12]. A name with no number, or one not made in the constructor, such as
    // "frdbdataset99", gives nullptr.
    if (n.startsWith(QLatin1String("frdbdataset"))) {
        bool ok = false;
        const int number = n.mid(11).toInt(&ok);
        if (ok)
            return datasets.value(number, nullptr);
    }
    return nullptr;
}

// Query names win over dataset names. "ZQ110" yields the query itself, while "frDBDataSet110"
// yields the cursor of the dataset that walks it.
report::RowCursor *TData::component(const QString &name)
{
    if (Query *q = query(name))
        return q;
    if (report::Dataset *d = dataset(name))
        return d->cursor();
    return nullptr;
}
