#include "settlement/groupposting.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "foundation/connection.h"
#include "foundation/formats.h"
#include "foundation/keys.h"
#include "foundation/ui.h"
#include "settlement/posting.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

using forms::button;
using forms::label;

const QString kPostingWait = u" Adatfeldolgozás... Kérem várjon az üzenet ablak bezáródásáig!"_s;
const QString kRevokeWait = u" Adatfeldolgozás... Kérem várjon az üzenet ablak megjelenitéséig!"_s;
const QString kMarked = u"A megjelöltek kerülnek  feladásra."_s;

} // namespace

TForm21::TForm21(QWidget *parent)
    : SettlementWindow(parent)
{
    setObjectName(u"Form21"_s);
    setWindowTitle(u"Bérleti díj csoportos feladása"_s);
    auto *outer = new QVBoxLayout(this);

    Label6 = label(this, u"Label6"_s, u"Kifizetett  bérleti díj "_s);
    QFont big = Label6->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    Label6->setFont(big);
    outer->addWidget(Label6);
    outer->addLayout(yearRow());

    auto *boxes = new QGridLayout;
    Label1 = label(this, u"Label1"_s, u"Bizonylat dátuma:"_s);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setToolTip(u"A feladás dátuma"_s);
    Edit1->setMaxLength(11);
    Edit1->setMaximumWidth(Edit1->fontMetrics().averageCharWidth() * 16);
    keys::allowOnly(Edit1, u"0123456789."_s);
    Label2 = label(this, u"Label2"_s, u"Bizonylat szövege:"_s);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setToolTip(u"pl.: \"Készpénzes kifizetés\""_s);
    Edit2->setMaxLength(45); // the payment's description column
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    boxes->addWidget(Label1, 0, 0, Qt::AlignRight);
    boxes->addWidget(Edit1, 0, 1, Qt::AlignLeft);
    boxes->addWidget(Label2, 1, 0, Qt::AlignRight);
    boxes->addWidget(Edit2, 1, 1);
    outer->addLayout(boxes);

    Label4 = label(this, u"Label4"_s, u" A sor pipával jelölve ha még a fizetendő nagyobb mint nulla "_s);
    outer->addWidget(Label4);
    outer->addWidget(makeCheckList(), 1);
    CheckListBox1->setAccessibleName(u"Tulajdonosok egyenlege"_s);
    outer->addWidget(failureLabel);

    Label5 = label(this, u"Label5"_s, kMarked);
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    outer->addWidget(Label5);
    Label3 = label(this, u"Label3"_s, u"\"Feladás\" gombra  bekerül a kifizetett bérleti díjak közé."_s);
    Label7 = label(this, u"Label7"_s, u"Személyenként összesítve kerül  be a kifizetett tételek közé"_s);
    Label8 = label(this, u"Label8"_s,
                   u"A \"Visszavonás\" gombra az ÖSSZES  \"Feladás\" gomb müvelet  visszavonásra kerül."_s);
    for (QLabel *l : {Label3, Label7, Label8})
        outer->addWidget(l);

    std::tie(Button8, Button2) =
        makeTickButtons(u"Button2"_s, u"Minden sort megjelöl feladásra"_s, u"Megjelölés visszavonása"_s);
    Button6 = button(this, u"Button6"_s, u"Feladás"_s, u"A megjelölt sor feladása a kifizetések közé."_s);
    Button3 = button(this, u"Button3"_s, u"Visszavonás"_s, u"A csoportos feladás visszavonása"_s);
    Button1 = button(this, u"Button1"_s, u"Mégsem"_s, u"Ablak zárás"_s);
    outer->addLayout(buttonRow({Button8, Button2}, {Button6, Button3, Button1}));
    // Revocation does not read the work table: only posting waits for a good rebuild.
    setActions({Button6});

    // The wait texts go up when the mouse button goes down, before the work starts.
    connect(Button6, &QPushButton::pressed, this, [this] { Label5->setText(kPostingWait); });
    connect(Button3, &QPushButton::pressed, this, [this] { Label5->setText(kRevokeWait); });
    connect(Button6, &QPushButton::clicked, this, &TForm21::Button6Click);
    connect(Button3, &QPushButton::clicked, this, &TForm21::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 600);
}

