/*
 * Builds the lease-contract windows: a list of contract headers (TForm15), a contract editor
 * (TForm16) with owner, rent basis, tax setting and an item grid, and an item editor (TForm17)
 * with parcel and branch pickers. It also holds the contracts helpers for printing, basis and tax
 * wording, and renewal. The list and edit windows are described by spec structures of boxes, SQL
 * lines, parameter bindings and checks, and each window adds its own steps in fillMore, showMore,
 * checkMore and storeMore. The windows share the query objects of Data(): ZQ10 holds the contract
 * list, ZQ20 the items being edited, ZQ30 the owner, and ZQ40 and ZQ50 the parcel and branch.
 * ZQ12, ZQ13, ZQ22 and ZQ23 are reused as scratch statements, so each use sets its SQL again
 * first. A new contract reserves its code before items are stored under it, and a renewal opens
 * the editor on an old contract whose items are copied under the new code at OK.
 */
#include "contracts/contracts.h"

#include "datamodule/codes.h"
#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "forms/dbwidgets.h"
#include "forms/printing.h"
#include "foundation/formats.h"
#include "foundation/globals.h"
#include "foundation/keys.h"
#include "foundation/ui.h"
#include "foundation/windows.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The mode text of a new contract, shared by the list and editor specs through mv().hasznEditMode;
// renew writes the same words literally, so the two spellings must stay equal.
const QString kNewContract = u"Új haszonbérlet"_s;
const QString kNewItem = u"Új alrészlet"_s;
// The keys a date box lets through: digits and the dot. Whether the typed text is a real date is
// left to the IsDate checks.
const QString kDateKeys = u"0123456789."_s;

// Today's date in the program's display format, used to prefill the date boxes of a new contract
// and the record date of a new item.
QString today()
{
    return formats::formatDate(QDate::currentDate());
}

// Reads the items of a contract into ZQ20, in the order they were stored.
void readItems(const QString &contractCode)
{
    Query *q = Data().ZQ20;
    // Ordering by IDa gives storage order, unlike the list reopened after an item save, which
    // orders by codeOrder of aKod.
    q->setSql({u"SELECT * "_s, u"  FROM alresz "_s, u"  WHERE aHkod = :p1 "_s, u"  ORDER BY IDa "_s});
    q->setText(u"p1"_s, contractCode);
    q->open();
}

bool hasCurrentRow(Query *q)
{
    // True only when the query is open and its row index lies in 0..rowCount-1. An open query with
    // no rows, such as a new contract with no item yet, gives false.
    return q->isOpen() && q->rowIndex() >= 0 && q->rowIndex() < q->rowCount();
}

