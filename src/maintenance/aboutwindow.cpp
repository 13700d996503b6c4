/*
 * Builds the about dialog: lines() supplies the text as a static list of paragraphs, and the
 * constructor puts each into a read-only text box, centred and sized by the font, above a single
 * button that closes the dialog by rejecting it.
 */
#include "maintenance/aboutwindow.h"

#include "forms/controls.h"
#include "foundation/keys.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using forms::button;

QStringList TForm28::lines()
{
    // The empty QString entries give blank lines between sections; the version line uses the
    // version set on the application at run time and falls back to the compiled-in macro when that
    // is empty.
    return {u"ZELVANA"_s,
            u"2006-2009."_s,
            QString(),
            u"Földbérleti nyilvántartás és bérleti díj elszámolás"_s,
            u"Verzió: %1"_s.arg(QCoreApplication::applicationVersion().isEmpty()
                                    ? QStringLiteral(ZELVANA_VERSION)
                                    : QCoreApplication::applicationVersion()),
            QString(),
            u"Szabad szoftver: a GNU General Public License 3. vagy (választása szerint) bármely"_s,
            u"későbbi változata szerint terjeszthető és módosítható (GPL-3.0-or-later)."_s,
            u"A programra semmilyen garancia nincs. A licenc szövege:"_s,
            u"/usr/share/common-licenses/GPL-3, illetve https://www.gnu.org/licenses/gpl-3.0.html"_s,
            QString(),
            u"Kapcsolat: a program gondozója, a telepítést végző rendszergazdán keresztül"_s,
            u"Súgó: \"Kilépés\" › \"Súgó\""_s};
}

TForm28::TForm28(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form28"_s);
    keys::centreWhenShown(this);
    setWindowTitle(u"Névjegy"_s);
    auto *outer = new QVBoxLayout(this);
    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(u"Névjegy"_s);
    // Alignment is set again after each append because setAlignment acts only on the paragraph at
    // the cursor, not on the whole text.
    for (const QString &l : lines()) {
        Memo1->append(l);
        Memo1->setAlignment(Qt::AlignHCenter);
    }
    // The minimum size is measured in font units, roughly 90 average characters by 18 lines, so it
    // scales with whatever font is in use.
    Memo1->setMinimumSize(Memo1->fontMetrics().averageCharWidth() * 90, Memo1->fontMetrics().height() * 18);
    outer->addWidget(Memo1, 1);
    Button2 = button(this, u"Button2"_s, u"Mégsem"_s, u"Kilépés, ablak bezárás"_s);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Button2);
    outer->addLayout(row);
    // The dialog is only ever closed by rejecting it, so exec() returns Rejected.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}
