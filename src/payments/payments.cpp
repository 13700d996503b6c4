/*
 * Builds the payment register: the payment list TForm20 and the payment edit window TForm19, each
 * built from a spec (paymentListSpec, paymentEditSpec) that names the tables, queries, boxes and
 * SQL the generic list and edit windows run. Both specs point at the same mv() edit mode and code,
 * and share the data module's queries: ZQ90 is the list, ZQ91 the helper query, ZQ92 the count or
 * write statement, ZQ93 the delete and print query, ZQ30 the current owner. TForm19 adds the owner
 * group with the owner's paid total, a computed amount, a tax preview, and a produce name, unit
 * and price offered from the owner's contract. preparePrint fills the report total and lines, and
 * registerWindows makes the list openable by name.
 */
#include "payments/payments.h"

#include "datamodule/codes.h"
#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "forms/dbwidgets.h"
#include "forms/printing.h"
#include "foundation/formats.h"
#include "foundation/globals.h"
#include "foundation/keys.h"
#include "foundation/paymenttax.h"
#include "foundation/ui.h"
#include "foundation/windows.h"

#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Given to both specs as the new-mode text, so the list and the edit window use the same text for
// a new payment.
const QString kNewPayment = u"Új kifizetés"_s;
// Digits and the decimal comma only: no minus sign, no dot.
const QString kNumberKeys = u"0123456789,"_s;

// Grid column positions matter: sorts are keyed by them (0 kKod, 1 kDatum, 7 kNkod, 9 kEv), and
// TForm20 stretches column 2.
ListSpec paymentListSpec()
{
    TData &d = Data();
    ListSpec s;
    s.caption = u"Termény, egyedi kifizetés"_s;
    s.fixedSize = false;
    s.list = d.ZQ90;
    s.source = d.DQ90;
    s.gridColumns = {
        {u"kKod"_s, u"Bizonylatszám"_s},
        {u"kDatum"_s, u"Dátum"_s},
        {u"kMegnev"_s, u"Megnevezés"_s},
        {u"kMenny"_s, u"Mennyiség"_s},
        {u"kMe"_s, u"Mennyiség egység"_s},
        {u"kEar"_s, u"Egységár"_s},
        {u"kFt"_s, u"Kifizetés (Ft)"_s},
        {u"kNkod"_s, u"Névkód"_s},
        DataSource::nameColumn(d.ZCon1, u"kNkod"_s, u"Tulajdonos"_s, u"tulaj"_s, u"nKod"_s, u"nNev"_s),
        // The settlement year the payment counts for (empty: the year of its date).
        {u"kEv"_s, u"Év"_s},
        // The postal batch a payment went out in.
        {u"kfeladas"_s, u"Feladás"_s},
        {u"IDk"_s, u"IDk"_s}};
    s.adata = {{u"ID:"_s, {u"IDk"_s}},           {u"Bizonylatszám::"_s, {u"kKod"_s}},
               {u"Névkódja::"_s, {u"kNkod"_s}},  {u"Megnevezés:"_s, {u"kMegnev"_s}},
               {u"Kelt:"_s, {u"kDatum"_s}},      {u"Év:"_s, {u"kEv"_s}},
               {u"Mennyiség:"_s, {u"kMenny"_s}}, {u"M.egység:"_s, {u"kMe"_s}},
               {u"Egységár:"_s, {u"kEar"_s}},    {u"Kifizetett:"_s, {u"kFt"_s}}};
    const QString byVoucher = u"A lista, \"Bizonylatszám\" szerint"_s;
    const QString select = u"SELECT * FROM kifiz "_s;
    s.openingCaption = byVoucher;
    // Same statement as sort 0, so the list opens in the order its opening caption names.
    s.defaultLines = {select, u"         ORDER BY "_s + codeOrder(u"kKod"_s) + u" "_s};
    s.searchLabel = u"Bizonylatszám:"_s;
    s.searchField = u"kKod"_s;
    s.searchCaption = u"A lista, \"Biz.szám\" szerint"_s;
    // Column 9 ("Év") sorts by kEvSzamit, then by voucher number.
    s.sorts = {{0, {select, u"         ORDER BY "_s + codeOrder(u"kKod"_s) + u" "_s}, byVoucher},
               {1, {select, u"         ORDER BY kDatum "_s}, u"A lista, \"Dátum\" szerint"_s},
               {7,
                {select, u"         ORDER BY "_s + codeOrder(u"kNkod"_s, false) + u" "_s},
                u"A lista, \"Névkód\" szerint"_s},
               {9, {select, u"         ORDER BY kEvSzamit, kKod "_s}, u"A lista, \"Év\" szerint"_s}};
    s.codeField = u"kKod"_s;
    // Same variable as the edit spec's codeValue, so the list and the edit window see the same
    // current voucher.
    s.codeValue = &mv().kifizCode;
    // A payment deleted takes its tax with it.
    s.beforeDelete = [](const QString &code) {
        // The tax hook may be unset. Quotes are removed from the code before it is spliced into
        // the condition: A'B becomes kKod = 'AB'.
        if (paymenttax::deleting)
            paymenttax::deleting(u"kKod = '%1'"_s.arg(QString(code).remove(u'\'')));
    };
    // No use check; the last payment row is never deleted.
    s.table = u"kifiz"_s;
    // ZQ92 is also the edit spec's write statement, and ZQ93 is also rebuilt by
    // payments::preparePrint.
    s.countQuery = d.ZQ92;
    s.deleteQuery = d.ZQ93;
    s.deletedMessage = u"A kifizetéssor törlölve!"_s;
    s.deleteFailedMessage = u"Hiba: kifiz DELETE törlésekor"_s;
    s.editMode = &mv().kifizEditMode;
    s.newModeText = kNewPayment;
    s.changeModeText = u"Kifizetés módositás"_s;
    s.makeEditor = [](QWidget *p) { return new TForm19(p); };
    s.hintNew = u"Új kifizetés. Ablak nyitás"_s;
    s.hintChange = u"Kiválasztott sor módositása"_s;
    s.hintPrint = u"Teljes lista a kifizetésről."_s;
    s.buttonOrder = s.buttonTabOrder = {u"Button2"_s, u"Button3"_s, u"Button4"_s,
                                        u"Button5"_s, u"Button1"_s, u"Button7"_s};
    // The print query is filled before the template that reads it is printed.
    s.print = [] {
        payments::preparePrint();
        printTemplate(u"Kifizetes.frf"_s, QPageLayout::Portrait);
    };
    return s;
}

