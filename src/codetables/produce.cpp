/*
 * Builds the list and edit windows for the produce table (termeny) and for produce prices by year
 * (termar) from ListSpec and EditSpec descriptions, which the shared ListWindow and EditWindow
 * turn into grids, queries and statements. Each list window opens its editor through makeEditor,
 * and the two sides pass the mode and the chosen code through the shared mv() fields. The price
 * editor adds a produce combo and a year box above the spec's boxes. checkMore validates those and
 * the price, then carry copies the produce code and the year into hidden Edit5 and Edit6, which
 * the INSERT and REPLACE bindings read. ZQ133 is reused for the combo's fill, the duplicate check
 * and printing, each time after setting its own SQL.
 */
#include "codetables/produce.h"

#include "datamodule/tdata.h"
#include "forms/printing.h"
#include "foundation/formats.h"
#include "foundation/globals.h"
#include "foundation/ui.h"
#include "foundation/windows.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// ---- produce ------------------------------------------------------------------------------------

ListSpec produceListSpec()
{
    TData &d = Data();
    ListSpec s;
    s.caption = u"Termény"_s;
    s.fixedSize = false;
    s.list = d.ZQ120;
    s.source = d.DQ120;
    s.gridColumns = {{u"pNev"_s, u"Termény"_s}, {u"pMe"_s, u"Egység"_s}, {u"pKod"_s, u"Kód"_s}};
    s.adata = {{u"Kód:"_s, {u"pKod"_s}}, {u"Termény:"_s, {u"pNev"_s}}, {u"Egység:"_s, {u"pMe"_s}}};
    const QString byName = u"A lista, \"Termény\" szerint"_s;
    const QString select = u"SELECT * FROM termeny "_s;
    s.openingCaption = byName;
    s.defaultLines = {select, u"         ORDER BY pNev, pKodNum "_s};
    s.searchLabel = u"Termény:"_s;
    s.searchField = u"pNev"_s;
    s.searchCaption = byName;
    // Column 0 (Termény) sorts by name, the same lines as the opening order; column 2 (Kód) sorts
    // by pKodNum, then pKod.
    s.sorts = {{0, s.defaultLines, byName},
               {2, {select, u"         ORDER BY pKodNum, pKod "_s}, u"A lista, \"Kód\" szerint"_s}};
    s.codeField = u"pKod"_s;
    s.codeValue = &mv().termenyCode;
    s.usageQuery = d.ZQ123;
    // A produce named by a contract's rent or by a price: renaming it renames their rent's words,
    // deleting it would leave them without.
    const ListSpec::Use contractsUse{{u"SELECT hPkod, count(hPkod) as db "_s, u"  FROM  haszn           "_s,
                                      u"  WHERE (hPkod = :p1) "_s, u"  GROUP BY hPkod      "_s},
                                     u"pKod"_s,
                                     QString()};
    const ListSpec::Use pricesUse{{u"SELECT cPkod, count(cPkod) as db "_s, u"  FROM  termar           "_s,
                                   u"  WHERE (cPkod = :p1) "_s, u"  GROUP BY cPkod      "_s},
                                  u"pKod"_s,
                                  QString()};
    // Each Use is copied by value, so setting its message twice gives two entries per table: the
    // change list gets the question, the delete list the refusal, and contractsUse and pricesUse
    // keep their empty message.
    for (ListSpec::Use use : {contractsUse, pricesUse}) {
        use.message = u"A termény már használatban van ! Javitja ?"_s;
        s.usesOnChange.append(use);
        use.message = u"A termény már szerepel a haszonbérleti szerződések vagy a terményárak között !"_s;
        s.usesOnDelete.append(use);
    }
    s.table = u"termeny"_s;
    s.countQuery = d.ZQ122;
    s.deleteQuery = d.ZQ123;
    s.deletedMessage = u"A termény törölve!"_s;
    s.deleteFailedMessage = u"Hiba: termeny DELETE törlésekor"_s;
    s.editMode = &mv().termenyEditMode;
    s.newModeText = u"Új termény"_s;
    s.changeModeText = u"Termény módosítás"_s;
    // The editor is made by this list window rather than registered by name; both share
    // termenyEditMode and termenyCode.
    s.makeEditor = [](QWidget *p) { return new TForm35(p); };
    s.hintNew = u"Új termény. Ablak nyitás"_s;
    s.hintChange = u"Kiválasztott sor módosítása"_s;
    s.hintPrint = u"Teljes lista a terményekről."_s;
    s.buttonOrder = s.buttonTabOrder = {u"Button2"_s, u"Button3"_s, u"Button4"_s,
                                        u"Button5"_s, u"Button1"_s, u"Button7"_s};
    // Printing borrows ZQ123, also this list's usage and delete query, and opens it on the whole
    // table in the default name order before printing the template.
    s.print = [] {
        Query *q = Data().ZQ123;
        q->setSql({u"SELECT * FROM termeny ORDER BY pNev, pKodNum"_s});
        q->open();
        printTemplate(u"termeny.frf"_s, QPageLayout::Portrait);
    };
    return s;
}

