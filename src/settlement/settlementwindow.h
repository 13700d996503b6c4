#pragma once
// What the settlement windows share: the work table taken under a server lock and rebuilt when
// the window is shown, the line that tells why the window's actions are off, the check list of
// owners with its ticks, and the two buttons that tick and untick every line.

#include "settlement/settlement.h"

#include <QDialog>
#include <functional>
#include <utility>

class QLabel;
class QListWidget;
class QPushButton;
class Query;

class SettlementWindow : public QDialog
{
    Q_OBJECT
public:
    QListWidget *CheckListBox1 = nullptr;
    QLabel *failureLabel = nullptr; // empty unless the rebuild failed

    // True when the work table was rebuilt; otherwise the step's message was shown.
    bool rebuilt() const { return ok; }
    // The ticks of the check list, line by line.
    std::vector<bool> ticks() const;
    void tickAll(bool ticked);

    ~SettlementWindow() override;

protected:
    explicit SettlementWindow(QWidget *parent);
    // The window's own show step; runs once, when the window is first shown.
    virtual void FormShow() = 0;
    bool centreAtShow = true; // the land-use window opens where the desktop puts it
    void showEvent(QShowEvent *event) override;

    // Rebuilds the work table; on failure shows the step's message, disables `actions` and puts
    // the reason into failureLabel.
    bool rebuild(settlement::Variant variant, const QList<QPushButton *> &actions);
    // The check list: a fixed-width font (its lines are aligned with blanks), one line per row of
    // `q` from its first, ticked as `ticked` says.
    QListWidget *makeCheckList();
    void fillCheckList(Query &q, const std::function<QString(const Query &)> &line,
                       const std::function<bool(const Query &)> &ticked);
    // "Kiválaszt - mind" (Button8) and "Kiválaszt - visszavonása" (`untickName`): they tick and
    // untick every line through `tick` (the check list's lines when it is not given).
    std::pair<QPushButton *, QPushButton *> makeTickButtons(const QString &untickName,
                                                            const QString &tickHint,
                                                            const QString &untickHint,
                                                            std::function<void(bool)> tick = {});

private:
    // The work table is one for every copy of the program on the database: a named lock of the
    // server, held while a settlement window is open, lets one window at a time use it. False
    // (and the user told so) when another copy's window holds it.
    bool takeWorkTable();
    void releaseWorkTable();
    bool ok = false;
    bool shown = false;
    bool holdsWorkTable = false;
};
