// The payment entry window TForm19: the new-mode show state with its voucher number, the produce
// arithmetic when the quantity or the unit price is left, the date check, the checks of OK in
// order, the owner pick with what the owner has been paid, new and change stores.

#include "app/application.h"
#include "app/registry.h"
#include "datamodule/codes.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "payments/payments.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Drives the payment entry window TForm19 much as a clerk would. Each test builds a fresh test
// database, loads the fixture rows and opens the window in new or change mode. It then fills
// boxes, leaves them or clicks OK, and compares the boxes, the messages caught by UiDriver and the
// stored kifiz rows. An owner pick goes through a modal list answered by the driver's onModal
// handler, so the handler has to be set before Button3 is clicked. The fixture stores vouchers
// 1039 to 1041, so a new payment expects 1042, and owner 2 has two payments, one of them
// group-posted, for the paid-so-far sum.
const char *kPayments = R"(
INSERT INTO tulaj (nKod, nNev, nSzido, nIrszam, nHely, nUtca) VALUES
  ('1', 'Antal József', '1948-03-12', '6114', 'Bugac', 'Fő u. 1.'),
  ('2', 'Kiss Anna', '1950-03-07', '6131', 'Szank', 'Béke u. 2.');
INSERT INTO kifiz (kKod, kDatum, kMegnev, kMenny, kMe, kEar, kFt, kNkod, kFeladas) VALUES
  ('1039', '2025-03-01', 'búza', 2.5, 'q', 7600, 19000, '1', ''),
  ('1040', '2025-01-15', 'Bérleti dij (csoportos feladás)', 0, '', 0, 12345.5, '2', 'x'),
  ('1041', '2025-06-30', 'kukorica', 3, 'q', 7000, 21000, '2', '');
)";

// The two window titles, passed to the open helpers and compared with windowTitle in the tests.
const QString kNew = QStringLiteral("Új kifizetés");
const QString kChange = QStringLiteral("Kifizetés módositás");

// Opens TForm19 in the new mode kept in the module values; callers QVERIFY the pointer before
// using it.
std::unique_ptr<TForm19> openNew()
{
    return wt::openEditor<TForm19>(mv().kifizEditMode, kNew);
}

// Opens TForm19 in change mode on the kifiz row whose kKod is voucher, read through ZQ90 with the
// query ordered by kKod.
std::unique_ptr<TForm19> openChange(const QString &voucher)
{
    return wt::openEditorOn<TForm19>(Data().ZQ90, {"SELECT * FROM kifiz ", "         ORDER BY kKod "}, "kKod",
                                     voucher, mv().kifizEditMode, kChange);
}

// Answers the owner pick list: inside the modal list it locates the code in ZQ30 and closes the
// list with Button1, or with Button5 when cancel is set.
void pickOwner(UiDriver &driver, TForm19 &w, const QString &code, bool cancel = false)
{
    driver.onModal([code, cancel](QDialog &list) {
        QVERIFY(Data().ZQ30->locateCode("nKod", code));
        list.findChild<QPushButton *>(cancel ? "Button5" : "Button1")->click();
    });
    // Clicked last, because the handler above runs only when Button3 opens the modal list.
    w.Button3->click();
}

// Moves the focus from `from` to `to` as a Tab would (so that `from` is left).
void leave(QWidget *from, QWidget *to)
{
    QVERIFY(activate(from->window())); // after a pick list the window is active again
    // The focus has to sit on from first, so that the Tab-reason move to `to` counts as leaving
    // from and fires its check.
    from->setFocus();
    to->setFocus(Qt::TabFocusReason);
}

// Reads Edit11, the box the window fills with the total paid to the picked owner, as formatted
// text with a no-break space and a decimal comma.
QString paidSoFar(TForm19 &w)
{
    return w.findChild<QLineEdit *>("Edit11")->text();
}

} // namespace

