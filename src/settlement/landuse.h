#pragma once
// The land-use notification sheet TForm30: the ticked owners' sheets, one per page, from the items
// alone.

#include "settlement/ownerprintwindow.h"

class TForm30 : public OwnerPrintWindow
{
    Q_OBJECT
public:
    explicit TForm30(QWidget *parent = nullptr);
};