EditSpec produceEditSpec()
{
    TData &d = Data();
    using K = EditSpec::Check::Kind;
    EditSpec s;
    s.designCaption = u"Termény bevitel"_s;
    s.fixedSize = true;
    s.enterMovesFocus = true;
    // New rows start with kg in the unit box; the unit is limited to 5 characters and the name to
    // 45.
    EditSpec::Box unit = boxes::typed(u"Edit2"_s, u"Mennyiségi egység"_s, u"pMe"_s, 5);
    unit.initial = u"kg"_s;
    unit.hint = u"Amiben a szerződés a mennyiséget adja: kg, q, t …"_s;
    s.boxes = {boxes::typed(u"Edit1"_s, u"Termény"_s, u"pNev"_s, 45), unit,
               boxes::hidden(u"Edit3"_s, u"IDp"_s, 0, u"ID"_s),
               boxes::hidden(u"Edit4"_s, u"pKod"_s, 5, u"Kód"_s)};
    s.okName = u"Button2"_s;
    s.cancelName = u"Button4"_s;
    s.idBox = u"Edit3"_s;
    s.codeBox = u"Edit4"_s;
    s.editMode = &mv().termenyEditMode;
    s.newModeText = u"Új termény"_s;
    s.codeValue = &mv().termenyCode;
    s.list = d.ZQ120;
    s.stmt = d.ZQ122;
    s.aux = d.ZQ123;
    s.table = u"termeny"_s;
    s.idColumn = u"IDp"_s;
    s.codeField = u"pKod"_s;
    s.insertLines = {u"INSERT INTO termeny ( pKod, pNev, pMe ) "_s,
                     u"   VALUES          (  :p1,  :p2, :p3 ) "_s};
    // The insert binds p1 to no box and leaves out the ID and the code boxes; the replace below
    // takes the ID from Edit3 and the code from Edit4.
    s.insertBindings = {{u"p1"_s, {}}, {u"p2"_s, u"Edit1"_s}, {u"p3"_s, u"Edit2"_s}};
    s.replaceLines = {u"REPLACE INTO termeny ( IDp, pKod, pNev, pMe ) "_s,
                      u"   VALUES           ( :p0,  :p1,  :p2, :p3 ) "_s};
    s.replaceBindings = {
        {u"p0"_s, u"Edit3"_s}, {u"p1"_s, u"Edit4"_s}, {u"p2"_s, u"Edit1"_s}, {u"p3"_s, u"Edit2"_s}};
    s.listLinesAfterSaving = {u"SELECT * FROM termeny "_s, u"         ORDER BY pNev, pKodNum "_s};
    // Both visible boxes must be non-blank; the hidden ID and code boxes are not checked.
    s.checks = {{u"Edit1"_s, K::NotBlank, u"Üres a termény neve!"_s},
                {u"Edit2"_s, K::NotBlank, u"Üres a mennyiségi egység!"_s}};
    s.fillFailure = u"Hiba az termeny módosítás Edit-ben való megjelenitésekor!"_s;
    s.changeFailure = u"Hiba: Módisitás, REPLACE-edit a termeny-ban "_s;
    s.insertFailure = u"Hiba: Újban, INSERT-append a termeny-ban "_s;
    s.otherFailure = u"Hiba az append vagy edit közben az termeny-ban!"_s;
    return s;
}

// ---- prices by year -----------------------------------------------------------------------------

const QString kPriceSelect = u"SELECT termar.*, termeny.pNev, termeny.pMe FROM termar "
                             "LEFT JOIN termeny ON termeny.pKod = termar.cPkod "_s;

