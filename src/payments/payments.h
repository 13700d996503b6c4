#pragma once
// The payments: the payment list TForm20 and the payment entry window TForm19 (in money or in
// produce), members of the list and edit window pattern.

#include "forms/editwindow.h"
#include "forms/listwindow.h"

class QGroupBox;
class QLabel;
class QPushButton;

class TForm20 : public ListWindow
{
    Q_OBJECT
public:
    explicit TForm20(QWidget *parent = nullptr);

    QPushButton *Button9 = nullptr; // Változások: what was changed of the current payment, by whom
    void Button9Click();
};

class TForm19 : public EditWindow
{
    Q_OBJECT
public:
    explicit TForm19(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr; // the owner
    QPushButton *Button3 = nullptr; // "Név választás"

    // Fills the window from the current row of the payment list (change mode); false when that
    // failed (its message shown): the window is then not opened.
    bool loadCurrentPayment() { return fill(); }
    // What the owner of the current row of ZQ30 has been paid so far, into Edit11.
    void f_reszosszes();
    void Button3Click();

    QLabel *TaxLabel = nullptr; // what the payment withholds: "SZJA 1 851,85 Ft, nettó …"

protected:
    void fillMore() override;
    void showMore() override;
    bool checkMore() override;
    void afterSave() override;
    void storeMore(const QString &code, bool added) override;

private:
    // Leaving the quantity or the unit price: an empty box becomes "0", the amount their product.
    void computeAmount(QLineEdit *left);
    void checkDate();
    // A new payment to an owner whose rent of the payment's year is stated in produce: the
    // produce's name, unit and the year's price offered in the boxes the clerk has not changed.
    void offerProduce();
    // The tax line worked out again from the owner, year, date and amount.
    void showTax();
    bool yearTyped = false;                         // the clerk typed the year: it no longer follows the date
    QString offeredName, offeredUnit, offeredPrice; // what offerProduce put in the boxes last
};

namespace payments {
// The print data of the payment list: the grand total into "v_mFt", the payments with their
// owners in ZQ93.
void preparePrint();
void registerWindows();
} // namespace payments