// Box indexes used below: 1 year, 3 quantity, 5 unit price, 6 amount, 9 owner code.
EditSpec paymentEditSpec()
{
    TData &d = Data();
    using T = EditSpec::Type;
    EditSpec s;
    s.designCaption = u"Kifizetés bevitel"_s;
    s.fixedSize = true;
    s.enterMovesFocus = true;
    s.boxes = {boxes::typed(u"Edit6"_s, u"Dátum"_s, u"kDatum"_s, 10, u"0123456789."_s),
               // The settlement year the payment counts for: the year of its date unless the clerk
               // says otherwise (a January payment of last year's rent).
               boxes::typed(u"Edit12"_s, u"Elszámolási év"_s, u"kEv"_s, 4, u"0123456789"_s),
               boxes::typed(u"Edit1"_s, u"Megnevezés"_s, u"kMegnev"_s, 45),
               boxes::typed(u"Edit2"_s, u"Mennyiség"_s, u"kMenny"_s, 0, kNumberKeys),
               boxes::typed(u"Edit3"_s, u"M.egység"_s, u"kMe"_s, 5),
               boxes::typed(u"Edit4"_s, u"Egységár"_s, u"kEar"_s, 0, kNumberKeys),
               boxes::typed(u"Edit5"_s, u"Kifizetendő"_s, u"kFt"_s, 0, kNumberKeys),
               boxes::shown(u"Edit8"_s, u"Kifizetési bizonylatszáma:"_s, u"KKod"_s, 8),
               boxes::hidden(u"Edit7"_s, u"IDk"_s, 0, u"IDk"_s),
               // The owner selected: empty while none is (filled from ZQ30, not from the list row).
               boxes::hidden(u"Edit10"_s, {}, 5, u"Tulajdonos kódja"_s)};
    // Quantity, unit price and amount start as "0"; offerProduce treats a price of "0" as not yet
    // typed.
    s.boxes[3].initial = s.boxes[5].initial = s.boxes[6].initial = u"0"_s;
    s.boxes[6].hint = u"Számított vagy beírt összeg."_s;
    s.boxes[1].hint = u"Az év, amelynek bérleti díjába a kifizetés beszámít"_s;
    // Edit10 and Edit7 are hidden and left out; Edit11 (the paid total) and Button3 (owner pick)
    // are built by the TForm19 constructor.
    s.tabOrder = {u"Edit6"_s, u"Edit12"_s, u"Edit1"_s,   u"Edit2"_s,   u"Edit3"_s,   u"Edit4"_s,
                  u"Edit5"_s, u"Edit8"_s,  u"Button1"_s, u"Button2"_s, u"Button3"_s, u"Edit11"_s};
    s.okName = u"Button1"_s;
    s.cancelName = u"Button2"_s;
    s.cancelHint = u"Lap bezárása"_s;
    s.idBox = u"Edit7"_s;
    s.codeBox = u"Edit8"_s;
    s.editMode = &mv().kifizEditMode;
    s.newModeText = kNewPayment;
    s.codeValue = &mv().kifizCode;
    s.list = d.ZQ90;
    s.stmt = d.ZQ92;
    s.aux = d.ZQ91;
    s.table = u"kifiz"_s;
    s.idColumn = u"IDk"_s;
    s.codeField = u"kKod"_s;
    // Computed again inside the transaction: another payment may have been stored since the
    // window showed its number.
    s.codeInTransaction = true;
    // p1, the voucher code, is tied to no box here, unlike in the replace where it comes from
    // Edit8.
    s.insertLines = {u"INSERT INTO kifiz (  KKod, KNkod, Kmegnev, Kmenny, Kme, Kear, KFt, kDatum, kEv ) "_s,
                     u"   VALUES          (  :p1,   :p2,     :p3,    :p4, :p5,  :p6, :p7,    :p8, :p9 ) "_s};
    // p2 to p9 are the same in the insert and the replace; Number and Date bindings convert the
    // box text, and the year is stored as a number.
    const QList<EditSpec::Binding> fields{
        {u"p2"_s, u"Edit10"_s},           {u"p3"_s, u"Edit1"_s},
        {u"p4"_s, u"Edit2"_s, T::Number}, {u"p5"_s, u"Edit3"_s},
        {u"p6"_s, u"Edit4"_s, T::Number}, {u"p7"_s, u"Edit5"_s, T::Number},
        {u"p8"_s, u"Edit6"_s, T::Date},   {u"p9"_s, u"Edit12"_s, T::Number}};
    s.insertBindings = QList<EditSpec::Binding>{{u"p1"_s, {}}} + fields;
    // The change writes the row without kFeladas: a group-posted payment corrected by hand becomes
    // a single payment (a later revocation leaves it).
    s.replaceLines = {
        u"REPLACE INTO kifiz ( IDk, KKod, KNkod, Kmegnev, Kmenny, Kme, Kear, KFt, Kdatum, kEv ) "_s,
        u"   VALUES        (   :p0,  :p1,   :p2,     :p3,    :p4, :p5,  :p6, :p7,    :p8, :p9 ) "_s};
    // The replace also takes the row's ID from Edit7 and the shown voucher number from Edit8.
    s.replaceBindings = QList<EditSpec::Binding>{{u"p0"_s, u"Edit7"_s}, {u"p1"_s, u"Edit8"_s}} + fields;
    // After a save the list is reopened ordered by date, not by the voucher order it opens with.
    s.listLinesAfterSaving = {u"SELECT * FROM kifiz   "_s, u"         ORDER BY kDatum   "_s};
    s.fillFailure = u"Hiba a kifiz módosítás Edit-ben való megjelenitésekor!"_s;
    s.changeFailure = u"Hiba: Újban, INSERT-edit a kifiz-ben "_s;
    s.insertFailure = u"Hiba: Újban, INSERT-append a kifiz-ben "_s;
    s.otherFailure = u"Hiba az append vagy edit közben az kifiz-ben!"_s;
    return s;
}

