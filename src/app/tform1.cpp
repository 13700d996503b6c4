#include "app/tform1.h"

#include "contracts/ending.h"

#include "app/application.h"
#include "app/loginwindow.h"
#include "datamodule/tdata.h"
#include "foundation/profile.h"
#include "foundation/ui.h"
#include "foundation/windows.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenuBar>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace {

// F1 on an open menu asks for that menu's help context.
class HelpKeyFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
            const int context = watched->property("helpContext").toInt();
            if (windows::isRegistered(QStringLiteral("TForm29"))) {
                qApp->setProperty("helpContext", context);
                windows::openModal(QStringLiteral("TForm29"), qobject_cast<QWidget *>(parent()));
            }
            return true;
        }
        return false;
    }
};

} // namespace

const QStringList &TForm1::startupMessageLines()
{
    static const QStringList lines{
        QStringLiteral("A MySQL adatbáziskezelöt nem találja."),
        QStringLiteral("A program müködéséhez szükséges."),
        QStringLiteral("Telepítés lépései:"),
        QStringLiteral("1.MySQL telepítés (Telepito1_MySQL.exe)."),
        QStringLiteral("2.Zelvana adatbázis létrehozása (Zelv09_Create.exe)."),
        QStringLiteral("3. A zelvana program futtatás (Zelv09.exe)."),
    };
    return lines;
}

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    yearTimer = new QTimer(this);
    yearTimer->setObjectName(QStringLiteral("yearTimer"));
    yearTimer->setSingleShot(true);
    // A coarse timer may fire 5 % of half a day early, before the new year has come.
    yearTimer->setTimerType(Qt::PreciseTimer);
    connect(yearTimer, &QTimer::timeout, this, [this] {
        showTitle();
        armYearTimer();
    });
    showTitle();
    armYearTimer();
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x80, 0x00));
    client->setPalette(pal);
    setCentralWidget(client);
    buildMenu();
    // 553 x 223, widened only as far as the nine menu titles need in the desktop's font, so
    // none of them hides behind an overflow button.
    resize(qMax(553, menuBar()->sizeHint().width() + 8), 223);
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

void TForm1::showTitle(const QDate &today)
{
    setWindowTitle(QStringLiteral("Zelvana Ver. %1 %2. év")
                       .arg(QStringLiteral(ZELVANA_VERSION), QString::number(today.year())));
}

void TForm1::armYearTimer()
{
    // A timer measures time awake: a machine that slept over midnight is caught up by the
    // window's activation instead.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    yearTimer->start(int(std::clamp<qint64>(now.msecsTo(midnight) + 1000, 1000, 25 * 3600 * 1000)));
}

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showTitle();
}

TForm1::~TForm1()
{
    if (hasData()) {
        TData *d = &Data();
        setData(nullptr);
        delete d;
    }
}

void TForm1::FormCreate()
{
    try {
        // 1.-2. The data module connects when it is created: to this computer's server, or, when
        // the connection used last was an office server's, after the clerk logged in.
        TData *data = nullptr;
        if (loginAtStart()) {
            TForm42 login(this);
            if (ui::showModal(login) != QDialog::Accepted) {
                started = false;
                QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
                return;
            }
            data = login.takeData().release();
        } else {
            data = new TData();
        }
        setData(data);
        // 3. Closing and opening the table views proves that every table exists.
        data->reopenTableViews();
        // The statements rely on the schema of this version: an older database is brought up to
        // it by `zelvana-db create` (the launcher runs it at every start), a newer one is not
        // this program's to change.
        if (const int version = data->schemaVersion(); version != kSchemaVersion) {
            setData(nullptr);
            delete data;
            ui::confirm(
                version < kSchemaVersion
                    ? QStringLiteral("Az adatbázis a program egy régebbi változatához készült, és még nem "
                                     "lett átalakítva. Futtassa a „zelvana-db create” parancsot (a "
                                     "program indítója ezt magától megteszi), majd indítsa újra a "
                                     "programot.")
                    : QStringLiteral("Az adatbázis a program egy újabb változatához készült (sémaváltozat: "
                                     "%1; ez a program a(z) %2. változatig ismeri). A program nem "
                                     "változtat rajta: telepítse a program újabb változatát.")
                          .arg(version)
                          .arg(kSchemaVersion));
            started = false;
            QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
            return;
        }
        started = true;
        applyRights();
        // The leases that end soon, said at every start.
        if (const int ending = contracts::endingWithin(90); ending > 0)
            statusBar()->showMessage(
                QStringLiteral("A következő 90 napban %1 haszonbérleti szerződés jár le (Szerződés › Lejáró "
                               "szerződések).")
                    .arg(ending));
    } catch (const std::exception &) {
        if (hasData()) {
            TData *d = &Data();
            setData(nullptr);
            delete d;
        }
        // 4. Whatever the answer (or the close box), the program cannot go on without its database.
        ui::confirm(startupMessageLines().join(QLatin1Char('\n')));
        started = false;
    }
    // 5. Decimal comma and dotted dates from here on.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
}

