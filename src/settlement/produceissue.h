#pragma once
// The rent in produce handed out from the store, TForm38: for a settlement year, every owner who
// owes produce and is still to be paid, a line per produce with the quantity in whole units at the
// year's price; the issue slips and the store's list of the ticked lines, and "Kiadás", which books
// them as the owners' payments in produce (revoked with the year's group posting).

#include "settlement/posting.h"
#include "settlement/settlementwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TForm38 : public SettlementWindow
{
    Q_OBJECT
public:
    explicit TForm38(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QLineEdit *Edit1 = nullptr; // the day of the hand-out
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                *Button5 = nullptr, *Button8 = nullptr;

    void Button1Click(); // the issue slips
    void Button2Click(); // the store's list
    void Button3Click(); // Kiadás: booked as payments

    const QList<settlement::ProduceLine> &lines() const { return rows; }

protected:
    void FormShow() override;

private:
    // The ticked lines into the print rows; false (and the clerk told) when none is ticked.
    bool preparePrint();
    QList<settlement::ProduceLine> rows;
};