// A plain label set after a box, such as "Ft" after an amount.
QLabel *unit(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

} // namespace

TForm20::TForm20(QWidget *parent)
    : ListWindow(paymentListSpec(), parent)
{
    setObjectName(u"Form20"_s);
    // Wide enough for about 110 average characters.
    DBGrid1->setMinimumWidth(DBGrid1->fontMetrics().averageCharWidth() * 110);
    DBGrid1->setStretchColumn(2); // the description
    Button9 = forms::button(Panel1, u"Button9"_s, u"Változások"_s,
                            u"A kiválasztott kifizetés változásai: mikor, ki, mit; a csoportos feladással, "
                            u"amely könyvelte."_s);
    // Last, after the list's own buttons, on the screen and for the Tab key.
    Panel1->layout()->addWidget(Button9);
    // Button9 follows Button8 for the Tab key.
    setTabOrder(Button8, Button9);
    connect(Button9, &QPushButton::clicked, this, &TForm20::Button9Click);
}

void TForm20::Button9Click()
{
    // Nothing is opened while the list has no rows.
    if (Data().ZQ90->eof() && Data().ZQ90->isEmpty())
        return;
    // The current row's voucher goes to TForm41 through mv(); the owner is cleared so one left
    // from an earlier call is not passed along.
    mv().changesVoucher = Data().ZQ90->fieldText(u"kKod"_s);
    mv().changesOwner.clear();
    windows::openModal(u"TForm41"_s, this);
}

