/*
 * Builds the check window, with one radio button for each entry of maintenance::checks(), a check
 * button, a purge button, a cancel button and a read-only list on the right. Button1Click runs the
 * selected check through runCheck, and Button3Click runs purgeOwners. Both handlers follow the
 * same order: disable the two action buttons, clear the list, show a wait line, flush events so it
 * paints, then append the returned lines and a closing line. The radio buttons are made in the
 * order of checks(), so a button's position in RadioButtons is its check index.
 */
#include "maintenance/checkwindow.h"

#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "foundation/keys.h"
#include "maintenance/checks.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using forms::button;

TForm27::TForm27(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form27"_s);
    keys::centreWhenShown(this);
    setWindowTitle(u"Ellenörzés"_s);
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    GroupBox1 = new QGroupBox(u"Melyiket ?"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    auto *choices = new QVBoxLayout(GroupBox1);
    for (int i = 0; i < maintenance::checks().size(); ++i) {
        auto *r = new QRadioButton(maintenance::checks()[i].caption, GroupBox1);
        // Object names count from 1 (RadioButton1 for index 0), while RadioButtons and checks()
        // count from 0.
        r->setObjectName(u"RadioButton%1"_s.arg(i + 1));
        choices->addWidget(r);
        RadioButtons << r;
    }
    // A button is checked from the start, so Button1Click always has a selection. This needs
    // checks() to hold at least one entry.
    RadioButtons.first()->setChecked(true);
    Button1 = button(GroupBox1, u"Button1"_s, u"Ellenörzés"_s, u"Egyenkénti adatellenőrzés."_s);
    choices->addWidget(Button1);
    left->addWidget(GroupBox1);
    GroupBox2 = new QGroupBox(u"Nem használt tulajdonos név"_s, this);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    auto *purge = new QVBoxLayout(GroupBox2);
    Button3 = button(GroupBox2, u"Button3"_s, u"Törlés"_s, u"Törölt név már nem állítható vissza."_s);
    purge->addWidget(Button3);
    left->addWidget(GroupBox2);
    left->addStretch();
    Button2 = button(this, u"Button2"_s, u"Mégsem"_s, u"Kilépés, ablak bezárás"_s);
    left->addWidget(Button2);
    outer->addLayout(left);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    Memo1->setToolTip(u"A hiba lista itt jelenik meg."_s);
    Memo1->setAccessibleName(u"Hibalista"_s);
    Memo1->setPlainText(u"Hibalista"_s);
    // The minimum size is about 50 average characters wide and 22 lines tall in the list's own
    // font.
    Memo1->setMinimumSize(Memo1->fontMetrics().averageCharWidth() * 50, Memo1->fontMetrics().height() * 22);
    outer->addWidget(Memo1, 1);
    // With SetFixedSize, the dialog takes its layout's size hint and cannot be resized by the
    // user.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, &TForm27::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm27::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm27::Button1Click()
{
    // All the radio buttons share GroupBox1 as parent, so they are mutually exclusive and the loop
    // finds one checked button.
    int index = 0;
    for (int i = 0; i < RadioButtons.size(); ++i)
        if (RadioButtons[i]->isChecked())
            index = i;
    // Both buttons are off while processEvents lets input through, so a click cannot start a
    // second run in the middle of this one.
    Button1->setEnabled(false);
    Button3->setEnabled(false);
    Memo1->clear();
    Memo1->appendPlainText(u"Ellenörzés. Kérem várjon..."_s);
    QCoreApplication::processEvents(); // the wait line shows while the check runs
    // A database error goes to the standard error box; the lines so far stay and the buttons stay
    // off until the window is opened again.
    const QStringList lines = maintenance::runCheck(Data(), index);
    // Joining the lines into one append adds nothing when the check found no rows.
    if (!lines.isEmpty())
        Memo1->appendPlainText(lines.join(QLatin1Char('\n')));
    Memo1->appendPlainText(u"Ellenörzés vége. "_s);
    Button1->setEnabled(true);
    Button3->setEnabled(true);
}

void TForm27::Button3Click()
{
    Button1->setEnabled(false);
    Button3->setEnabled(false);
    Memo1->clear();
    Memo1->appendPlainText(u"Kérem várjon..."_s);
    Memo1->appendPlainText(u"Nem használt tulajdonos törlése... "_s);
    QCoreApplication::processEvents();
    const QStringList lines = maintenance::purgeOwners(Data());
    if (!lines.isEmpty())
        Memo1->appendPlainText(lines.join(QLatin1Char('\n')));
    Memo1->appendPlainText(u"Vége. "_s);
    Button1->setEnabled(true);
    Button3->setEnabled(true);
}