ListSpec priceListSpec()
{
    TData &d = Data();
    ListSpec s;
    s.caption = u"Terményárak"_s;
    s.fixedSize = false;
    s.list = d.ZQ130;
    s.source = d.DQ130;
    // pNev and pMe come from the LEFT JOIN in kPriceSelect, so a price whose cPkod matches no
    // termeny row is still listed, with those two columns empty.
    s.gridColumns = {{u"cEv"_s, u"Év"_s},
                     {u"pNev"_s, u"Termény"_s},
                     {u"cAr"_s, u"Ár (Ft)"_s},
                     {u"pMe"_s, u"Egység"_s},
                     {u"cForras"_s, u"Forrás, dátum"_s}};
    // The price line puts cAr and pMe together with " Ft/" between them.
    s.adata = {{u"Év:"_s, {u"cEv"_s}},
               {u"Termény:"_s, {u"pNev"_s}},
               {u"Ár:"_s, {u"cAr"_s, u"pMe"_s}, u" Ft/"_s},
               {u"Forrás:"_s, {u"cForras"_s}}};
    const QString byYear = u"A lista, \"Év\" szerint"_s;
    s.openingCaption = byYear;
    s.defaultLines = {kPriceSelect, u"         ORDER BY cEv DESC, pNev "_s};
    s.searchLabel = u"Termény:"_s;
    s.searchField = u"pNev"_s;
    s.searchCaption = u"A lista, \"Termény\" szerint"_s;
    // Column 0 sorts newest year first and by name within a year; column 1 sorts by name and,
    // within a produce, newest year first.
    s.sorts = {
        {0, s.defaultLines, byYear},
        {1, {kPriceSelect, u"         ORDER BY pNev, cEv DESC "_s}, u"A lista, \"Termény\" szerint"_s}};
    s.codeField = u"cKod"_s;
    s.codeValue = &mv().termarCode;
    s.table = u"termar"_s;
    s.countQuery = d.ZQ132;
    s.deleteQuery = d.ZQ133;
    // Usage and delete share ZQ133; unlike the produce list, no usesOnChange or usesOnDelete are
    // listed for prices.
    s.usageQuery = d.ZQ133;
    s.deletedMessage = u"Az ár törölve!"_s;
    s.deleteFailedMessage = u"Hiba: termar DELETE törlésekor"_s;
    s.editMode = &mv().termarEditMode;
    s.newModeText = u"Új terményár"_s;
    s.changeModeText = u"Terményár módosítás"_s;
    s.makeEditor = [](QWidget *p) { return new TForm37(p); };
    s.hintNew = u"Egy termény egy évi ára. Ablak nyitás"_s;
    s.hintChange = u"Kiválasztott sor módosítása"_s;
    s.hintPrint = u"Teljes lista a terményárakról."_s;
    s.buttonOrder = s.buttonTabOrder = {u"Button2"_s, u"Button3"_s, u"Button4"_s,
                                        u"Button5"_s, u"Button1"_s, u"Button7"_s};
    s.print = [] {
        Query *q = Data().ZQ133;
        q->setSql({kPriceSelect, u"  ORDER BY cEv DESC, pNev "_s});
        q->open();
        printTemplate(u"termar.frf"_s, QPageLayout::Portrait);
    };
    return s;
}

