/*
 * Describes the parcel register (tabla) to the shared list and edit window classes: parcelListSpec
 * and parcelEditSpec set the columns, SQL, queries and messages, and TForm13 and TForm14 pass them
 * to their base constructors. The editor holds four code picks, each shown as a name box fed by no
 * column and a code box that feeds tMkod, tVkod, tUkod or tFkod. fillMore looks up the names of
 * the current parcel's codes from ZQ40's row, and the pick buttons refill both boxes from the list
 * window they open. preparePrint loads the totals and rows for the tabla.frf print.
 */
#include "parcels/parcels.h"

#include "datamodule/codes.h"
#include "datamodule/tdata.h"
#include "forms/dbwidgets.h"
#include "forms/printing.h"
#include "foundation/globals.h"
#include "foundation/ui.h"
#include "foundation/windows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Opening order of the list and its reload after saving: by parcel number.
QStringList nameOrderLines()
{
    return {u"SELECT * FROM tabla "_s, u"         ORDER BY tHrsz "_s};
}

// Counts the alresz rows whose aTkod equals :p1; the same lines serve the change and the delete
// check.
QStringList usageLines()
{
    return {u"SELECT aTkod, count(aTKod) as db "_s, u"  FROM  alresz     "_s, u"  WHERE (aTkod = :p1) "_s,
            u"  GROUP BY aTkod      "_s};
}

ListSpec parcelListSpec()
{
    TData &d = Data();
    ListSpec s;
    s.caption = u"Helyrajziszám bevitel"_s;
    s.fixedSize = true;
    s.enterMovesFocus = false; // this list has no key handling of its own
    s.list = d.ZQ40;
    s.source = d.DQ40;
    // The four code columns are built by DataSource::nameColumn from the code column, its heading,
    // the code table, its key and its name column, over the ZCon1 connection.
    s.gridColumns = {
        {u"tKod"_s, u"Kód"_s},
        {u"tHrsz"_s, u"Helyrajziszám"_s},
        {u"tMegnev"_s, u"Megnevezés"_s},
        {u"tTabla"_s, u"Tábla"_s},
        DataSource::nameColumn(d.ZCon1, u"tMkod"_s, u"Művelési ág"_s, u"muvag"_s, u"mKod"_s, u"mMuvag"_s),
        {u"tAK"_s, u"AK,fillér"_s},
        {u"tHA"_s, u"HA, m2"_s},
        DataSource::nameColumn(d.ZCon1, u"tUkod"_s, u"Tulajdoni forma"_s, u"tforma"_s, u"uKod"_s,
                               u"uTulforma"_s),
        DataSource::nameColumn(d.ZCon1, u"tVkod"_s, u"Település"_s, u"varos"_s, u"vKod"_s, u"vHelyseg"_s),
        DataSource::nameColumn(d.ZCon1, u"tFkod"_s, u"Fekvés"_s, u"fekves"_s, u"fKod"_s, u"fFekves"_s),
        {u"IDt"_s, {}}};
    s.adata = {
        {u"ID:"_s, {u"IDt"_s}},          {u"Kód:"_s, {u"tKod"_s}},           {u"Hrsz:"_s, {u"tHrsz"_s}},
        {u"Táblanév:"_s, {u"tTabla"_s}}, {u"Megnevezés:"_s, {u"tMegnev"_s}}, {u"AK:"_s, {u"tAK"_s}},
        {u"Ha,m2:"_s, {u"tHA"_s}}};

    const QString byHrsz = u"A lista, \"Hrsz\" szerint"_s;
    s.openingCaption = byHrsz;
    s.defaultLines = nameOrderLines();
    s.searchLabel = u"Hrsz:"_s;
    s.searchField = u"tHrsz"_s;
    s.searchCaption = byHrsz;
    const QString select = u"SELECT * FROM tabla "_s;
    // Sorts keyed by grid column index: 0 is tKod, 1 is tHrsz and 8 is tVkod, counting the name
    // columns in gridColumns; the Hrsz and Település sorts each add the other column as a second
    // key.
    s.sorts = {
        {0, {select, u"         ORDER BY "_s + codeOrder(u"tKod"_s) + u" "_s}, u"A lista, \"Kód\" szerint"_s},
        {1, {select, u"         ORDER BY tHrsz,tVkod "_s}, u"A lista, \"Helyrajziszám\" szerint"_s},
        {8, {select, u"         ORDER BY tVkod, tHrsz "_s}, u"A lista, \"Település\" szerint"_s}};
    s.codeField = u"tKod"_s;
    // The same mv() values the editor's spec points at, here and in editMode below.
    s.codeValue = &mv().tablaCode;

    // A parcel is in use when a contract item leases a part of it.
    s.usageQuery = d.ZQ43;
    s.usesOnChange = {{usageLines(), u"tKod"_s, u"A hrsz már használatban van ! Javitja ?"_s}};
    s.usesOnDelete = {{usageLines(), u"tKod"_s, u"A hrsz már szerepel a haszonbérleti nyilvántartásban !"_s}};
    s.table = u"tabla"_s;
    s.countQuery = d.ZQ42;
    // ZQ42 and ZQ43 serve counting, usage checks and delete here, and also the editor's stmt and
    // aux and preparePrint, so each use sets its own SQL first.
    s.deleteQuery = d.ZQ43;
    s.deletedMessage = u"A hrsz törlölve!"_s;
    s.deleteFailedMessage = u"Hiba: tabla DELETE törlésekor"_s;

    s.editMode = &mv().tablaEditMode;
    s.newModeText = u"Új helyrajziszám"_s;
    s.changeModeText = u"Helyrajziszám módositás"_s;
    // The list builds its editor through this factory; only TForm13 is registered by name.
    s.makeEditor = [](QWidget *p) { return new TForm14(p); };

    s.hintNew = u"Új helyrajziszám. Ablak nyitás"_s;
    s.hintChange = u"Kiválasztott sor módositása"_s;
    s.hintPrint = u"Teljes lista a helyrajziszámokról"_s;
    s.buttonOrder = {u"Button1"_s, u"Button2"_s, u"Button3"_s, u"Button4"_s, u"Button7"_s, u"Button5"_s};
    s.buttonTabOrder = {u"Button2"_s, u"Button3"_s, u"Button4"_s, u"Button7"_s, u"Button5"_s, u"Button1"_s};
    // preparePrint runs first: it sets the totals variables and leaves ZQ43 open on the rows to
    // print.
    s.print = [] {
        parcels::preparePrint();
        printTemplate(u"tabla.frf"_s, QPageLayout::Portrait);
    };
    return s;
}