TForm19::TForm19(QWidget *parent)
    : EditWindow(paymentEditSpec(), parent)
{
    setObjectName(u"Form19"_s);
    TData &d = Data();
    // The amount is followed by its unit.
    QLineEdit *amount = box(u"Edit5"_s);
    int row = -1;
    QFormLayout::ItemRole role;
    // The amount's row is found first so the box and its "Ft" label go back in at the same place,
    // under the same label.
    form->getWidgetPosition(amount, &row, &role);
    QLabel *amountLabel = takeFromForm(amount);
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(amount);
    amountRow->addWidget(unit(u"Ft"_s, this));
    form->insertRow(row, amountLabel, amountRow);
    for (const char *name : {"Edit6", "Edit2", "Edit4", "Edit5", "Edit8", "Edit3"}) {
        QLineEdit *e = box(QString::fromLatin1(name));
        e->setMaximumWidth(e->fontMetrics().averageCharWidth() * 18);
    }
    for (const char *name : {"Edit2", "Edit4", "Edit5"})
        box(QString::fromLatin1(name))->setAlignment(Qt::AlignRight);

    // The owner selected, what the owner has been paid so far, and the button that picks one.
    int fieldNo = 0;
    // adataGroup shows the owner fields from DQ30, which follows ZQ30, the owner loaded by
    // fillMore or picked by Button3Click.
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
    // The group's layout is taken to be a grid; the pick button and the paid total fill its row 4,
    // columns 0, 2 and 3.
    auto *grid = static_cast<QGridLayout *>(GroupBox1->layout());
    Button3 = new QPushButton(u"Név választás"_s, GroupBox1);
    Button3->setObjectName(u"Button3"_s);
    Button3->setToolTip(u"Klikk a gombra. Név választás"_s);
    Button3->setAutoDefault(false);
    connect(Button3, &QPushButton::clicked, this, &TForm19::Button3Click);
    auto *paid = new QLineEdit(GroupBox1);
    paid->setObjectName(u"Edit11"_s);
    paid->setReadOnly(true);
    paid->setAlignment(Qt::AlignRight);
    auto *paidLabel = new QLabel(u"Kifizetve:"_s, GroupBox1);
    paidLabel->setBuddy(paid);
    auto *paidRow = new QHBoxLayout;
    paidRow->addWidget(paid);
    paidRow->addWidget(unit(u"Ft"_s, GroupBox1));
    grid->addWidget(Button3, 4, 0, Qt::AlignLeft);
    grid->addWidget(paidLabel, 4, 2, Qt::AlignRight);
    grid->addLayout(paidRow, 4, 3);
    addSection(GroupBox1);

    // Leaving the quantity or the price recomputes the amount.
    for (const char *name : {"Edit2", "Edit4"}) {
        QLineEdit *e = box(QString::fromLatin1(name));
        keys::onLeave(e, [this, e] { computeAmount(e); });
    }
    // The tax the payment withholds, worked out as the owner, the year, the date or the amount change.
    TaxLabel = new QLabel(this);
    TaxLabel->setObjectName(u"TaxLabel"_s);
    TaxLabel->setWordWrap(true);
    addSection(TaxLabel);
    // textChanged also fires on setText, so a computed amount, a year following the date or a
    // picked owner refresh the tax too.
    for (const char *name : {"Edit5", "Edit12", "Edit6", "Edit10", "Edit2"})
        connect(box(QString::fromLatin1(name)), &QLineEdit::textChanged, this, [this] { showTax(); });
    keys::onLeave(box(u"Edit6"_s), [this] { checkDate(); });
    // The year follows the date until the clerk types a year of their own.
    QLineEdit *yearBox = box(u"Edit12"_s);
    yearBox->setMaximumWidth(yearBox->fontMetrics().averageCharWidth() * 10);
    // textEdited fires only for the clerk's own typing, so years set by the date handler, fillMore
    // or showMore never set yearTyped.
    connect(yearBox, &QLineEdit::textEdited, this, [this] { yearTyped = true; });
    // Another year may have another price.
    connect(yearBox, &QLineEdit::textChanged, this, [this] { offerProduce(); });
    // Example: typing 2024.01.15 sets the year to 2024 unless a year was typed; a date that does
    // not parse leaves the year as it is.
    connect(box(u"Edit6"_s), &QLineEdit::textChanged, this, [this](const QString &text) {
        if (yearTyped)
            return;
        if (const auto date = formats::parseDate(text))
            box(u"Edit12"_s)->setText(QString::number(date->year()));
    });
    finishLayout();
}

