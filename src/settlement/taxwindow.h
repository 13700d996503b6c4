#pragma once
// The personal income tax of a year, TForm39 ("SZJA"): the year's rates; per month and municipality
// the tax withheld, what to transfer by the 12th of the next month and whether it went; per
// municipality the year's return data owner by owner; the owners paid without withholding with
// the reason; and the contracts whose exemption ended. Each table prints and goes to CSV for the
// accountant.

#include <QDialog>

#include "settlement/tax.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

class TForm39 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm39(QWidget *parent = nullptr);

    QSpinBox *YearBox = nullptr;
    QDoubleSpinBox *RateBox = nullptr, *OtherBox = nullptr; // the year's rates, in percent
    QLineEdit *OtherName = nullptr;
    QTabWidget *Tabs = nullptr;
    QTableWidget *Grid1 = nullptr, *Grid2 = nullptr, *Grid3 = nullptr, *Grid4 = nullptr;
    QPushButton *Button1 = nullptr; // Nyomtat
    QPushButton *Button2 = nullptr; // CSV
    QPushButton *Button3 = nullptr; // Befizetve: the selected month's tax went out
    QPushButton *Button4 = nullptr; // Tárol: the rates
    QPushButton *Button5 = nullptr; // Bezár

    // The tables of the year as shown, tab by tab.
    const QList<settlement::tax::Table> &tables() const { return shown; }

    void fill();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

private:
    QList<settlement::tax::Table> shown;
};