EditSpec parcelEditSpec()
{
    TData &d = Data();
    using T = EditSpec::Type;
    EditSpec s;
    s.designCaption = u"Helyrajziszám bevitel"_s;
    s.fixedSize = true;
    s.enterMovesFocus = true;
    // Each box takes at most its column's width. The name boxes of the picks feed no column; the
    // code boxes beside them feed the four code columns.
    s.boxes = {boxes::typed(u"Edit1"_s, u"Hrsz:"_s, u"tHrsz"_s, 25),
               boxes::typed(u"Edit2"_s, u"Táblanév"_s, u"tTabla"_s, 25),
               boxes::typed(u"Edit3"_s, u"Megnevezés"_s, u"tMegnev"_s, 25),
               boxes::number(u"Edit4"_s, u"AK:"_s, u"tAK"_s),
               boxes::number(u"Edit5"_s, u"Ha,m2:"_s, u"tHA"_s),
               boxes::shown(u"Edit6"_s, {}, {}, 45, u"Műv.ág"_s),
               boxes::shown(u"Edit12"_s, {}, u"tMkod"_s, 5, u"Műv.ág kód"_s),
               boxes::shown(u"Edit7"_s, {}, {}, 45, u"Helységnév"_s),
               boxes::shown(u"Edit13"_s, {}, u"tVkod"_s, 5, u"Helységnév kód"_s),
               boxes::shown(u"Edit8"_s, {}, {}, 45, u"Tul.forma"_s),
               boxes::shown(u"Edit14"_s, {}, u"tUkod"_s, 5, u"Tul.forma kód"_s),
               boxes::shown(u"Edit9"_s, {}, {}, 45, u"Fekvés"_s),
               boxes::shown(u"Edit15"_s, {}, u"tFkod"_s, 5, u"Fekvés kód"_s),
               boxes::hidden(u"Edit10"_s, u"IDt"_s, 0, u"IDt"_s),
               boxes::hidden(u"Edit11"_s, u"tKod"_s, 8, u"Tkod"_s)};
    // The tab order lists Button1 to Button4, which TForm14 creates after this spec is applied;
    // the code boxes come last.
    s.tabOrder = {u"Edit1"_s,   u"Edit2"_s,   u"Edit3"_s,   u"Edit4"_s,   u"Edit5"_s,
                  u"Button1"_s, u"Button2"_s, u"Button3"_s, u"Button4"_s, u"Edit6"_s,
                  u"Edit7"_s,   u"Edit8"_s,   u"Edit9"_s,   u"Button5"_s, u"Button6"_s,
                  u"Edit12"_s,  u"Edit13"_s,  u"Edit14"_s,  u"Edit15"_s};
    // Button5 and Button6 are OK and Cancel, since Button1 to Button4 are the pick buttons.
    s.okName = u"Button5"_s;
    s.cancelName = u"Button6"_s;
    s.idBox = u"Edit10"_s;
    s.codeBox = u"Edit11"_s;
    s.editMode = &mv().tablaEditMode;
    s.newModeText = u"Új helyrajziszám"_s;
    s.codeValue = &mv().tablaCode;
    s.list = d.ZQ40;
    s.stmt = d.ZQ42;
    s.aux = d.ZQ43;
    s.codeField = u"tKod"_s;
    // The ten columns take p1 to p10; p1, the code, is bound to no box, and the four code columns
    // take the code boxes Edit12 to Edit15.
    s.insertLines = {u"INSERT INTO tabla ( tKod, tHrsz, tTabla, tMegnev, tAK, tHa, tMkod, tVkod, tUkod, "
                     "TfKod   ) "_s,
                     u"   VALUES        (   :p1,   :p2,    :p3,     :p4, :p5, :p6,   :p7,   :p8,   :p9,  "
                     ":p10   ) "_s};
    // Edit4 and Edit5 are bound as numbers; the rest give no type.
    s.insertBindings = {{u"p1"_s, {}},
                        {u"p2"_s, u"Edit1"_s},
                        {u"p3"_s, u"Edit2"_s},
                        {u"p4"_s, u"Edit3"_s},
                        {u"p5"_s, u"Edit4"_s, T::Number},
                        {u"p6"_s, u"Edit5"_s, T::Number},
                        {u"p7"_s, u"Edit12"_s},
                        {u"p8"_s, u"Edit13"_s},
                        {u"p9"_s, u"Edit14"_s},
                        {u"p10"_s, u"Edit15"_s}};
    // The REPLACE re-creates the row: the cultivated gold crowns and area, which this window neither
    // shows nor writes, are carried over with their stored values instead of falling back to NULL.
    s.replaceLines = {
        u"REPLACE INTO tabla ( IDt, tKod, tHrsz, tTabla, tMegnev, tAK, tHa, tMkod, tVkod, tUkod, "
        "TfKod, tMuvAK, tMuvHA  ) "_s,
        u"   VALUES          (  :p0,  :p1,   :p2,    :p3,     :p4, :p5, :p6,   :p7,   :p8,   "
        ":p9,  :p10, :p12, :p13  ) "_s};
    // The same boxes as the INSERT, plus the ID from Edit10 and the code from Edit11 at p0 and p1;
    // p12 and p13 come from the carried columns.
    s.replaceBindings = {{u"p0"_s, u"Edit10"_s},
                         {u"p1"_s, u"Edit11"_s},
                         {u"p2"_s, u"Edit1"_s},
                         {u"p3"_s, u"Edit2"_s},
                         {u"p4"_s, u"Edit3"_s},
                         {u"p5"_s, u"Edit4"_s, T::Number},
                         {u"p6"_s, u"Edit5"_s, T::Number},
                         {u"p7"_s, u"Edit12"_s},
                         {u"p8"_s, u"Edit13"_s},
                         {u"p9"_s, u"Edit14"_s},
                         {u"p10"_s, u"Edit15"_s}};
    s.table = u"tabla"_s;
    s.idColumn = u"IDt"_s;
    // tMuvAK and tMuvHA are taken from the stored row and bound as numbers to :p12 and :p13.
    s.carried = {{u"tMuvAK"_s, u"p12"_s, T::Number}, {u"tMuvHA"_s, u"p13"_s, T::Number}};
    s.listLinesAfterSaving = nameOrderLines();
    // The checks look at the name boxes of the picks, not at their code boxes.
    using K = EditSpec::Check::Kind;
    // AK and Ha must not be blank, and each of the four picks must have a name.
    s.checks = {{u"Edit1"_s, K::NotBlank, u"Üres helyrajziszám!"_s},
                {u"Edit4"_s, K::NotBlank, u"Üres AK!"_s},
                {u"Edit5"_s, K::NotBlank, u"Üres Ha,m2!"_s},
                {u"Edit6"_s, K::NotBlank, u"Üres műv.ág !"_s},
                {u"Edit7"_s, K::NotBlank, u"Üres helységnév kódja!"_s},
                {u"Edit8"_s, K::NotBlank, u"Üres tulajdonforma kódja!"_s},
                {u"Edit9"_s, K::NotBlank, u"Üres fekvés kódja!"_s}};
    s.fillFailure = u"Hiba az tábla módosítás Edit-ben való megjelenitésekor!"_s;
    s.changeFailure = u"Hiba: Módisitás, REPLACE-edit a tabla-ban "_s;
    s.insertFailure = u"Hiba: Újban, INSERT-append a tabla-ban "_s;
    s.otherFailure = u"Hiba az append vagy edit közben az tabla-ban!"_s;
    return s;
}