// QtTest object whose private slots are run by qExec; each _data slot feeds rows to the slot of
// the same name.
class TestPaymentEdit : public QObject
{
    Q_OBJECT

private slots:
    // Resets the shared module values before each test, so an edit mode or kifizCode left by one
    // test does not reach the next.
    void init() { mv() = ModuleValues{}; }

    // The settlement year of a payment follows its date until the clerk types one of their own
    // (a January payment of last year's rent); a change shows a stored year, or the date's year
    // for a payment stored without one.
    void thePaymentsYearFollowsItsDateUnlessTyped()
    {
        TestDb db(true);
        db.exec(kPayments);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        // A new payment opens with the current year before any date is set.
        QCOMPARE(w->box("Edit12")->text(), QString::number(QDate::currentDate().year()));
        QCOMPARE(wt::labelOf(w.get(), w->box("Edit12")), QString("Elszámolási év"));
        // Setting the date text alone moves the year; the box does not have to be left.
        w->box("Edit6")->setText("2027.01.05");
        QCOMPARE(w->box("Edit12")->text(), QString("2027"));
        // The year is replaced with key events, as a clerk would type it.
        w->box("Edit12")->setFocus();
        w->box("Edit12")->selectAll();
        QTest::keyClick(w->box("Edit12"), Qt::Key_Delete);
        QTest::keyClicks(w->box("Edit12"), "2026");
        QCOMPARE(w->box("Edit12")->text(), QString("2026"));
        w->box("Edit6")->setText("2027.01.06");
        QCOMPARE(w->box("Edit12")->text(), QString("2026")); // typed: it stays
        w->box("Edit1")->setText("2026. évi díj");
        w->box("Edit5")->setText("1000");
        // OK needs an owner, so one is picked before saving.
        pickOwner(driver, *w, "1");
        // The pick list leaves another window active, so this window is activated again before OK.
        QVERIFY(activate(w.get()));
        w->okButton()->click();
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
        // The row keeps the 2027 date together with the typed year 2026.
        QCOMPARE(db.rows("SELECT kDatum, kEv FROM kifiz WHERE kMegnev = '2026. évi díj'"),
                 QStringList{"2027-01-06|2026"});
        // A year that is none is refused.
        auto bad = openNew();
        QVERIFY(bad);
        // Two digits do not make a year: OK reports "Hibás év!" and the window stays open.
        bad->box("Edit12")->setText("26");
        bad->box("Edit5")->setText("5");
        pickOwner(driver, *bad, "1");
        QVERIFY(activate(bad.get()));
        // Drops the messages of the earlier part, so that lastText sees only this OK.
        driver.clear();
        bad->okButton()->click();
        QVERIFY2(driver.lastText().startsWith("Hibás év!"), qPrintable(driver.lastText()));
        QVERIFY(bad->isVisible());
        // Stored without a year: the date's year shows.
        auto change = openChange("1039");
        QVERIFY(change);
        QCOMPARE(change->box("Edit12")->text(), QString("2025"));
    }