EditSpec priceEditSpec()
{
    TData &d = Data();
    using T = EditSpec::Type;
    using K = EditSpec::Check::Kind;
    EditSpec s;
    s.designCaption = u"Terményár bevitel"_s;
    s.fixedSize = true;
    // Edit1 is given no length limit and only digits and the comma as its characters; the value
    // and its decimals are checked in checkMore.
    EditSpec::Box price = boxes::typed(u"Edit1"_s, u"Ár (Ft/egység)"_s, u"cAr"_s, 0, u"0123456789,"_s);
    price.hint = u"Egy mennyiségi egység ára forintban, két tizedesjeggyel"_s;
    EditSpec::Box source = boxes::typed(u"Edit2"_s, u"Forrás, dátum"_s, u"cForras"_s, 120);
    source.hint = u"Honnan való az ár, és mikori, például: AKI PÁIR, étkezési búza, 2026. 41. hét"_s;
    s.boxes = {price,
               source,
               boxes::hidden(u"Edit3"_s, u"IDc"_s, 0, u"ID"_s),
               boxes::hidden(u"Edit4"_s, u"cKod"_s, 5, u"Kód"_s),
               boxes::hidden(u"Edit5"_s, u"cPkod"_s, 5, u"Termény kódja"_s),
               boxes::hidden(u"Edit6"_s, u"cEv"_s, 4, u"Év"_s)};
    s.okName = u"Button2"_s;
    s.cancelName = u"Button4"_s;
    s.idBox = u"Edit3"_s;
    s.codeBox = u"Edit4"_s;
    s.editMode = &mv().termarEditMode;
    s.newModeText = u"Új terményár"_s;
    s.codeValue = &mv().termarCode;
    s.list = d.ZQ130;
    s.stmt = d.ZQ132;
    s.aux = d.ZQ133;
    s.table = u"termar"_s;
    s.idColumn = u"IDc"_s;
    s.codeField = u"cKod"_s;
    // These four bindings are shared by insert and replace; p3 (year) and p4 (price) are bound as
    // numbers, and p2 and p3 read the hidden boxes that carry fills just before saving.
    const QList<EditSpec::Binding> fields{{u"p2"_s, u"Edit5"_s},
                                          {u"p3"_s, u"Edit6"_s, T::Number},
                                          {u"p4"_s, u"Edit1"_s, T::Number},
                                          {u"p5"_s, u"Edit2"_s}};
    s.insertLines = {u"INSERT INTO termar ( cKod, cPkod, cEv, cAr, cForras ) "_s,
                     u"   VALUES         (  :p1,   :p2, :p3, :p4,     :p5 ) "_s};
    s.insertBindings = QList<EditSpec::Binding>{{u"p1"_s, {}}} + fields;
    s.replaceLines = {u"REPLACE INTO termar ( IDc, cKod, cPkod, cEv, cAr, cForras ) "_s,
                      u"   VALUES          ( :p0,  :p1,   :p2, :p3, :p4,     :p5 ) "_s};
    s.replaceBindings = QList<EditSpec::Binding>{{u"p0"_s, u"Edit3"_s}, {u"p1"_s, u"Edit4"_s}} + fields;
    s.listLinesAfterSaving = {kPriceSelect, u"         ORDER BY cEv DESC, pNev "_s};
    // Only a blank price is caught here; the produce choice, the price's value and decimals, and
    // the one-price-a-year rule are in checkMore.
    s.checks = {{u"Edit1"_s, K::NotBlank, u"Üres az ár!"_s}};
    s.fillFailure = u"Hiba az termar módosítás Edit-ben való megjelenitésekor!"_s;
    s.changeFailure = u"Hiba: Módisitás, REPLACE-edit a termar-ban "_s;
    s.insertFailure = u"Hiba: Újban, INSERT-append a termar-ban "_s;
    s.otherFailure = u"Hiba az append vagy edit közben az termar-ban!"_s;
    return s;
}

} // namespace

TForm34::TForm34(QWidget *parent)
    : ListWindow(produceListSpec(), parent)
{
    setObjectName(u"Form34"_s);
}

TForm35::TForm35(QWidget *parent)
    : EditWindow(produceEditSpec(), parent)
{
    setObjectName(u"Form35"_s);
}

TForm36::TForm36(QWidget *parent)
    : ListWindow(priceListSpec(), parent)
{
    setObjectName(u"Form36"_s);
    // Index 4 of gridColumns is cForras, so the long source text takes the spare width; the grid
    // stays at least 90 average characters wide.
    DBGrid1->setStretchColumn(4); // the source
    DBGrid1->setMinimumWidth(DBGrid1->fontMetrics().averageCharWidth() * 90);
}

