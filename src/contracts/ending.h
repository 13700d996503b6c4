#pragma once
// The leases that end soon, TForm40 ("Lejáró szerződések"): the contracts that end within N
// months (12 by default) and those already ended whose land nothing else leases, with owner,
// parcels, AK, HA, end and the days left, by end date; printed, to a spreadsheet, and renewed in
// one step ("Megújítás": a new contract for the same owner and items from the day after the old one
// ends, opened in the contract window to be checked, stored only at its OK).

#include <QDialog>

class DbGrid;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

class TForm40 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm40(QWidget *parent = nullptr);

    QSpinBox *MonthsBox = nullptr;
    QLabel *Label1 = nullptr; // how many, and how many already ended
    DbGrid *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr; // Megújítás
    QPushButton *Button2 = nullptr; // Nyomtat
    QPushButton *Button3 = nullptr; // Táblázatba
    QPushButton *Button4 = nullptr; // Bezár

    void fill();
    void Button1Click();
    void Button2Click();
    void Button3Click();
};

namespace contracts {
// The statement of the leases that end within `months` months, and those ended whose parcels no
// lease in force covers: hKod, hSzam, hNkod, nNev, hTol, hIg, napok (days left; negative: ended),
// hrsz (the lot numbers), ak, ha, allapot.
QStringList endingSql(int months);
// How many leases end within `days` days from today.
int endingWithin(int days);
// The window's registration (the program's registry calls it).
void registerEnding();
} // namespace contracts
