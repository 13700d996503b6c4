#pragma once
// The help window TForm29: opens the help viewer at its contents, or at the topic of the menu
// whose F1 opened it.

#include <QDialog>

class QPushButton;

class TForm29 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm29(QWidget *parent = nullptr);
    QPushButton *Button1;
    // Opens the help at its contents; a missing help says so and this window stays open.
    void Button1Click();

protected:
    // Opened by F1 on a menu with a help context: the help opens at that topic at once.
    void showEvent(QShowEvent *event) override;
};
