#pragma once
// The changes of an owner or of a payment, TForm41 ("Változások"), from the change log: when, who,
// which table, what was done and what changed, newest first; to a spreadsheet. Opened from the
// owner list (the owner's own row, contracts, items and payments) and from the payment list (one
// voucher, with the group posting that booked it and the revocation that took it back). It only
// reads, so the read-only accountant may open it too.

#include "maintenance/changes.h"

#include <QDialog>
#include <QHash>

class DataSource;
class DbGrid;
class Query;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TForm41 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm41(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // whose changes
    DbGrid *DBGrid1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr; // the current row's change whole, a column or value a line
    QLabel *Label2 = nullptr;        // how many
    QPushButton *Button1 = nullptr;  // Táblázatba
    QPushButton *Button2 = nullptr;  // Bezár

    // Shows the changes of the owner with this code, or of the payment with this voucher number
    // (the list's current row when the window is opened from a list).
    void showOwner(const QString &code);
    void showPayment(const QString &voucher);

    DataSource *source() const { return src; }
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(changes::Subject subject, const QString &code, const QString &heading);
    changes::Line lineAt(int row) const;
    void showCurrent();

    // The log is read by this window alone, and the lists it is opened from keep their own
    // queries on the row the clerk chose: the window has a query of its own.
    Query *log = nullptr;
    DataSource *src = nullptr;
    bool filled = false;
    // Each row's change in words, worked out once when the grid first asks for it.
    QHash<int, QString> texts;
};