void tint(QWidget *w, const QColor &color)
{
    // Only the Base role is changed, which paints the background of an edit box; the item window
    // greys its read-only id and code boxes this way.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

using forms::button;

// ---- the contract list ----------------------------------------------------------------------

// The tax of a contract list row in words.
std::function<QString(const Query &, int)> taxColumn()
{
    // Looks the columns up by name on every call. A list query without hTol, hIg or hSzja yields
    // an invalid QVariant, which becomes an invalid date or an empty override, and taxText then
    // reads taxable unless the override says exempt.
    return [](const Query &q, int row) {
        auto value = [&](const char *field) {
            const int c = q.columnOf(QString::fromLatin1(field));
            return c < 0 ? QVariant() : q.cellValue(row, c);
        };
        return contracts::taxText(value("hTol").toDate(), value("hIg").toDate(), value("hSzja").toString());
    };
}

// The rent basis of a contract list row in words, the produce named from the produce table as it
// was when the list window opened.
std::function<QString(const Query &, int)> basisColumn()
{
    // The map from pKod to name and unit is kept in a shared pointer so every copy of the closure
    // the grid holds uses the one table read here.
    auto produce = std::make_shared<QHash<QString, QStringList>>();
    Query *p = Data().ZQ123;
    p->setSql({u"SELECT pKod, pNev, pMe FROM termeny"_s});
    p->open();
    for (p->first(); !p->eof(); p->next())
        produce->insert(p->fieldText(u"pKod"_s), {p->fieldText(u"pNev"_s), p->fieldText(u"pMe"_s)});
    return [produce](const Query &q, int row) {
        auto index = [&](const char *field) { return q.columnOf(QString::fromLatin1(field)); };
        const int alap = index("hAlap"), dij = index("hDij"), pkod = index("hPkod"), menny = index("hMenny");
        // With no hAlap column the cell stays empty instead of claiming the branch fee.
        if (alap < 0)
            return QString();
        const QString code = pkod < 0 ? QString() : q.cellValue(row, pkod).toString();
        // An unknown or empty code falls back to the code itself as the name and an empty unit, so
        // basisText prints the code with the default kg unit.
        const QStringList named = produce->value(code, {code, QString()});
        return contracts::basisText(q.cellValue(row, alap).toString(),
                                    dij < 0 ? 0 : q.cellValue(row, dij).toDouble(), named.value(0),
                                    named.value(1), menny < 0 ? 0 : q.cellValue(row, menny).toDouble());
    };
}

// Describes the contract list to ListWindow: ZQ10 holds the rows shown through DQ10, and the owner
// column is looked up from tulaj by hNkod.
ListSpec contractListSpec()
{
    TData &d = Data();
    ListSpec s;
    s.caption = u"Haszonbérlet bevitel"_s;
    s.fixedSize = true;
    s.list = d.ZQ10;
    s.source = d.DQ10;
    s.gridColumns = {
        {u"hKod"_s, u"Kód"_s},
        {u"hSzam"_s, u"Szerz.szám"_s},
        {u"hNkod"_s, u"Névkód"_s},
        DataSource::nameColumn(d.ZCon1, u"hNkod"_s, u"Tulajdonos"_s, u"tulaj"_s, u"nKod"_s, u"nNev"_s),
        {u"hTol"_s, u"Tól"_s},
        {u"hIg"_s, u"Ig"_s},
        {u"hKelt"_s, u"Kelt"_s},
        {u"hMegj"_s, u"Megjegyzés"_s},
        {u"IDh"_s, {}},
        {u"hAlap"_s, u"Díj alapja"_s, basisColumn()},
        {u"hSzja"_s, u"SZJA"_s, taxColumn()}};
    // The detail lines beside the list: a caption and the fields it shows; the period joins hTol
    // and hIg with a dash.
    s.adata = {{u"Szerződésszám::"_s, {u"hSzam"_s}},
               {u"Névkódja::"_s, {u"hNkod"_s}},
               {u"Bérleti időtartam"_s, {u"hTol"_s, u"hIg"_s}, u"-"_s},
               {u"Kelt:"_s, {u"hKelt"_s}},
               {u"Megjegyzés:"_s, {u"hMegj"_s}},
               {u"ID:"_s, {u"IDh"_s}},
               {u"Hkod:"_s, {u"hKod"_s}}};
    const QString byContract = u"A lista, \"Szerződés\" szerint"_s;
    const QString select = u"SELECT * FROM haszn "_s;
    s.openingCaption = byContract;
    s.defaultLines = {select, u"         ORDER BY hSzam "_s};
    s.searchLabel = u"Szerződésszám:"_s;
    s.searchField = u"hSzam"_s;
    s.searchCaption = byContract;
    // Each sort pairs a grid column index with SQL that reorders by it: 0 code, 1 number, 2 owner
    // code, 4 start, 5 end. Column 3, the looked-up owner name, and the columns after 5 have no
    // sort.
    s.sorts = {
        {0, {select, u"         ORDER BY "_s + codeOrder(u"hKod"_s) + u" "_s}, u"A lista, \"Kód\" szerint"_s},
        {1, {select, u"         ORDER BY hSzam "_s}, u"A lista, \"Szerződésszám\" szerint"_s},
        {2,
         {select, u"         ORDER BY "_s + codeOrder(u"hNkod"_s, false) + u" "_s},
         u"A lista, \"Névkód\" szerint"_s},
        {4, {select, u"         ORDER BY htol "_s}, u"A lista, \"Tól\" szerint"_s},
        {5, {select, u"         ORDER BY hig "_s}, u"A lista, \"Ig\" szerint"_s}};
    s.codeField = u"hKod"_s;
    // The contract editor's spec points at the same mv().hasznCode, so the list and the editor
    // share one code variable.
    s.codeValue = &mv().hasznCode;
    // No use check: a contract is deleted with its header alone (its items stay, for the
    // consistency check to list).
    s.table = u"haszn"_s;
    s.countQuery = d.ZQ12;
    s.deleteQuery = d.ZQ13;
    s.deletedMessage = u"A szerződéssor törlölve!"_s;
    s.deleteFailedMessage = u"Hiba: haszn DELETE törlésekor"_s;
    s.editMode = &mv().hasznEditMode;
    s.newModeText = kNewContract;
    s.changeModeText = u"Haszonbérlet módositás"_s;
    // Before the editor opens for a change, the list row's code goes to mv().hasznEditCode;
    // TForm16::showMore reads the items under that code, so it has to be set before the editor is
    // shown.
    s.beforeChange = [] { mv().hasznEditCode = Data().ZQ10->fieldText(u"hKod"_s); };
    s.makeEditor = [](QWidget *p) { return new TForm16(p); };
    s.hintNew = u"Új tétel bevitele. Ablak nyitás"_s;
    s.hintChange = u"Kiválasztott sor módositása"_s;
    s.hintPrint = u"Teljes lista a szerződésekrőlről."_s;
    s.hintGrid = u"Rendezéshez klikk az oszlop fejrészre"_s;
    s.buttonOrder = {u"Button1"_s, u"Button2"_s, u"Button3"_s, u"Button4"_s, u"Button7"_s, u"Button5"_s};
    // The tab order differs from the display order: Button1 is reached last.
    s.buttonTabOrder = {u"Button2"_s, u"Button3"_s, u"Button4"_s, u"Button7"_s, u"Button5"_s, u"Button1"_s};
    // preparePrint has to run first: it sets the total variables and leaves ZQ13, ZQ12 and ZQ11
    // open on the contract and item rows before the haszn1 template is printed.
    s.print = [] {
        contracts::preparePrint();
        printTemplate(u"haszn1.frf"_s, QPageLayout::Portrait);
    };
    return s;
}

// ---- the contract edit window ---------------------------------------------------------------

EditSpec contractEditSpec()
{
    TData &d = Data();
    using T = EditSpec::Type;
    using K = EditSpec::Check::Kind;
    EditSpec s;
    s.designCaption = u"Haszonbérleti szerződés bevitel"_s;
    s.fixedSize = true;
    // Edit9 and Edit10 carry no table field: they show the item sums that Totals writes, and the
    // TForm16 constructor moves them into the row under the item grid.
    s.boxes = {boxes::typed(u"Edit1"_s, u"Szerződésszám:"_s, u"hSzam"_s, 45),
               boxes::typed(u"Edit4"_s, u"Kelte"_s, u"hKelt"_s, 10, kDateKeys),
               boxes::typed(u"Edit2"_s, u"Szerződés"_s, u"hTol"_s, 10, kDateKeys),
               boxes::typed(u"Edit3"_s, u"-ig"_s, u"hIg"_s, 10, kDateKeys),
               boxes::typed(u"Edit5"_s, u"Megjegyzés"_s, u"hMegj"_s, 200),
               boxes::hidden(u"Edit6"_s, u"IDh"_s, 0, u"IDh"_s),
               boxes::hidden(u"Edit7"_s, u"hKod"_s, 5, u"hKod"_s),
               // The owner's code: that of the owner shown (ZQ30), not of the list row.
               boxes::hidden(u"Edit8"_s, {}, 5, u"Tulajdonos kódja"_s),
               boxes::shown(u"Edit9"_s, u"AK.filler"_s, {}), boxes::shown(u"Edit10"_s, u"Ha.m2"_s, {})};
    s.tabOrder = {u"Edit1"_s,   u"Edit4"_s,   u"Edit2"_s,   u"Edit3"_s,   u"Edit5"_s,   u"Button5"_s,
                  u"Button6"_s, u"Button1"_s, u"DBGrid1"_s, u"Button2"_s, u"Button3"_s, u"Button4"_s,
                  u"nbFirst"_s, u"nbPrior"_s, u"nbNext"_s,  u"nbLast"_s,  u"Edit9"_s,   u"Edit10"_s};
    s.okName = u"Button5"_s;
    s.cancelName = u"Button6"_s;
    s.idBox = u"Edit6"_s;
    s.codeBox = u"Edit7"_s;
    s.editMode = &mv().hasznEditMode;
    s.newModeText = kNewContract;
    s.codeValue = &mv().hasznCode;
    s.list = d.ZQ10;
    s.stmt = d.ZQ12;
    s.aux = d.ZQ13;
    s.table = u"haszn"_s;
    s.idColumn = u"IDh"_s;
    s.codeField = u"hKod"_s;
    // The header takes the code its items already carry.
    s.newCodeBox = u"Edit7"_s;
    // p1, the code, is bound with no box, unlike the fields that follow; newCodeBox names Edit7,
    // which showMore filled with the reserved code.
    s.insertLines = {u"INSERT INTO haszn ( hKod, hSzam, hNkod, hTol, hIg, hKelt, hMegj  ) "_s,
                     u"   VALUES        (   :p1,   :p2,   :p3,  :p4, :p5,   :p6,   :p7  ) "_s};
    const QList<EditSpec::Binding> fields{{u"p2"_s, u"Edit1"_s},          {u"p3"_s, u"Edit8"_s},
                                          {u"p4"_s, u"Edit2"_s, T::Date}, {u"p5"_s, u"Edit3"_s, T::Date},
                                          {u"p6"_s, u"Edit4"_s, T::Date}, {u"p7"_s, u"Edit5"_s}};
    // Insert and replace share the bindings p2..p7. Replace adds p0, the row id from Edit6, and
    // p1, the code from Edit7, so it rewrites the row with that IDh.
    s.insertBindings = QList<EditSpec::Binding>{{u"p1"_s, {}}} + fields;
    // MySQL REPLACE deletes the old row and inserts a new one, so the columns left out here
    // (hAlap, hDij, hPkod, hMenny, hSzja, hSzjaOk) come back as their defaults; storeMore writes
    // them again by code.
    s.replaceLines = {u"REPLACE INTO haszn ( IDh, hKod, hSzam, hNkod, hTol, hIg, hKelt, hMegj  ) "_s,
                      u"   VALUES          ( :p0,  :p1,   :p2,   :p3,  :p4, :p5,   :p6,   :p7  ) "_s};
    s.replaceBindings = QList<EditSpec::Binding>{{u"p0"_s, u"Edit6"_s}, {u"p1"_s, u"Edit7"_s}} + fields;
    // After a save the list is reopened ordered by code, not by the contract number the list
    // window opened with.
    s.listLinesAfterSaving = {u"SELECT * FROM haszn "_s,
                              u"         ORDER BY "_s + codeOrder(u"hKod"_s) + u" "_s};
    // Every required box has a NotBlank check, and each date box also has an IsDate check.
    s.checks = {{u"Edit1"_s, K::NotBlank, u"Üres szerződésszám!"_s},
                {u"Edit2"_s, K::NotBlank, u"Üres dátumtól!"_s},
                {u"Edit3"_s, K::NotBlank, u"Üres dátumig!"_s},
                {u"Edit4"_s, K::NotBlank, u"Üres kelt!"_s},
                {u"Edit8"_s, K::NotBlank, u"Üres tulajdonos!"_s, u"-"_s},
                {u"Edit2"_s, K::IsDate, u"Hibás dátum!"_s},
                {u"Edit3"_s, K::IsDate, u"Hibás dátum!"_s},
                {u"Edit4"_s, K::IsDate, u"Hibás dátum!"_s}};
    s.fillFailure = u"Hiba az haszn módosítás Edit-ben való megjelenitésekor!"_s;
    s.changeFailure = u"Hiba: Módositás, REPLACE-edit a haszn-ban "_s;
    s.insertFailure = u"Hiba: Újban, INSERT-append a haszn-ban "_s;
    s.otherFailure = u"Hiba az append vagy edit közben az haszn-ban!"_s;
    return s;
}

// ---- the item edit window -------------------------------------------------------------------

EditSpec itemEditSpec()
{
    TData &d = Data();
    using T = EditSpec::Type;
    using K = EditSpec::Check::Kind;
    EditSpec s;
    s.designCaption = u"Szerződés alrészlet bevitel"_s;
    s.fixedSize = true;
    // The AK box takes both a comma and a dot, but its binding parses a CommaNumber;
    // TForm17::checkMore skips its parcel check when the text has a dot.
    EditSpec::Box ak = boxes::typed(u"Edit1"_s, u"AK"_s, u"aAK"_s, 0, u"0123456789,."_s);
    // A new item starts with 0 in AK and in Ha.m2.
    ak.initial = u"0"_s;
    EditSpec::Box ha = boxes::typed(u"Edit2"_s, u"Ha.m2"_s, u"aHA"_s, 0, u"0123456789,"_s);
    ha.initial = u"0"_s;
    const QStringList yesNo{u"Igen"_s, u"Nem"_s};
    // The right combo defaults to Bérlet, and its first entry is a blank; the two yes/no combos
    // default to Igen.
    s.boxes = {
        ak,
        ha,
        boxes::typed(u"Edit3"_s, u"Rögzités kelte:"_s, u"aDatum"_s, 10, kDateKeys),
        boxes::choice(u"ComboBox1"_s, u"Bérleti jog"_s, u"aJog"_s,
                      {u" "_s, u"Bánya"_s, u"Bérlet"_s, u"Egyéb"_s, u"Kárpótlási terület"_s, u"Külterület"_s,
                       u"Részarány"_s, u"Természetvédelmi terület"_s, u"Saját tulajdon"_s},
                      u"Bérlet"_s),
        boxes::choice(u"ComboBox2"_s, u"Teljes?"_s, u"aTeljes"_s, yesNo, u"Igen"_s, 5),
        boxes::choice(u"ComboBox3"_s, u"Vázlat?"_s, u"aVazlat"_s, yesNo, u"Igen"_s, 5),
        boxes::typed(u"Edit4"_s, u"Megjegyzés"_s, u"aSzoveg"_s, 200),
        boxes::shown(u"Edit5"_s, u"IDa"_s, u"IDa"_s),
        boxes::shown(u"Edit6"_s, u"aKod"_s, u"aKod"_s),
        boxes::shown(u"Edit7"_s, u"aHkod"_s, u"aHkod"_s),
        boxes::hidden(u"Edit8"_s, u"aTkod"_s, 8, u"Tábla kódja"_s),
        boxes::hidden(u"Edit9"_s, u"aMkod"_s, 5, u"Művelési ág kódja"_s)};
    s.tabOrder = {u"Button1"_s, u"Button2"_s,   u"Edit1"_s,     u"Edit2"_s,     u"Edit3"_s,
                  u"Edit4"_s,   u"ComboBox1"_s, u"ComboBox2"_s, u"ComboBox3"_s, u"Button5"_s,
                  u"Button6"_s, u"Edit5"_s,     u"Edit6"_s,     u"Edit7"_s};
    s.okName = u"Button5"_s;
    s.cancelName = u"Button6"_s;
    s.idBox = u"Edit5"_s;
    s.codeBox = u"Edit6"_s;
    // Unlike the contract, a new item has no reserved code: the code is shown in Edit6 once
    // stored.
    s.newCodeShownIn = u"Edit6"_s;
    s.editMode = &mv().alreszEditMode;
    s.newModeText = kNewItem;
    s.codeValue = &mv().alreszCode;
    s.list = d.ZQ20;
    s.stmt = d.ZQ22;
    s.aux = d.ZQ23;
    s.table = u"alresz"_s;
    s.idColumn = u"IDa"_s;
    s.codeField = u"aKod"_s;
    s.insertLines = {u"INSERT INTO alresz (  aKod, aTkod, aHkod, aMkod, aAK, aHA, aDatum, aJog, aTeljes, "
                     "aVazlat, aSzoveg   ) "_s,
                     u"   VALUES        (   :p1,     :p2,   :p3,   :p4, :p5, :p6,    :p7,  :p8,     :p9,    "
                     ":p10,    :p11   ) "_s};
    // The parcel and branch stored are those the window shows (Edit8, Edit9: from the item or from
    // the last pick), never whatever row the parcel and branch lists happen to stand on.
    const QList<EditSpec::Binding> fields{{u"p2"_s, u"Edit8"_s},
                                          {u"p3"_s, u"Edit7"_s},
                                          {u"p4"_s, u"Edit9"_s},
                                          {u"p5"_s, u"Edit1"_s, T::CommaNumber},
                                          {u"p6"_s, u"Edit2"_s, T::CommaNumber},
                                          {u"p7"_s, u"Edit3"_s, T::Date},
                                          {u"p8"_s, u"ComboBox1"_s},
                                          {u"p9"_s, u"ComboBox2"_s},
                                          {u"p10"_s, u"ComboBox3"_s},
                                          {u"p11"_s, u"Edit4"_s}};
    s.insertBindings = QList<EditSpec::Binding>{{u"p1"_s, {}}} + fields;
    s.replaceLines = {
        u"REPLACE INTO alresz ( IDa, aKod, aTkod, aHkod, aMkod, aAK, aHA, aDatum, aJog, aTeljes, "
        "aVazlat, aSzoveg  ) "_s,
        u"   VALUES          (  :p0,  :p1,   :p2,   :p3,   :p4, :p5, :p6,    :p7,  :p8,     :p9,  "
        "  :p10,    :p11  ) "_s};
    s.replaceBindings = QList<EditSpec::Binding>{{u"p0"_s, u"Edit5"_s}, {u"p1"_s, u"Edit6"_s}} + fields;
    s.listLinesAfterSaving = {u"SELECT * FROM alresz "_s, u"  WHERE aHkod = :p1 "_s,
                              u"         ORDER BY "_s + codeOrder(u"aKod"_s) + u" "_s};
    // After an item save the list is reopened for the contract code in Edit7, so ZQ20 holds only
    // this contract's items, now ordered by code.
    s.listBindings = {{u"p1"_s, u"Edit7"_s}};
    s.checks = {{u"Edit8"_s, K::NotBlank, u"Nincs tábla kiválasztva!"_s, u"Button1"_s},
                {u"Edit9"_s, K::NotBlank, u"Nincs műv.ág kiválasztva!"_s, u"Button2"_s},
                {u"Edit3"_s, K::NotBlank, u"Üres kelt!"_s},
                {u"Edit1"_s, K::NotBlank, u"Üres AK!"_s},
                {u"Edit2"_s, K::NotBlank, u"Üres Ha.m2!"_s},
                {u"Edit3"_s, K::IsDate, u"Hibás dátum!"_s}};
    s.fillFailure = u"Hiba az alresz módosítás Edit-ben való megjelenitésekor!"_s;
    s.changeFailure = u"Hiba: Módositás, REPLACE-edit a alresz-ban "_s;
    s.insertFailure = u"Hiba: Újban, INSERT-append a alresz-ban "_s;
    s.otherFailure = u"Hiba az append vagy edit közben az alresz-ban!"_s;
    return s;
}

} // namespace

