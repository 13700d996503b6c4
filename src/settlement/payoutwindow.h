#pragma once
// The rent payout window TForm31 ("Átutalás" under "Kifizetés"): after the payment register's
// rebuild and balance query, every owner still to be paid with the account the money goes to (or a
// postal order), ticked; the batch transfer file of the ticked owners with a valid account, and the
// transfer and postal-order lists. Nothing is posted here.

#include "settlement/payout.h"
#include "settlement/settlementwindow.h"

class QLabel;
class QPushButton;

class QComboBox;
class QGroupBox;
class QLineEdit;
class QTableView;
class PayoutModel;

class TForm31 : public SettlementWindow
{
    Q_OBJECT
public:
    explicit TForm31(QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit *Edit1; // the tenant's paying account
    QLineEdit *Edit2; // the remittance text
    QLineEdit *Edit3; // the day the bank is to execute the transfers
    QTableView *DBGrid1;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button8;
    QPushButton *Button9 = nullptr; // Táblázatba
    QGroupBox *GroupBox1;           // the batches made and not yet booked
    QComboBox *ComboBox1;           // which of them
    QPushButton *Button6;           // Teljesült: the bank accepted it; its payments are booked
    QPushButton *Button7;           // Köteg törlése: it did not go out

    const QList<payout::Line> &lines() const;
    std::vector<bool> payoutTicks() const;
    void setTicked(int line, bool ticked);

    void Button4Click(); // the tenant's account stored
    void Button5Click(); // Átutalási fájl
    void Button1Click(); // Nyomtat
    void Button6Click(); // Teljesült
    void Button7Click(); // Köteg törlése

protected:
    void FormShow() override;

private:
    void showTotals();
    void showBatches();
    // The batch of the ticked transfers; false (with the reason shown) when none can be made.
    bool makeBatch(payout::Batch &batch);
    PayoutModel *model = nullptr;
};
