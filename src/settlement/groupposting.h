#pragma once
// Group posting TForm21: every owner of the rebuilt work table with their balance, ticked while
// they are still owed; "Feladás" books the ticked owners' balances as payments, "Visszavonás" takes
// every group-posted payment back.

#include "settlement/settlementwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TForm21 : public SettlementWindow
{
    Q_OBJECT
public:
    explicit TForm21(QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    QLineEdit *Edit1, *Edit2;
    QPushButton *Button1, *Button2, *Button3, *Button6, *Button8;

    void Button6Click(); // Feladás
    void Button3Click(); // Visszavonás

protected:
    void FormShow() override;
};