QAction *TForm1::addItem(QMenu *menu, QMenuBar *bar, const QString &name, const QString &caption,
                         const QString &window, void (TForm1::*handler)())
{
    QAction *a = menu ? menu->addAction(caption) : bar->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, handler);
    if (!window.isEmpty())
        items.append({a, window});
    return a;
}

void TForm1::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto *help = new HelpKeyFilter(this);

    Kifizets1 = bar->addMenu(QStringLiteral("Kifizetés"));
    Kifizets1->setObjectName(QStringLiteral("Kifizets1"));
    Kifizets1->setProperty("helpContext", 1);
    Kifizets1->installEventFilter(help);
    Kifizets1->menuAction()->setObjectName(QStringLiteral("Kifizets1Action"));
    addItem(Kifizets1, bar, QStringLiteral("Bizonylat1"), QStringLiteral("Terményben"),
            QStringLiteral("TForm20"), &TForm1::Bizonylat1Click);
    addItem(Kifizets1, bar, QStringLiteral("Jegyzk1"), QStringLiteral("Jegyzék"), QStringLiteral("TForm22"),
            &TForm1::Jegyzk1Click);
    // The payout by bank transfer and postal order, beside the cash register.
    addItem(Kifizets1, bar, QStringLiteral("Atutalas1"), QStringLiteral("Átutalás"),
            QStringLiteral("TForm31"), &TForm1::Atutalas1Click);
    addItem(Kifizets1, bar, QStringLiteral("Csoportos1"), QStringLiteral("Csoportos feladás"),
            QStringLiteral("TForm21"), &TForm1::Csoportos1Click);
    addItem(Kifizets1, bar, QStringLiteral("Igazols1"), QStringLiteral("Igazolás"), QStringLiteral("TForm24"),
            &TForm1::Igazols1Click);
    // The rent in produce handed out from the store, against issue slips.
    addItem(Kifizets1, bar, QStringLiteral("Termenykiadas1"), QStringLiteral("Terménykiadás"),
            QStringLiteral("TForm38"), &TForm1::Termenykiadas1Click);
    // The tax withheld from the rent and the returns to the municipalities.
    addItem(Kifizets1, bar, QStringLiteral("Szja1"), QStringLiteral("SZJA"), QStringLiteral("TForm39"),
            &TForm1::Szja1Click);
    // Closing a settled year, and the register's years settings.
    addItem(Kifizets1, bar, QStringLiteral("Evlezaras1"), QStringLiteral("Év lezárása"),
            QStringLiteral("TForm32"), &TForm1::Evlezaras1Click);

    addItem(nullptr, bar, QStringLiteral("Bejelents1"), QStringLiteral("Bejelentés"),
            QStringLiteral("TForm30"), &TForm1::Bejelents1Click);
    addItem(nullptr, bar, QStringLiteral("Lekrdezs4"), QStringLiteral("Listák"), QStringLiteral("TForm25"),
            &TForm1::Lekrdezs4Click);
    // The contracts, and the leases that end soon.
    Szerzodes1 = bar->addMenu(QStringLiteral("Szerződés"));
    Szerzodes1->setObjectName(QStringLiteral("Szerzodes1"));
    addItem(Szerzodes1, bar, QStringLiteral("Haszonbrlet1"), QStringLiteral("Szerződések"),
            QStringLiteral("TForm15"), &TForm1::Haszonbrlet1Click);
    addItem(Szerzodes1, bar, QStringLiteral("Lejaro1"), QStringLiteral("Lejáró szerződések"),
            QStringLiteral("TForm40"), &TForm1::Lejaro1Click);
    addItem(nullptr, bar, QStringLiteral("Bevitel1"), QStringLiteral("Tulajdonos"), QStringLiteral("TForm3"),
            &TForm1::Bevitel1Click);
    addItem(nullptr, bar, QStringLiteral("Tbla1"), QStringLiteral("Helyrajziszám"), QStringLiteral("TForm13"),
            &TForm1::Tbla1Click);

    Trzsadat1 = bar->addMenu(QStringLiteral("Törzsadat"));
    Trzsadat1->setObjectName(QStringLiteral("Trzsadat1"));
    addItem(Trzsadat1, bar, QStringLiteral("mvelsig1"), QStringLiteral("Művelési ág"),
            QStringLiteral("TForm5"), &TForm1::mvelsig1Click);
    addItem(Trzsadat1, bar, QStringLiteral("Helysgnv2"), QStringLiteral("Helységnév"),
            QStringLiteral("TForm7"), &TForm1::Helysgnv2Click);
    addItem(Trzsadat1, bar, QStringLiteral("Tulajdonforma2"), QStringLiteral("Tulajdonforma"),
            QStringLiteral("TForm9"), &TForm1::Tulajdonforma2Click);
    addItem(Trzsadat1, bar, QStringLiteral("Fekvs2"), QStringLiteral("Fekvés"), QStringLiteral("TForm11"),
            &TForm1::Fekvs2Click);
    // Rents stated in produce: the produce, and their prices by year.
    Trzsadat1->addSeparator();
    addItem(Trzsadat1, bar, QStringLiteral("Termeny1"), QStringLiteral("Termény"), QStringLiteral("TForm34"),
            &TForm1::Termeny1Click);
    addItem(Trzsadat1, bar, QStringLiteral("Termenyar1"), QStringLiteral("Terményár"),
            QStringLiteral("TForm36"), &TForm1::Termenyar1Click);

    Ments1 = bar->addMenu(QStringLiteral("Segédlet"));
    Ments1->setObjectName(QStringLiteral("Ments1"));
    addItem(Ments1, bar, QStringLiteral("Ellenrzs1"), QStringLiteral("Ellenörzés"), QStringLiteral("TForm27"),
            &TForm1::Ellenrzs1Click);
    addItem(Ments1, bar, QStringLiteral("Adatments1"), QStringLiteral("Adat export"),
            QStringLiteral("TForm26"), &TForm1::Adatments1Click);

    Kilps1 = bar->addMenu(QStringLiteral("Kilépés"));
    Kilps1->setObjectName(QStringLiteral("Kilps1"));
    addItem(Kilps1, bar, QStringLiteral("Vge1"), QStringLiteral("Vége"), QString(), &TForm1::Vge1Click);
    // Another register or another clerk's login (an office server's).
    addItem(Kilps1, bar, QStringLiteral("Kapcsolat1"), QStringLiteral("Kapcsolat…"), QString(),
            &TForm1::Kapcsolat1Click);
    addItem(Kilps1, bar, QStringLiteral("Nvjegy1"), QStringLiteral("Névjegy"), QStringLiteral("TForm28"),
            &TForm1::Nvjegy1Click);
    addItem(Kilps1, bar, QStringLiteral("Sg1"), QStringLiteral("Súgó"), QStringLiteral("TForm29"),
            &TForm1::Sg1Click);
    updateMenu();
}

