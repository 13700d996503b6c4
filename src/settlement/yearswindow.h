#pragma once
// The lease years window TForm32 ("Év lezárása" under "Kifizetés"): the years from the register's
// first settled year up to this one, open or closed; closing a year stores each item's rent of it
// as it is now, reopening (after a question) lets it be computed again. Below, the register's
// first settled year and the reference day on which a contract must be in force to owe a year.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TForm32 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm32(QWidget *parent = nullptr);

    QTableWidget *Grid1;  // Év, Állapot, Lezárva
    QPushButton *Button1; // Év lezárása
    QPushButton *Button2; // Újranyitás
    QPushButton *Button3; // Kilépés
    QSpinBox *Edit1;      // the first settled year
    QLineEdit *Edit2;     // the reference day, "MM-DD"
    QPushButton *Button4; // Beállítások mentése

    // The year of the current line; 0 when none.
    int selectedYear() const;
    void selectYear(int year);

    void Button1Click();
    void Button2Click();
    void Button4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void updateButtons();
};
