#pragma once
// The data export window TForm26: which tables, and the folder they are written into.

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm26 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm26(QWidget *parent = nullptr);

    QLabel *Label1, *Label2;
    QList<QCheckBox *> CheckBoxes; // CheckBox1 … CheckBox10
    QLineEdit *Edit1;
    QPushButton *Button1, *Button2;

    void Button1Click(); // OK

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool shown = false;
};
