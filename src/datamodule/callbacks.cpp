// The data module's report callbacks: the detail queries that keep the item lines and totals in
// step with the master query ZQ13, and the grouping of the owner list by initial.

#include "datamodule/tdata.h"
#include "foundation/globals.h"

namespace {

// Binds :p0 to the key field's value on the master's current row, so the detail rows follow
// whichever row the master stands on and must be rebuilt after each move. When the field is
// missing, the new SQL is already set but the query is never opened.
void detailQuery(Query *q, Query *master, const QString &keyField, const QStringList &lines)
{
    q->setSql(lines);
    // The key field is read by name: a master query without it stops the build ("Field '%s' not found").
    if (!master->hasField(keyField))
        throw report::ReportError(QStringLiteral("Field '%1' not found").arg(keyField));
    q->setText(QStringLiteral("p0"), master->fieldText(keyField));
    q->open();
    q->refresh();
}

// The shared head of the AK and HA sums; each caller adds its FROM, WHERE and GROUP BY. Grouping
// by the key gives one row, or none when nothing matches.
const QString sumLine = QStringLiteral("SELECT SUM(aAK) AS sum_AK, SUM(aHA) AS sum_HA  ");

} // namespace

void TData::wireReportCallbacks()
{
    // The inner lambda refers to the std::function member itself, not a copy, so a handler
    // assigned after wiring is the one that runs, and an empty member does nothing.
    auto hook = [](const std::function<void()> &f) {
        return [&f] {
            if (f)
                f();
        };
    };
    frDBDataSet(1)->onNext = hook(frDBDataSet1Next);
    frDBDataSet(2)->onClose = hook(frDBDataSet2Close);
    frDBDataSet(12)->onNext = hook(frDBDataSet12Next);
    frDBDataSet(13)->onOpen = hook(frDBDataSet13Open);
    frDBDataSet(110)->onFirst = hook(frDBDataSet110First);
    frDBDataSet(110)->onNext = hook(frDBDataSet110Next);
    // These call TData's own methods, so they need no check for an empty handler.
    frDBDataSet(5)->onNext = [this] { frDBDataSet5Next(); };
    frDBDataSet(6)->onClose = [this] { frDBDataSet6Close(); };
    // MasterDataset steps through the initial-letter groups of the owner list ZQ33, and
    // DetailDataset steps through the owners inside one group; both move the same ZQ33.
    MasterDataset->onFirst = [this] { MasterDatasetFirst(); };
    MasterDataset->onNext = [this] { MasterDatasetNext(); };
    MasterDataset->onCheckEOF = [this](bool &eof) { MasterDatasetCheckEOF(eof); };
    DetailDataset->onFirst = [this] { DetailDatasetFirst(); };
    DetailDataset->onNext = [this] { DetailDatasetNext(); };
    DetailDataset->onCheckEOF = [this](bool &eof) { DetailDatasetCheckEOF(eof); };
}

// The items of the contract on ZQ13's current row, by town and then lot number.
void TData::alreszTeteles()
{
    // The join order puts haszn before tulaj, whose join condition names it.
    detailQuery(ZQ12, ZQ13, QStringLiteral("hKod"),
                {QStringLiteral("SELECT *  "), QStringLiteral("  FROM alresz  "),
                 QStringLiteral("  JOIN muvag  ON muvag.mKod   = aMkod "),
                 QStringLiteral("  JOIN tabla  ON tabla.tKod   = aTkod "),
                 QStringLiteral("  JOIN varos  ON varos.vKod   = tVkod "),
                 QStringLiteral("  JOIN haszn  ON haszn.hKod   = alresz.aHkod "),
                 QStringLiteral("  JOIN tulaj  ON tulaj.nKod   = haszn.hNkod "),
                 QStringLiteral("  WHERE aHkod = :p0 "), QStringLiteral("  ORDER BY vHelyseg, tHrsz ")});
}

// The totals for the same contract as alreszTeteles, so the two stay in step.
void TData::sumAK_aHkod()
{
    detailQuery(ZQ11, ZQ13, QStringLiteral("hKod"),
                {sumLine, QStringLiteral("  FROM alresz  "), QStringLiteral("  WHERE aHkod = :p0 "),
                 QStringLiteral("  GROUP BY aHkod ")});
}

// Every item of every contract of the owner on ZQ13's current row.
void TData::alreszTetelesNev()
{
    detailQuery(ZQ12, ZQ13, QStringLiteral("nKod"),
                {QStringLiteral("SELECT *  "), QStringLiteral("  FROM alresz  "),
                 QStringLiteral("  JOIN haszn  ON haszn.Hkod   = alresz.aHkod "),
                 QStringLiteral("  JOIN tulaj  ON tulaj.nKod   = haszn.hNkod "),
                 QStringLiteral("  JOIN tabla  ON tabla.tKod   = alresz.aTkod "),
                 QStringLiteral("  JOIN varos  ON varos.vKod   = tabla.tVkod "),
                 QStringLiteral("  JOIN muvag  ON muvag.mKod   = alresz.aMkod "),
                 QStringLiteral("  WHERE nKod = :p0 "), QStringLiteral("  ORDER BY vHelyseg, tHrsz  ")});
}

