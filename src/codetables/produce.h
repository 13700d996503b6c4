#pragma once
// The produce a rent may be stated in ("40 kg búza/AK") and their prices by year, which value such
// rents: each a list window and an edit window of the shared patterns, under the code tables.

#include "forms/editwindow.h"
#include "forms/listwindow.h"

class QComboBox;
class QSpinBox;

// The produce: name and unit.
class TForm34 : public ListWindow
{
    Q_OBJECT
public:
    explicit TForm34(QWidget *parent = nullptr);
};
class TForm35 : public EditWindow
{
    Q_OBJECT
public:
    explicit TForm35(QWidget *parent = nullptr);
};

// The prices of produce by year: produce, year, price per unit and its source.
class TForm36 : public ListWindow
{
    Q_OBJECT
public:
    explicit TForm36(QWidget *parent = nullptr);
};
class TForm37 : public EditWindow
{
    Q_OBJECT
public:
    explicit TForm37(QWidget *parent = nullptr);

    QComboBox *ComboBox1 = nullptr; // the produce (its code in the item's data)
    QSpinBox *YearBox = nullptr;    // the year the price is of

protected:
    void fillMore() override;
    void showMore() override;
    bool checkMore() override;

private:
    // Hidden Edit5 and Edit6 carry the produce's code and the year to the statements.
    void carry();
};

namespace produce {
void registerWindows();
}