// Called when the quantity or price box is left, and after a price is offered. An emptied box
// becomes "0" first, so 5 × empty gives 0. Both boxes must parse; the amount is their product,
// e.g. 12,5 × 1000 gives 12500, formatted by formatGeneral.
void TForm19::computeAmount(QLineEdit *left)
{
    if (left->text().trimmed().isEmpty())
        left->setText(u"0"_s);
    const auto quantity = formats::parseNumber(box(u"Edit2"_s)->text());
    const auto price = formats::parseNumber(box(u"Edit4"_s)->text());
    if (!quantity || !price) {
        // A number the box let through but that is none ("1,2,3"): said in Hungarian; the amount stays.
        const QString bad = quantity ? box(u"Edit4"_s)->text() : box(u"Edit2"_s)->text();
        ui::message(u"Hibás szám: „%1”"_s.arg(bad));
        return;
    }
    // No rounding to the fillér: 3 × 0,333 is 0,999.
    box(u"Edit5"_s)->setText(formats::formatGeneral(*quantity * *price));
}

// The bad date stays in the box; only the focus is sent back.
void TForm19::checkDate()
{
    if (!formats::parseDate(box(u"Edit6"_s)->text())) {
        ui::message(u"Hibás dátum!"_s);
        box(u"Edit6"_s)->setFocus();
    }
}

// Runs for a change: reads the owner by the list row's kNkod into ZQ30 and sets the hidden owner
// code from it.
void TForm19::fillMore()
{
    TData &d = Data();
    d.ZQ30->setSql({u"SELECT * FROM tulaj      "_s, u"  WHERE nkod = :p1 "_s});
    d.ZQ30->setText(u"p1"_s, d.ZQ90->fieldText(u"kNkod"_s));
    d.ZQ30->open();
    // Empty when the owner no longer exists.
    box(u"Edit10"_s)->setText(d.ZQ30->fieldText(u"nKod"_s));
    // A payment stored without a year counts for the year of its date: that is what it shows.
    const QString year = d.ZQ90->fieldText(u"kEv"_s);
    // A stored year counts as typed, so editing the date does not overwrite it.
    yearTyped = !year.isEmpty();
    // With no stored year the year comes from the date box; if the date does not parse, the year
    // stays empty.
    if (year.isEmpty())
        if (const auto date = formats::parseDate(box(u"Edit6"_s)->text()))
            box(u"Edit12"_s)->setText(QString::number(date->year()));
}

