// The contract edit window TForm16 and the item edit window TForm17: the new contract's show step
// (its code, the clean-up, today's dates), the owner pick, the items with their totals, the checks
// of OK in order, new and change stores, and the mended faults (the header under its items' code,
// item buttons on an empty grid, an item keeping the parcel and branch it shows).

#include "app/application.h"
#include "app/registry.h"
#include "contracts/contracts.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The register each test loads: branch 1's fee, one town, two owners, two parcels, and contracts
// 10041 and 10057 with one item each (item codes 1 and 2). Since 10057 is the highest contract
// code, a new contract is expected to show 10058, and a new item is expected to get code 3.
const char *kRegister = R"(
UPDATE muvag SET mDij = 1000 WHERE mKod = '1';
INSERT INTO varos (vKod, vHelyseg) VALUES ('1', 'Bugac');
INSERT INTO tulaj (nKod, nNev, nSzido, nIrszam, nHely, nUtca) VALUES
  ('1', 'Antal József', '1948-03-12', '6114', 'Bugac', 'Fő u. 1.'),
  ('2', 'Kiss Anna', '1950-03-07', '6131', 'Szank', 'Béke u. 2.');
INSERT INTO tabla (tKod, tHrsz, tMkod, tAK, tHA, tUkod, tVkod, tFkod) VALUES
  ('1', '0123/4', '1', 3000, 2, '1', '1', '2'), ('2', '0456/7', '2', 2000, 3, '1', '1', '2');
INSERT INTO haszn (hKod, hSzam, hNkod, hTol, hIg, hKelt, hMegj) VALUES
  ('10041', 'B-2020/1', '1', '2020-10-01', '2030-09-30', '2020-09-15', 'régi'),
  ('10057', 'B-2021/7', '2', '2021-10-01', '2031-09-30', '2021-09-15', '');
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA, aDatum, aJog, aTeljes, aVazlat, aSzoveg) VALUES
  ('1', '10041', '1', '1', 30, 2, '2020-09-15', 'Bérlet', 'Igen', 'Igen', ''),
  ('2', '10057', '2', '2', 20, 3, '2021-09-15', 'Bérlet', 'Igen', 'Nem', '');
)";

// Mode values written into ModuleValues before a window opens. kChange and kChangeItem also come
// back as the window titles checked below; in new mode the contract window shows a title of its
// own instead.
const QString kNew = QStringLiteral("Új haszonbérlet");
const QString kChange = QStringLiteral("Haszonbérlet módositás");
const QString kNewItem = QStringLiteral("Új alrészlet");
const QString kChangeItem = QStringLiteral("Alrészlet módosítás");

// Today in the dotted yyyy.MM.dd form that the date boxes show; the stored rows use yyyy-MM-dd, as
// the store checks compare.
QString today()
{
    return QDate::currentDate().toString("yyyy.MM.dd");
}

// Opens the contract window in new mode through the mode field and its value; callers QVERIFY the
// pointer before using it.
std::unique_ptr<TForm16> openNew()
{
    return wt::openEditor<TForm16>(mv().hasznEditMode, kNew);
}

// Change mode: the code goes into hasznEditCode first, then ZQ10 is opened on the contracts in
// number order and positioned on the row whose hKod equals code before the window opens.
std::unique_ptr<TForm16> openChange(const QString &code)
{
    mv().hasznEditCode = code;
    return wt::openEditorOn<TForm16>(Data().ZQ10, {"SELECT * FROM haszn ", "         ORDER BY hSzam "},
                                     "hKod", code, mv().hasznEditMode, kChange);
}

// Answers the parcel and branch lists that the item window opens: the row with the given code
// becomes current and the list closes with "Kiválaszt" (or "Mégsem").
void pickRow(QDialog &list, Query *q, const QString &field, const QString &code, bool cancel = false)
{
    // If the code is not found, QVERIFY records the failure and returns from pickRow without
    // pressing either button.
    QVERIFY(q->locateCode(field, code));
    list.findChild<QPushButton *>(cancel ? "Button5" : "Button1")->click();
}