void TData::sumAK_hNkod()
{
    detailQuery(ZQ11, ZQ13, QStringLiteral("NKod"),
                {sumLine, QStringLiteral("  FROM alresz  "),
                 QStringLiteral("  JOIN haszn  ON haszn.Hkod   = alresz.aHkod "),
                 QStringLiteral("  JOIN tulaj  ON tulaj.nKod   = haszn.hNkod "),
                 QStringLiteral("  WHERE nkod = :p0 "), QStringLiteral("  GROUP BY Nkod ")});
}

// The items of the parcel on ZQ13's row; with no ORDER BY, the row order is whatever the database
// returns.
void TData::alreszTetelesHrsz()
{
    detailQuery(ZQ12, ZQ13, QStringLiteral("aTKod"),
                {QStringLiteral("SELECT *  "), QStringLiteral("  FROM alresz  "),
                 QStringLiteral("  JOIN haszn  ON haszn.hKod   = alresz.aHkod "),
                 QStringLiteral("  JOIN muvag  ON muvag.mKod   = alresz.aMkod "),
                 QStringLiteral("  JOIN tabla  ON tabla.tKod   = alresz.aTkod "),
                 QStringLiteral("  JOIN varos  ON varos.vKod   = tabla.tVkod "),
                 QStringLiteral("  JOIN tulaj  ON tulaj.nKod   = haszn.hNkod "),
                 QStringLiteral("  WHERE aTkod = :p0 ")});
}

void TData::sumAK_aTkod()
{
    detailQuery(ZQ11, ZQ13, QStringLiteral("aTKod"),
                {sumLine, QStringLiteral("  FROM alresz  "),
                 QStringLiteral("  JOIN tabla  ON tabla.tKod   = aTkod "),
                 QStringLiteral("  WHERE aTkod = :p0 "), QStringLiteral("  GROUP BY aTkod ")});
}

// The items in the town on ZQ13's row, ordered by the owner's name.
void TData::alreszTetelesVaros()
{
    detailQuery(ZQ12, ZQ13, QStringLiteral("vKod"),
                {QStringLiteral("SELECT *  "), QStringLiteral("  FROM alresz  "),
                 QStringLiteral("  JOIN haszn  ON haszn.hKod   = alresz.aHkod "),
                 QStringLiteral("  JOIN tulaj  ON tulaj.nKod   = haszn.hNkod "),
                 QStringLiteral("  JOIN muvag  ON muvag.mKod   = alresz.aMkod "),
                 QStringLiteral("  JOIN tabla  ON tabla.tKod   = alresz.aTkod "),
                 QStringLiteral("  JOIN varos  ON varos.vKod   = tabla.tVkod "),
                 QStringLiteral("  WHERE vkod = :p0 "), QStringLiteral("  ORDER BY nNev    ")});
}

void TData::sumAK_tVkod()
{
    detailQuery(ZQ11, ZQ13, QStringLiteral("tVKod"),
                {sumLine, QStringLiteral("  FROM alresz  "),
                 QStringLiteral("  JOIN tabla  ON tabla.tKod   = aTkod "),
                 QStringLiteral("  JOIN varos  ON varos.vKod   = tVkod "),
                 QStringLiteral("  WHERE tVkod = :p0 "), QStringLiteral("  GROUP BY tVkod ")});
}

void TData::frDBDataSet5Next()
{
    // Runs also when ZQ13 went past its last row: it then prepares the last row again.
    alreszTeteles();
    sumAK_aHkod();
}

// Closing dataset 6 recomputes the totals for the contract ZQ13 now stands on.
void TData::frDBDataSet6Close()
{
    sumAK_aHkod();
}

namespace {
// An empty name gives a null QChar, so every owner without a name falls into one group whose
// heading letter is empty.
QChar initialOf(Query *q)
{
    const QString name = q->fieldText(QStringLiteral("nNev"));
    return name.isEmpty() ? QChar() : name.at(0);
}
} // namespace

// The first group starts on ZQ33's first row.
void TData::MasterDatasetFirst()
{
    ZQ33->first();
    groupStart = ZQ33->rowIndex();
}

void TData::MasterDatasetCheckEOF(bool &eof)
{
    // The report's own end is kept, and reaching the end of ZQ33 ends it as well.
    eof = eof || ZQ33->eof();
}

void TData::MasterDatasetNext()
{
    // The detail walk has already left ZQ33 on the first owner of the next group.
    groupStart = ZQ33->rowIndex();
}

// Goes back to the group's first owner, unless groupStart is negative, and publishes its initial
// as the template variable betu.
void TData::DetailDatasetFirst()
{
    if (groupStart >= 0)
        ZQ33->setRowIndex(groupStart);
    mv().groupInitial = initialOf(ZQ33);
    variables.set(QStringLiteral("betu"),
                  mv().groupInitial.isNull() ? QString() : QString(mv().groupInitial));
}

void TData::DetailDatasetNext()
{
    ZQ33->next();
}

// A group ends where the initial changes, so owners with the same initial who are not next to each
// other form separate groups. Example: Ábel, Ádám, Balogh give "Á" with two rows, then "B".
void TData::DetailDatasetCheckEOF(bool &eof)
{
    // Exact comparison: upper and lower case, accented and plain letters make different groups.
    eof = eof || ZQ33->eof() || initialOf(ZQ33) != mv().groupInitial;
}
