#pragma once
// The lease contracts: the contract list TForm15, the contract edit window TForm16 with the items
// of its contract, and the item edit window TForm17, members of the list and edit window pattern.
// Items are stored at once by the item window, under the contract code that the contract window
// worked out when it was shown; OK stores the header under that same code.

#include "datamodule/codes.h"
#include "forms/editwindow.h"
#include "forms/listwindow.h"

#include <QDate>

class DbGrid;
class DbNavigator;
class QGroupBox;
class QPushButton;

class TForm15 : public ListWindow
{
    Q_OBJECT
public:
    explicit TForm15(QWidget *parent = nullptr);
    QPushButton *Button9 = nullptr; // "Megújítás"
};

class QComboBox;

class QLabel;
class QRadioButton;

class TForm16 : public EditWindow
{
    Q_OBJECT
public:
    explicit TForm16(QWidget *parent = nullptr);
    ~TForm16() override;

    // The rent basis, which all the contract's items follow: the branch's fee of the year, a fee of
    // the contract's own (Edit11, Ft/AK), or a quantity of a produce per AK (ComboBox1, Edit12).
    QGroupBox *GroupBox2 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QLineEdit *Edit11 = nullptr, *Edit12 = nullptr;
    QComboBox *ComboBox1 = nullptr; // the produce: its code in the item's data
    QLabel *UnitLabel = nullptr;    // "kg/AK": the unit of the produce chosen
    // The personal income tax of the rent: what the period gives, and the clerk's override with its
    // reason.
    QLabel *TaxLabel = nullptr;
    QComboBox *ComboBox2 = nullptr; // "a szerződés időtartama szerint", "mentes", "adóköteles"
    QLineEdit *Edit13 = nullptr;    // the reason of an override

    QGroupBox *GroupBox1 = nullptr; // the owner
    QPushButton *Button1 = nullptr; // "Tulajdonos": the owner pick
    DbGrid *DBGrid1 = nullptr;      // the items
    DbNavigator *DBNavigator1 = nullptr;
    QPushButton *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr; // item Új, Módosít, Töröl

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // The sums of the items' AK and HA into Edit9 and Edit10.
    void Totals();
    // A renewal of `contractCode` (set before the window is shown in new mode): the new contract
    // from `from` to `to` with the old one's owner, basis and items, stored only at OK.
    void renewFrom(const QString &contractCode, const QDate &from, const QDate &to);

protected:
    void fillMore() override;
    void showMore() override;
    bool checkMore() override;
    void storeMore(const QString &code, bool added) override;

private:
    void showBasis(const QString &basis, double fee, const QString &produce, double quantity);
    void showTax();
    void fillRenewal();
    // The contract whose items the window shows: its own, or the renewed one's until OK.
    QString itemsCode() const;
    QString renewed;
    QDate renewedFrom, renewedTo;
    void basisChosen();
    // A new contract's code, held while the window is open: its items are stored under it before
    // the header, and no other copy may take the same code (or delete those items).
    CodeReservation reservation;
    // True unless a new contract's code was lost (the clerk is told); before any item is written.
    bool keepsCode();
};

class TForm17 : public EditWindow
{
    Q_OBJECT
public:
    // `contractCode`: the code of the contract the contract edit window is editing (its Edit7); a
    // new item is stored under it.
    explicit TForm17(const QString &contractCode, QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr; // the parcel and the branch
    QPushButton *Button1 = nullptr, *Button2 = nullptr;   // "Hrsz" and "Műv.ág": the picks

    void Button1Click();
    void Button2Click();

protected:
    void fillMore() override;
    void showMore() override;
    // Warns when the parcel's items would lease more gold crowns than the parcel has; the item is
    // stored all the same (the clerk may be copying a contract as it was signed).
    bool checkMore() override;

private:
    QString contract;
};

namespace contracts {
// The words of a contract's rent basis: "a művelési ág díja", "1 200 Ft/AK", "40 kg búza/AK".
QString basisText(const QString &basis, double fee, const QString &produceName, const QString &unit,
                  double quantity);
// The same worded by the database, from haszn's columns and termeny joined as `p`.
QString basisTextSql();
// Whether a contract's rent is exempt from the personal income tax: a fixed term of at least five
// years (2020.10.16 – 2025.10.15 is five), unless the contract says otherwise (`override` 'M'
// exempt, 'A' taxed). The settlement's SQL says the same (settlement::tax::taxedSql).
bool exempt(const QDate &from, const QDate &to, const QString &override);
// "mentes", "adóköteles", "mentes (kézi: …)"
QString taxText(const QDate &from, const QDate &to, const QString &override);
// The print data of the contract list: the grand totals into "v_mAK" and "v_mHA", the contracts
// with their owners in ZQ13, the first contract's items in ZQ12 and their totals in ZQ11.
void preparePrint();
void registerWindows();
// Renews a contract: asks the years of the new period (5 by default: the tax exemption needs at
// least five), and opens the contract window in new mode filled with the new contract (the same
// owner and items, from the day after the old one ends). Nothing is stored until its OK.
void renew(QWidget *parent, const QString &contractCode);
} // namespace contracts
