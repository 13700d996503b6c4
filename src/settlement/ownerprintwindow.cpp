/*
 * A base dialog lists one year's owners in a check list and prints the ticked ones through a
 * report template, with the statement, template and print preparation supplied by the subclass.
 * The constructor only lays out the widgets. FormShow rebuilds the year and fills the list from
 * ZQ110. Button1Click then reads that same open query together with the ticks, so it relies on
 * FormShow having run for the current opening. On success the dialog prints and closes with
 * accept.
 */
#include "settlement/ownerprintwindow.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "forms/printing.h"
#include "foundation/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

using namespace Qt::StringLiterals;
using forms::button;
using forms::label;

OwnerPrintWindow::OwnerPrintWindow(const QString &caption, const QString &templateName,
                                   QStringList ownerLines,
                                   std::function<void(TData &, int year)> preparePrint, QWidget *parent)
    : SettlementWindow(parent)
    , templ(templateName)
    , ownerLines(std::move(ownerLines))
    , prepare(std::move(preparePrint))
{
    setWindowTitle(caption);
    body = new QVBoxLayout(this);
    body->addLayout(yearRow());
    Label5 = label(this, u"Label5"_s, u"A megjelöltek kerülnek  nyomtatásra."_s);
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    body->addWidget(Label5);
    body->addWidget(makeCheckList(), 1);
    CheckListBox1->setAccessibleName(u"Tulajdonosok"_s);
    body->addWidget(failureLabel);
    // makeTickButtons returns a pair, which std::tie unpacks into Button8 first and Button3
    // second, in the order they then stand in the button row.
    std::tie(Button8, Button3) =
        makeTickButtons(u"Button3"_s, u"Minden sort megjelöl"_s, u"Megjelölés visszavonása."_s);
    Button1 = button(this, u"Button1"_s, u"Nyomtat"_s, u"Nyomtatás"_s);
    Button2 = button(this, u"Button2"_s, u"Mégsem"_s, u"Lap bezárása"_s);
    body->addLayout(buttonRow({Button8, Button3}, {Button1, Button2}));
    setActions({Button1});
    connect(Button1, &QPushButton::clicked, this, &OwnerPrintWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 560);
}

void OwnerPrintWindow::FormShow()
{
    TData &d = Data();
    // Closed before the rebuild, so a failed rebuild leaves an empty list rather than last
    // opening's owners.
    d.ZQ110->close();
    CheckListBox1->clear();
    if (!rebuild())
        return;
    d.ZQ110->setSql(ownerLines);
    d.ZQ110->open();
    // The predicate answers false for every row, so every owner starts unticked.
    fillCheckList(*d.ZQ110, settlement::ownerLineWithAddress, [](const Query &) { return false; });
}

void OwnerPrintWindow::Button1Click()
{
    TData &d = Data();
    if (!mayAct())
        return;
    QString message;
    if (!settlement::markSelectedOwners(d, *d.ZQ110, ticks(), &message)) {
        // Nothing is printed from a table the owners could not be kept in.
        ui::message(message);
        return;
    }
    // The subclass's callback, such as settlement::prepareLandUsePrint for TForm30, runs only
    // after the ticked owners have been marked.
    prepare(d, year());
    printTemplate(templ, QPageLayout::Portrait);
    accept();
}