void TForm21::FormShow()
{
    TData &d = Data();
    // Once: a "Frissít" keeps what the clerk typed.
    if (Edit2->text().isEmpty()) {
        Edit1->setText(formats::formatDate(QDate::currentDate()));
        Edit2->setText(u"Bérleti dij (csoportos feladás)"_s);
    }
    CheckListBox1->clear();
    if (!rebuild())
        return;
    d.ZQ22->setSql(settlement::yearLines(u"xnNev"_s));
    d.ZQ22->open();
    // Ticked: the owners who are paid something in cash, the amount the payment register gives
    // them (a balance of a few forint rounds to nothing and stays on their account).
    // An owner whose rent waits for a produce's price is not posted until it has one.
    fillCheckList(*d.ZQ22, settlement::postingLine, [](const Query &q) {
        return q.fieldInt(u"xVar"_s) == 0 && settlement::roundToFive(q.fieldNumber(u"sum_fizetni"_s)) > 0;
    });
}

void TForm21::Button6Click()
{
    TData &d = Data();
    if (!mayAct()) {
        Label5->setText(kMarked);
        return;
    }
    // A date that does not read posts nothing, once, instead of failing every ticked owner.
    const auto date = formats::parseDate(Edit1->text());
    if (!date) {
        ui::message(u"Hibás dátum!"_s);
        Label5->setText(kMarked);
        Edit1->setFocus();
        return;
    }
    // A text the database cannot hold would fail every owner: said once, nothing posted.
    if (const QString bad = Cp1250::firstUnrepresentable(Edit2->text()); !bad.isEmpty()) {
        ui::message(
            u"A(z) „%1” karakter nem tárolható az adatbázisban, ezért semmi sem lett feladva. Javítsa "
            u"a szöveget!"_s.arg(bad));
        Label5->setText(kMarked);
        Edit2->setFocus();
        return;
    }
    const auto lock = lockRegister(u"csoportos feladás (%1. év)"_s.arg(year()));
    if (!lock) {
        Label5->setText(kMarked);
        return;
    }
    const settlement::Posting done =
        settlement::postGroup(d, *d.ZQ22, ticks(), year(), *date, Edit2->text(),
                              [] { ui::message(u"Hiba: Csoportos újban, INSERT-append a kifiz-ben "_s); });
    if (done.lockLost) {
        ui::message(u"A csoportos feladás megállt: a nyilvántartás zárolását közben más vette át. %1 "
                    u"tulajdonos feladása teljesen megtörtént, a többieké nem."_s.arg(done.posted));
        accept();
        return;
    }
    if (done.connectionLost) {
        // Each owner is posted in a transaction of its own: those before are posted whole, this
        // one not (the message of the loss said so), the rest are left for another run.
        ui::message(u"A csoportos feladás megszakadt, mert megszakadt a kapcsolat az adatbázissal. "
                    u"%1 tulajdonos feladása teljesen megtörtént, a többieké nem. Ha a kapcsolat "
                    u"helyreállt, nyissa meg újra az ablakot: a még fizetendő összegek a már "
                    u"feladottak nélkül jelennek meg."_s.arg(done.posted));
        accept();
        return;
    }
    ui::message(u"A csoportos feladás befejeződött "_s);
    accept();
}

void TForm21::Button3Click()
{
    const auto lock = lockRegister(u"a csoportos feladás visszavonása (%1. év)"_s.arg(year()));
    if (!lock) {
        Label5->setText(kMarked);
        return;
    }
    // Only the year's group postings go: those of other years are the farm's history.
    const int count = settlement::groupPostings(Data(), year());
    if (!ui::ask(
            u"A(z) %1. év %2 csoportosan feladott kifizetését vonja vissza. Folytatja?"_s.arg(year()).arg(
                count))) {
        Label5->setText(kMarked);
        return;
    }
    if (!settlement::revokeGroupPosting(Data(), year()))
        ui::message(u"Hiba: feladás visszavonásakor a  kifiz DELETE -beb ! "_s);
    ui::message(u"A csoportos feladás VISSZAVONÁSA befejeződött "_s);
    accept();
}
