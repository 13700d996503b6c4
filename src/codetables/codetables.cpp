/*
 * Builds the list and edit windows of four code tables (cultivation branch, place name, ownership
 * form, location) from one description per table, and registers the four list windows by name.
 * Each table's differences sit in a Member, which listSpec and nameEditSpec turn into the ListSpec
 * and EditSpec that the generic ListWindow and EditWindow read. A list window creates its edit
 * window through the factory passed to listSpec, so the edit windows are never registered
 * themselves. Every Member builder reads Data(), so the data module must be set before any of
 * these windows is constructed. The cultivation branch's edit window also keeps a fee per year in
 * the dij table beside its muvag row.
 */
#include "codetables/codetables.h"

#include "datamodule/codes.h"
#include "datamodule/tdata.h"
#include "forms/printing.h"

#include "foundation/connection.h"
#include "foundation/formats.h"
#include "foundation/globals.h"
#include "foundation/windows.h"
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <optional>

namespace {

// What one code table's windows differ in.
struct Member
{
    // Caption of the list window.
    QString caption;
    bool listFixed;
    bool enter; // Enter moves the focus (and the fee box filter of the edit window)
    QString table, nameColumn, codeColumn;
    // list feeds the list window and stmt is its count query. aux serves the usage checks, the
    // delete and the print in listSpec, and also the edit window, so those steps take turns with
    // one query object and each sets its own SQL.
    Query *list, *stmt, *aux;
    DataSource *source;
    // Pointers to strings held outside the windows, so a table's list window and its edit window
    // read and write the same selected code and edit mode.
    QString *codeValue, *editMode;
    QString newMode, changeMode;
    QString openingCaption, nameCaption;
    QString searchLabel;
    QList<ListSpec::Field> adata;
    QList<DataSource::Column> grid;
    // Grid column the code sort goes with, paired with column 0 for the name sort in listSpec. For
    // muvag it is 3, the position of mKod among the five grid columns; the other tables use 1.
    int codeSortColumn;
    // The list's SQL ordered by name and by code; defaultLines is also what the edit window
    // reloads the list with after saving.
    QStringList defaultLines, codeLines;
    // Heads of the usage counts on tabla that usageLines completes; usageColumn is the tabla
    // column compared with the code.
    QString usageChangeSelect, usageDeleteSelect, usageColumn;
    QString usedOnChange, usedOnDelete, deleted, deleteFailed;
    QString hintNew, hintChange, hintPrint;
    QString printLine, templateName;
    // Contract items that name the row (the cultivation branch only): a use beside the parcels.
    QStringList itemUseLines = {};
};

// Completes a count query over tabla for the rows whose column equals :p1. Grouping by that column
// gives one row with the count when the code is used and no row when it is not. For example,
// "SELECT tvkod, count(tvKod) as db " with "tvkod" becomes the select, "FROM tabla", "WHERE (tvkod
// = :p1)" and "GROUP BY tvkod".
QStringList usageLines(const QString &select, const QString &column)
{
    return {select, QStringLiteral("  FROM  tabla           "),
            QStringLiteral("  WHERE (%1 = :p1) ").arg(column),
            QStringLiteral("  GROUP BY %1      ").arg(column)};
}

// The cultivation branch: a fixed-size list in which Enter moves the focus, and the only table
// whose Member also sets itemUseLines.
Member muvag()
{
    TData &d = Data();
    // The initialization is positional: each value lands in the Member field at the same position,
    // so adding or reordering a field in Member shifts the values of all four builders.
    // itemUseLines is left out here and keeps its empty default until set below.
    Member m{QStringLiteral("Művelési ág"),
             true,
             true,
             QStringLiteral("muvag"),
             QStringLiteral("mMuvag"),
             QStringLiteral("mKod"),
             d.ZQ50,
             d.ZQ52,
             d.ZQ53,
             d.DQ50,
             &mv().muvagCode,
             &mv().muvagEditMode,
             QStringLiteral("Új művelési ág"),
             QStringLiteral("Művelési ág módositás"),
             QStringLiteral("A lista, \"Megnevezés\" szerint"),
             QStringLiteral("A lista, \"Művelési ág\" szerint"),
             QStringLiteral("Megnevezés:"),
             {{QStringLiteral("ID:"), {QStringLiteral("IDm")}},
              {QStringLiteral("Kód:"), {QStringLiteral("mKod")}},
              {QStringLiteral("Művelési ág:"), {QStringLiteral("mMuvag")}},
              {QStringLiteral("Minőségi o.:"), {QStringLiteral("mMino")}},
              {QStringLiteral("Bérleti dij:"), {QStringLiteral("mDij")}}},
             {{QStringLiteral("mMuvag"), QStringLiteral("Müvelési ág")},
              {QStringLiteral("mMino"), QStringLiteral("Minöségi o.")},
              {QStringLiteral("mDij"), QStringLiteral("Dij (Ft/AK)")},
              {QStringLiteral("mKod"), QStringLiteral("Kód")},
              {QStringLiteral("IDm"), QString()}},
             3,
             {QStringLiteral("SELECT * FROM muvag "), QStringLiteral("         ORDER BY mMuvag, mMino ")},
             {QStringLiteral("SELECT * FROM muvag "),
              QStringLiteral("         ORDER BY ") + codeOrder(QStringLiteral("mKod")) + QStringLiteral(" ")},
             QStringLiteral("SELECT tMkod, count(tMKod) as db "),
             QStringLiteral("SELECT tMkod, count(tMkod) as db "),
             QStringLiteral("tMkod"),
             QStringLiteral("A művelési ág már használatban van ! Javitja ?"),
             QStringLiteral("A művelési ág már szerepel a haszonbérleti nyilvántartásban !"),
             QStringLiteral("A művelési ág törlölve!"),
             QStringLiteral("Hiba: muvag DELETE törlésekor"),
             QStringLiteral("Új művelési ág. Ablak nyitás"),
             QStringLiteral("Kiválasztott sor módositása"),
             QStringLiteral("Teljes lista a nevekről."),
             QStringLiteral("SELECT * FROM muvag ORDER BY mMuvag, mMino"),
             QStringLiteral("muvag.frf")};
    // Items name a branch too, and its fee per AK is their rent: deleting it would drop their rent
    // from the settlement (and a new branch given the freed code would re-price them); changing it
    // re-prices them.
    m.itemUseLines = {QStringLiteral("SELECT aMkod, count(aMkod) as db "),
                      QStringLiteral("  FROM  alresz           "), QStringLiteral("  WHERE (aMkod = :p1) "),
                      QStringLiteral("  GROUP BY aMkod      ")};
    return m;
}

// Place names: a resizable list where Enter does not move the focus. Both sort captions are the
// same, so the two sorts differ only in their ORDER BY lines.
Member varos()
{
    TData &d = Data();
    // Returned directly because place names have no contract-item use, so itemUseLines stays empty
    // and listSpec adds no second check.
    return {QStringLiteral("Helységnév"),
            false,
            false,
            QStringLiteral("varos"),
            QStringLiteral("vHelyseg"),
            QStringLiteral("vKod"),
            d.ZQ60,
            d.ZQ62,
            d.ZQ63,
            d.DQ60,
            &mv().varosCode,
            &mv().varosEditMode,
            QStringLiteral("Új helységnév"),
            QStringLiteral("Helységnév módositás"),
            QStringLiteral("A lista, \"Helységnév\" szerint"),
            QStringLiteral("A lista, \"Helységnév\" szerint"),
            QStringLiteral("Helységnév:"),
            {{QStringLiteral("ID:"), {QStringLiteral("IDv")}},
             {QStringLiteral("Kód:"), {QStringLiteral("vKod")}},
             {QStringLiteral("Helységnév:"), {QStringLiteral("vHelyseg")}}},
            {{QStringLiteral("vHelyseg"), QStringLiteral("Helységnév")},
             {QStringLiteral("vKod"), QStringLiteral("Kód")},
             {QStringLiteral("IDv"), QString()}},
            1,
            {QStringLiteral("SELECT * FROM varos "), QStringLiteral("         ORDER BY vHelyseg ")},
            {QStringLiteral("SELECT * FROM varos "),
             QStringLiteral("         ORDER BY ") + codeOrder(QStringLiteral("vKod")) + QStringLiteral(" ")},
            QStringLiteral("SELECT tvkod, count(tvKod) as db "),
            QStringLiteral("SELECT tvkod, count(tvkod) as db "),
            QStringLiteral("tvkod"),
            QStringLiteral("A helységnév már használatban van ! Javitja ?"),
            QStringLiteral("A helységnév már szerepel a haszonbérleti nyilvántartásban !"),
            QStringLiteral("A helységnév törlölve!"),
            QStringLiteral("Hiba: varos DELETE törlésekor"),
            QStringLiteral("Új név. Ablak nyitás"),
            QStringLiteral("Kiválasztott név módositása"),
            QStringLiteral("Teljes lista a nevekről."),
            QStringLiteral("SELECT * FROM varos ORDER BY vHelyseg "),
            QStringLiteral("varos.frf")};
}

// Ownership forms, laid out like place names; only the captions, columns, queries and messages
// differ.
Member tforma()
{
    TData &d = Data();
    return {QStringLiteral("Tulajdonforma bevitel"),
            false,
            false,
            QStringLiteral("tforma"),
            QStringLiteral("uTulforma"),
            QStringLiteral("uKod"),
            d.ZQ70,
            d.ZQ72,
            d.ZQ73,
            d.DQ70,
            &mv().tformaCode,
            &mv().tformaEditMode,
            QStringLiteral("Új tulajdonforma"),
            QStringLiteral("Tulajdonforma módositás"),
            QStringLiteral("A lista, \"Tulajdonforma\" szerint"),
            QStringLiteral("A lista, \"Tulajdonforma\" szerint"),
            QStringLiteral("Tulajdonforma:"),
            {{QStringLiteral("ID:"), {QStringLiteral("IDu")}},
             {QStringLiteral("Kód:"), {QStringLiteral("uKod")}},
             {QStringLiteral("Tulajdonforma:"), {QStringLiteral("uTulforma")}}},
            {{QStringLiteral("uTulforma"), QStringLiteral("Tulajdonforma")},
             {QStringLiteral("uKod"), QStringLiteral("Kód")},
             {QStringLiteral("IDu"), QString()}},
            1,
            {QStringLiteral("SELECT * FROM tforma "), QStringLiteral("         ORDER BY uTulforma ")},
            {QStringLiteral("SELECT * FROM tforma "),
             QStringLiteral("         ORDER BY ") + codeOrder(QStringLiteral("uKod")) + QStringLiteral(" ")},
            QStringLiteral("SELECT tukod, count(tuKod) as db "),
            QStringLiteral("SELECT tukod, count(tukod) as db "),
            QStringLiteral("tukod"),
            QStringLiteral("A tulajdonforma már használatban van ! Javitja ?"),
            QStringLiteral("A tulajdonforma már szerepel a haszonbérleti nyilvántartásban !"),
            QStringLiteral("A tulajdonforma törlölve!"),
            QStringLiteral("Hiba: tforma DELETE törlésekor"),
            QStringLiteral("Új tulajdonforma. Ablak nyitás"),
            QStringLiteral("Kiválasztott név módositása"),
            QStringLiteral("Teljes lista a nevekről."),
            QStringLiteral("SELECT * FROM tforma ORDER BY uTulforma "),
            QStringLiteral("tforma.frf")};
}

// Locations; their list is built through fekvesListSpec, which adds the pick into the parcel edit
// window.
Member fekves()
{
    TData &d = Data();
    return {QStringLiteral("Fekvés bevitel"),
            false,
            false,
            QStringLiteral("fekves"),
            QStringLiteral("fFekves"),
            QStringLiteral("fKod"),
            d.ZQ100,
            d.ZQ102,
            d.ZQ103,
            d.DQ100,
            &mv().fekvesCode,
            &mv().fekvesEditMode,
            QStringLiteral("Új fekvés"),
            QStringLiteral("Fekvés módositás"),
            QStringLiteral("A lista, \"Fekvés\" szerint"),
            QStringLiteral("A lista, \"Fekvés\" szerint"),
            QStringLiteral("Fekvés:"),
            {{QStringLiteral("ID:"), {QStringLiteral("IDf")}},
             {QStringLiteral("Kód:"), {QStringLiteral("fKod")}},
             {QStringLiteral("Fekvés:"), {QStringLiteral("fFekves")}}},
            {{QStringLiteral("fFekves"), QStringLiteral("Fekvés")},
             {QStringLiteral("fKod"), QStringLiteral("Kód")},
             {QStringLiteral("IDf"), QString()}},
            1,
            {QStringLiteral("SELECT * FROM fekves "), QStringLiteral("         ORDER BY fFekves ")},
            {QStringLiteral("SELECT * FROM fekves "),
             QStringLiteral("         ORDER BY ") + codeOrder(QStringLiteral("fKod")) + QStringLiteral(" ")},
            QStringLiteral("SELECT tfkod, count(tfKod) as db "),
            QStringLiteral("SELECT tfkod, count(tfkod) as db "),
            QStringLiteral("tfkod"),
            QStringLiteral("A fekvés már használatban van ! Javitja ?"),
            QStringLiteral("A fekvés már szerepel a haszonbérleti nyilvántartásban !"),
            QStringLiteral("A fekvés törlölve!"),
            QStringLiteral("Hiba: fekves DELETE törlésekor"),
            QStringLiteral("Új tétel létrehozása. Ablak nyitás"),
            QStringLiteral("Kiválasztott sor módositása"),
            QStringLiteral("Teljes lista a tételekről."),
            QStringLiteral("SELECT * FROM fekves ORDER BY fFekves "),
            QStringLiteral("fekves.frf")};
}

// Copies a Member into the ListSpec the list window reads and adds what Member doesn't hold: the
// two sorts, the usage checks, the button order and the print action. editor is the factory the
// list window calls to make its edit window.
ListSpec listSpec(const Member &m, std::function<EditWindow *(QWidget *)> editor)
{
    ListSpec s;
    s.caption = m.caption;
    s.fixedSize = m.listFixed;
    s.enterMovesFocus = m.enter;
    s.list = m.list;
    s.source = m.source;
    s.gridColumns = m.grid;
    s.adata = m.adata;
    s.openingCaption = m.openingCaption;
    s.defaultLines = m.defaultLines;
    s.searchLabel = m.searchLabel;
    s.searchField = m.nameColumn;
    s.searchCaption = m.nameCaption;
    // The first sort is by name on grid column 0, the second by code on codeSortColumn; both reuse
    // the Member's SQL lines.
    s.sorts = {{0, m.defaultLines, m.nameCaption},
               {m.codeSortColumn, m.codeLines, QStringLiteral("A lista, \"Kód\" szerint")}};
    s.codeField = m.codeColumn;
    s.codeValue = m.codeValue;
    s.usageQuery = m.aux;
    // The column read for the checks and the delete, in the letter case each step uses.
    const QString prefix = m.codeColumn.left(1);
    // For muvag, codeColumn "mKod" gives prefix "m", changeField "mKod" and deleteField "mKOd";
    // for varos they are "vKod" and "vKOd".
    const QString changeField = prefix + QStringLiteral("Kod"), deleteField = prefix + QStringLiteral("KOd");
    s.usesOnChange = {{usageLines(m.usageChangeSelect, m.usageColumn), changeField, m.usedOnChange}};
    s.usesOnDelete = {{usageLines(m.usageDeleteSelect, m.usageColumn), deleteField, m.usedOnDelete}};
    // Only the cultivation branch has item lines. They become a second check on change and on
    // delete, with the same messages as the tabla check, so a code used only by contract items is
    // reported just like one used by parcels.
    if (!m.itemUseLines.isEmpty()) {
        s.usesOnChange.append({m.itemUseLines, changeField, m.usedOnChange});
        s.usesOnDelete.append({m.itemUseLines, deleteField, m.usedOnDelete});
    }
    s.table = m.table;
    s.countQuery = m.stmt;
    // The same aux query as usageQuery and the print, so a delete runs on whatever SQL the window
    // gives it at that point.
    s.deleteQuery = m.aux;
    s.deletedMessage = m.deleted;
    s.deleteFailedMessage = m.deleteFailed;
    s.editMode = m.editMode;
    s.newModeText = m.newMode;
    s.changeModeText = m.changeMode;
    s.makeEditor = std::move(editor);
    s.hintNew = m.hintNew;
    s.hintChange = m.hintChange;
    s.hintPrint = m.hintPrint;
    // Both the on-screen order and the tab order; Button1 comes fifth in each.
    s.buttonOrder =
        s.buttonTabOrder = {QStringLiteral("Button2"), QStringLiteral("Button3"), QStringLiteral("Button4"),
                            QStringLiteral("Button5"), QStringLiteral("Button1"), QStringLiteral("Button7")};
    // Copied into locals because the print closure outlives the Member it is built from, which is
    // only a reference valid during this call.
    Query *aux = m.aux;
    const QString printLine = m.printLine, templ = m.templateName;
    // Replaces whatever SQL aux held with the single print select, opens it, and prints the
    // table's template in portrait.
    s.print = [aux, printLine, templ] {
        aux->setSql({printLine});
        aux->open();
        printTemplate(templ, QPageLayout::Portrait);
    };
    return s;
}

// The edit window of a code table with only a name: Edit1 the name, Edit2 and Edit3 the hidden
// identifier and code.
EditSpec nameEditSpec(const Member &m, const QString &designCaption, const QString &label,
                      const QString &idColumn, const QString &emptyMessage, const QString &hint)
{
    // Edit1 holds the name, while Edit2 and Edit3, bound to the id and code columns, are the boxes
    // that idBox and codeBox name below. Callers replacing boxes must also reset idBox and
    // codeBox, as muvagEditSpec does.
    EditSpec s;
    s.designCaption = designCaption;
    s.fixedSize = false;
    s.boxes = {
        {QStringLiteral("Edit1"), label, m.nameColumn, 45, {}, false, {}, hint},
        {QStringLiteral("Edit2"), {}, idColumn, 0, {}, false, {}, {}, true, true, QStringLiteral("ID")},
        {QStringLiteral("Edit3"),
         {},
         m.codeColumn,
         5,
         {},
         false,
         {},
         {},
         true,
         true,
         QStringLiteral("Nkód")}};
    s.okName = QStringLiteral("Button2");
    s.cancelName = QStringLiteral("Button4");
    s.idBox = QStringLiteral("Edit2");
    s.codeBox = QStringLiteral("Edit3");
    s.editMode = m.editMode;
    s.newModeText = m.newMode;
    s.codeValue = m.codeValue;
    s.list = m.list;
    s.stmt = m.stmt;
    s.aux = m.aux;
    s.table = m.table;
    s.codeField = m.codeColumn;
    s.listLinesAfterSaving = m.defaultLines;
    // The only check is that the name isn't blank; emptyMessage is shown otherwise.
    s.checks = {{QStringLiteral("Edit1"), EditSpec::Check::Kind::NotBlank, emptyMessage}};
    // The insert's p1 names no box, so the new code is not read from Edit3, while the replace
    // takes p0 id, p1 code and p2 name from the boxes. Each caller's INSERT and REPLACE lines must
    // use exactly these placeholders.
    s.insertBindings = {{QStringLiteral("p1"), {}}, {QStringLiteral("p2"), QStringLiteral("Edit1")}};
    s.replaceBindings = {{QStringLiteral("p0"), QStringLiteral("Edit2")},
                         {QStringLiteral("p1"), QStringLiteral("Edit3")},
                         {QStringLiteral("p2"), QStringLiteral("Edit1")}};
    // The failure messages name the table, for example "Hiba: Újban, INSERT-append a varos-ban ".
    const QString t = m.table;
    s.fillFailure = QStringLiteral("Hiba az %1 módosítás Edit-ben való megjelenitésekor!").arg(t);
    s.changeFailure = QStringLiteral("Hiba: Módisitás, REPLACE-edit a %1-ban ").arg(t);
    s.insertFailure = QStringLiteral("Hiba: Újban, INSERT-append a %1-ban ").arg(t);
    s.otherFailure = QStringLiteral("Hiba az append vagy edit közben az %1-ban!").arg(t);
    return s;
}

// Starts from nameEditSpec for the shared settings and then replaces the boxes, the id and code
// boxes, the SQL and the bindings, because a branch also has a quality class and a fee. The id and
// code therefore move from Edit2 and Edit3 to Edit4 and Edit5.
EditSpec muvagEditSpec()
{
    const Member m = muvag();
    EditSpec s = nameEditSpec(m, QStringLiteral("Művelési ág bevitel"), QStringLiteral("Művelési ág"),
                              QStringLiteral("IDm"), QStringLiteral("Üres a művelési ág!"), {});
    s.fixedSize = true;
    s.enterMovesFocus = true;
    // The fee is in Edit3, which TForm6 moves into one row with the year box and fills per year in
    // showFees.
    s.boxes = {{QStringLiteral("Edit1"), QStringLiteral("Művelési ág"), QStringLiteral("mMuvag"), 45},
               {QStringLiteral("Edit2"), QStringLiteral("Minőségi o."), QStringLiteral("mMino"), 45},
               {QStringLiteral("Edit3"), QStringLiteral("Bérleti díj"), QStringLiteral("mDij"), 0,
                QStringLiteral("0123456789,"), true, QStringLiteral("0")},
               {QStringLiteral("Edit4"),
                {},
                QStringLiteral("IDm"),
                0,
                {},
                false,
                {},
                {},
                true,
                true,
                QStringLiteral("ID")},
               {QStringLiteral("Edit5"),
                {},
                QStringLiteral("mKod"),
                5,
                {},
                false,
                {},
                {},
                true,
                true,
                QStringLiteral("Nkód")}};
    // Must follow the box list: nameEditSpec pointed these at Edit2 and Edit3, which now hold the
    // quality class and the fee.
    s.idBox = QStringLiteral("Edit4");
    s.codeBox = QStringLiteral("Edit5");
    s.insertLines = {QStringLiteral("INSERT INTO muvag ( mKod, mMuvag, mMino, mDij ) "),
                     QStringLiteral("   VALUES        (   :p1,    :p2,   :p3,  :p4 ) ")};
    s.replaceLines = {QStringLiteral("REPLACE INTO muvag ( IDm, mKod, mMuvag, mMino, mDij ) "),
                      QStringLiteral("   VALUES         (  :p0,  :p1,    :p2,   :p3,  :p4 ) ")};
    // p4 is bound as a number, not text, and the insert's p1 again names no box.
    s.insertBindings = {{QStringLiteral("p1"), {}},
                        {QStringLiteral("p2"), QStringLiteral("Edit1")},
                        {QStringLiteral("p3"), QStringLiteral("Edit2")},
                        {QStringLiteral("p4"), QStringLiteral("Edit3"), EditSpec::Type::Number}};
    s.replaceBindings = {{QStringLiteral("p0"), QStringLiteral("Edit4")},
                         {QStringLiteral("p1"), QStringLiteral("Edit5")},
                         {QStringLiteral("p2"), QStringLiteral("Edit1")},
                         {QStringLiteral("p3"), QStringLiteral("Edit2")},
                         {QStringLiteral("p4"), QStringLiteral("Edit3"), EditSpec::Type::Number}};
    return s;
}

// Only the SQL differs from nameEditSpec; its placeholders match the bindings set there (p0 id, p1
// code, p2 name).
EditSpec varosEditSpec()
{
    EditSpec s = nameEditSpec(varos(), QStringLiteral("Helységnév bevitel"), QStringLiteral("Helységnév"),
                              QStringLiteral("IDv"), QStringLiteral("Üres a helységnév!"), {});
    s.insertLines = {QStringLiteral("INSERT INTO varos ( vKod, vHelyseg ) "),
                     QStringLiteral("   VALUES        (   :p1,    :p2   ) ")};
    s.replaceLines = {QStringLiteral("REPLACE INTO varos ( IDv, vKod, vHelyseg ) "),
                      QStringLiteral("   VALUES         (  :p0,  :p1,      :p2 ) ")};
    return s;
}

// The only name-only table with a hint on its name box.
EditSpec tformaEditSpec()
{
    EditSpec s = nameEditSpec(tforma(), QStringLiteral("Tulajdonforma bevitel"),
                              QStringLiteral("Tulajdonforma"), QStringLiteral("IDu"),
                              QStringLiteral("Üres tulajdonforma!"), QStringLiteral("Irja be az adatot."));
    s.insertLines = {QStringLiteral("INSERT INTO tforma ( uKod, uTulforma ) "),
                     QStringLiteral("   VALUES        (    :p1,     :p2   ) ")};
    s.replaceLines = {QStringLiteral("REPLACE INTO tforma ( IDu, uKod, uTulforma ) "),
                      QStringLiteral("   VALUES          (  :p0,  :p1,       :p2 ) ")};
    return s;
}

// Same shape as varosEditSpec, for the fekves table.
EditSpec fekvesEditSpec()
{
    EditSpec s = nameEditSpec(fekves(), QStringLiteral("Fekvés bevitel"), QStringLiteral("Fekvés"),
                              QStringLiteral("IDf"), QStringLiteral("Üres fekvés!"), {});
    s.insertLines = {QStringLiteral("INSERT INTO fekves ( fKod, fFekves ) "),
                     QStringLiteral("   VALUES        (    :p1,     :p2   ) ")};
    s.replaceLines = {QStringLiteral("REPLACE INTO fekves ( IDf, fKod, fFekves ) "),
                      QStringLiteral("   VALUES          (  :p0,  :p1,       :p2 ) ")};
    return s;
}

} // namespace