void TForm1::updateMenu()
{
    for (const auto &[action, window] : std::as_const(items)) {
        action->setEnabled(windows::isRegistered(window) && !windows::isClosed(window));
        // The menu says why an item is off for this account. The caption keeps the mnemonic the
        // keyboard access gave it; only the words added before go.
        QString text = action->text();
        const QString added = action->property("closedSuffix").toString();
        if (!added.isEmpty() && text.endsWith(added))
            text.chop(added.size());
        const QString suffix = windows::isClosed(window) ? closedSuffix : QString();
        action->setText(text + suffix);
        action->setProperty("closedSuffix", suffix);
    }
}

bool TForm1::loginAtStart()
{
    // Tests and benchmarks point the program at their server through the environment.
    const auto env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"ZELVANA_DB_HOST", "ZELVANA_DB_PORT", "ZELVANA_DB_SOCKET"})
        if (env.contains(QString::fromLatin1(name)))
            return false;
    return QCoreApplication::arguments().contains(QStringLiteral("--kapcsolat")) ||
           Profiles::officeIsCurrent();
}

void TForm1::applyRights()
{
    // What the account may do decides which windows open: an accountant's reads, a clerk does the
    // daily work, the year close is the administrator's.
    const TData::Rights rights = Data().rights();
    QStringList closed;
    QString why;
    closedSuffix.clear();
    if (rights == TData::Rights::Reader) {
        closed = {QStringLiteral("TForm21"), QStringLiteral("TForm31"), QStringLiteral("TForm38"),
                  QStringLiteral("TForm32")};
        why = QStringLiteral("Ez a fiók csak olvasásra jogosult (könyvelő): listákat, nyomtatványokat és "
                             "bevallásokat készíthet, de ez az ablak adatot írna, ezért nem nyílik meg.");
        closedSuffix = QStringLiteral(" (csak olvasási jog: zárva)");
    } else if (rights == TData::Rights::Clerk) {
        closed = {QStringLiteral("TForm32")};
        why = QStringLiteral(
            "Az év lezárása és a nyilvántartás beállításai a rendszergazda feladata; ez a fiók "
            "(ügyintéző) ezt az ablakot nem nyithatja meg.");
        closedSuffix = QStringLiteral(" (rendszergazdai feladat)");
    }
    windows::setClosed(closed, why);
    windows::setReadOnly(rights == TData::Rights::Reader);
    updateMenu();
    const QString who = Data().ZCon1->settings().user;
    if (rights != TData::Rights::Full)
        statusBar()->showMessage(QStringLiteral("Bejelentkezve: %1 (%2), kiszolgáló: %3")
                                     .arg(who, TData::rightsName(rights), Data().ZCon1->currentHost()));
}

