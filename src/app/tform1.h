#pragma once
// The main window: a menu bar over a green client area. Its creation creates the data module.

#include <QDate>
#include <QMainWindow>

class QAction;
class QMenu;
class QTimer;

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // False when the start-up failed: the program then ends without showing this window.
    bool startedUp() const { return started; }

    // Enables the items whose windows are registered (called again after registration).
    void updateMenu();

    // "Zelvana Ver. <version> <year>. év": the program's version and the settlement year, the one
    // the settlement windows open on (the year of `today`). The window shows it again at every
    // midnight and whenever it becomes active, so a program running into a new year says so.
    void showTitle(const QDate &today = QDate::currentDate());

    QMenu *Kifizets1 = nullptr;
    QMenu *Szerzodes1 = nullptr;
    QMenu *Trzsadat1 = nullptr;
    QMenu *Ments1 = nullptr;
    QMenu *Kilps1 = nullptr;

    static const QStringList &startupMessageLines();

public slots:
    void Bizonylat1Click();
    void Jegyzk1Click();
    void Atutalas1Click();
    void Csoportos1Click();
    void Igazols1Click();
    void Evlezaras1Click();
    void Bejelents1Click();
    void Lekrdezs4Click();
    void Haszonbrlet1Click();
    void Bevitel1Click();
    void Tbla1Click();
    void mvelsig1Click();
    void Helysgnv2Click();
    void Tulajdonforma2Click();
    void Fekvs2Click();
    void Ellenrzs1Click();
    void Adatments1Click();
    void Vge1Click();
    void Nvjegy1Click();
    void Sg1Click();
    void Termeny1Click();
    void Szja1Click();
    void Lejaro1Click();
    void Termenyar1Click();
    void Termenykiadas1Click();
    void Kapcsolat1Click();

protected:
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    // The login window opens at start: the connection used last was an office server, or the
    // program was started with --kapcsolat.
    static bool loginAtStart();
    // Closes the windows the account may not use, and says so in the menu and the status bar.
    void applyRights();
    void armYearTimer();
    void buildMenu();
    QAction *addItem(QMenu *menu, QMenuBar *bar, const QString &name, const QString &caption,
                     const QString &window, void (TForm1::*handler)());
    void open(const QString &window);

    bool started = false;
    QString closedSuffix;                   // added to the menu items of closed windows
    QTimer *yearTimer = nullptr;            // fires after midnight
    QList<QPair<QAction *, QString>> items; // item and the window it opens
};
