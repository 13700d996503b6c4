/*
 * A small dialog whose one button opens the help viewer at index.html; when shown, it also opens
 * the viewer by itself at the topic whose number the application property helpContext holds, if
 * that number is above 0.
 */
#include "maintenance/helpwindow.h"

#include "forms/controls.h"
#include "foundation/keys.h"
#include "maintenance/helpviewer.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using forms::button;

TForm29::TForm29(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form29"_s);
    keys::centreWhenShown(this);
    setWindowTitle(u"Súgó"_s);
    auto *outer = new QVBoxLayout(this);
    Button1 = button(this, u"Button1"_s, u"Segítség"_s, u"A program súgója: tartalom és tárgymutató"_s);
    outer->addWidget(Button1);
    // Wide enough for its title.
    setFixedSize(qMax(sizeHint().width(), fontMetrics().averageCharWidth() * 36), sizeHint().height());
    connect(Button1, &QPushButton::clicked, this, &TForm29::Button1Click);
}

void TForm29::Button1Click()
{
    maintenance::showHelp(u"index.html"_s, this);
}

void TForm29::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The topic arrives through an application property and is reset to 0 before use, so a later
    // showing of this window opens no topic by itself; an unset property reads as 0.
    const int context = qApp->property("helpContext").toInt();
    if (context > 0) {
        qApp->setProperty("helpContext", 0);
        // After the window is on screen: the help is a modal window of its own.
        QTimer::singleShot(0, this, [this, context] {
            maintenance::showHelp(maintenance::helpPageOfContext(context), this);
        });
    }
}
