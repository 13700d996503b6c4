#pragma once
// The owner's account by year TForm33 ("Egyenleg" in the owner list): from the register's first
// settled year up to this one, each year's rent, what was paid for it, its balance, the running
// balance (what is still to pay in that year, as the payment register shows it) and whether the
// year is closed; and the same as a print.

#include "settlement/year.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TForm33 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm33(QWidget *parent = nullptr);

    QLabel *Label1;                 // the owner
    QTableWidget *Grid1;            // Év, Bérleti díj, Kifizetve, Egyenleg, Halmozott, Állapot
    QLabel *Label2;                 // what is to pay this year
    QPushButton *Button1;           // Nyomtat
    QPushButton *Button2;           // Kilépés
    QPushButton *Button3 = nullptr; // Táblázatba

    // Shows the account of `owner` (the owner list's current owner when the window is opened
    // from it).
    void showOwner(const QString &owner);
    const QList<settlement::YearBalance> &balances() const { return rows; }

    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString owner;
    QList<settlement::YearBalance> rows;
};
