#pragma once
// The certificate of the rent paid TForm24: the ticked owners' certificates, one per page.

#include "settlement/ownerprintwindow.h"

class TForm24 : public OwnerPrintWindow
{
    Q_OBJECT
public:
    explicit TForm24(QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;
};