// The spec is built at construction time from muvag(), so each new window reads the current data
// module's queries.
TForm5::TForm5(QWidget *parent)
    : ListWindow(listSpec(muvag(), [](QWidget *p) { return new TForm6(p); }), parent)
{
    setObjectName(QStringLiteral("Form5"));
}
TForm7::TForm7(QWidget *parent)
    : ListWindow(listSpec(varos(), [](QWidget *p) { return new TForm8(p); }), parent)
{
    setObjectName(QStringLiteral("Form7"));
}
TForm9::TForm9(QWidget *parent)
    : ListWindow(listSpec(tforma(), [](QWidget *p) { return new TForm10(p); }), parent)
{
    setObjectName(QStringLiteral("Form9"));
}

namespace {
// Location list: the common spec plus a pick action.
ListSpec fekvesListSpec()
{
    ListSpec s = listSpec(fekves(), [](QWidget *p) { return new TForm12(p); });
    // The location list writes its pick into the parcel edit window itself, and only on "Kiválaszt".
    s.onPick = [](ListWindow &w) {
        // Nothing is written unless the list's parent widget is a LocationPickTarget, so a
        // location list opened with any other parent picks nothing.
        auto *target = dynamic_cast<LocationPickTarget *>(w.parentWidget());
        if (!target)
            return;
        // ZQ100 is the location list's own query (its Member's list), so the pick is the row under
        // the list's cursor.
        Query *q = Data().ZQ100;
        target->setLocation(q->fieldText(QStringLiteral("fFekves")), q->fieldText(QStringLiteral("fKod")));
    };
    return s;
}
} // namespace

