/*
 * Declares the about dialog with its text box, close button and static text lines.
 */
#pragma once
// The about window TForm28.

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTextEdit;

class TForm28 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm28(QWidget *parent = nullptr);
    QTextEdit *Memo1;
    QPushButton *Button2;
    static QStringList lines();
};