// Stores a new item through the item window of `contract` (the contract window's Új).
void addItem(UiDriver &driver, TForm16 &contract, const QString &parcel, const QString &branch,
             const QString &ak, const QString &ha)
{
    // The item window's handler is queued before the click that opens it, and inside it each
    // list's handler is queued before the button that opens that list, so every modal finds its
    // answer already waiting. The values are captured by copy because the lambda runs later,
    // inside the click.
    driver.onModal([&, parcel, branch, ak, ha](QDialog &d) {
        // The driver hands over a plain QDialog; the contract window's Új opens a TForm17, and the
        // cast relies on that.
        auto &item = static_cast<TForm17 &>(d);
        driver.onModal([&, parcel](QDialog &list) { pickRow(list, Data().ZQ40, "tKod", parcel); });
        item.Button1->click();
        driver.onModal([&, branch](QDialog &list) { pickRow(list, Data().ZQ50, "mKod", branch); });
        item.Button2->click();
        item.box("Edit1")->setText(ak);
        item.box("Edit2")->setText(ha);
        // OK stores the item right away, before the contract header exists, as the next test
        // checks.
        item.okButton()->click();
    });
    // Button2 is the contract window's Új; the queued handler runs while its item window is modal.
    contract.Button2->click();
}

} // namespace

