#pragma once
// What the certificate and the land-use sheet share: the owners of the work table in a check list,
// unticked, with their addresses; ticking; and a print of the ticked owners, one per page.

#include "settlement/settlementwindow.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TData;

class OwnerPrintWindow : public SettlementWindow
{
    Q_OBJECT
public:
    QLabel *Label5 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button8 = nullptr;

    // "Nyomtat": the ticked owners are kept in the work table, their print is prepared and shown;
    // then the window closes. When the owners cannot be kept, the message is shown and nothing is
    // printed.
    void Button1Click();

protected:
    OwnerPrintWindow(const QString &caption, const QString &templateName, QStringList ownerLines,
                     std::function<void(TData &, int year)> preparePrint, QWidget *parent);
    void FormShow() override;
    QVBoxLayout *body = nullptr;

private:
    QString templ;
    QStringList ownerLines;
    std::function<void(TData &, int year)> prepare;
};