TForm11::TForm11(QWidget *parent)
    : ListWindow(fekvesListSpec(), parent)
{
    setObjectName(QStringLiteral("Form11"));
}

// Moves the fee box out of its form row into a new row at the same place, beside a year box, and
// adds a list of the fees of every year at the bottom.
TForm6::TForm6(QWidget *parent)
    : EditWindow(muvagEditSpec(), parent)
{
    setObjectName(QStringLiteral("Form6"));
    // The fee is the fee of a year: the year beside it, the other years' below.
    QLineEdit *fee = box(QStringLiteral("Edit3"));
    int row = -1;
    QFormLayout::ItemRole role;
    // The row is read before takeFromForm removes the fee box, so the new row can be inserted back
    // at the same index.
    form->getWidgetPosition(fee, &row, &role);
    QLabel *feeLabel = takeFromForm(fee);
    auto *feeRow = new QHBoxLayout;
    YearBox = new QSpinBox(this);
    YearBox->setObjectName(QStringLiteral("YearBox"));
    // Years 1990 to 2100, starting on the current year.
    YearBox->setRange(1990, 2100);
    YearBox->setValue(QDate::currentDate().year());
    YearBox->setToolTip(QStringLiteral("Az év, amelynek díját a mező mutatja és tárolja"));
    auto *yearLabel = new QLabel(QStringLiteral("Ft/AK, év:"), this);
    yearLabel->setBuddy(YearBox);
    feeRow->addWidget(fee);
    feeRow->addWidget(yearLabel);
    feeRow->addWidget(YearBox);
    form->insertRow(row, feeLabel, feeRow);
    FeeHistory = new QListWidget(this);
    FeeHistory->setObjectName(QStringLiteral("FeeHistory"));
    FeeHistory->setAccessibleName(QStringLiteral("Díjak évenként"));
    // About six text lines tall.
    FeeHistory->setMaximumHeight(FeeHistory->fontMetrics().height() * 6);
    auto *historyLabel = new QLabel(QStringLiteral("Díjak évenként:"), this);
    historyLabel->setBuddy(FeeHistory);
    form->addRow(historyLabel, FeeHistory);
    // Choosing another year refills the history and, when any fee is stored, the fee box with the
    // fee for that year, replacing what was typed in it.
    connect(YearBox, &QSpinBox::valueChanged, this, [this] { showFees(); });
    // Called once every row has been added.
    finishLayout();
}