class TestContractEdit : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts from default ModuleValues, so no edit mode, code or order text left by an
    // earlier test can leak in.
    void init() { mv() = ModuleValues{}; }

    void newContractOpensWithItsCodeTodayAndNothingElse()
    {
        TestDb db(true);
        db.exec(kRegister);
        // Items left under the next code by an abandoned new contract.
        db.exec("INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK) VALUES ('7', '10058', '1', '1', 5)");
        db.data();
        UiDriver driver;
        // The owner query is opened beforehand, so its closed state after openNew shows that the
        // window closed it, not that it was never open.
        Data().ZQ30->setSql({"SELECT * FROM tulaj"});
        Data().ZQ30->open();
        auto w = openNew();
        QVERIFY(w);
        wt::shot(*w, "TForm16");
        QCOMPARE(w->windowTitle(), QString("Haszonbérleti szerződés bevitel"));
        // The next code: the highest stored contract code, 10057, plus one.
        QCOMPARE(w->box("Edit7")->text(), QString("10058"));
        // The stray item stored under 10058 above is gone once the window shows, so opening a new
        // contract clears items already under its code.
        QCOMPARE(db.scalar("SELECT count(*) FROM alresz WHERE aHkod = '10058'"), QString("0"));
        for (const char *date : {"Edit2", "Edit3", "Edit4"})
            QCOMPARE(w->box(date)->text(), today());
        QCOMPARE(w->box("Edit1")->text(), QString());
        QCOMPARE(w->box("Edit8")->text(), QString());
        QVERIFY(!Data().ZQ30->isOpen()); // the owner group shows nothing
        QCOMPARE(Data().ZQ20->rowCount(), 0);
        // Totals of no items, in comma-decimal form: two places for AK and four for hectares.
        QCOMPARE(w->box("Edit9")->text(), QString("0,00"));
        QCOMPARE(w->box("Edit10")->text(), QString("0,0000"));
        QVERIFY(w->box("Edit9")->isReadOnly() && w->box("Edit10")->isReadOnly());
        // No message box came up while the window opened.
        QVERIFY(driver.boxes.isEmpty());
        QCOMPARE(wt::labelOf(w.get(), w->box("Edit1")), QString("Szerződésszám:"));
        QCOMPARE(wt::labelOf(w.get(), w->box("Edit2")), QString("Szerződés"));
        QCOMPARE(wt::labelOf(w.get(), w->box("Edit3")), QString("-ig"));
        QCOMPARE(wt::labelOf(w.get(), w->box("Edit4")), QString("Kelte"));
        QCOMPARE(wt::labelOf(w.get(), w->box("Edit9")), QString("AK.filler"));
        QCOMPARE(wt::labelOf(w.get(), w->box("Edit10")), QString("Ha.m2"));
        // On this window, OK and Cancel are Button5 and Button6.
        QCOMPARE(w->okButton()->objectName(), QString("Button5"));
        QCOMPARE(w->cancelButton()->objectName(), QString("Button6"));
        QCOMPARE(w->Button1->text(), QString("Tulajdonos"));
        // Date boxes take digits and dots only.
        w->box("Edit2")->clear();
        // The text is typed key by key, unlike setText, so the box's input filter runs and drops
        // the letters a and b.
        wt::type(w->box("Edit2"), "2026a.b01.01");
        QCOMPARE(w->box("Edit2")->text(), QString("2026.01.01"));
    }

    void okWithoutItemsIsRefusedAndWithOneItemStoresTheHeaderUnderTheItemsCode()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        w->box("Edit1")->setText("HB-2026/001");
        // The owner list opened by Button1 closes on owner 2, and that row's code lands in Edit8.
        driver.onModal([](QDialog &list) { pickRow(list, Data().ZQ30, "nKod", "2"); });
        w->Button1->click();
        QCOMPARE(w->box("Edit8")->text(), QString("2"));
        // With no item yet, OK refuses with the no-item message, moves the focus to Button2 (Új)
        // and keeps the window open.
        w->okButton()->click();
        QCOMPARE(driver.texts(), QStringList{"Nincs szerződésnek tételsora!"});
        QCOMPARE(w->focusWidget(), w->Button2);
        QVERIFY(w->isVisible());

        // Forgets the boxes shown so far, so the next checks see only what follows.
        driver.clear();
        // Parcel 1 and branch 1, with 1000 AK and 2 ha.
        addItem(driver, *w, "1", "1", "1000", "2");
        QCOMPARE(db.rows("SELECT aHkod, aTkod, aMkod, aAK, aHA FROM alresz WHERE aHkod = '10058'"),
                 QStringList{"10058|1|1|1000|2"}); // stored at once, before the header
        QCOMPARE(db.scalar("SELECT count(*) FROM haszn WHERE hKod = '10058'"), QString("0"));
        // Now OK passes. The header takes 10058, the code its item already carries, and all three
        // dates keep today's default.
        w->okButton()->click();
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
        QVERIFY(!w->isVisible());
        QCOMPARE(
            db.rows("SELECT hKod, hSzam, hNkod, hTol, hIg, hKelt FROM haszn WHERE hSzam = 'HB-2026/001'"),
            QStringList{
                QString("10058|HB-2026/001|2|%1|%1|%1").arg(QDate::currentDate().toString("yyyy-MM-dd"))});
        // The stored code is left in hasznCode; the list window opens on the contract named there,
        // as the list tests check.
        QCOMPARE(mv().hasznCode, QString("10058"));
        // The list comes back in code order on the stored contract.
        QCOMPARE(Data().ZQ10->sql(),
                 (QStringList{"SELECT * FROM haszn ", "         ORDER BY hKodNum IS NULL, hKodNum, hKod "}));
        QCOMPARE(Data().ZQ10->fieldText("hKod"), QString("10058"));
    }

    void checksOfOkInTheirOrder_data()
    {
        QTest::addColumn<QStringList>("boxes"); // Edit1, Edit2, Edit3, Edit4, owner code
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The "x" in Edit3 is never looked at, because the empty number is reported first.
        QTest::newRow("empty number") << QStringList{"", "", "x", "", ""} << "Üres szerződésszám!"
                                      << "Edit1";
        // An empty date is reported before an invalid one.
        QTest::newRow("empty start beats a bad end")
            << QStringList{"1/2026", "", "2026.13.01", "2026.01.01", "1"} << "Üres dátumtól!"
            << "Edit2";
        // A single space counts as an empty end date.
        QTest::newRow("empty end") << QStringList{"1/2026", "2026.01.01", " ", "2026.01.01", "1"}
                                   << "Üres dátumig!"
                                   << "Edit3";
        QTest::newRow("empty signing")
            << QStringList{"1/2026", "2026.01.01", "2030.01.01", "", "1"} << "Üres kelt!"
            << "Edit4";
        // A missing owner moves no focus: the expected focus stays on Edit5, where the test put
        // it.
        QTest::newRow("no owner") << QStringList{"1/2026", "2026.01.01", "2030.01.01", "2025.12.01", ""}
                                  << "Üres tulajdonos!"
                                  << "";
        // 2026.02.30 is well formed but is no real day, so it is refused as a bad date, not as an
        // empty one.
        QTest::newRow("bad start") << QStringList{"1/2026", "2026.02.30", "2030.01.01", "2025.12.01", "1"}
                                   << "Hibás dátum!"
                                   << "Edit2";
        QTest::newRow("bad end") << QStringList{"1/2026", "2026.02.01", "2030.13.01", "2025.12.01", "1"}
                                 << "Hibás dátum!"
                                 << "Edit3";
        // "2025..01" has no month, so the signing date is refused.
        QTest::newRow("bad signing") << QStringList{"1/2026", "2026.02.01", "2030.01.01", "2025..01", "1"}
                                     << "Hibás dátum!"
                                     << "Edit4";
        // Every field here is valid, so only the missing item is left to report.
        QTest::newRow("no item") << QStringList{"1/2026", "2026.02.01", "2030.01.01", "2025.12.01", "1"}
                                 << "Nincs szerződésnek tételsora!"
                                 << "Button2";
    }
    void checksOfOkInTheirOrder()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        // Writing Edit8 directly sets the owner code without opening the owner list.
        const char *names[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit8"};
        for (int i = 0; i < 5; ++i)
            w->box(names[i])->setText(boxes[i]);
        // The focus starts on Edit5, so a check that moves no focus leaves it there, which the
        // rows with an empty focus expect.
        w->box("Edit5")->setFocus();
        w->okButton()->click();
        QCOMPARE(driver.texts(), QStringList{message});
        QWidget *expected = focus.isEmpty() ? w->box("Edit5") : w->findChild<QWidget *>(focus);
        QCOMPARE(QApplication::focusWidget(), expected);
        QVERIFY(w->isVisible());
        // Only the register's two contracts are there: a refused OK stores nothing.
        QCOMPARE(db.scalar("SELECT count(*) FROM haszn"), QString("2"));
    }

    void ownerPickTakesTheListsRowAlsoOnCancel()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        // The owner list is left with Mégsem (cancel), yet its current row, owner 1, is still
        // taken.
        driver.onModal([](QDialog &list) { pickRow(list, Data().ZQ30, "nKod", "1", true); });
        w->Button1->click();
        QCOMPARE(w->box("Edit8")->text(), QString("1"));
        // The owner group's DBEdit3 shows the name from the picked owner row.
        QCOMPARE(w->GroupBox1->findChild<QLineEdit *>("DBEdit3")->text(), QString("Antal József"));
    }

    void itemsNewChangeAndDeleteWithTheirTotals()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        addItem(driver, *w, "1", "1", "1000", "2");
        // Comma decimals: 234,5 AK and 0,5 ha. The totals become 1000 + 234,5 = 1 234,50 AK, with
        // a no-break space as the thousands separator, and 2 + 0,5 = 2,5000 ha.
        addItem(driver, *w, "2", "2", "234,5", "0,5");
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
        QCOMPARE(Data().ZQ20->rowCount(), 2);
        QCOMPARE(w->box("Edit9")->text(), QString("1\u00a0234,50"));
        QCOMPARE(w->box("Edit10")->text(), QString("2,5000"));

        // Change the second item: the window re-reads the items in code order, on the changed one.
        QVERIFY(Data().ZQ20->locateCode("aTkod", "2"));
        driver.onModal([](QDialog &d) {
            auto &item = static_cast<TForm17 &>(d);
            QCOMPARE(item.windowTitle(), kChangeItem);
            QCOMPARE(item.box("Edit1")->text(), QString("234,5"));
            item.box("Edit1")->setText("34,5");
            item.okButton()->click();
        });
        // Lowering 234,5 to 34,5 changes the AK total to 1000 + 34,5 = 1 034,50.
        w->Button3->click();
        QCOMPARE(w->box("Edit9")->text(), QString("1\u00a0034,50"));
        QCOMPARE(Data().ZQ20->fieldText("aAK"), QString("34,5"));

        // Button4 deletes the current item, the one just changed, without asking first; only the
        // first item (1000 AK, 2 ha) remains.
        w->Button4->click();
        QCOMPARE(driver.texts(), QStringList{"A alrészlet sor törlölve!"});
        QCOMPARE(Data().ZQ20->rowCount(), 1);
        QCOMPARE(w->box("Edit9")->text(), QString("1\u00a0000,00"));
        QCOMPARE(w->box("Edit10")->text(), QString("2,0000"));
    }

    void itemButtonsOnAnEmptyGridDoNothing()
    {
        // A new contract starts with no item: neither a change nor a delete may send a statement.
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        // statementsSent counts the statements sent on the program's connection; the same count
        // before and after the clicks shows that neither button reached the database.
        const quint64 sent = Data().ZCon1->statementsSent();
        w->Button3->click();
        w->Button4->click();
        QCOMPARE(Data().ZCon1->statementsSent(), sent);
        QVERIFY(driver.boxes.isEmpty());
        // No modal window opened either.
        QCOMPARE(driver.modalCount(), 0);
        QCOMPARE(db.scalar("SELECT count(*) FROM alresz"), QString("2"));
    }

    void anAbandonedNewContractsItemsStayUntilTheNextNewContract()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        {
            // The inner block ends this window's lifetime before the next new contract opens.
            auto w = openNew();
            QVERIFY(w);
            addItem(driver, *w, "1", "1", "10", "1");
            addItem(driver, *w, "2", "1", "20", "2");
            // Cancel leaves the two items already stored under 10058 in place, as the count below
            // shows.
            w->cancelButton()->click();
        }
        QCOMPARE(db.scalar("SELECT count(*) FROM alresz WHERE aHkod = '10058'"), QString("2"));
        auto again = openNew();
        QVERIFY(again);
        // No header took 10058, so the next new contract gets it again and clears the items left
        // under it.
        QCOMPARE(again->box("Edit7")->text(), QString("10058"));
        QCOMPARE(db.scalar("SELECT count(*) FROM alresz WHERE aHkod = '10058'"), QString("0"));
        QCOMPARE(Data().ZQ20->rowCount(), 0);
    }

    // Two clerks making a contract at once: the other clerk's window holds the next code (its
    // items are already stored under it), so this window takes the one after and deletes none
    // of the other clerk's items.
    void anotherCopyMakingAContractKeepsItsCodeAndItsItems()
    {
        TestDb db(true);
        db.exec(kRegister);
        // An item already stored under 10058, which belongs to the other copy's contract.
        db.exec("INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES ('90', '10058', '1', '1', "
                "3, 0.3)");
        db.data();
        // The other copy holds the code as the program does: its row in the lock table, and its
        // connection's named lock.
        QCOMPARE(db.scalar(QString("SELECT GET_LOCK('%1.zar.haszn.10058', 0)").arg(db.name())), QString("1"));
        db.exec(
            "INSERT INTO zar (zNev, zToken, zFelh, zCsomo, zOta, zEletjel) VALUES ('haszn.10058', 'masik', "
            "'bela@iroda-2', CONCAT(@@hostname, ':', @@port), NOW(), UTC_TIMESTAMP())");
        // A code whose holder went away long ago (on another node, its heartbeat stopped) is passed
        // over too, never taken over: its window may come back with items under it.
        db.exec(
            "INSERT INTO zar (zNev, zToken, zFelh, zCsomo, zOta, zEletjel) VALUES ('haszn.10059', 'regi', "
            "'cecil@iroda-3', 'masik-csomopont:3306', NOW() - INTERVAL 2 HOUR, "
            "UTC_TIMESTAMP() - INTERVAL 2 HOUR)");
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        // 10058 is held by the other copy and 10059 by the old row, so the window passes over both
        // and takes 10060.
        QCOMPARE(w->box("Edit7")->text(), QString("10060"));
        // The other copy's single item under 10058 is left alone.
        QCOMPARE(db.scalar("SELECT count(*) FROM alresz WHERE aHkod = '10058'"), QString("1"));
        // The old row keeps its token 'regi': it was not taken over.
        QCOMPARE(db.scalar("SELECT zToken FROM zar WHERE zNev = 'haszn.10059'"), QString("regi"));
        // This window's code is held while it is open: the other copy, opening now, skips it too.
        QCOMPARE(db.scalar("SELECT count(*) FROM zar WHERE zNev = 'haszn.10060' AND zToken IS NOT NULL"),
                 QString("1"));
        QCOMPARE(db.scalar(QString("SELECT IS_FREE_LOCK('%1.zar.haszn.10060')").arg(db.name())),
                 QString("0"));
        // Destroying the window releases its code: the zar row is deleted and the named lock is
        // free again.
        w.reset();
        QCOMPARE(db.scalar("SELECT count(*) FROM zar WHERE zNev = 'haszn.10060'"), QString("0"));
        QCOMPARE(db.scalar(QString("SELECT IS_FREE_LOCK('%1.zar.haszn.10060')").arg(db.name())),
                 QString("1"));
    }

    // Items that lease more of a parcel than it has are warned of, and stored all the same.
    void anItemLeasingMoreThanItsParcelHasIsWarnedOf()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.exec("UPDATE tabla SET tAK = 40 WHERE tKod = '1'"); // 30 AK of it are leased already
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        // 30 AK already leased plus 10 makes 40 of the parcel's 40 AK, so no warning appears.
        addItem(driver, *w, "1", "1", "10", "1");
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|'))); // 40 of 40
        // 40 + 2,5 = 42,5 AK, which is 2,5 more than the parcel's 40. This gives one Confirm box
        // with those figures, and the item is stored anyway.
        addItem(driver, *w, "1", "1", "2,5", "1");
        QCOMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.boxes[0].kind, ui::BoxKind::Confirm);
        QCOMPARE(
            driver.lastText(),
            QString("A(z) 0123/4 hrsz. tábla 40,00 AK, a rá kötött alrészletek ezzel együtt 42,50 AK-t "
                    "bérelnek: 2,50 AK-val többet, mint a tábla egésze. A bérleti díj a bérelt AK után jár; "
                    "ellenőrizze a szerződést. Az alrészlet így is tárolódik."));
        // Both new items are stored in spite of the warning.
        QCOMPARE(db.scalar("SELECT count(*) FROM alresz WHERE aHkod = '10058'"), QString("2"));
    }

    void aCodeTakenMeanwhileRefusesTheHeaderAndKeepsTheItemsApart()
    {
        // The header is stored under the code its items carry; when another contract took that
        // code meanwhile, the unique index refuses it and the items never join another header.
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        addItem(driver, *w, "1", "1", "10", "1");
        // Another contract takes 10058 after this window has stored its item under that code.
        db.exec("INSERT INTO haszn (hKod, hSzam, hNkod) VALUES ('10058', 'MÁSIK', '1')");
        w->box("Edit1")->setText("HB-2026/002");
        // Sets the owner code directly, so the owner check passes without the list.
        w->box("Edit8")->setText("2");
        w->okButton()->click();
        // The header's insert fails on the code, the error is shown, and the window closes all the
        // same.
        QCOMPARE(driver.texts(), QStringList{"Hiba: Újban, INSERT-append a haszn-ban "});
        QVERIFY(!w->isVisible());
        // The other contract keeps 10058, and no header with this window's number was stored.
        QCOMPARE(db.rows("SELECT hSzam FROM haszn WHERE hKod = '10058'"), QStringList{"MÁSIK"});
        QCOMPARE(db.scalar("SELECT count(*) FROM haszn WHERE hSzam = 'HB-2026/002'"), QString("0"));
    }

    void aChangeKeepsIdentifierAndCode()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        // IDh is read before the change, so the check below can show that the stored row kept it.
        const QString id = db.scalar("SELECT IDh FROM haszn WHERE hKod = '10041'");
        auto w = openChange("10041");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), kChange);
        QCOMPARE(w->box("Edit1")->text(), QString("B-2020/1"));
        QCOMPARE(w->box("Edit2")->text(), QString("2020.10.01"));
        QCOMPARE(w->box("Edit5")->text(), QString("régi"));
        QCOMPARE(w->box("Edit8")->text(), QString("1"));
        // Contract 10041 has one item of 30 AK, which gives the 30,00 total.
        QCOMPARE(Data().ZQ20->rowCount(), 1);
        QCOMPARE(w->box("Edit9")->text(), QString("30,00"));
        w->box("Edit3")->setText("2035.09.30");
        // An end before the start is accepted.
        w->box("Edit2")->setText("2036.01.01");
        // The start, 2036.01.01, is after the end, 2035.09.30, and OK still passes.
        w->okButton()->click();
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
        // Dates are stored in dashed form; IDh, hKod and the number are unchanged.
        QCOMPARE(db.rows("SELECT IDh, hKod, hSzam, hNkod, hTol, hIg FROM haszn WHERE hKod = '10041'"),
                 QStringList{id + "|10041|B-2020/1|1|2036-01-01|2035-09-30"});
        QCOMPARE(Data().ZQ10->fieldText("hKod"), QString("10041"));
    }

    void itemWindowOpensEmptyWithItsDefaults()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        mv().alreszEditMode = kNewItem;
        // The item window is built directly, with the code of the contract it belongs to; the
        // new-item mode has to be set before this.
        TForm17 w("10058");
        QVERIFY(wt::showActive(w));
        wt::shot(w, "TForm17");
        QCOMPARE(w.windowTitle(), kNewItem);
        QCOMPARE(w.box("Edit7")->text(), QString("10058"));
        QCOMPARE(w.box("Edit3")->text(), today());
        QCOMPARE(w.box("Edit1")->text(), QString("0"));
        QCOMPARE(w.box("Edit2")->text(), QString("0"));
        // The parcel and branch queries stay closed until a pick opens them.
        QVERIFY(!Data().ZQ40->isOpen() && !Data().ZQ50->isOpen());
        auto *jog = w.findChild<QComboBox *>("ComboBox1");
        QCOMPARE(jog->currentText(), QString("Bérlet"));
        // Nine rights to choose from; the first is a blank.
        QCOMPARE(jog->count(), 9);
        QCOMPARE(jog->itemText(0), QString(" "));
        QCOMPARE(w.findChild<QComboBox *>("ComboBox2")->currentText(), QString("Igen"));
        QCOMPARE(w.findChild<QComboBox *>("ComboBox3")->currentText(), QString("Igen"));
        for (const char *grey : {"Edit5", "Edit6", "Edit7"})
            QVERIFY(w.box(grey)->isVisible() && w.box(grey)->isReadOnly());
        // Edit8 and Edit9 hold the parcel and branch codes and are kept hidden.
        QVERIFY(!w.box("Edit8")->isVisible() && !w.box("Edit9")->isVisible());
        // The AK box takes a point too, the area box only the comma.
        w.box("Edit1")->clear();
        wt::type(w.box("Edit1"), "1a2.5,3");
        // The letter is dropped while the point and the comma stay, so "1a2.5,3" becomes "12.5,3".
        QCOMPARE(w.box("Edit1")->text(), QString("12.5,3"));
        w.box("Edit2")->clear();
        wt::type(w.box("Edit2"), "1.2,5");
        // Here the point is dropped, so "1.2,5" becomes "12,5".
        QCOMPARE(w.box("Edit2")->text(), QString("12,5"));
        // Before a parcel is picked, OK says so first, whatever else is empty.
        w.box("Edit3")->clear();
        w.box("Edit1")->clear();
        // Edit8 is still empty, so the missing parcel is reported first and the focus goes to
        // Button1, the parcel pick, even though the date and AK are empty too.
        w.okButton()->click();
        QCOMPARE(driver.texts(), QStringList{"Nincs tábla kiválasztva!"});
        QCOMPARE(QApplication::focusWidget(), w.Button1);
    }

    void itemChecksInTheirOrder_data()
    {
        QTest::addColumn<QStringList>("boxes"); // Edit8, Edit9, Edit3, Edit1, Edit2
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row fills the fields checked before the one it expects, so the messages show the
        // order of the checks.
        QTest::newRow("no branch") << QStringList{"1", "", "", "", ""} << "Nincs műv.ág kiválasztva!"
                                   << "Button2";
        QTest::newRow("no date") << QStringList{"1", "1", "", "", ""} << "Üres kelt!"
                                 << "Edit3";
        QTest::newRow("no AK") << QStringList{"1", "1", "x", " ", ""} << "Üres AK!"
                               << "Edit1";
        // The date's validity is checked only after AK and area are non-empty, so the "x" date
        // gets as far as the area check.
        QTest::newRow("no area") << QStringList{"1", "1", "x", "1", ""} << "Üres Ha.m2!"
                                 << "Edit2";
        QTest::newRow("bad date") << QStringList{"1", "1", "2026.02.30", "1", "1"} << "Hibás dátum!"
                                  << "Edit3";
    }
    void itemChecksInTheirOrder()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        mv().alreszEditMode = kNewItem;
        TForm17 w("10058");
        QVERIFY(wt::showActive(w));
        const char *names[] = {"Edit8", "Edit9", "Edit3", "Edit1", "Edit2"};
        for (int i = 0; i < 5; ++i)
            w.box(names[i])->setText(boxes[i]);
        w.okButton()->click();
        QCOMPARE(driver.texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget *>(focus));
        // A refused item stores nothing: only the register's two items remain.
        QCOMPARE(db.scalar("SELECT count(*) FROM alresz"), QString("2"));
    }

    void itemStoresItsNumbersAndRefusesAPointInAk_data()
    {
        QTest::addColumn<QString>("ak");
        QTest::addColumn<QString>("jog");
        QTest::addColumn<QString>("stored"); // empty: refused
        // A decimal comma is stored as a point: 12,5 becomes 12.5.
        QTest::newRow("decimal comma") << "12,5"
                                       << "Bérlet"
                                       << "12.5|Bérlet";
        // The box accepts "12.5", but the insert fails, giving the insert error and no row.
        QTest::newRow("a point is no decimal comma") << "12.5"
                                                     << "Bérlet"
                                                     << "";
        // A right typed into the combo's edit text is stored as it was typed.
        QTest::newRow("a right typed in") << "3"
                                          << "Haszonélvezet"
                                          << "3|Haszonélvezet";
    }
    void itemStoresItsNumbersAndRefusesAPointInAk()
    {
        QFETCH(QString, ak);
        QFETCH(QString, jog);
        QFETCH(QString, stored);
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        mv().alreszEditMode = kNewItem;
        TForm17 w("10058");
        QVERIFY(wt::showActive(w));
        // Leaving the parcel list with "Mégsem" still makes its current row the parcel.
        driver.onModal([](QDialog &list) { pickRow(list, Data().ZQ40, "tKod", "2", true); });
        w.Button1->click();
        QCOMPARE(w.box("Edit8")->text(), QString("2"));
        driver.onModal([](QDialog &list) { pickRow(list, Data().ZQ50, "mKod", "1"); });
        w.Button2->click();
        w.box("Edit1")->setText(ak);
        // Four decimals of area are kept: 1,0001 is stored as 1.0001.
        w.box("Edit2")->setText("1,0001");
        w.findChild<QComboBox *>("ComboBox1")->setEditText(jog);
        w.okButton()->click();
        // The window closes after OK whether the insert succeeded or not.
        QVERIFY(!w.isVisible());
        const QStringList rows =
            db.rows("SELECT aAK, aJog, aTkod, aMkod, aHA, aHkod, aKod FROM alresz WHERE aHkod = '10058'");
        if (stored.isEmpty()) {
            QCOMPARE(driver.texts(), QStringList{"Hiba: Újban, INSERT-append a alresz-ban "});
            QVERIFY(rows.isEmpty());
        } else {
            QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
            // Expected row: parcel 2, branch 1, 1.0001 ha, contract 10058 and item code 3, the
            // next after the register's 1 and 2.
            QCOMPARE(rows, QStringList{stored + "|2|1|1.0001|10058|3"});
            // The new item's code is left in alreszCode and shown in Edit6.
            QCOMPARE(mv().alreszCode, QString("3"));
            QCOMPARE(w.box("Edit6")->text(), QString("3"));
        }
    }

    void itemChangeKeepsTheParcelAndBranchItShows()
    {
        TestDb db(true);
        db.exec(kRegister);
        db.data();
        UiDriver driver;
        auto contract = openChange("10041");
        QVERIFY(contract);
        // Item 1 is made current, so Button3 opens it in change mode.
        QVERIFY(Data().ZQ20->locateCode("aKod", "1"));
        driver.onModal([](QDialog &d) {
            auto &item = static_cast<TForm17 &>(d);
            // The window shows the item's parcel code 1 and that parcel's lot number 0123/4.
            QCOMPARE(item.box("Edit8")->text(), QString("1"));
            QCOMPARE(item.GroupBox1->findChild<QLineEdit *>("DBEdit3")->text(), QString("0123/4"));
            // The parcel and branch lists move on to other rows (as another window would leave them).
            Data().ZQ40->setSql({"SELECT * FROM tabla ORDER BY tKod DESC"});
            Data().ZQ40->open();
            Data().ZQ50->setSql({"SELECT * FROM muvag ORDER BY mKod DESC"});
            Data().ZQ50->open();
            // Only the note is changed.
            item.box("Edit4")->setText("átmérve");
            item.okButton()->click();
        });
        contract->Button3->click();
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
        // Parcel and branch stay 1 and 1, although ZQ40 and ZQ50 were reopened in descending order
        // with code 2 first.
        QCOMPARE(db.rows("SELECT aKod, aHkod, aTkod, aMkod, aSzoveg FROM alresz WHERE aKod = '1'"),
                 QStringList{"1|10041|1|1|átmérve"});
        // The items are read again for the contract bound as :p1, in numeric code order with rows
        // lacking aKodNum last, and the query is positioned on the changed item.
        QCOMPARE(Data().ZQ20->sql(), (QStringList{"SELECT * FROM alresz ", "  WHERE aHkod = :p1 ",
                                                  "         ORDER BY aKodNum IS NULL, aKodNum, aKod "}));
        QCOMPARE(Data().ZQ20->fieldText("aKod"), QString("1"));
    }
};

int main(int argc, char **argv)
{
    // The Application is built before any widget or the data module is used.
    Application app(argc, argv);
    // The picks open their lists through the window registry, as in the program.
    windows::registerAll();
    TestContractEdit t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_contracts_edit.moc"