// Sets the Base role, the background of a line edit's text, on a copy of the box's palette and
// applies the copy.
void tint(QLineEdit *box, const QColor &color)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
}

} // namespace

TForm13::TForm13(QWidget *parent)
    : ListWindow(parcelListSpec(), parent)
{
    setObjectName(u"Form13"_s);
    // Eleven columns: a wider grid than the code tables'.
    DBGrid1->setMinimumWidth(DBGrid1->fontMetrics().averageCharWidth() * 115);
}

TForm14::TForm14(QWidget *parent)
    : EditWindow(parcelEditSpec(), parent)
{
    setObjectName(u"Form14"_s);
    // Each pick row: the button that opens the list as the row's label, the read-only name box and
    // the read-only code box beside it.
    struct Pick
    {
        // A reference to the member pointer, so assigning p.button sets Button1 to Button4
        // themselves.
        QPushButton *&button;
        const char *name, *caption, *nameBox, *codeBox;
        void (TForm14::*handler)();
    };
    const Pick picks[] = {{Button1, "Button1", "Műv.ág", "Edit6", "Edit12", &TForm14::Button1Click},
                          {Button2, "Button2", "Helységnév", "Edit7", "Edit13", &TForm14::Button2Click},
                          {Button3, "Button3", "Tul.forma", "Edit8", "Edit14", &TForm14::Button3Click},
                          {Button4, "Button4", "Fekvés", "Edit9", "Edit15", &TForm14::Button4Click}};
    // For each pick, both boxes leave the form rows the spec gave them and are placed side by side
    // in a new row labelled by the button.
    for (const Pick &p : picks) {
        QLineEdit *nameBox = box(QString::fromLatin1(p.nameBox));
        QLineEdit *codeBox = box(QString::fromLatin1(p.codeBox));
        // The box itself is kept: only what takeFromForm returns is deleted.
        for (QLineEdit *e : {nameBox, codeBox})
            delete takeFromForm(e);
        p.button = new QPushButton(QString::fromUtf8(p.caption), this);
        p.button->setObjectName(QString::fromLatin1(p.name));
        p.button->setToolTip(u"Lista ablak megnyitása. és választás a listából."_s);
        // Not autoDefault, so a focused pick button does not become the dialog's default button
        // and take the Enter key.
        p.button->setAutoDefault(false);
        connect(p.button, &QPushButton::clicked, this, p.handler);
        tint(nameBox, QColor(0xC0, 0xC0, 0xC0)); // silver
        tint(codeBox, QColor(0x80, 0x80, 0x80)); // grey
        // The code box stays 8 to 10 average characters wide, while the name box stretches with
        // factor 1.
        codeBox->setMinimumWidth(codeBox->fontMetrics().averageCharWidth() * 8);
        codeBox->setMaximumWidth(codeBox->fontMetrics().averageCharWidth() * 10);
        auto *row = new QHBoxLayout;
        row->addWidget(nameBox, 1);
        row->addWidget(codeBox);
        form->addRow(p.button, row);
    }
    // The pick buttons exist only now: apply the tab order again.
    finishLayout();
}

