/*
 * Builds the export dialog, with one checkbox per exportTables() entry (all ticked), a line edit
 * for the target folder, and OK and hidden cancel buttons. On the first show, the dialog is
 * centred and the folder is set to the default place. Button1Click checks that the folder is a
 * full path and gives it a trailing slash. It then exports each ticked table in the order of
 * exportTables(), stopping at the first DbError. CheckBoxes and exportTables() share their index.
 */
#include "maintenance/exportwindow.h"

#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "foundation/connection.h"
#include "foundation/keys.h"
#include "foundation/ui.h"
#include "maintenance/export.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using forms::button;

TForm26::TForm26(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form26"_s);
    setWindowTitle(u"Adat export"_s);
    auto *outer = new QVBoxLayout(this);
    Label1 = new QLabel(u"Mentésre kerülö adatok:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    outer->addWidget(Label1);
    auto *grid = new QGridLayout;
    const auto &tables = maintenance::exportTables();
    for (int i = 0; i < tables.size(); ++i) {
        auto *c = new QCheckBox(tables[i].caption, this);
        c->setObjectName(tables[i].checkName);
        c->setChecked(true);
        // The grid is filled column-first, five rows high. For example, i = 0..4 go into column 0,
        // and i = 7 lands in row 2, column 1.
        grid->addWidget(c, i % 5, i / 5);
        CheckBoxes << c;
    }
    outer->addLayout(grid);
    Label2 = new QLabel(u"Mentés helye:"_s, this);
    Label2->setObjectName(u"Label2"_s);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setToolTip(u"ide kerül az export letárolásra."_s);
    Edit1->setMinimumWidth(Edit1->fontMetrics().averageCharWidth() * 60);
    Label2->setBuddy(Edit1);
    outer->addWidget(Label2);
    outer->addWidget(Edit1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    Button1 = button(this, u"Button1"_s, u"OK"_s, u"Export indítása"_s);
    Button2 = button(this, u"Button2"_s, u"Mégsem"_s, u"Kilépés, ablak bezárás"_s);
    // Though hidden, the button stays connected to reject.
    Button2->hide(); // the window closes through its title bar
    row->addWidget(Button1);
    row->addWidget(Button2);
    outer->addLayout(row);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, &TForm26::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm26::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The shown flag limits centring and the default folder to the first show, so reopening the
    // same window keeps what the user typed.
    if (!shown) {
        shown = true;
        keys::centreOnScreen(this);
        // The user's own export folder, as a full path.
        Edit1->setText(maintenance::defaultExportPlace());
    }
}

void TForm26::Button1Click()
{
    QString place = Edit1->text().trimmed();
    // A place that is no full path ("a:\", "mentes") would land wherever the program happened to
    // be started: refused before anything is written.
    if (!QDir::isAbsolutePath(place)) {
        ui::message(
            u"A mentés helye egy mappa teljes elérési útja legyen (például %1), nem „%2”. Nem történt mentés."_s
                .arg(maintenance::defaultExportPlace(), place));
        Edit1->setFocus();
        return;
    }
    // exportTable joins folder and file name with no separator of its own. For example, "/tmp/x"
    // becomes "/tmp/x/" and the file "/tmp/x/haszn.txt".
    if (!place.endsWith(QLatin1Char('/')))
        place += QLatin1Char('/');
    // Writing the text back shows the user the exact folder that is used.
    Edit1->setText(place);
    Button1->setEnabled(false);
    const auto &tables = maintenance::exportTables();
    for (int i = 0; i < tables.size(); ++i) {
        if (!CheckBoxes[i]->isChecked())
            continue;
        try {
            // This relies on CheckBoxes having the same order and length as tables, which the
            // constructor builds from the same list.
            maintenance::exportTable(Data(), tables[i], place);
        } catch (const DbError &e) {
            // The server's message, or the file that could not be written; what was written so far
            // stays, the rest is not exported.
            ui::error(e.text());
            return;
        }
    }
    // Reached only when every ticked table was written; accept then closes the dialog.
    ui::confirm(u"Mentés vége. "_s);
    accept();
}
