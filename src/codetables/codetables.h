#pragma once
// The four code tables — cultivation branches, towns, ownership forms and locations — each with
// its list window and its edit window. The members differ only in their texts, columns and SQL.

#include "forms/editwindow.h"
#include "forms/listwindow.h"

class QListWidget;
class QSpinBox;

class TForm5 : public ListWindow
{
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);
};
class TForm7 : public ListWindow
{
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);
};
class TForm9 : public ListWindow
{
    Q_OBJECT
public:
    explicit TForm9(QWidget *parent = nullptr);
};
class TForm11 : public ListWindow
{
    Q_OBJECT
public:
    explicit TForm11(QWidget *parent = nullptr);
};

// The cultivation branch: its name, quality class and fee per AK, the fee of a year (the current
// year by default) with the fees of the other years beside it.
class TForm6 : public EditWindow
{
    Q_OBJECT
public:
    explicit TForm6(QWidget *parent = nullptr);
    QSpinBox *YearBox = nullptr;       // the year whose fee Edit3 shows and stores
    QListWidget *FeeHistory = nullptr; // "2026: 320 Ft/AK", the latest year first

protected:
    void fillMore() override;
    void storeMore(const QString &code, bool added) override;

private:
    // The branch's fee of the box's year (its own, or carried), into Edit3, and the history.
    void showFees();
};
class TForm8 : public EditWindow
{
    Q_OBJECT
public:
    explicit TForm8(QWidget *parent = nullptr);
};
class TForm10 : public EditWindow
{
    Q_OBJECT
public:
    explicit TForm10(QWidget *parent = nullptr);
};
class TForm12 : public EditWindow
{
    Q_OBJECT
public:
    explicit TForm12(QWidget *parent = nullptr);
};

namespace codetables {
void registerWindows();
}
