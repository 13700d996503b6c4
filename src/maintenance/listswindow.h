#pragma once
// The lists window TForm25: which list, the pick of its contract, owner, parcel, town or payment,
// and its print.

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TForm25 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm25(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5;
    QPushButton *Button8, *Button7, *Button5;
    QPushButton *Button9 = nullptr; // Táblázatba
    QLineEdit *Edit2;               // the picked code (hidden)

    void Button8Click(); // Kiválasztás
    void Button7Click(); // Nyomtat
    void Button9Click(); // Táblázatba: the list's rows, to a spreadsheet

private:
    int choice() const; // 3 … 7
};