// The contract list window, with a renewal button beside the list's own buttons.
TForm15::TForm15(QWidget *parent)
    : ListWindow(contractListSpec(), parent)
{
    setObjectName(u"Form15"_s);
    // The current contract renewed in one step, beside the list's own buttons.
    Button9 =
        button(Panel1, u"Button9"_s, u"Megújítás"_s,
               u"Új szerződés ugyanarra a tulajdonosra és földre, a kiválasztott lejárta utáni naptól"_s);
    // Inserted before the last entry of the panel's layout, ahead of whatever ends that row; the
    // cast needs Panel1's layout to be a QHBoxLayout.
    static_cast<QHBoxLayout *>(Panel1->layout())->insertWidget(Panel1->layout()->count() - 1, Button9);
    connect(Button9, &QPushButton::clicked, this, [this] {
        Query *q = Data().ZQ10;
        // The same test as hasCurrentRow: with no current contract the button does nothing.
        if (q->isOpen() && q->rowIndex() >= 0 && q->rowIndex() < q->rowCount())
            contracts::renew(this, q->fieldText(u"hKod"_s));
    });
    // Room for about 100 average characters, so the basis and tax columns fit.
    DBGrid1->setMinimumWidth(DBGrid1->fontMetrics().averageCharWidth() * 100);
}