void TForm1::Kapcsolat1Click()
{
    // Another connection (another register, another clerk): every window is closed while the main
    // window has the focus, so the data module can be swapped here.
    TForm42 login(this);
    login.openedFromMenu();
    if (ui::showModal(login) != QDialog::Accepted)
        return;
    std::unique_ptr<TData> data = login.takeData();
    if (const int version = data->schemaVersion(); version != kSchemaVersion) {
        ui::message(
            QStringLiteral("Ez az adatbázis a program egy másik változatához készült (sémaváltozat: %1, "
                           "a programé: %2); a program a régi kapcsolattal fut tovább.")
                .arg(version)
                .arg(kSchemaVersion));
        return;
    }
    TData *old = hasData() ? &Data() : nullptr;
    setData(data.release());
    delete old;
    applyRights();
    showTitle();
}

void TForm1::open(const QString &window)
{
    windows::openModal(window, this);
}

void TForm1::Lejaro1Click()
{
    open(QStringLiteral("TForm40"));
}
void TForm1::Szja1Click()
{
    open(QStringLiteral("TForm39"));
}
void TForm1::Termeny1Click()
{
    open(QStringLiteral("TForm34"));
}
void TForm1::Termenyar1Click()
{
    open(QStringLiteral("TForm36"));
}
void TForm1::Termenykiadas1Click()
{
    open(QStringLiteral("TForm38"));
}
void TForm1::Bizonylat1Click()
{
    open(QStringLiteral("TForm20"));
}
void TForm1::Jegyzk1Click()
{
    open(QStringLiteral("TForm22"));
}
void TForm1::Atutalas1Click()
{
    open(QStringLiteral("TForm31"));
}
void TForm1::Csoportos1Click()
{
    open(QStringLiteral("TForm21"));
}
void TForm1::Igazols1Click()
{
    open(QStringLiteral("TForm24"));
}
void TForm1::Evlezaras1Click()
{
    open(QStringLiteral("TForm32"));
}
void TForm1::Bejelents1Click()
{
    open(QStringLiteral("TForm30"));
}
void TForm1::Lekrdezs4Click()
{
    open(QStringLiteral("TForm25"));
}
void TForm1::Haszonbrlet1Click()
{
    open(QStringLiteral("TForm15"));
}
void TForm1::Bevitel1Click()
{
    open(QStringLiteral("TForm3"));
}
void TForm1::Tbla1Click()
{
    open(QStringLiteral("TForm13"));
}
void TForm1::mvelsig1Click()
{
    open(QStringLiteral("TForm5"));
}
void TForm1::Helysgnv2Click()
{
    open(QStringLiteral("TForm7"));
}
void TForm1::Tulajdonforma2Click()
{
    open(QStringLiteral("TForm9"));
}
void TForm1::Fekvs2Click()
{
    open(QStringLiteral("TForm11"));
}
void TForm1::Ellenrzs1Click()
{
    open(QStringLiteral("TForm27"));
}
void TForm1::Adatments1Click()
{
    open(QStringLiteral("TForm26"));
}
void TForm1::Vge1Click()
{
    close();
}
void TForm1::Nvjegy1Click()
{
    open(QStringLiteral("TForm28"));
}
void TForm1::Sg1Click()
{
    open(QStringLiteral("TForm29"));
}