TForm37::TForm37(QWidget *parent)
    : EditWindow(priceEditSpec(), parent)
{
    setObjectName(u"Form37"_s);
    // The produce and the year come first: the price is of one produce in one year.
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    Query *q = Data().ZQ133;
    q->setSql({u"SELECT pKod, pNev, pMe FROM termeny ORDER BY pNev, pKodNum"_s});
    q->open();
    // Each item shows "name (unit)" and keeps pKod as its data, which fillMore looks up and carry
    // writes into Edit5.
    for (q->first(); !q->eof(); q->next())
        ComboBox1->addItem(u"%1 (%2)"_s.arg(q->fieldText(u"pNev"_s), q->fieldText(u"pMe"_s)),
                           q->fieldText(u"pKod"_s));
    YearBox = new QSpinBox(this);
    YearBox->setObjectName(u"YearBox"_s);
    // The year box accepts 1990 to 2100 and starts at the current year for a new price.
    YearBox->setRange(1990, 2100);
    YearBox->setValue(QDate::currentDate().year());
    auto *produceLabel = new QLabel(u"Termény"_s, this);
    produceLabel->setBuddy(ComboBox1);
    auto *yearLabel = new QLabel(u"Év"_s, this);
    yearLabel->setBuddy(YearBox);
    // Rows 0 and 1 place the produce and the year above the boxes from the spec, before
    // finishLayout is called.
    form->insertRow(0, produceLabel, ComboBox1);
    form->insertRow(1, yearLabel, YearBox);
    box(u"Edit1"_s)->setAlignment(Qt::AlignRight);
    box(u"Edit1"_s)->setMaximumWidth(box(u"Edit1"_s)->fontMetrics().averageCharWidth() * 16);
    box(u"Edit2"_s)->setMinimumWidth(box(u"Edit2"_s)->fontMetrics().averageCharWidth() * 60);
    finishLayout();
}

void TForm37::fillMore()
{
    Query *list = Data().ZQ130;
    // findData returns -1 when the row's produce code is not among the items, which leaves the
    // combo with no selection; checkMore then refuses to save until a produce is chosen.
    const int index = ComboBox1->findData(list->fieldText(u"cPkod"_s));
    ComboBox1->setCurrentIndex(index);
    // setValue clamps a stored year outside 1990–2100 to the nearer end of the range.
    YearBox->setValue(int(list->fieldInt(u"cEv"_s)));
}

void TForm37::showMore()
{
    setWindowTitle(mv().termarEditMode);
    ComboBox1->setFocus();
}

void TForm37::carry()
{
    // Must run before the statement is built, since p2 and p3 read Edit5 and Edit6; checkMore
    // calls it once its own checks have passed.
    box(u"Edit5"_s)->setText(ComboBox1->currentData().toString());
    box(u"Edit6"_s)->setText(QString::number(YearBox->value()));
}

bool TForm37::checkMore()
{
    if (ComboBox1->currentIndex() < 0) {
        ui::message(u"Nincs termény kiválasztva!"_s);
        ComboBox1->setFocus();
        return false;
    }
    const auto price = formats::parseNumber(box(u"Edit1"_s)->text());
    // The price must parse, be above zero and have at most two decimals: 12,5 gives 1250
    // hundredths and passes, while 12,345 gives 1234.5, which is 0.5 away from 1234 or 1235 and is
    // refused.
    if (!price || *price <= 0 || std::abs(*price * 100 - std::round(*price * 100)) > 1e-6) {
        ui::message(u"Hibás ár! Az ár nullánál nagyobb szám, legfeljebb két tizedesjeggyel."_s);
        box(u"Edit1"_s)->setFocus();
        return false;
    }
    carry();
    // One price a produce a year: another row of the same would leave the rent ambiguous.
    Query *q = Data().ZQ133;
    // Counts the other rows with the same produce and year; leaving out the edited row's own IDc
    // lets a changed price be saved over itself.
    q->setSql({u"SELECT count(*) AS db FROM termar WHERE cPkod = :p1 AND cEv = :p2 AND IDc <> :p3"_s});
    q->setText(u"p1"_s, box(u"Edit5"_s)->text());
    q->setNumber(u"p2"_s, YearBox->value());
    // In change mode the row's ID comes from hidden Edit3; a new row binds 0.
    q->setNumber(u"p3"_s, isNewMode() ? 0 : box(u"Edit3"_s)->text().toLongLong());
    q->open();
    if (q->fieldInt(u"db"_s) != 0) {
        ui::message(u"%1 %2. évi ára már szerepel a listában: azt módosítsa."_s.arg(ComboBox1->currentText())
                        .arg(YearBox->value()));
        YearBox->setFocus();
        return false;
    }
    return true;
}

void produce::registerWindows()
{
    // Only the list windows are registered; their edit windows TForm35 and TForm37 are created
    // through each spec's makeEditor.
    windows::registerWindow(u"TForm34"_s, [](QWidget *p) { return new TForm34(p); });
    windows::registerWindow(u"TForm36"_s, [](QWidget *p) { return new TForm36(p); });
}
