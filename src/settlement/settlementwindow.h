#pragma once
// What the settlement windows share: the work table taken under a server lock and rebuilt when
// the window is shown, the line that tells why the window's actions are off with "Frissít" to
// rebuild it, the check list of owners with its ticks, and the two buttons that tick and untick
// every line. A window acts (prints, posts, pays out, makes a file) only on a work table that it
// rebuilt itself, under its lock, in this opening, and that nothing has posted from since.

#include "datamodule/registerlock.h"
#include "settlement/settlement.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <utility>

class QHBoxLayout;
class QSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class Query;

class SettlementWindow : public QDialog
{
    Q_OBJECT
public:
    // The register's lock for `operation` (what the other clerks read), held while the result
    // lives; null, and the clerk told who holds it, when another clerk does.
    static std::unique_ptr<RegisterLock> lockRegister(const QString &operation);
    QListWidget *CheckListBox1 = nullptr;
    QLabel *failureLabel = nullptr;       // hidden while the window may act
    QPushButton *refreshButton = nullptr; // "Frissít": takes the work table again and rebuilds it
    QSpinBox *YearBox = nullptr;          // the settlement year; changing it recomputes the window
    QLabel *noticeLabel = nullptr;        // the branches whose fee is carried from another year

    // The settlement year the window works on.
    int year() const;

    // True when the work table was rebuilt in this opening and the window may act on it;
    // otherwise the reason is in failureLabel.
    bool rebuilt() const { return ok; }
    // Takes the work table (when the window does not hold it any more) and runs the window's show
    // step again: what "Frissít" does.
    void refresh();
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

    // The buttons that act on the work table: off while the window may not act.
    void setActions(const QList<QPushButton *> &actions);
    // Computes the owners' figures of the window's year; on failure shows the message, disables the
    // actions and puts the reason into failureLabel.
    bool rebuild();
    // "Elszámolási év:" with its box and the notice of carried fees, for the top of the window.
    QHBoxLayout *yearRow();
    // Before an action: true when the work table is still the one this window rebuilt (a temporary
    // table of the same session of the server); otherwise the actions go off with the reason shown,
    // and nothing may be done with what the window shows.
    bool mayAct();

    // After the window posted from its table: what it shows is no longer so; it must be rebuilt.
    void markStale(const QString &reason);
    // A row of buttons: `left`, then room, then "Frissít" and `right`.
    QHBoxLayout *buttonRow(const QList<QPushButton *> &left, const QList<QPushButton *> &right);
    // The check list: a fixed-width font (its lines are aligned with blanks), one line per row of
    // `q` from its first, ticked as `ticked` says.
    QListWidget *makeCheckList();
    void fillCheckList(Query &q, const std::function<QStringList(const Query &)> &line,
                       const std::function<bool(const Query &)> &ticked);
    // "Kiválaszt - mind" (Button8) and "Kiválaszt - visszavonása" (`untickName`): they tick and
    // untick every line through `tick` (the check list's lines when it is not given).
    std::pair<QPushButton *, QPushButton *> makeTickButtons(const QString &untickName,
                                                            const QString &tickHint,
                                                            const QString &untickHint,
                                                            std::function<void(bool)> tick = {});

private:
    // The show step under the lock, with the server's absence or failure turned into the window's
    // state instead of an error box over a window that would still act.
    void openWorkTable();
    void disableActions(const QString &reason);
    bool ok = false;
    bool shown = false;
    quint64 builtSession = 0; // the connection's session whose work table this window built
    bool rebuiltNow = false;  // set by rebuild() during the show step
    QList<QPushButton *> actionButtons;
};