// One lookup per code, each replacing the SQL of its own query: for example Edit6 gets
// muvag.mMuvag of the row whose mkod equals ZQ40's tMkod.
void TForm14::fillMore()
{
    // The names of the parcel's four codes; a code that matches no row gives an empty name.
    TData &d = Data();
    struct Lookup
    {
        Query *query;
        const char *table, *codeColumn, *parcelColumn, *nameColumn, *box;
    };
    const Lookup lookups[] = {{d.ZQ53, "muvag", "mkod", "tMkod", "mMuvag", "Edit6"},
                              {d.ZQ63, "varos", "vkod", "tVkod", "vHelyseg", "Edit7"},
                              {d.ZQ73, "tforma", "ukod", "tUkod", "uTulforma", "Edit8"},
                              {d.ZQ103, "fekves", "fkod", "tFkod", "fFekves", "Edit9"}};
    for (const Lookup &l : lookups) {
        l.query->setSql({u"SELECT * FROM %1      "_s.arg(QLatin1String(l.table)),
                         u"  WHERE %1 = :p1 "_s.arg(QLatin1String(l.codeColumn))});
        // The code is read from ZQ40's current row, so that row must be the parcel being edited.
        l.query->setText(u"p1"_s, d.ZQ40->fieldText(QString::fromLatin1(l.parcelColumn)));
        l.query->open();
        box(QString::fromLatin1(l.box))->setText(l.query->fieldText(QString::fromLatin1(l.nameColumn)));
    }
}