    // Each row gives the vouchers already stored and the number expected next. 9 and 10 giving 11
    // shows the highest number is taken numerically, where text order would take 9. An empty table
    // starts at 1.
    void newPaymentOpensWithTheNextVoucherAndToday_data()
    {
        QTest::addColumn<QString>("vouchers");
        QTest::addColumn<QString>("next");
        QTest::newRow("after 1039 to 1041") << "1039,1040,1041"
                                            << "1042";
        QTest::newRow("after 9 and 10: numbers, not text") << "9,10"
                                                           << "11";
        QTest::newRow("the first payment") << ""
                                           << "1";
    }
    void newPaymentOpensWithTheNextVoucherAndToday()
    {
        QFETCH(QString, vouchers);
        QFETCH(QString, next);
        TestDb db(true);
        // SkipEmptyParts makes the empty row insert nothing.
        for (const QString &v : vouchers.split(',', Qt::SkipEmptyParts))
            db.exec(QString("INSERT INTO kifiz (kKod, kFt, kNkod) VALUES ('%1', 1, '1')").arg(v));
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        wt::shot(*w, "TForm19");
        QCOMPARE(w->windowTitle(), kNew);
        QCOMPARE(w->box("Edit8")->text(), next);
        // nextVoucherNumber must agree with the number shown in the box.
        QCOMPARE(nextVoucherNumber(), next);
        // Today, in the window's yyyy.MM.dd form.
        QCOMPARE(w->box("Edit6")->text(), QDate::currentDate().toString("yyyy.MM.dd"));
        // No owner code is chosen yet.
        QCOMPARE(w->box("Edit10")->text(), QString());
        for (const char *zero : {"Edit2", "Edit4", "Edit5"})
            QCOMPARE(w->box(zero)->text(), QString("0"));
        // The date box gets the first focus.
        QCOMPARE(w->focusWidget(), w->box("Edit6"));
        QCOMPARE(w->okButton()->objectName(), QString("Button1"));
        QCOMPARE(w->cancelButton()->toolTip(), QString("Lap bezárása"));
        QCOMPARE(w->Button3->text(), QString("Név választás"));
        QCOMPARE(w->box("Edit5")->toolTip(), QString("Számított vagy beírt összeg."));
        QCOMPARE(wt::labelOf(w.get(), w->box("Edit8")), QString("Kifizetési bizonylatszáma:"));
    }

