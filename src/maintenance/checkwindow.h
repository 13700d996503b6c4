#pragma once
// The consistency check and owner purge window TForm27.

#include <QDialog>
#include <QList>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TForm27 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm27(QWidget *parent = nullptr);

    QGroupBox *GroupBox1, *GroupBox2;
    QList<QRadioButton *> RadioButtons; // RadioButton1 …
    QPushButton *Button1, *Button2, *Button3;
    QPlainTextEdit *Memo1;

    void Button1Click(); // Ellenörzés
    void Button3Click(); // Törlés
};