// A new payment gets the next voucher number, today's date (which also sets the year unless one
// was typed) and no owner; a change shows the owner's paid total instead.
void TForm19::showMore()
{
    setWindowTitle(mv().kifizEditMode);
    if (isNewMode()) {
        box(u"Edit8"_s)->setText(nextVoucherNumber());
        box(u"Edit6"_s)->setText(formats::formatDate(QDate::currentDate()));
        box(u"Edit10"_s)->clear();
    } else {
        f_reszosszes();
    }
    box(u"Edit6"_s)->setFocus();
}

// Sums every stored payment of ZQ30's owner into Edit11 with two decimals. If ZQ30 is closed the
// parameter is empty, no row matches, and 0 is shown.
void TForm19::f_reszosszes()
{
    TData &d = Data();
    d.ZQ91->setSql({u"SELECT KNkod, KFt, SUM( KFt ) AS sumFt    "_s, u"         FROM kifiz   "_s,
                    u"         WHERE KNkod = :p1 "_s, u"         GROUP BY KNkod   "_s});
    d.ZQ91->setText(u"p1"_s, d.ZQ30->isOpen() ? d.ZQ30->fieldText(u"Nkod"_s) : QString());
    d.ZQ91->open();
    // No payment yet: no row, and the sum reads as 0.
    findChild<QLineEdit *>(u"Edit11"_s)->setText(formats::formatGrouped(d.ZQ91->fieldNumber(u"sumFt"_s), 2));
}

void TForm19::Button3Click()
{
    // Opens the owner list modally; ZQ30's current row is taken afterwards.
    windows::openModal(u"TForm3"_s, this);
    // Whichever way the owner list was closed, its current row is the owner.
    box(u"Edit10"_s)->setText(Data().ZQ30->fieldText(u"Nkod"_s));
    // The paid total is refreshed before offerProduce reuses ZQ91 with its own statement.
    f_reszosszes();
    offerProduce();
}

// The preview needs the tax hook, an owner, an amount and a date that parse, and a year from 1990
// to 2100; otherwise the label is emptied. The last argument is true only for a parsed quantity
// above zero: "2,5" gives true, "0" or "x" false.
void TForm19::showTax()
{
    const QString owner = box(u"Edit10"_s)->text();
    const auto gross = formats::parseNumber(box(u"Edit5"_s)->text());
    const auto date = formats::parseDate(box(u"Edit6"_s)->text());
    const int year = box(u"Edit12"_s)->text().toInt();
    const auto quantity = formats::parseNumber(box(u"Edit2"_s)->text());
    if (!paymenttax::preview || owner.isEmpty() || !gross || !date || year < 1990 || year > 2100) {
        TaxLabel->clear();
        return;
    }
    TaxLabel->setText(paymenttax::preview(owner, year, *date, *gross, quantity && *quantity > 0));
}

// Runs after a store; new and changed payments are handed to the tax hook alike.
void TForm19::storeMore(const QString &code, bool added)
{
    Q_UNUSED(added);
    // The payment's tax: withheld from a money payment of a taxed lease's rent, split by the land's towns.
    if (paymenttax::stored)
        paymenttax::stored(code);
}