    // Each row sets quantity Edit2 and unit price Edit4, presets the amount Edit5 to 777 and
    // leaves one of the two boxes. For example, 3 × 0,333 gives 0,999 with no rounding, and 2,5 ×
    // 1200 gives 3000. A blank box is rewritten as 0 and makes the amount 0. An unreadable number
    // keeps 777 and shows exactly one message.
    void leavingQuantityOrPriceSetsTheAmount_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("left"); // Edit2 or Edit4
        QTest::addColumn<QString>("leftText");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("error");
        QTest::newRow("no rounding to the fillér") << "3"
                                                   << "0,333"
                                                   << "Edit2"
                                                   << "3"
                                                   << "0,999"
                                                   << "";
        QTest::newRow("half a unit") << "2,5"
                                     << "1200"
                                     << "Edit4"
                                     << "1200"
                                     << "3000"
                                     << "";
        QTest::newRow("an empty quantity becomes 0") << ""
                                                     << "1200"
                                                     << "Edit2"
                                                     << "0"
                                                     << "0"
                                                     << "";
        QTest::newRow("an empty price becomes 0") << "4"
                                                  << " "
                                                  << "Edit4"
                                                  << "0"
                                                  << "0"
                                                  << "";
        QTest::newRow("two commas: the error, the amount stays") << "1,2,3"
                                                                 << "10"
                                                                 << "Edit2"
                                                                 << "1,2,3"
                                                                 << "777"
                                                                 << "Hibás szám: „1,2,3”";
    }
    void leavingQuantityOrPriceSetsTheAmount()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, left);
        QFETCH(QString, leftText);
        QFETCH(QString, amount);
        QFETCH(QString, error);
        TestDb db(true);
        db.exec(kPayments);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        w->box("Edit2")->setText(quantity);
        w->box("Edit4")->setText(price);
        w->box("Edit5")->setText("777");
        // Edit3 is only the focus target; the arithmetic runs when `left` loses focus.
        leave(w->box(left), w->box("Edit3"));
        QCOMPARE(w->box(left)->text(), leftText);
        QCOMPARE(w->box("Edit5")->text(), amount);
        // On success no box is shown at all; on an error exactly one box is shown, of Message
        // kind.
        if (error.isEmpty()) {
            QVERIFY(driver.boxes.isEmpty());
        } else {
            QCOMPARE(driver.texts(), QStringList{error});
            QCOMPARE(driver.boxes[0].kind, ui::BoxKind::Message);
        }
    }

    // Leaving the amount itself keeps a typed 25000. Leaving the price, still 0 × 0, recomputes
    // the amount to 0 and overwrites what was typed.
    void anAmountTypedStaysUntilQuantityOrPriceIsLeft()
    {
        TestDb db(true);
        db.exec(kPayments);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        w->box("Edit5")->setText("25000");
        leave(w->box("Edit5"), w->box("Edit8"));
        QCOMPARE(w->box("Edit5")->text(), QString("25000"));
        leave(w->box("Edit4"), w->box("Edit5"));
        QCOMPARE(w->box("Edit5")->text(), QString("0"));
    }

    // February 30 is refused on leaving with "Hibás dátum!" and February 28 passes with no
    // message.
    void aBadDateIsReportedWhenItsBoxIsLeft()
    {
        TestDb db(true);
        db.exec(kPayments);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        w->box("Edit6")->setText("2025.02.30");
        leave(w->box("Edit6"), w->box("Edit1"));
        QCOMPARE(driver.texts(), QStringList{"Hibás dátum!"});
        // The focus is put back on the date box, so the clerk must correct it before moving on.
        QCOMPARE(w->focusWidget(), w->box("Edit6"));
        driver.clear();
        w->box("Edit6")->setText("2025.02.28");
        leave(w->box("Edit6"), w->box("Edit1"));
        QVERIFY(driver.boxes.isEmpty());
    }

    // Return moves to the next box and Shift+Return to the previous one. The window must be active
    // for QApplication::focusWidget to report these boxes.
    void enterMovesTheFocusBothWays()
    {
        TestDb db(true);
        db.exec(kPayments);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        QVERIFY(activate(w.get()));
        w->box("Edit1")->setFocus();
        QTest::keyClick(w->box("Edit1"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->box("Edit2"));
        QTest::keyClick(w->box("Edit2"), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w->box("Edit1"));
    }

    // Each row fills Edit2, Edit4, Edit5 and the owner code Edit10, clicks OK and expects only the
    // first check that fails. The rows step through the checks in order: quantity blank, then
    // price blank, then amount empty, then a zero amount with an owner set, then a nonzero amount
    // with no owner. An empty box is rewritten as "0".
    void checksOfOkInTheirOrder_data()
    {
        QTest::addColumn<QStringList>("boxes"); // Edit2, Edit4, Edit5, owner code
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("zeroed"); // the box set to "0", if any
        // A single space counts as empty too.
        QTest::newRow("empty quantity") << QStringList{" ", "", "", ""} << "Nem lehet üres!"
                                        << "Edit2"
                                        << "Edit2";
        QTest::newRow("empty unit price") << QStringList{"1", "", "", ""} << "Nem lehet üres!"
                                          << "Edit4"
                                          << "Edit4";
        QTest::newRow("empty amount") << QStringList{"1", "1", "", ""} << "Nincs kifizetendő összeg!"
                                      << "Edit5"
                                      << "Edit5";
        QTest::newRow("zero amount") << QStringList{"1", "1", "0", "1"} << "Nulla a kifizetendő összeg!"
                                     << "Edit5"
                                     << "";
        QTest::newRow("no owner") << QStringList{"1", "1", "10", ""} << "Nincs személy kiválasztva !"
                                  << "Button3"
                                  << "";
    }
    void checksOfOkInTheirOrder()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, zeroed);
        TestDb db(true);
        db.exec(kPayments);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        // Edit10 holds the owner code; it is set directly here, without a pick.
        const char *names[] = {"Edit2", "Edit4", "Edit5", "Edit10"};
        for (int i = 0; i < 4; ++i)
            w->box(names[i])->setText(boxes[i]);
        w->okButton()->click();
        QCOMPARE(driver.texts(), QStringList{message});
        // The focus can land on a button such as Button3, hence findChild<QWidget *> rather than
        // box.
        QCOMPARE(w->focusWidget(), w->findChild<QWidget *>(focus));
        if (!zeroed.isEmpty())
            QCOMPARE(w->box(zeroed)->text(), QString("0"));
        QVERIFY(w->isVisible());
        // The three fixture rows remain, so a failed check stores nothing.
        QCOMPARE(db.scalar("SELECT count(*) FROM kifiz"), QString("3"));
    }

    void ownerPickShowsTheOwnerAndWhatTheOwnerWasPaid()
    {
        TestDb db(true);
        db.exec(kPayments);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        // Closed with "Mégsem": the list's current row is the owner all the same.
        pickOwner(driver, *w, "2", true);
        QCOMPARE(w->box("Edit10")->text(), QString("2"));
        QCOMPARE(w->GroupBox1->findChild<QLineEdit *>("DBEdit3")->text(), QString("Kiss Anna"));
        // Group-posted payments count too: 12 345,50 + 21 000.
        QCOMPARE(paidSoFar(*w), QString("33\u00a0345,50"));
        pickOwner(driver, *w, "1");
        // Owner 1 has only voucher 1039, 19 000.
        QCOMPARE(paidSoFar(*w), QString("19\u00a0000,00"));
        db.exec("INSERT INTO tulaj (nKod, nNev) VALUES ('3', 'Új Ember')");
        Data().ZQ30->setSql({"SELECT * FROM tulaj WHERE nKod = '3'"});
        Data().ZQ30->open();
        // f_reszosszes is called directly after ZQ30 is pointed at owner 3, who has no kifiz rows,
        // so the sum reads 0,00.
        w->f_reszosszes();
        QCOMPARE(paidSoFar(*w), QString("0,00"));
    }

    // The box shows 1042 when the window opens. Row 1042 is then inserted behind the window, so OK
    // has to store under 1043. On leaving the price, 2,5 × 17200 gives 43000.
    void aNewPaymentIsStoredUnderTheNextVoucher()
    {
        TestDb db(true);
        db.exec(kPayments);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        QCOMPARE(w->box("Edit8")->text(), QString("1042"));
        // Another payment was stored meanwhile: the number is computed again at OK.
        db.exec("INSERT INTO kifiz (kKod, kFt, kNkod) VALUES ('1042', 5, '1')");
        pickOwner(driver, *w, "2");
        w->box("Edit6")->setText("2025.11.03");
        w->box("Edit1")->setText("napraforgó");
        w->box("Edit2")->setText("2,5");
        w->box("Edit3")->setText("q");
        w->box("Edit4")->setText("17200");
        leave(w->box("Edit4"), w->box("Edit5"));
        QCOMPARE(w->box("Edit5")->text(), QString("43000"));
        w->okButton()->click();
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
        // A successful OK closes the window.
        QVERIFY(!w->isVisible());
        // kMenny reads back as 2.5 with a decimal point, and kFeladas is empty for a single
        // payment.
        QCOMPARE(db.rows("SELECT kKod, kNkod, kMegnev, kMenny, kMe, kEar, kFt, kDatum, kFeladas FROM kifiz "
                         "WHERE kKod = '1043'"),
                 QStringList{"1043|2|napraforgó|2.5|q|17200|43000|2025-11-03|"});
        // kifizCode keeps the stored voucher, which the list opens on.
        QCOMPARE(mv().kifizCode, QString("1043"));
        // After the store, ZQ90 is ordered by kDatum, with trailing spaces in its SQL lines, and
        // stands on the new row. The owner query ZQ30 is closed.
        QCOMPARE(Data().ZQ90->sql(), (QStringList{"SELECT * FROM kifiz   ", "         ORDER BY kDatum   "}));
        QCOMPARE(Data().ZQ90->fieldText("kKod"), QString("1043"));
        QVERIFY(!Data().ZQ30->isOpen());
    }

    // An amount written as "0,0" is not caught by the zero check at OK, and the row is stored
    // under 1042 with kFt 0.
    void anAmountOfZeroWrittenOtherwisePassesTheCheck()
    {
        TestDb db(true);
        db.exec(kPayments);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        pickOwner(driver, *w, "1");
        w->box("Edit5")->setText("0,0");
        w->okButton()->click();
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
        QCOMPARE(db.scalar("SELECT kFt FROM kifiz WHERE kKod = '1042'"), QString("0"));
    }

    // The month 13 is not reported on the spot because the date box is never left. The insert
    // fails at OK, the message names the INSERT, the window closes anyway and no row is added.
    void aDateThatDoesNotReadAtOkFailsTheStoreAndClosesTheWindow()
    {
        TestDb db(true);
        db.exec(kPayments);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        pickOwner(driver, *w, "1");
        w->box("Edit5")->setText("100");
        w->box("Edit6")->setText("2025.13.01");
        w->okButton()->click();
        QCOMPARE(driver.texts(), QStringList{"Hiba: Újban, INSERT-append a kifiz-ben "});
        QVERIFY(!w->isVisible());
        QCOMPARE(db.scalar("SELECT count(*) FROM kifiz"), QString("3"));
        // ZQ90 is still put back to date order after the failed store.
        QCOMPARE(Data().ZQ90->sql(), (QStringList{"SELECT * FROM kifiz   ", "         ORDER BY kDatum   "}));
    }

    // Changing voucher 1040 keeps its IDk, voucher and owner, rewrites the description and empties
    // the group mark kFeladas, which was 'x'.
    void aChangeKeepsIdentifierAndVoucherAndClearsTheGroupMark()
    {
        TestDb db(true);
        db.exec(kPayments);
        db.data();
        UiDriver driver;
        const QString id = db.scalar("SELECT IDk FROM kifiz WHERE kKod = '1040'");
        auto w = openChange("1040");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), kChange);
        QCOMPARE(w->box("Edit8")->text(), QString("1040"));
        // 12345.5 from the database shows with a decimal comma and no trailing zero.
        QCOMPARE(w->box("Edit5")->text(), QString("12345,5"));
        QCOMPARE(w->box("Edit6")->text(), QString("2025.01.15"));
        QCOMPARE(w->box("Edit10")->text(), QString("2"));
        // On opening a change, paid-so-far already counts owner 2's rows, this one included.
        QCOMPARE(paidSoFar(*w), QString("33\u00a0345,50"));
        w->box("Edit1")->setText("Bérleti díj 2024 (javítva)");
        w->okButton()->click();
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
        // The group-posted row corrected by hand is a single payment now: its mark is gone.
        QCOMPARE(db.rows("SELECT IDk, kKod, kNkod, kMegnev, kFt, kFeladas FROM kifiz WHERE kKod = '1040'"),
                 QStringList{id + "|1040|2|Bérleti díj 2024 (javítva)|12345.5|"});
        QCOMPARE(mv().kifizCode, QString("1040"));
        QCOMPARE(Data().ZQ90->fieldText("kKod"), QString("1040"));
    }

    // Owner 2 is deleted before voucher 1041 is opened: the owner box opens empty and OK refuses
    // with the no-owner message.
    void aPaymentWhoseOwnerIsGoneOpensWithoutOwner()
    {
        TestDb db(true);
        db.exec(kPayments);
        db.exec("DELETE FROM tulaj WHERE nKod = '2'");
        db.data();
        UiDriver driver;
        auto w = openChange("1041");
        QVERIFY(w);
        QCOMPARE(w->box("Edit10")->text(), QString());
        w->okButton()->click();
        QCOMPARE(driver.texts(), QStringList{"Nincs személy kiválasztva !"});
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    // The picks open their lists through the window registry, as in the program.
    windows::registerAll();
    TestPaymentEdit t;
    // qExec runs the private slots in declaration order, calling init before each test and each
    // _data slot before its test.
    return QTest::qExec(&t, argc, argv);
}

#include "test_payments_edit.moc"