// Reshapes the spec-built contract editor: period on one row, owner group, rent basis and tax
// group, item grid with navigator, buttons and totals.
TForm16::TForm16(QWidget *parent)
    : EditWindow(contractEditSpec(), parent)
{
    setObjectName(u"Form16"_s);
    TData &d = Data();
    // The lease period on one row: "Szerződés [from] -tól [to] -ig".
    QLineEdit *from = box(u"Edit2"_s), *to = box(u"Edit3"_s);
    // The boxes themselves are kept and moved into the new row; what takeFromForm hands back is
    // deleted.
    delete takeFromForm(from);
    delete takeFromForm(to);
    auto *period = new QHBoxLayout;
    auto *tol = new QLabel(u"-tól"_s, this);
    auto *ig = new QLabel(u"-ig"_s, this);
    ig->setBuddy(to);
    period->addWidget(from);
    period->addWidget(tol);
    period->addWidget(to);
    period->addWidget(ig);
    period->addStretch();
    auto *periodLabel = new QLabel(u"Szerződés"_s, this);
    periodLabel->setBuddy(from);
    // With Edit2 and Edit3 taken out, rows 0 and 1 are the number and its date (Edit1, Edit4), so
    // index 2 puts the period before the remark.
    form->insertRow(2, periodLabel, period);
    for (QLineEdit *e : {from, to, box(u"Edit4"_s)})
        e->setMaximumWidth(e->fontMetrics().averageCharWidth() * 14);

    // The owner: the current row of the owner list, with the button that picks it.
    int fieldNo = 0;
    // fieldNo counts the detail fields as the group adds them.
    GroupBox1 = adataGroup(d.DQ30,
                           {{u"ID:"_s, {u"IDn"_s}},
                            {u"Kód:"_s, {u"nKod"_s}},
                            {u"Tulajdonos neve:"_s, {u"nNev"_s}},
                            {u"Születési dátuma:"_s, {u"nSzido"_s}},
                            {u"Anyja neve:"_s, {u"nAnyja"_s}},
                            {u"L.név:"_s, {u"nLnev"_s}},
                            {u"Cime:"_s, {u"nIrszam"_s, u"nHely"_s, u"nUtca"_s}},
                            {u"Adóazonositó: "_s, {u"nAdoazon"_s}}},
                           this, &fieldNo);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    Button1 = button(GroupBox1, u"Button1"_s, u"Tulajdonos"_s, u"Választó ablak megnyitása. és kiválsztás"_s);
    // Button1 goes at row 4, column 0 of the group's grid; the cast needs the group's layout to be
    // a QGridLayout.
    static_cast<QGridLayout *>(GroupBox1->layout())->addWidget(Button1, 4, 0, Qt::AlignLeft);
    connect(Button1, &QPushButton::clicked, this, &TForm16::Button1Click);
    addSection(GroupBox1);

    // The rent basis: one for the whole contract.
    GroupBox2 = new QGroupBox(u"Bérleti díj alapja"_s, this);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    auto *basis = new QGridLayout(GroupBox2);
    RadioButton1 = new QRadioButton(u"A művelési ág díja (Ft/AK, az év díja)"_s, GroupBox2);
    RadioButton2 = new QRadioButton(u"Saját díj:"_s, GroupBox2);
    RadioButton3 = new QRadioButton(u"Termény:"_s, GroupBox2);
    auto *group = new QButtonGroup(GroupBox2);
    int n = 1;
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3}) {
        r->setObjectName(u"RadioButton%1"_s.arg(n));
        // Ids 1 to 3 follow the radio numbers; basisChosen reads the buttons' checked state, not
        // the id.
        group->addButton(r, n++);
    }
    Edit11 = new QLineEdit(GroupBox2);
    Edit11->setObjectName(u"Edit11"_s);
    Edit11->setAccessibleName(u"Saját díj (Ft/AK)"_s);
    Edit11->setToolTip(u"A szerződés saját díja aranykoronánként, minden évben"_s);
    Edit12 = new QLineEdit(GroupBox2);
    Edit12->setObjectName(u"Edit12"_s);
    Edit12->setAccessibleName(u"Termény mennyisége aranykoronánként"_s);
    Edit12->setToolTip(u"Ennyi termény jár aranykoronánként (két tizedesjegy); értéke az év terményárán"_s);
    for (QLineEdit *e : {Edit11, Edit12}) {
        // Only digits and a comma can be typed; checkMore judges the value and storeMore parses
        // it.
        e->setValidator(nullptr);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(e->fontMetrics().averageCharWidth() * 14);
        keys::allowOnly(e, u"0123456789,"_s);
    }
    ComboBox1 = new QComboBox(GroupBox2);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->setAccessibleName(u"Termény"_s);
    Query *produce = d.ZQ123;
    // Sorted by name, then code. Each entry keeps pKod and pMe as a string list in its item data:
    // showBasis matches element 0 and basisChosen reads element 1 as the unit.
    produce->setSql({u"SELECT pKod, pNev, pMe FROM termeny ORDER BY pNev, pKod"_s});
    produce->open();
    for (produce->first(); !produce->eof(); produce->next())
        ComboBox1->addItem(produce->fieldText(u"pNev"_s),
                           QStringList{produce->fieldText(u"pKod"_s), produce->fieldText(u"pMe"_s)});
    UnitLabel = new QLabel(GroupBox2);
    auto *feeUnit = new QLabel(u"Ft/AK"_s, GroupBox2);
    basis->addWidget(RadioButton1, 0, 0, 1, 4);
    basis->addWidget(RadioButton2, 1, 0);
    basis->addWidget(Edit11, 1, 1);
    basis->addWidget(feeUnit, 1, 2);
    basis->addWidget(RadioButton3, 2, 0);
    basis->addWidget(Edit12, 2, 1);
    basis->addWidget(UnitLabel, 2, 2);
    basis->addWidget(ComboBox1, 2, 3);
    basis->setColumnStretch(4, 1);
    // Any radio click or produce change re-runs basisChosen, which keeps only the boxes of the
    // chosen basis enabled and the unit label in step.
    connect(group, &QButtonGroup::idClicked, this, [this] { basisChosen(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { basisChosen(); });
    // The tax of the rent: from the period, or as the clerk sets it for a reason.
    auto *taxLabel = new QLabel(u"SZJA:"_s, GroupBox2);
    TaxLabel = new QLabel(GroupBox2);
    TaxLabel->setObjectName(u"TaxLabel"_s);
    ComboBox2 = new QComboBox(GroupBox2);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    ComboBox2->setAccessibleName(u"SZJA-mentesség"_s);
    // Item data: empty for "by period", M for exempt, A for taxable; these are the values exempt()
    // reads and storeMore writes to hSzja.
    ComboBox2->addItem(u"az időtartam szerint"_s, QString());
    ComboBox2->addItem(u"mentes"_s, u"M"_s);
    ComboBox2->addItem(u"adóköteles"_s, u"A"_s);
    taxLabel->setBuddy(ComboBox2);
    Edit13 = new QLineEdit(GroupBox2);
    Edit13->setObjectName(u"Edit13"_s);
    Edit13->setAccessibleName(u"Az eltérés indoka"_s);
    Edit13->setMaxLength(200);
    Edit13->setPlaceholderText(u"indok, ha eltér az időtartamtól"_s);
    basis->addWidget(taxLabel, 3, 0);
    basis->addWidget(ComboBox2, 3, 1, 1, 2);
    basis->addWidget(Edit13, 3, 3, 1, 2);
    basis->addWidget(TaxLabel, 4, 0, 1, 5);
    // The tax line is redrawn whenever the choice or either period date changes.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { showTax(); });
    for (const char *name : {"Edit2", "Edit3"})
        connect(box(QString::fromLatin1(name)), &QLineEdit::textChanged, this, [this] { showTax(); });
    addSection(GroupBox2);

    // The items of the contract, with their buttons, navigator and totals.
    // The items by their lot numbers and branch names, in the words of the item window.
    d.DQ20->setColumns(
        {{u"aKod"_s, u"Kód"_s},
         DataSource::nameColumn(d.ZCon1, u"aTkod"_s, u"Helyrajzi szám"_s, u"tabla"_s, u"tKod"_s, u"tHrsz"_s),
         DataSource::nameColumn(d.ZCon1, u"aMkod"_s, u"Művelési ág"_s, u"muvag"_s, u"mKod"_s, u"mMuvag"_s),
         {u"aAK"_s, u"AK"_s},
         {u"aHA"_s, u"HA"_s},
         {u"aDatum"_s, u"Rögzítés kelte"_s},
         {u"aJog"_s, u"Bérleti jog"_s},
         {u"aTeljes"_s, u"Teljes"_s},
         {u"aVazlat"_s, u"Vázlat"_s},
         {u"aSzoveg"_s, u"Megjegyzés"_s},
         {u"aHkod"_s, u"Szerződés"_s, {}, true},
         {u"IDa"_s, {}}});
    // The item grid over DQ20, tall enough for eight rows and about 110 characters wide.
    DBGrid1 = new DbGrid(d.DQ20, u"DBGrid1"_s, this);
    DBGrid1->setAccessibleName(u"Alrészletek"_s);
    DBGrid1->setStretchColumn(9); // the remark, the last of the item's columns
    DBGrid1->setMinimumHeight(DBGrid1->verticalHeader()->defaultSectionSize() * 8);
    DBGrid1->setMinimumWidth(DBGrid1->fontMetrics().averageCharWidth() * 110);
    addSection(DBGrid1);
    auto *itemsRow = new QHBoxLayout;
    DBNavigator1 = new DbNavigator(d.DQ20, u"DBNavigator1"_s, this);
    itemsRow->addWidget(DBNavigator1);
    Button2 = button(this, u"Button2"_s, u"Új"_s, u"Új sor a szerződéshez. Ablak nyitás"_s);
    Button3 = button(this, u"Button3"_s, u"Módosít"_s, u"Kiválasztott sor módositása"_s);
    Button4 = button(this, u"Button4"_s, u"Töröl"_s, u"Kiválasztott sort törli"_s);
    connect(Button2, &QPushButton::clicked, this, &TForm16::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm16::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm16::Button4Click);
    for (QPushButton *b : {Button2, Button3, Button4})
        itemsRow->addWidget(b);
    itemsRow->addStretch();
    const std::pair<QString, QString> totals[] = {{u"Edit9"_s, u"AK.filler"_s}, {u"Edit10"_s, u"Ha.m2"_s}};
    // The totals leave the form and join the item row, each with its own label.
    for (const auto &[name, caption] : totals) {
        QLineEdit *total = box(name);
        delete takeFromForm(total);
        auto *label = new QLabel(caption, this);
        label->setBuddy(total);
        total->setAlignment(Qt::AlignRight);
        // Qt::TabFocus gives them focus by Tab only, not by click.
        total->setFocusPolicy(Qt::TabFocus);
        total->setMinimumWidth(total->fontMetrics().averageCharWidth() * 16);
        total->setMaximumWidth(total->fontMetrics().averageCharWidth() * 18);
        itemsRow->addWidget(label);
        itemsRow->addWidget(total);
    }
    addSection(itemsRow);
    finishLayout();
}

// Loads what the spec's boxes do not hold, all from the list's current row in ZQ10: the owner into
// ZQ30 and Edit8, the tax choice and reason, the basis, and the contract's items into ZQ20.
void TForm16::fillMore()
{
    TData &d = Data();
    d.ZQ30->setSql({u"SELECT * FROM tulaj      "_s, u"  WHERE nkod = :p1 "_s});
    d.ZQ30->setText(u"p1"_s, d.ZQ10->fieldText(u"hNkod"_s));
    d.ZQ30->open();
    box(u"Edit8"_s)->setText(d.ZQ30->fieldText(u"nKod"_s));
    // An hSzja that matches no entry gives findData -1, and std::max turns it into 0, "by period".
    ComboBox2->setCurrentIndex(std::max(0, ComboBox2->findData(d.ZQ10->fieldText(u"hSzja"_s))));
    Edit13->setText(d.ZQ10->fieldText(u"hSzjaOk"_s));
    // A null fee or quantity shows as 0.
    showBasis(d.ZQ10->fieldText(u"hAlap"_s), d.ZQ10->isNull(u"hDij"_s) ? 0 : d.ZQ10->fieldNumber(u"hDij"_s),
              d.ZQ10->fieldText(u"hPkod"_s),
              d.ZQ10->isNull(u"hMenny"_s) ? 0 : d.ZQ10->fieldNumber(u"hMenny"_s));
    d.ZQ20->setSql({u"SELECT * FROM alresz      "_s, u"  WHERE aHkod = :p1 "_s});
    d.ZQ20->setText(u"p1"_s, d.ZQ10->fieldText(u"hKod"_s));
    d.ZQ20->open();
}

// A change reads the items under hasznEditCode, which the list set. A new contract gets a reserved
// code, stale items under it removed, and default values, then a pending renewal is filled in.
void TForm16::showMore()
{
    TData &d = Data();
    if (!isNewMode()) {
        readItems(mv().hasznEditCode);
    } else {
        // The code is worked out now: the items are stored under it before the header exists. It is
        // held for this window, so another copy making a contract at the same time takes the next.
        box(u"Edit7"_s)->setText(reservation.take(*d.ZQ13, u"haszn"_s, u"hKod"_s));
        try {
            // Items left under this code by an abandoned new contract (or by a deleted contract
            // that had it) are not this contract's; no other copy is writing any under it.
            d.ZQ23->setSql({u"DELETE FROM alresz  "_s, u"  WHERE aHkod = :p1 "_s});
            d.ZQ23->setText(u"p1"_s, box(u"Edit7"_s)->text());
            d.ZQ23->execSql();
        } catch (const std::exception &) {
            ui::message(u"Hiba: alresz DELETE törlése mert nem volt haszn fejrésze "_s);
        }
        // ZQ30 is closed so the owner group shows nothing until Button1 picks one, and Edit8 is
        // cleared to match.
        d.ZQ30->close();
        box(u"Edit8"_s)->clear();
        // The start, end and signing dates all default to today.
        for (const char *name : {"Edit2", "Edit3", "Edit4"})
            box(QString::fromLatin1(name))->setText(today());
        showBasis(QString(), 0, QString(), 0);
        ComboBox2->setCurrentIndex(0);
        Edit13->clear();
        d.ZQ20->setSql({u"SELECT *           "_s, u"  FROM alresz      "_s, u"  WHERE aHkod = \"\" "_s});
        d.ZQ20->open();
        // Runs last, so the renewed contract's values overwrite the defaults just set.
        if (!renewed.isEmpty())
            fillRenewal();
    }
    // Totals reads itemsCode, so it follows the old contract's items during a renewal.
    Totals();
}

// During a renewal the items still sit under the old contract's code until OK copies them, so
// totals and the item check look there; otherwise they use the code in Edit7.
QString TForm16::itemsCode() const
{
    return renewed.isEmpty() ? box(u"Edit7"_s)->text() : renewed;
}

// Has to be called before the window is shown: showMore calls fillRenewal in new mode only when
// renewed is set.
void TForm16::renewFrom(const QString &contractCode, const QDate &from, const QDate &to)
{
    renewed = contractCode;
    renewedFrom = from;
    renewedTo = to;
}

// Copies the old contract into the new-contract boxes. If the code is not found, the defaults
// stay.
void TForm16::fillRenewal()
{
    TData &d = Data();
    Query *q = d.ZQ13;
    q->setSql({u"SELECT * FROM haszn WHERE hKod = :p1"_s});
    q->setText(u"p1"_s, renewed);
    q->open();
    if (q->eof())
        return;
    // The new number is the old one with "/M" and the new period's start year appended, cut to 45
    // characters, the length of the number box.
    box(u"Edit1"_s)
        ->setText((q->fieldText(u"hSzam"_s) + u"/M"_s + QString::number(renewedFrom.year())).left(45));
    box(u"Edit2"_s)->setText(formats::formatDate(renewedFrom));
    box(u"Edit3"_s)->setText(formats::formatDate(renewedTo));
    box(u"Edit5"_s)
        ->setText(u"Megújítja: %1 (%2 – %3)"_s.arg(q->fieldText(u"hSzam"_s), q->fieldText(u"hTol"_s),
                                                   q->fieldText(u"hIg"_s)));
    ComboBox2->setCurrentIndex(std::max(0, ComboBox2->findData(q->fieldText(u"hSzja"_s))));
    Edit13->setText(q->fieldText(u"hSzjaOk"_s));
    // The basis and the tax choice are carried over unchanged.
    showBasis(q->fieldText(u"hAlap"_s), q->isNull(u"hDij"_s) ? 0 : q->fieldNumber(u"hDij"_s),
              q->fieldText(u"hPkod"_s), q->isNull(u"hMenny"_s) ? 0 : q->fieldNumber(u"hMenny"_s));
    // The owner of the old contract.
    d.ZQ30->setSql({u"SELECT * FROM tulaj      "_s, u"  WHERE nkod = :p1 "_s});
    d.ZQ30->setText(u"p1"_s, q->fieldText(u"hNkod"_s));
    d.ZQ30->open();
    box(u"Edit8"_s)->setText(d.ZQ30->fieldText(u"nKod"_s));
    // Its items, to be copied at OK; until then they are the old contract's, not to be changed here.
    readItems(renewed);
    for (QPushButton *b : {Button2, Button3, Button4}) {
        b->setEnabled(false);
        b->setToolTip(u"A megújított szerződés tételei az OK után módosíthatók"_s);
    }
}

// Sums AK and Ha.m2 over the items under itemsCode; AK is shown to 2 decimals and the area to 4.
void TForm16::Totals()
{
    Query *q = Data().ZQ22;
    q->setSql({u"SELECT ahKod, aAK, aHA, SUM(aAK) AS s_AK, SUM(aHA) AS s_HA "_s, u"  FROM Alresz         "_s,
               u"  WHERE ahKod = :p1 "_s, u"  GROUP BY ahKod   "_s});
    q->setText(u"p1"_s, itemsCode());
    q->open();
    // No item: no row, and the sums read as 0.
    box(u"Edit9"_s)->setText(formats::formatGrouped(q->fieldNumber(u"s_AK"_s), 2));
    box(u"Edit10"_s)->setText(formats::formatGrouped(q->fieldNumber(u"s_HA"_s), 4));
}

TForm16::~TForm16() = default;

// Any basis other than D or T, empty included, selects the branch fee. The fee is shown only for D
// and the quantity only for T. The produce combo goes to the last entry whose code matches, or to
// the first if none does; an empty combo gets -1, which checkMore rejects.
void TForm16::showBasis(const QString &basis, double fee, const QString &produce, double quantity)
{
    RadioButton1->setChecked(basis != u"D"_s && basis != u"T"_s);
    RadioButton2->setChecked(basis == u"D"_s);
    RadioButton3->setChecked(basis == u"T"_s);
    Edit11->setText(basis == u"D"_s ? formats::formatGeneral(fee) : QString());
    Edit12->setText(basis == u"T"_s ? formats::formatGeneral(quantity) : QString());
    int index = 0;
    for (int i = 0; i < ComboBox1->count(); ++i)
        if (ComboBox1->itemData(i).toStringList().value(0) == produce)
            index = i;
    ComboBox1->setCurrentIndex(ComboBox1->count() ? index : -1);
    // setChecked does not emit idClicked, so basisChosen is called here to set the enabled boxes
    // and the unit.
    basisChosen();
}

void TForm16::showTax()
{
    // Unparsable dates become invalid QDates, which exempt treats as taxable. The empty override
    // makes the label show what the period alone gives, with a note when the clerk has set it
    // otherwise.
    const auto from = formats::parseDate(box(u"Edit2"_s)->text());
    const auto to = formats::parseDate(box(u"Edit3"_s)->text());
    const QString period = contracts::exempt(from.value_or(QDate()), to.value_or(QDate()), QString())
                               ? u"az időtartam szerint mentes (legalább 5 évre kötött határozott idejű)"_s
                               : u"az időtartam szerint adóköteles (5 évnél rövidebb vagy határozatlan)"_s;
    TaxLabel->setText(ComboBox2->currentIndex() == 0 ? period : period + u"; eltérően beállítva"_s);
    // The reason box is enabled only while the tax is set by hand.
    Edit13->setEnabled(ComboBox2->currentIndex() != 0);
}

void TForm16::basisChosen()
{
    Edit11->setEnabled(RadioButton2->isChecked());
    Edit12->setEnabled(RadioButton3->isChecked());
    ComboBox1->setEnabled(RadioButton3->isChecked());
    const QString unit = ComboBox1->currentData().toStringList().value(1);
    // The unit is the chosen produce's pMe, or kg when it has none.
    UnitLabel->setText((unit.isEmpty() ? u"kg"_s : unit) + u"/AK"_s);
}

// code is the saved contract's code. The basis and tax columns are written here by code, after the
// header save, because the spec's statements do not carry them.
void TForm16::storeMore(const QString &code, bool added)
{
    Q_UNUSED(added);
    // The basis beside the header (whose REPLACE writes the columns the header always had).
    Query *q = Data().ZQ13;
    q->setSql({u"UPDATE haszn SET hAlap = :p1, hDij = :p2, hPkod = :p3, hMenny = :p4, hSzja = :p6, "_s,
               u"  hSzjaOk = :p7 WHERE hKod = :p5"_s});
    q->setText(u"p6"_s, ComboBox2->currentData().toString());
    q->setText(u"p7"_s, Edit13->text().trimmed());
    const QString basis = RadioButton2->isChecked() ? u"D"_s : RadioButton3->isChecked() ? u"T"_s : QString();
    q->setText(u"p1"_s, basis);
    // The dereference needs checkMore to have accepted the number for the chosen basis; the other
    // basis parameters are not set.
    if (basis == u"D"_s)
        q->setNumber(u"p2"_s, *formats::parseNumber(Edit11->text()));
    if (basis == u"T"_s) {
        q->setText(u"p3"_s, ComboBox1->currentData().toStringList().value(0));
        q->setNumber(u"p4"_s, *formats::parseNumber(Edit12->text()));
    }
    q->setText(u"p5"_s, code);
    q->execSql();
    // A renewal: the old contract's items under the new code, each with a new code of its own.
    if (added && !renewed.isEmpty()) {
        // New item codes continue after the largest aKodNum in the table: with a largest of 120
        // and three old items ordered by IDa, they get 121, 122 and 123. The copies carry the new
        // contract's code and today's record date, and keep parcel, branch, sizes, right, flags
        // and remark.
        q->setSql(
            {u"INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA, aDatum, aJog, aTeljes, aVazlat, aSzoveg) "_s,
             u"  SELECT CAST((SELECT COALESCE(MAX(aKodNum), 0) FROM alresz) + ROW_NUMBER() OVER (ORDER BY IDa) "_s,
             u"    AS CHAR), :p1, aTkod, aMkod, aAK, aHA, :p3, aJog, aTeljes, aVazlat, aSzoveg "_s,
             u"  FROM alresz WHERE aHkod = :p2"_s});
        q->setText(u"p1"_s, code);
        q->setText(u"p2"_s, renewed);
        q->setDate(u"p3"_s, QDate::currentDate());
        q->execSql();
    }
}

// Checks the basis figures, the tax reason, the reserved code and that the contract has at least
// one item, moving focus to the box to mend.
bool TForm16::checkMore()
{
    // A basis of the contract's own needs its figure: a fee or a quantity above zero, to the fillér.
    auto positive = [](QLineEdit *e) {
        const auto v = formats::parseNumber(e->text());
        // To the fillér: v*100 must lie within 1e-6 of a whole number. 12,5 gives 1250 and passes;
        // 12,345 gives 1234.5 and fails; 0 fails as not positive.
        return v && *v > 0 && std::abs(*v * 100 - std::round(*v * 100)) < 1e-6;
    };
    if (RadioButton2->isChecked() && !positive(Edit11)) {
        ui::message(u"Hibás díj! A saját díj Ft/AK, nullánál nagyobb szám, legfeljebb két tizedesjeggyel."_s);
        Edit11->setFocus();
        return false;
    }
    // An exemption set by hand is a tax matter: its reason is written down.
    if (ComboBox2->currentIndex() != 0 && Edit13->text().trimmed().isEmpty()) {
        ui::message(
            u"Írja be, miért tér el az adózás a szerződés időtartamától (például osztatlan közös tulajdon)."_s);
        Edit13->setFocus();
        return false;
    }
    if (RadioButton3->isChecked()) {
        // An empty produce table leaves the combo at -1 after showBasis.
        if (ComboBox1->currentIndex() < 0) {
            ui::message(u"Nincs termény kiválasztva! A termények a „Törzsadat” menüben vehetők fel."_s);
            ComboBox1->setFocus();
            return false;
        }
        if (!positive(Edit12)) {
            ui::message(
                u"Hibás mennyiség! Az aranykoronánkénti mennyiség nullánál nagyobb szám, legfeljebb két "
                u"tizedesjeggyel."_s);
            Edit12->setFocus();
            return false;
        }
    }
    // A new contract whose reserved code is lost is stopped before anything is counted or saved.
    if (!keepsCode())
        return false;
    Query *q = Data().ZQ23;
    // No item gives no row, and the count then reads 0, so the save is refused and focus goes to
    // the new-item button.
    q->setSql({u"SELECT  aKod, count(aKod) AS adb "_s, u"  FROM alresz       "_s, u"  WHERE aHkod = :p1 "_s,
               u"  GROUP BY aHkod    "_s});
    q->setText(u"p1"_s, itemsCode());
    q->open();
    if (q->fieldInt(u"adb"_s) == 0) {
        ui::message(u"Nincs szerződésnek tételsora!"_s);
        Button2->setFocus();
        return false;
    }
    return true;
}

void TForm16::Button1Click()
{
    windows::openModal(u"TForm3"_s, this);
    // Whichever way the owner list was closed, its current row is the owner.
    box(u"Edit8"_s)->setText(Data().ZQ30->fieldText(u"nKod"_s));
}

// A change never needs the reservation; a new contract needs reservation.keep() to still hold the
// code, or the clerk is told to cancel and enter the contract again.
bool TForm16::keepsCode()
{
    // A code lost with a broken connection and taken meanwhile by another clerk: its items and this
    // contract's would mix.
    if (!isNewMode() || reservation.keep())
        return true;
    ui::message(u"Ezt a szerződéskódot (%1) egy másik gépen épp használják, mert a kapcsolat az "
                u"adatbázissal közben megszakadt. Zárja be az ablakot a „Mégsem” gombbal, és vigye be "
                u"újra a szerződést."_s.arg(box(u"Edit7"_s)->text()));
    return false;
}

void TForm16::Button2Click()
{
    if (!keepsCode())
        return;
    // Set before the item window is built, so its showMore sees new mode and puts this contract's
    // code in Edit7.
    mv().alreszEditMode = kNewItem;
    {
        // The item window exists only in this block; after it closes, whether saved or cancelled,
        // the items are re-read and the totals recalculated.
        TForm17 item(box(u"Edit7"_s)->text(), this);
        ui::showModal(item);
    }
    readItems(box(u"Edit7"_s)->text());
    Totals();
}

void TForm16::Button3Click()
{
    // A new contract starts with no item: there is nothing to change then.
    if (!hasCurrentRow(Data().ZQ20) || !keepsCode())
        return;
    // The change mode text is also the item window's title, set in its showMore.
    mv().alreszEditMode = u"Alrészlet módosítás"_s;
    {
        TForm17 item(box(u"Edit7"_s)->text(), this);
        // The window is shown only when item.fill() succeeds.
        if (item.fill())
            ui::showModal(item);
    }
    Totals();
}

void TForm16::Button4Click()
{
    TData &d = Data();
    // Nothing to delete without a current item (no statement is sent, no message shown).
    if (!hasCurrentRow(d.ZQ20) || !keepsCode())
        return;
    // The delete goes ahead only when this count reads 2 or more. The row is deleted by its aKod
    // and ZQ20 refreshed; the totals are redone whatever the outcome.
    d.ZQ22->setSql({u"SELECT count(*) AS db FROM alresz      "_s});
    d.ZQ22->open();
    if (d.ZQ22->fieldInt(u"db"_s) < 2) {
        ui::message(u"Egy sornak maradni kell, nem törölhető ki."_s);
    } else {
        try {
            d.ZQ23->setSql({u"DELETE FROM alresz      "_s, u"  WHERE akod = :p1 "_s});
            d.ZQ23->setText(u"p1"_s, d.ZQ20->fieldText(u"aKod"_s));
            d.ZQ23->execSql();
            ui::message(u"A alrészlet sor törlölve!"_s);
            d.ZQ20->refresh();
        } catch (const std::exception &) {
            ui::message(u"Hiba: alresz DELETE törlésekor"_s);
        }
    }
    Totals();
}

// contract is the code of the contract being edited; showMore puts it in Edit7 for a new item.
TForm17::TForm17(const QString &contractCode, QWidget *parent)
    : EditWindow(itemEditSpec(), parent)
    , contract(contractCode)
{
    setObjectName(u"Form17"_s);
    TData &d = Data();
    // The id, code and contract boxes are greyed as shown-only.
    for (const char *name : {"Edit5", "Edit6", "Edit7"})
        tint(box(QString::fromLatin1(name)), QColor(0xC0, 0xC0, 0xC0));
    // The AK, Ha.m2 and date boxes get one width, about 16 characters of Edit1's font.
    for (const char *name : {"Edit1", "Edit2", "Edit3"})
        box(QString::fromLatin1(name))
            ->setMaximumWidth(box(u"Edit1"_s)->fontMetrics().averageCharWidth() * 16);

    // The parcel and the branch: the current rows of their lists, each with its pick button.
    int fieldNo = 0;
    // The one fieldNo counter is passed to both groups.
    GroupBox1 = adataGroup(d.DQ40,
                           {{u"ID:"_s, {u"IDt"_s}},
                            {u"Kód:"_s, {u"tKod"_s}},
                            {u"Hrsz:"_s, {u"tHrsz"_s}},
                            {u"Táblanév:"_s, {u"tTabla"_s}},
                            {u"Megnevezés:"_s, {u"tMegnev"_s}},
                            {u"AK:"_s, {u"tAK"_s}},
                            {u"Ha,m2:"_s, {u"tHA"_s}}},
                           this, &fieldNo);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    GroupBox2 = adataGroup(d.DQ50,
                           {{u"ID:"_s, {u"IDm"_s}},
                            {u"Kód:"_s, {u"mKod"_s}},
                            {u"Művelési ág:"_s, {u"mMuvag"_s}},
                            {u"Minőségi o.:"_s, {u"mMino"_s}},
                            {u"Bérleti dij:"_s, {u"mDij"_s}}},
                           this, &fieldNo);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    const QString hint = u"Választó ablak nyitás és választás"_s;
    Button1 = button(GroupBox1, u"Button1"_s, u"Hrsz"_s, hint);
    Button2 = button(GroupBox2, u"Button2"_s, u"Műv.ág"_s, hint);
    // The pick buttons sit at the right of each group's grid, below its fields; the casts need
    // grid layouts.
    static_cast<QGridLayout *>(GroupBox1->layout())->addWidget(Button1, 4, 2, Qt::AlignRight);
    static_cast<QGridLayout *>(GroupBox2->layout())->addWidget(Button2, 3, 2, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, &TForm17::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm17::Button2Click);
    // The groups stand above the boxes.
    auto *groups = new QWidget(this);
    auto *column = new QVBoxLayout(groups);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(GroupBox1);
    column->addWidget(GroupBox2);
    // The groups go first in the window's layout, which has to be a QVBoxLayout for the cast.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, groups);
    finishLayout();
}

// Opens the parcel and branch of ZQ20's current item, so both groups show them when an item is
// changed.
void TForm17::fillMore()
{
    TData &d = Data();
    d.ZQ40->setSql({u"SELECT * FROM tabla      "_s, u"  WHERE tkod = :p1 "_s});
    d.ZQ40->setText(u"p1"_s, d.ZQ20->fieldText(u"aTkod"_s));
    d.ZQ40->open();
    d.ZQ50->setSql({u"SELECT * FROM muvag      "_s, u"  WHERE mkod = :p1 "_s});
    d.ZQ50->setText(u"p1"_s, d.ZQ20->fieldText(u"aMkod"_s));
    d.ZQ50->open();
}

// The title follows mv().alreszEditMode. A new item gets the contract code and today's date, and
// ZQ40 and ZQ50 are closed so both groups stay empty until a pick.
void TForm17::showMore()
{
    setWindowTitle(mv().alreszEditMode);
    if (isNewMode()) {
        box(u"Edit7"_s)->setText(contract);
        box(u"Edit3"_s)->setText(today());
        Data().ZQ40->close();
        Data().ZQ50->close();
    }
}

void TForm17::Button1Click()
{
    windows::openModal(u"TForm13"_s, this);
    // Whichever way the parcel list was closed, its current row becomes the stored parcel code.
    box(u"Edit8"_s)->setText(Data().ZQ40->fieldText(u"tKod"_s));
}

// Warns, without refusing, when the parcel's items would lease more AK than the parcel has.
// Example: tAK 10,00, the other items 7,50 and this one 3,00 give 1050 against 1000 hundredths, a
// warning of 0,50 AK more. In change mode the item's own row, by Edit5's id, is left out of others
// so it is not counted twice.
bool TForm17::checkMore()
{
    const QString parcel = box(u"Edit8"_s)->text();
    const QString ak = box(u"Edit1"_s)->text();
    const std::optional<double> mine =
        ak.contains(QLatin1Char('.')) ? std::nullopt : formats::parseNumber(ak);
    if (!mine)
        return true; // the save says what is wrong with the number
    Query *q = Data().ZQ23;
    q->setSql({u"SELECT tHrsz, tAK, "_s,
               u"       (SELECT SUM(aAK) FROM alresz WHERE aTkod = tabla.tKod AND IDa <> :p2) AS others "_s,
               u"  FROM tabla "_s, u"  WHERE tKod = :p1 "_s});
    q->setText(u"p1"_s, parcel);
    q->setText(u"p2"_s, isNewMode() ? QString() : box(u"Edit5"_s)->text());
    q->open();
    if (q->eof())
        return true;
    // Both sides are rounded to whole hundredths, so the comparison uses integers, not doubles.
    const qint64 parcelAk = std::llround(q->fieldNumber(u"tAK"_s) * 100);
    const qint64 leased = std::llround((q->fieldNumber(u"others"_s) + *mine) * 100);
    if (leased > parcelAk)
        ui::confirm(u"A(z) %1 hrsz. tábla %2 AK, a rá kötött alrészletek ezzel együtt %3 AK-t bérelnek: "
                    u"%4 AK-val többet, mint a tábla egésze. A bérleti díj a bérelt AK után jár; ellenőrizze "
                    u"a szerződést. Az alrészlet így is tárolódik."_s.arg(
                        q->fieldText(u"tHrsz"_s), formats::formatGrouped(parcelAk / 100.0, 2),
                        formats::formatGrouped(leased / 100.0, 2),
                        formats::formatGrouped((leased - parcelAk) / 100.0, 2)));
    return true;
}

void TForm17::Button2Click()
{
    windows::openModal(u"TForm5"_s, this);
    // Whichever way the branch list was closed, its current row becomes the stored branch code.
    box(u"Edit9"_s)->setText(Data().ZQ50->fieldText(u"mKod"_s));
}

// Leaves ZQ13 on the contract rows, ZQ12 on the first contract's items and ZQ11 on their sums,
// with the grand totals in the v_mAK and v_mHA variables.
void contracts::preparePrint()
{
    TData &d = Data();
    // 1. The grand totals, over every item.
    d.ZQ13->setSql({u"SELECT SUM(aAK) AS m_AK, SUM(aHA) AS m_HA  "_s, u"  FROM alresz  "_s});
    d.ZQ13->open();
    d.variables.set(u"v_mAK"_s, d.ZQ13->fieldNumber(u"m_AK"_s));
    d.variables.set(u"v_mHA"_s, d.ZQ13->fieldNumber(u"m_HA"_s));
    // 2. One row per contract (by code: two contracts may share a free-text number), by number.
    d.ZQ13->setSql({u"SELECT *, %1 AS alap "_s.arg(basisTextSql()), u"  FROM haszn  "_s,
                    u"  JOIN alresz ON alresz.aHkod = haszn.hKod "_s,
                    u"  JOIN tulaj  ON tulaj.nKod   = hNkod "_s, u"  JOIN tabla  ON tabla.tKod   = aTkod "_s,
                    u"  JOIN varos  ON varos.vKod   = tVkod "_s,
                    u"  LEFT JOIN termeny p ON p.pKod = haszn.hPkod "_s, u"  GROUP BY hKod "_s,
                    u"  ORDER BY hSzam, hKod "_s});
    d.ZQ13->open();
    const QString first = d.ZQ13->fieldText(u"hKod"_s);
    // 3. and 4. The first contract's items and their totals; the next contracts' come from the
    // callbacks of the contracts' report dataset.
    d.ZQ12->setSql({u"SELECT *  "_s, u"  FROM alresz  "_s, u"  JOIN muvag  ON muvag.mKod   = aMkod "_s,
                    u"  JOIN tabla  ON tabla.tKod   = aTkod "_s, u"  JOIN varos  ON varos.vKod   = tVkod "_s,
                    u"  WHERE aHkod = :p0 "_s});
    d.ZQ12->setText(u"p0"_s, first);
    d.ZQ12->open();
    d.ZQ11->setSql({u"SELECT SUM(aAK) AS sum_AK, SUM(aHA) AS sum_HA  "_s, u"  FROM alresz  "_s,
                    u"  JOIN muvag  ON muvag.mKod   = aMkod "_s, u"  JOIN tabla  ON tabla.tKod   = aTkod "_s,
                    u"  JOIN varos  ON varos.vKod   = tVkod "_s, u"  WHERE aHkod = :p0 "_s,
                    u"  GROUP BY aHkod "_s});
    d.ZQ11->setText(u"p0"_s, first);
    d.ZQ11->open();
}

// Only the contract list is registered by name; the editors are built directly by the list and by
// renew.
void contracts::registerWindows()
{
    windows::registerWindow(u"TForm15"_s, [](QWidget *p) { return new TForm15(p); });
}

// D gives the fee to 2 decimals with Ft/AK. T gives the quantity, the unit (kg when empty) and the
// produce name per AK: quantity 2,5, name Búza and no unit read as quantity, kg, Búza, /AK.
// Anything else names the branch fee.
QString contracts::basisText(const QString &basis, double fee, const QString &produceName,
                             const QString &unit, double quantity)
{
    if (basis == u"D"_s)
        return formats::formatGrouped(fee, 2) + u" Ft/AK"_s;
    if (basis == u"T"_s)
        return u"%1 %2 %3/AK"_s.arg(formats::formatGeneral(quantity), unit.isEmpty() ? u"kg"_s : unit,
                                    produceName);
    return u"a művelési ág díja"_s;
}

// The SQL twin of basisText for the printed list: the same three cases, the unit defaulting to kg
// and the name falling back to the code. The query has to join the produce table under alias p.
QString contracts::basisTextSql()
{
    // FORMAT groups with commas and a decimal point: Hungarian has blanks and a decimal comma.
    return u"CASE haszn.hAlap WHEN 'D' THEN CONCAT(REPLACE(REPLACE(FORMAT(haszn.hDij, 2), ',', _utf8mb4 "
           u"X'C2A0' COLLATE utf8mb4_hungarian_ci), '.', "
           u"','), "
           "' Ft/AK') "
           "WHEN 'T' THEN CONCAT(REPLACE(REPLACE(FORMAT(haszn.hMenny, 2), ',', _utf8mb4 X'C2A0' COLLATE "
           "utf8mb4_hungarian_ci), '.', ','), ' ', "
           "COALESCE(p.pMe, 'kg'), ' ', "
           "COALESCE(p.pNev, haszn.hPkod), '/AK') ELSE 'a művelési ág díja' END"_s;
}

// M forces exempt and A forces taxable. Otherwise both dates have to be valid and the end fall on
// or after the day before the fifth anniversary of the start: a lease from 1 March to the last day
// of February five years on is exempt, and one day shorter is not.
bool contracts::exempt(const QDate &from, const QDate &to, const QString &override)
{
    if (override == u"M"_s)
        return true;
    if (override == u"A"_s)
        return false;
    return from.isValid() && to.isValid() && to >= from.addYears(5).addDays(-1);
}

QString contracts::taxText(const QDate &from, const QDate &to, const QString &override)
{
    const QString word = exempt(from, to, override) ? u"mentes"_s : u"adóköteles"_s;
    // Any non-empty override is marked as set by hand, even a value that exempt ignores.
    return override.isEmpty() ? word : word + u" (eltérően beállítva)"_s;
}

// Reads the old contract's number and end by code. An unknown code returns silently and an
// open-ended contract gets a message. Otherwise the clerk picks the years, and a new-contract
// editor opens on the renewal.
void contracts::renew(QWidget *parent, const QString &contractCode)
{
    TData &d = Data();
    Query *q = d.ZQ140;
    q->setSql({u"SELECT hSzam, hIg FROM haszn WHERE hKod = :p1"_s});
    q->setText(u"p1"_s, contractCode);
    q->open();
    if (q->eof())
        return;
    const QString number = q->fieldText(u"hSzam"_s);
    if (q->isNull(u"hIg"_s)) {
        ui::message(u"A(z) %1 szerződésnek nincs vége: nincs mit megújítani."_s.arg(number));
        return;
    }
    // The new period starts the day after the old end.
    const QDate from = q->fieldDate(u"hIg"_s).addDays(1);
    // The new period's years: five by default, which the tax exemption needs at least.
    QDialog ask(parent);
    ask.setObjectName(u"RenewDialog"_s);
    ask.setWindowTitle(u"Megújítás"_s);
    auto *form = new QFormLayout(&ask);
    auto *years = new QSpinBox(&ask);
    years->setObjectName(u"YearsBox"_s);
    years->setRange(1, 20); // a lease runs at most twenty years (Fftv. 44. § (1))
    years->setValue(5);
    years->setSuffix(u" év"_s);
    form->addRow(forms::label(
        &ask, u"Label1"_s, u"A(z) %1 szerződés megújítása %2-tól"_s.arg(number, formats::formatDate(from))));
    auto *yearsLabel = forms::label(&ask, u"Label2"_s, u"Időtartam:"_s);
    yearsLabel->setBuddy(years);
    form->addRow(yearsLabel, years);
    form->addRow(
        forms::label(&ask, u"Label3"_s,
                     u"Legalább 5 év: a bérbeadó jövedelme így mentes a személyi jövedelemadó alól."_s));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    buttons->button(QDialogButtonBox::Ok)->setText(u"Megújít"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"Mégsem"_s);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    form->addRow(buttons);
    if (ui::showModal(ask) != QDialog::Accepted)
        return;
    // Ends the day before the anniversary: an old end of 31 December and 5 years give 1 January to
    // 31 December five years later, exactly what exempt needs.
    const QDate to = from.addYears(years->value()).addDays(-1);
    // Set before the editor is built so it opens in new mode; renewFrom then has to run before the
    // editor is shown.
    mv().hasznEditMode = u"Új haszonbérlet"_s;
    TForm16 editor(parent);
    editor.renewFrom(contractCode, from, to);
    ui::showModal(editor);
}
