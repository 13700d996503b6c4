/*
 * Builds the list window: five radio buttons choose one of the lists 3 to 7, the pick button opens
 * the matching register window and keeps the code of its current row in the hidden Edit2, and
 * print and spreadsheet export run queries on Data().ZQ13 bound to that code. choice() is the one
 * translation from radio button to list number, and every handler indexes its tables by that
 * number minus 3, with list 7 handled apart in print and export. Print and export use whatever
 * Edit2 holds, so the pick comes first.
 */
#include "maintenance/listswindow.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "forms/printing.h"
#include "forms/tospreadsheet.h"
#include "foundation/keys.h"
#include "foundation/windows.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using forms::button;

TForm25::TForm25(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form25"_s);
    keys::centreWhenShown(this);
    setWindowTitle(u"Lista készítés"_s);
    auto *outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(u"Melyik lista készüljön ?"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    GroupBox1->setToolTip(u"A csoportból egy választható ki."_s);
    auto *choices = new QVBoxLayout(GroupBox1);
    const char *captions[] = {"Szerződésszám", "Név", "Helyrajziszám", "Település", "Kifizetés"};
    // Pointers to the member pointers, so the loop can create each of the five buttons straight
    // into its own field.
    QRadioButton **radios[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5};
    for (int i = 0; i < 5; ++i) {
        *radios[i] = new QRadioButton(QString::fromUtf8(captions[i]), GroupBox1);
        (*radios[i])->setObjectName(u"RadioButton%1"_s.arg(i + 1));
        choices->addWidget(*radios[i]);
        // A code picked for one kind of list is no code of another: a change of choice drops it.
        connect(*radios[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Edit2->setText(u"Edit2"_s);
        });
    }
    outer->addWidget(GroupBox1);
    Edit2 = new QLineEdit(u"Edit2"_s, this);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setReadOnly(true);
    Edit2->setAccessibleName(u"Kiválasztott kód"_s);
    Edit2->hide();
    // Checked only after Edit2 exists: checking fires toggled, and its handler writes to Edit2.
    RadioButton1->setChecked(true);
    auto *row = new QHBoxLayout;
    Button8 = button(this, u"Button8"_s, u"Kiválasztás"_s, u"Klikk a gombra.  Megnyíló ablakból válszt."_s);
    Button7 = button(this, u"Button7"_s, u"Nyomtat"_s, u"Lista nyomtatása"_s);
    Button5 = button(this, u"Button5"_s, u"Mégsem"_s, u"Kilépés, ablak bezárás"_s);
    row->addWidget(Button8);
    row->addStretch();
    Button9 = button(this, u"Button9"_s, u"Táblázatba"_s, u"A lista tételei táblázatba (Excel vagy CSV)"_s);
    row->addWidget(Button7);
    row->addWidget(Button9);
    row->addWidget(Button5);
    outer->addLayout(row);
    // SetFixedSize pins the window to its layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button8, &QPushButton::clicked, this, &TForm25::Button8Click);
    connect(Button7, &QPushButton::clicked, this, &TForm25::Button7Click);
    connect(Button9, &QPushButton::clicked, this, &TForm25::Button9Click);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
}

// Maps the checked button to a list number: RadioButton1 gives 3 and RadioButton5 (Kifizetés)
// gives 7; with none checked it falls back to 3, the Szerződésszám list.
int TForm25::choice() const
{
    const QRadioButton *radios[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5};
    for (int i = 0; i < 5; ++i)
        if (radios[i]->isChecked())
            return i + 3;
    return 3;
}

void TForm25::Button8Click()
{
    // One register window per list, with the data module query it moves on and the code column
    // read from that query's current row; the query is reached through a pointer to a TData
    // member.
    struct Pick
    {
        const char *window;
        Query *TData::*query;
        const char *field;
    };
    static const Pick picks[] = {{"TForm15", &TData::ZQ10, "hKod"},
                                 {"TForm3", &TData::ZQ30, "nKod"},
                                 {"TForm13", &TData::ZQ40, "tKod"},
                                 {"TForm7", &TData::ZQ60, "vKod"},
                                 {"TForm20", &TData::ZQ90, "kKod"}};
    // For example the Helyrajziszám button gives choice() 5, so picks[2]: TForm13 opens and the
    // code is read from ZQ40's tKod column.
    const Pick &p = picks[choice() - 3];
    windows::openModal(QString::fromLatin1(p.window), this);
    // Whichever way the list closed, its current row is the pick.
    Query *q = Data().*p.query;

    // A query that is not open leaves the code empty, and print and export then bind that empty
    // text to p1.
    Edit2->setText(q->isOpen() ? q->fieldText(QString::fromLatin1(p.field)) : QString());
}

void TForm25::Button7Click()
{
    TData &d = Data();
    const int list = choice();
    const QString code = Edit2->text();
    // Replaces ZQ13's SQL, binds p1 to the picked code and opens it; each call discards whatever
    // ZQ13 held before.
    auto run = [&](const QStringList &lines) {
        d.ZQ13->setSql(lines);
        d.ZQ13->setText(u"p1"_s, code);
        d.ZQ13->open();
        d.ZQ13->refresh();
    };
    // The payment list needs no totals or item lines: its single step joins the payment rows to
    // their owner.
    if (list == 7) {
        run({u"SELECT *  "_s, u"  FROM kifiz  "_s, u"  JOIN tulaj  ON tulaj.nKod   = kifiz.kNkod "_s,
             u"  WHERE   kKod = :p1   "_s});
        printTemplate(u"lista7.frf"_s, QPageLayout::Portrait);
        return;
    }
    // Per list 3 to 6: the SQL of the totals, the WHERE and grouping lines appended to the shared
    // master query, and the TData methods that load the item lines and their sums.
    struct List
    {
        QStringList totals, selection;
        void (TData::*items)();
        void (TData::*sums)();
    };
    const QString sumLine = u"SELECT SUM(aAK) AS m_AK, SUM(aHA) AS m_HA  "_s;
    const QString fromItems = u"  FROM alresz  "_s;
    const List lists[] = {
        {{sumLine, fromItems, u"  JOIN haszn ON haszn.hKod = alresz.aHkod "_s, u"  WHERE  hKod = :p1   "_s},
         {u"  WHERE   hKod = :p1   "_s},
         &TData::alreszTeteles,
         &TData::sumAK_aHkod},
        {{sumLine, fromItems, u"  JOIN haszn ON haszn.hKod = alresz.aHkod "_s,
          u"  JOIN tulaj ON tulaj.nKod = haszn.hNkod "_s, u"  WHERE  NKod = :p1  "_s},
         {u"  WHERE  hNKod = :p1  "_s, u"  GROUP BY Nkod "_s, u"  ORDER BY Nkod "_s},
         &TData::alreszTetelesNev,
         &TData::sumAK_hNkod},
        {{sumLine, fromItems, u"  JOIN tabla ON tabla.tKod = alresz.aTkod "_s, u"  WHERE  aTKod = :p1  "_s},
         {u"  WHERE  aTKod = :p1  "_s, u"  GROUP BY aTkod "_s, u"  ORDER BY aTkod "_s},
         &TData::alreszTetelesHrsz,
         &TData::sumAK_aTkod},
        {{sumLine, fromItems, u"  JOIN tabla ON tabla.tKod = alresz.aTkod "_s,
          u"  JOIN varos ON varos.vKod = tabla.tVkod "_s, u"  WHERE  vKod = :p1   "_s},
         {u"  WHERE   vKod = :p1   "_s, u"  GROUP BY vKod "_s, u"  ORDER BY vKod "_s},
         &TData::alreszTetelesVaros,
         &TData::sumAK_tVkod}};
    // lists has four entries, for list numbers 3 to 6; list 7 has returned above, so list - 3
    // stays within 0 to 3.
    const List &l = lists[list - 3];
    // 1. The totals (0 when there is nothing to sum).
    run(l.totals);
    // The totals are copied to report variables now, because the next run replaces ZQ13's rows
    // with the master rows.
    d.variables.set(u"v_mAK"_s, d.ZQ13->fieldNumber(u"m_AK"_s));
    d.variables.set(u"v_mHA"_s, d.ZQ13->fieldNumber(u"m_HA"_s));
    // 2. The master rows.
    QStringList master{u"SELECT *  "_s,
                       u"  FROM haszn  "_s,
                       u"  JOIN alresz ON alresz.aHkod = haszn.hKod "_s,
                       u"  JOIN tulaj  ON tulaj.nKod   = haszn.hNkod "_s,
                       u"  JOIN tabla  ON tabla.tKod   = alresz.aTkod "_s,
                       u"  JOIN varos  ON varos.vKod   = tabla.tVkod "_s};
    // The master SELECT is followed by the list's WHERE, GROUP BY and ORDER BY lines; for list 4
    // the rows are filtered by hNKod and grouped and ordered by Nkod.
    run(master + l.selection);
    // 3. The item lines and their totals for the first row.
    (d.*l.items)();
    (d.*l.sums)();
    // The template is lista3.frf to lista6.frf, by the list number.
    printTemplate(u"lista%1.frf"_s.arg(list), QPageLayout::Portrait);
}

void TForm25::Button9Click()
{
    TData &d = Data();
    const int list = choice();
    Query *q = d.ZQ13;
    // The rows the list prints, one a line: each item with its contract, owner, parcel and town
    // (the payment's row for list 7), of the code chosen.
    if (list == 7) {
        q->setSql({u"SELECT kKod, kDatum, kEv, kMegnev, kMenny, kMe, kEar, kFt, kSzja, kNetto, nKod, nNev "_s,
                   u"  FROM kifiz JOIN tulaj ON tulaj.nKod = kifiz.kNkod WHERE kKod = :p1"_s});
    } else {
        // One WHERE condition per list 3 to 6, indexed by list - 3; list 4, for example, filters
        // on the contract's owner code hNkod.
        static const char *conditions[] = {"haszn.hKod = :p1", "haszn.hNkod = :p1", "alresz.aTkod = :p1",
                                           "varos.vKod = :p1"};
        q->setSql(
            {u"SELECT haszn.hSzam, haszn.hTol, haszn.hIg, tulaj.nKod, tulaj.nNev, tabla.tHrsz, "_s,
             u"  varos.vHelyseg, muvag.mMuvag, alresz.aAK, alresz.aHA "_s,
             u"  FROM haszn JOIN alresz ON alresz.aHkod = haszn.hKod "_s,
             u"  JOIN tulaj ON tulaj.nKod = haszn.hNkod JOIN tabla ON tabla.tKod = alresz.aTkod "_s,
             u"  JOIN varos ON varos.vKod = tabla.tVkod LEFT JOIN muvag ON muvag.mKod = alresz.aMkod "_s,
             u"  WHERE %1 ORDER BY haszn.hSzam, tabla.tHrsz"_s.arg(QLatin1String(conditions[list - 3]))});
    }
    // Bound after setSql in both branches, since both SQL texts use :p1.
    q->setText(u"p1"_s, Edit2->text());
    q->open();
    // The columns written to the sheet, each a query column with its heading; the list 7 set
    // matches the columns its SELECT names.
    const QList<spreadsheet::Field> fields = list == 7
                                                 ? QList<spreadsheet::Field>{{u"kKod"_s, u"Bizonylat"_s},
                                                                             {u"kDatum"_s, u"Dátum"_s},
                                                                             {u"kEv"_s, u"Év"_s},
                                                                             {u"kMegnev"_s, u"Megnevezés"_s},
                                                                             {u"kMenny"_s, u"Mennyiség"_s},
                                                                             {u"kMe"_s, u"Egység"_s},
                                                                             {u"kEar"_s, u"Egységár"_s},
                                                                             {u"kFt"_s, u"Kifizetve (Ft)"_s},
                                                                             {u"kSzja"_s, u"Levont SZJA"_s},
                                                                             {u"kNetto"_s, u"Nettó"_s},
                                                                             {u"nKod"_s, u"Névkód"_s},
                                                                             {u"nNev"_s, u"Tulajdonos"_s}}
                                                 : QList<spreadsheet::Field>{{u"hSzam"_s, u"Szerződésszám"_s},
                                                                             {u"hTol"_s, u"Tól"_s},
                                                                             {u"hIg"_s, u"Ig"_s},
                                                                             {u"nKod"_s, u"Névkód"_s},
                                                                             {u"nNev"_s, u"Tulajdonos"_s},
                                                                             {u"tHrsz"_s, u"Hrsz"_s},
                                                                             {u"vHelyseg"_s, u"Település"_s},
                                                                             {u"mMuvag"_s, u"Művelési ág"_s},
                                                                             {u"aAK"_s, u"AK"_s},
                                                                             {u"aHA"_s, u"HA"_s}};
    // The sheet's name carries the list number and the code: list 4 with code 12 gives Lista 4 12.
    const QString name = u"Lista %1 %2"_s.arg(list).arg(Edit2->text());
    forms::toSpreadsheet(this, spreadsheet::fromQuery(*q, fields, name), name);
}