// Shows the stored fees for the code in Edit5 and the chosen year.
void TForm6::fillMore()
{
    showFees();
}

// Lists the code's dij rows newest year first and puts a fee into Edit3: the chosen year's own
// fee, or else the fee of the latest earlier year, or else the fee of the earliest year. With
// 2022: 100 and 2020: 80, year 2021 shows 80, year 2019 shows 80 (the earliest) and year 2023
// shows 100.
void TForm6::showFees()
{
    FeeHistory->clear();
    const QString code = box(QStringLiteral("Edit5"))->text();
    // The history stays cleared and Edit3 keeps its text.
    if (code.isEmpty())
        return; // a new branch has no fee of any year yet
    // ZQ53 is the branch table's aux query; setting the SQL here replaces whatever it held.
    Query *q = Data().ZQ53;
    q->setSql({QStringLiteral("SELECT dEv, dDij FROM dij WHERE dMkod = :p1 ORDER BY dEv DESC")});
    q->setText(QStringLiteral("p1"), code);
    q->open();
    const int year = YearBox->value();
    bool own = false;
    std::optional<double> latestEarlier, earliest;
    for (q->first(); !q->eof(); q->next()) {
        const int y = int(q->fieldInt(QStringLiteral("dEv")));
        const double fee = q->fieldNumber(QStringLiteral("dDij"));
        FeeHistory->addItem(QStringLiteral("%1: %2 Ft/AK").arg(y).arg(formats::formatGeneral(fee)));
        if (y == year) {
            own = true;
            box(QStringLiteral("Edit3"))->setText(formats::formatGeneral(fee));
        }
        // Rows come in descending year order, so the first year below the chosen one is the latest
        // earlier year, and the check keeps it.
        if (y < year && !latestEarlier)
            latestEarlier = fee;
        // Overwritten on every row, so after the loop it holds the last row's fee, the one with
        // the smallest year.
        earliest = fee;
    }
    // A year without a fee of its own shows the fee the settlement uses for it.
    if (!own && (latestEarlier || earliest))
        box(QStringLiteral("Edit3"))
            ->setText(formats::formatGeneral(latestEarlier ? *latestEarlier : *earliest));
}

