#pragma once
// The payment register TForm22: every owner of the rebuilt work table with their balance, the
// overpaid ones' names on red, and its print with the count of banknotes and coins.

#include "settlement/settlementwindow.h"

#include <QBrush>

class DbGrid;
class DbNavigator;
class QLabel;
class QPushButton;

class TForm22 : public SettlementWindow
{
    Q_OBJECT
public:
    explicit TForm22(QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3;
    DbGrid *DBGrid1;
    DbNavigator *DBNavigator1;
    QPushButton *Button1, *Button2;
    QPushButton *Button3 = nullptr; // Táblázatba

    void Button1Click(); // Nyomtat

protected:
    void FormShow() override;
};

namespace settlement {
// The background of a cell of the payment register's grid over `q`: red for an overpaid owner's
// name, white for the rest of that row, none (the grid's own) otherwise.
QBrush registerCellBackground(const Query &q, int row, int column);
} // namespace settlement