void TForm14::Button1Click()
{
    windows::openModal(u"TForm5"_s, this);
    // Whichever way the list was closed, its current row is the pick.
    Query *q = Data().ZQ50;
    box(u"Edit6"_s)->setText(q->fieldText(u"mMuvag"_s));
    box(u"Edit12"_s)->setText(q->fieldText(u"mKod"_s));
}

// The same pattern for the town: TForm7, then ZQ60's vHelyseg and vKod into Edit7 and Edit13.
void TForm14::Button2Click()
{
    windows::openModal(u"TForm7"_s, this);
    Query *q = Data().ZQ60;
    box(u"Edit7"_s)->setText(q->fieldText(u"vHelyseg"_s));
    box(u"Edit13"_s)->setText(q->fieldText(u"vKod"_s));
}

// And for the ownership form: TForm9, then ZQ70's uTulforma and uKod into Edit8 and Edit14.
void TForm14::Button3Click()
{
    windows::openModal(u"TForm9"_s, this);
    Query *q = Data().ZQ70;
    box(u"Edit8"_s)->setText(q->fieldText(u"uTulforma"_s));
    box(u"Edit14"_s)->setText(q->fieldText(u"uKod"_s));
}

void TForm14::Button4Click()
{
    // The location list writes into this window itself, and only on its "Kiválaszt".
    windows::openModal(u"TForm11"_s, this);
}

// Called by the location list on its Kiválaszt: Edit9 takes the name and Edit15 the code that
// feeds tFkod.
void TForm14::setLocation(const QString &name, const QString &code)
{
    box(u"Edit9"_s)->setText(name);
    box(u"Edit15"_s)->setText(code);
}

// Leaves ZQ42 holding the totals and ZQ43 the printable rows, ordered by town name, then parcel
// number.
void parcels::preparePrint()
{
    TData &d = Data();
    d.ZQ42->setSql({u"SELECT SUM(tAK) AS m_AK, SUM(tHA) AS m_HA  "_s, u"  FROM tabla  "_s});
    d.ZQ42->open();
    // SUM over no rows is NULL, which reads as 0.
    d.variables.set(u"v_mAK"_s, d.ZQ42->fieldNumber(u"m_AK"_s));
    d.variables.set(u"v_mHA"_s, d.ZQ42->fieldNumber(u"m_HA"_s));
    // Inner joins: a parcel is among the rows only when each of its four codes matches a row of
    // its code table.
    d.ZQ43->setSql(
        {u"SELECT *      "_s, u"  FROM tabla  "_s, u"  JOIN muvag  ON muvag.mKod  = tabla.tMkod "_s,
         u"  JOIN tforma ON tforma.uKod = tabla.tUkod "_s, u"  JOIN varos  ON varos.vKod  = tabla.tVkod "_s,
         u"  JOIN fekves ON fekves.fKod = tabla.tFkod "_s, u"  ORDER BY vHelyseg, tHrsz "_s});
    d.ZQ43->open();
}

// Only the list is registered by name; TForm14 comes from the list's makeEditor.
void parcels::registerWindows()
{
    windows::registerWindow(u"TForm13"_s, [](QWidget *p) { return new TForm13(p); });
}