// Only a new payment with an owner and a year from 1990 to 2100 gets an offer.
void TForm19::offerProduce()
{
    if (!isNewMode() || box(u"Edit10"_s)->text().isEmpty())
        return;
    const int year = box(u"Edit12"_s)->text().toInt();
    if (year < 1990 || year > 2100)
        return;
    Query *q = Data().ZQ91;
    // A contract of the owner in force in the year whose rent is a produce, with its price if the
    // year has one.
    q->setSql({u"SELECT p.pNev, p.pMe, c.cAr FROM haszn h JOIN termeny p ON p.pKod = h.hPkod "_s,
               u"  LEFT JOIN termar c ON c.cPkod = h.hPkod AND c.cEv = :p2 "_s,
               u"  WHERE h.hNkod = :p1 AND h.hAlap = 'T' "_s,
               u"    AND (h.hTol IS NULL OR h.hTol <= :p3) AND (h.hIg IS NULL OR h.hIg >= :p4) "_s,
               u"  ORDER BY h.hTol DESC LIMIT 1"_s});
    q->setText(u"p1"_s, box(u"Edit10"_s)->text());
    q->setNumber(u"p2"_s, year);
    // A contract counts if it began by 31 December and ended no earlier than 1 January: for 2023,
    // one from 2020.03.01 to 2023.02.28 qualifies; open ends count as in force. The latest start
    // wins.
    q->setDate(u"p3"_s, QDate(year, 12, 31));
    q->setDate(u"p4"_s, QDate(year, 1, 1));
    q->open();
    // No produce contract: nothing is offered.
    if (q->eof())
        return;
    // Only boxes still empty, or holding what was offered before: what the clerk typed stays.
    auto offer = [this](const char *name, QString &offered, const QString &value, const QString &empty) {
        QLineEdit *e = box(QString::fromLatin1(name));
        if (e->text().trimmed().isEmpty() || e->text() == empty || e->text() == offered) {
            e->setText(value);
            offered = value;
        }
    };
    offer("Edit1", offeredName, q->fieldText(u"pNev"_s), QString());
    offer("Edit3", offeredUnit, q->fieldText(u"pMe"_s), QString());
    // The LEFT JOIN gives a null price for a year without one; then only the name and unit are
    // offered.
    if (!q->isNull(u"cAr"_s)) {
        offer("Edit4", offeredPrice, formats::formatGeneral(q->fieldNumber(u"cAr"_s)), u"0"_s);
        // The price box is not empty here, so only the amount is recomputed.
        computeAmount(box(u"Edit4"_s));
    }
}

// Checked in order: blank quantity, price and amount; an amount of exactly "0"; an owner; a year
// from 1990 to 2100. The first failure shows its message, focuses its box and stops the save.
bool TForm19::checkMore()
{
    struct Check
    {
        const char *box;
        QString message;
        bool zero; // the box is set to "0" as well
    };
    const Check blanks[] = {{"Edit2", u"Nem lehet üres!"_s, true},
                            {"Edit4", u"Nem lehet üres!"_s, true},
                            {"Edit5", u"Nincs kifizetendő összeg!"_s, true}};
    for (const Check &c : blanks) {
        QLineEdit *e = box(QString::fromLatin1(c.box));
        if (e->text().trimmed().isEmpty()) {
            ui::message(c.message);
            // A blank box is set to "0", so for the amount a second save fails on the zero check
            // instead.
            e->setText(u"0"_s);
            e->setFocus();
            return false;
        }
    }
    // The exact text "0": 0,0 and 00 pass and are stored as zero.
    if (box(u"Edit5"_s)->text() == QLatin1String("0")) {
        ui::message(u"Nulla a kifizetendő összeg!"_s);
        box(u"Edit5"_s)->setFocus();
        return false;
    }
    if (box(u"Edit10"_s)->text().trimmed().isEmpty()) {
        ui::message(u"Nincs személy kiválasztva !"_s);
        Button3->setFocus();
        return false;
    }
    const int year = box(u"Edit12"_s)->text().toInt();
    if (year < 1990 || year > 2100) {
        ui::message(
            u"Hibás év! Az elszámolási év négy számjegy, például %1."_s.arg(QDate::currentDate().year()));
        box(u"Edit12"_s)->setFocus();
        return false;
    }
    return true;
}

void TForm19::afterSave()
{
    // Once ZQ30 is closed, f_reszosszes sums for no owner until an owner is loaded again.
    Data().ZQ30->close();
}

void payments::preparePrint()
{
    TData &d = Data();
    // The total is over every payment row, into the report variable v_mFt.
    d.ZQ93->setSql({u"SELECT SUM(kFt) AS sum_Ft "_s, u"    FROM  kifiz           "_s});
    d.ZQ93->open();
    d.variables.set(u"v_mFt"_s, d.ZQ93->fieldNumber(u"sum_Ft"_s));
    // An inner join: a payment whose owner code matches no owner counts in the total but is left
    // out of the lines.
    d.ZQ93->setSql({u"SELECT *          "_s, u"    FROM  kifiz   "_s,
                    u"    JOIN tulaj ON tulaj.nKod = kifiz.kNkod    "_s, u"    ORDER BY kKod "_s});
    d.ZQ93->open();
    d.ZQ93->refresh();
}

void payments::registerWindows()
{
    // Only the list is registered by name; the edit window is built through the list spec's
    // makeEditor.
    windows::registerWindow(u"TForm20"_s, [](QWidget *p) { return new TForm20(p); });
}