// Saves the fee in Edit3 as the chosen year's fee for code and then refreshes the branch row's
// mDij. added is true for a newly created branch.
void TForm6::storeMore(const QString &code, bool added)
{
    const auto fee = formats::parseNumber(box(QStringLiteral("Edit3"))->text());
    // Fails before any write, so a bad fee leaves dij and muvag as they were.
    if (!fee)
        throw DbError(QStringLiteral("'%1' is not a valid floating point value")
                          .arg(box(QStringLiteral("Edit3"))->text()));
    Query *q = Data().ZQ53;
    if (added) {
        // A new branch may get the code of a deleted one: it starts without that one's fees.
        q->setSql({QStringLiteral("DELETE FROM dij WHERE dMkod = :p1")});
        q->setText(QStringLiteral("p1"), code);
        q->execSql();
    }
    // In MySQL, ON DUPLICATE KEY UPDATE turns the insert into an update of dDij when the new row
    // would clash with an existing unique key.
    q->setSql({QStringLiteral("INSERT INTO dij (dMkod, dEv, dDij) VALUES (:p1, :p2, :p3) "),
               QStringLiteral("  ON DUPLICATE KEY UPDATE dDij = VALUES(dDij)")});
    q->setText(QStringLiteral("p1"), code);
    q->setNumber(QStringLiteral("p2"), YearBox->value());
    q->setNumber(QStringLiteral("p3"), *fee);
    q->execSql();
    // The branch row keeps the fee of the latest year, which the lists and prints read.
    q->setSql(
        {QStringLiteral(
             "UPDATE muvag SET mDij = (SELECT dDij FROM dij WHERE dMkod = :p1 ORDER BY dEv DESC LIMIT 1) "),
         QStringLiteral("  WHERE mKod = :p1")});
    // For example, saving a 2021 fee while 2022 already has one leaves mDij at the 2022 fee.
    q->setText(QStringLiteral("p1"), code);
    q->execSql();
}
TForm8::TForm8(QWidget *parent)
    : EditWindow(varosEditSpec(), parent)
{
    setObjectName(QStringLiteral("Form8"));
}
TForm10::TForm10(QWidget *parent)
    : EditWindow(tformaEditSpec(), parent)
{
    setObjectName(QStringLiteral("Form10"));
}
TForm12::TForm12(QWidget *parent)
    : EditWindow(fekvesEditSpec(), parent)
{
    setObjectName(QStringLiteral("Form12"));
}

// Registers the four list windows by name; their edit windows are made only by the lists. The main
// menu enables an item only when its window's name is registered.
void codetables::registerWindows()
{
    windows::registerWindow(QStringLiteral("TForm5"), [](QWidget *p) { return new TForm5(p); });
    windows::registerWindow(QStringLiteral("TForm7"), [](QWidget *p) { return new TForm7(p); });
    windows::registerWindow(QStringLiteral("TForm9"), [](QWidget *p) { return new TForm9(p); });
    windows::registerWindow(QStringLiteral("TForm11"), [](QWidget *p) { return new TForm11(p); });
}
