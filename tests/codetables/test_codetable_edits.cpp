/*
 * Checks the edit windows that the code-table list windows open for a new or a changed row: which
 * code a row gets, the name and fee checks, the fee box's input filter, focus keys, per-year fees
 * and storage failures. Each test gets a fresh TestDb and UiDriver from init(). edit<List> shows a
 * list window, hands the driver a script to run inside the next modal window, and only then clicks
 * the list's new or change button. The script types into the named boxes and presses a button.
 * Afterwards the test checks the message boxes the driver caught, the stored rows and the values
 * left in mv() and Data().
 */
#include "app/application.h"
#include "codetables/codetables.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "support/testdb.h"
#include "support/uidriver.h"

#include <QClipboard>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

// The edit window pattern, on the code tables.
class TestCodeTableEdits : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Created after db in init() and released before it in cleanup().
    std::unique_ptr<UiDriver> driver;

    // Edit boxes are looked up by object name; findChild returns null when no child has that name.
    static QLineEdit *box(QWidget &w, const char *name) { return w.findChild<QLineEdit *>(name); }

    // Opens a list, presses "Új" or "Módosít" and runs `script` in the edit window.
    template<class List> void edit(bool change, std::function<void(QDialog &)> script)
    {
        // The list lives on this frame. The click below runs the whole modal edit window and its
        // script before edit() returns and the list is destroyed.
        List list;
        list.show();
        // The script has to be registered before the click, because the click only returns once
        // the modal window has closed.
        driver->onModal(std::move(script));
        // change=true presses Button3 ("Módosít") on the list's current row; otherwise Button2
        // ("Új") opens an empty editor.
        if (change)
            list.Button3->click();
        else
            list.Button2->click();
    }

private slots:
    void init()
    {
        // Resetting mv() keeps a code or text that one test saved there from carrying over into
        // the next test.
        mv() = ModuleValues();
        db = std::make_unique<TestDb>(true);
        db->data();
        driver = std::make_unique<UiDriver>();
    }
    void cleanup()
    {
        driver.reset();
        db.reset();
    }

    // The seeded branch table has codes 1 to 10, so the new branch gets 11. The fee is typed with
    // a comma, "12,5", and is stored as 12.5.
    void newBranchGetsTheNextCodeAndBecomesCurrent()
    {
        edit<TForm5>(false, [](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("Művelési ág bevitel"));
            QCOMPARE(box(d, "Edit3")->text(), QString("0"));
            typeText(box(d, "Edit1"), "Ültetvény");
            typeText(box(d, "Edit2"), "II.");
            // The fee box holds "0", so it is emptied first; otherwise the typed text would be
            // joined to that 0.
            box(d, "Edit3")->clear();
            typeText(box(d, "Edit3"), "12,5");
            d.findChild<QPushButton *>("Button2")->click();
            QVERIFY(!d.isVisible());
        });
        // No caught message box means the insert went through without any complaint.
        QVERIFY(driver->boxes.isEmpty());
        QCOMPARE(db->rows("SELECT mKod, mMuvag, mMino, mDij FROM muvag WHERE mMuvag = 'Ültetvény'"),
                 QStringList{"11|Ültetvény|II.|12.5"});
        QCOMPARE(mv().muvagCode, QString("11"));
        QCOMPARE(Data().ZQ50->fieldText("mKod"), QString("11"));
        // The list opens on it the next time.
        TForm5 again;
        again.show();
        QCOMPARE(Data().ZQ50->fieldText("mMuvag"), QString("Ültetvény"));
    }

    // Starting from an empty town table, the first row gets code 1, and the apostrophe in the name
    // must reach the stored value intact.
    void firstRowOfAnEmptyTableGetsCodeOne()
    {
        db->exec("DELETE FROM varos");
        edit<TForm7>(false, [](QDialog &d) {
            typeText(box(d, "Edit1"), "O'Brien-tanya");
            d.findChild<QPushButton *>("Button2")->click();
        });
        QVERIFY(driver->boxes.isEmpty());
        QCOMPARE(db->rows("SELECT vKod, vHelyseg FROM varos"), QStringList{"1|O'Brien-tanya"});
    }

    // Codes are stored as text, where '9' sorts after '10'. The next code must come from the
    // numeric maximum: 10 + 1 = 11. The second check confirms that no second row with code '10'
    // was produced.
    void newCodeAfterOneToTenIsEleven()
    {
        db->exec("DELETE FROM varos");
        for (int i = 1; i <= 10; ++i)
            db->exec(QString("INSERT INTO varos (vKod, vHelyseg) VALUES ('%1', 'V%1')").arg(i));
        edit<TForm7>(false, [](QDialog &d) {
            typeText(box(d, "Edit1"), "Újváros");
            d.findChild<QPushButton *>("Button2")->click();
        });
        QCOMPARE(db->scalar("SELECT vKod FROM varos WHERE vHelyseg = 'Újváros'"), QString("11"));
        QCOMPARE(db->scalar("SELECT count(*) FROM varos WHERE vKod = '10'"), QString("1"));
    }

    // Pressing Button6 searches for "Szank" and makes it the current row, so the change button
    // then edits code 8. Both the identifier and the code must survive, and the trailing blanks of
    // the new name are stored as typed.
    void changeKeepsIdentifierAndCode()
    {
        db->exec("INSERT INTO varos (vKod, vHelyseg) VALUES ('7','Bugac'),('8','Szank')");
        const QString id = db->scalar("SELECT IDv FROM varos WHERE vKod = '8'");
        TForm7 list;
        list.show();
        // Button6 opens no window, so the modal script is registered only after it, just before
        // the change click.
        list.Edit1->setText("Szank");
        list.Button6->click();
        driver->onModal([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("Helységnév módositás"));
            QCOMPARE(box(d, "Edit1")->text(), QString("Szank"));
            box(d, "Edit1")->setText("Szank-Kisszállás  ");
            d.findChild<QPushButton *>("Button2")->click();
        });
        list.Button3->click();
        QCOMPARE(db->rows("SELECT IDv, vKod, vHelyseg FROM varos WHERE vKod = '8'"),
                 QStringList{id + "|8|Szank-Kisszállás  "});
        QCOMPARE(Data().ZQ60->fieldText("vKod"), QString("8"));
        QCOMPARE(mv().varosCode, QString("8"));
    }

    void emptyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks only") << "   ";
    }
    // A name that is empty or only blanks is refused: the editor stays open, focus returns to the
    // name box, one message is shown, and the three seeded locations stay the only rows.
    void emptyNames()
    {
        QFETCH(QString, name);
        edit<TForm11>(false, [&](QDialog &d) {
            // Focus checks need the editor to be the active window, because the application's
            // focus widget is only tracked inside the active window.
            QVERIFY(activate(&d));
            box(d, "Edit1")->setText(name);
            d.findChild<QPushButton *>("Button2")->click();
            QVERIFY(d.isVisible());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box(d, "Edit1")));
        });
        QCOMPARE(driver->texts(), QStringList{"Üres fekvés!"});
        QCOMPARE(db->scalar("SELECT count(*) FROM fekves"), QString("3"));
    }

    // Each editor has its own empty-name message; the three texts arrive in the order the windows
    // were opened.
    void emptyNameMessagesPerMember()
    {
        edit<TForm5>(false, [](QDialog &d) { d.findChild<QPushButton *>("Button2")->click(); });
        edit<TForm7>(false, [](QDialog &d) { d.findChild<QPushButton *>("Button2")->click(); });
        edit<TForm9>(false, [](QDialog &d) { d.findChild<QPushButton *>("Button2")->click(); });
        QCOMPARE(driver->texts(),
                 (QStringList{"Üres a művelési ág!", "Üres a helységnév!", "Üres tulajdonforma!"}));
    }

    // The fee filter keeps only digits and the comma. Typing "1a2.,5x" leaves "12,5": the letters
    // and the dot are dropped. When the box is left empty it gets "0" back, and that 0 is what
    // gets stored.
    void feeBoxTakesDigitsAndCommaAndFallsBackToZero()
    {
        edit<TForm5>(false, [](QDialog &d) {
            QLineEdit *fee = box(d, "Edit3");
            QVERIFY(activate(&d));
            fee->setFocus();
            fee->clear();
            typeText(fee, "1a2.,5x");
            QCOMPARE(fee->text(), QString("12,5"));
            fee->clear();
            box(d, "Edit1")->setFocus(); // leaving the empty box puts "0" back
            QCOMPARE(fee->text(), QString("0"));
            typeText(box(d, "Edit1"), "Kísérleti");
            d.findChild<QPushButton *>("Button2")->click();
        });
        QCOMPARE(db->scalar("SELECT mDij FROM muvag WHERE mMuvag = 'Kísérleti'"), QString("0"));
    }

    // A paste containing any disallowed character is refused as a whole. "12 Ft" leaves "0"
    // selected, as the test shows: the following "2,5" paste replaces it and gives "2,5" rather
    // than "02,5".
    void pastingLettersIntoTheFeeBoxChangesNothing()
    {
        edit<TForm5>(false, [](QDialog &d) {
            QLineEdit *fee = box(d, "Edit3");
            QVERIFY(activate(&d));
            fee->setFocus();
            fee->selectAll();
            QApplication::clipboard()->setText("12 Ft");
            fee->paste();
            QCOMPARE(fee->text(), QString("0"));
            QApplication::clipboard()->setText("2,5");
            fee->paste();
            QCOMPARE(fee->text(), QString("2,5"));
        });
    }

    // In the branch editor, Return moves to the next box and Shift+Return moves back. In the town
    // editor, Return leaves the focus where it is.
    void enterMovesFocusInTheBranchEditorOnly()
    {
        edit<TForm5>(false, [](QDialog &d) {
            QVERIFY(activate(&d));
            box(d, "Edit1")->setFocus();
            QTest::keyClick(box(d, "Edit1"), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box(d, "Edit2")));
            QTest::keyClick(box(d, "Edit2"), Qt::Key_Return, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box(d, "Edit1")));
        });
        edit<TForm7>(false, [](QDialog &d) {
            QVERIFY(activate(&d));
            box(d, "Edit1")->setFocus();
            QTest::keyClick(box(d, "Edit1"), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box(d, "Edit1")));
        });
    }

    // "1,2,3" passes the filter because it holds only digits and commas, but it is not a number.
    // The insert fails with an error message, the window closes anyway, no row is added, and the
    // list is re-read with its ten branches.
    void feeThatIsNotANumberFailsTheInsertAndClosesTheWindow()
    {
        bool closed = false;
        edit<TForm5>(false, [&](QDialog &d) {
            typeText(box(d, "Edit1"), "Rossz díj");
            box(d, "Edit3")->setText("1,2,3");
            d.findChild<QPushButton *>("Button2")->click();
            closed = !d.isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(driver->texts(), QStringList{"Hiba: Újban, INSERT-append a muvag-ban "});
        QCOMPARE(db->scalar("SELECT count(*) FROM muvag WHERE mMuvag = 'Rossz díj'"), QString("0"));
        QCOMPARE(Data().ZQ50->rowCount(), 10); // the list was re-read
    }

    // The change edits branch 8, whose seeded fee is 0. The failed replace leaves that fee at 0.
    void feeThatIsNotANumberFailsTheChange()
    {
        edit<TForm5>(true, [&](QDialog &d) {
            box(d, "Edit3")->setText("1,2,3");
            d.findChild<QPushButton *>("Button2")->click();
        });
        QCOMPARE(driver->texts(), QStringList{"Hiba: Módisitás, REPLACE-edit a muvag-ban "});
        QCOMPARE(db->scalar("SELECT mDij FROM muvag WHERE mKod = '8'"), QString("0"));
    }

    // The fee is kept per year: a year's own fee, a year without one showing the fee carried into
    // it, the branch row keeping the latest year's, and a new branch on a freed code starting
    // without the old one's fees.
    void theBranchFeeIsTheFeeOfTheYearInTheBox()
    {
        // The fees are written for now-1, then now, then now-3. Each store() call opens the change
        // editor on branch 8, which starts on the current year.
        const int now = QDate::currentDate().year();
        auto store = [&](int year, const char *fee) {
            edit<TForm5>(true, [&](QDialog &d) {
                auto *form = qobject_cast<TForm6 *>(&d);
                QVERIFY(form);
                QCOMPARE(form->YearBox->value(), now);
                form->YearBox->setValue(year);
                box(d, "Edit3")->setText(fee);
                d.findChild<QPushButton *>("Button2")->click();
            });
        };
        store(now - 1, "300");
        store(now, "320,5");
        store(now - 3, "250");
        // No message box may appear across the three stores; each one went through.
        QVERIFY(driver->boxes.isEmpty());
        QCOMPARE(db->rows("SELECT dEv, dDij FROM dij WHERE dMkod = '8' ORDER BY dEv"),
                 (QStringList{QString("%1|250").arg(now - 3), QString("%1|300").arg(now - 1),
                              QString("%1|320.5").arg(now)}));
        // An earlier year stored last still leaves the latest year's fee on the branch.
        QCOMPARE(db->scalar("SELECT mDij FROM muvag WHERE mKod = '8'"), QString("320.5"));

        // Expected fee-box values for each year chosen in the same editor. A year with no fee of
        // its own shows the nearest earlier year's fee, and a year before any stored year shows
        // the earliest fee: now-2 falls back to now-3 and shows 250, and now-5 gets 250 as the
        // earliest.
        const struct
        {
            int year;
            QString shown;
        } cases[] = {{now - 1, "300"},   // its own
                     {now - 2, "250"},   // carried from the latest earlier year
                     {now - 5, "250"},   // before any: the earliest
                     {now + 1, "320,5"}, // carried from this year
                     {now, "320,5"}};
        edit<TForm5>(true, [&](QDialog &d) {
            auto *form = qobject_cast<TForm6 *>(&d);
            // The history list shows the stored years newest first, with a comma decimal and the
            // "Ft/AK" suffix.
            QStringList history;
            for (int i = 0; i < form->FeeHistory->count(); ++i)
                history << form->FeeHistory->item(i)->text();
            QCOMPARE(history,
                     (QStringList{QString("%1: 320,5 Ft/AK").arg(now), QString("%1: 300 Ft/AK").arg(now - 1),
                                  QString("%1: 250 Ft/AK").arg(now - 3)}));
            for (const auto &c : cases) {
                form->YearBox->setValue(c.year);
                QCOMPARE(box(d, "Edit3")->text(), c.shown);
            }
        });

        // The branch is deleted (no item names it) and a new one takes its code.
        db->exec("DELETE FROM muvag WHERE mKod IN ('8', '9', '10')");
        // Called again after the delete, as in init().
        db->data();
        // With 8, 9 and 10 gone, the highest code left is 7, so the new branch gets 7 + 1 = 8. Its
        // fee history must hold only its own fee for the current year, not the three fees of the
        // deleted branch 8.
        edit<TForm5>(false, [&](QDialog &d) {
            typeText(box(d, "Edit1"), "Új ág");
            box(d, "Edit3")->setText("100");
            d.findChild<QPushButton *>("Button2")->click();
        });
        QCOMPARE(db->scalar("SELECT mKod FROM muvag WHERE mMuvag = 'Új ág'"), QString("8"));
        QCOMPARE(db->rows("SELECT dEv, dDij FROM dij WHERE dMkod = '8'"),
                 QStringList{QString("%1|100").arg(now)});
    }

    // The snowman character cannot be stored, so the insert fails. Two messages follow: the
    // application's own report naming the character, then the editor's insert error. The six
    // seeded forms stay unchanged.
    void textTheDatabaseCannotHoldIsRefused()
    {
        edit<TForm9>(false, [](QDialog &d) {
            box(d, "Edit1")->setText(QString::fromUtf8("közös \u2603"));
            d.findChild<QPushButton *>("Button2")->click();
        });
        // The application object reports the refusal itself.
        QCOMPARE(driver->texts().size(), 2);
        QVERIFY(driver->texts()[0].contains(QString::fromUtf8("\u2603")));
        QCOMPARE(driver->texts()[1], QString("Hiba: Újban, INSERT-append a tforma-ban "));
        QCOMPARE(db->scalar("SELECT count(*) FROM tforma"), QString("6"));
    }

    // Typing 60 characters leaves 45 in the box, and exactly 45 reach the stored name.
    void boxesTakeNoMoreThanTheColumnWidth()
    {
        edit<TForm7>(false, [](QDialog &d) {
            typeText(box(d, "Edit1"), QString(60, 'x'));
            QCOMPARE(box(d, "Edit1")->text().size(), 45);
            d.findChild<QPushButton *>("Button2")->click();
        });
        QVERIFY(driver->boxes.isEmpty());
        QCOMPARE(db->scalar("SELECT length(vHelyseg) FROM varos"), QString("45"));
    }

    // One editor is left without any press, and another gets text and then Button4. Neither may
    // add a row to the six seeded forms.
    void cancelStoresNothing()
    {
        edit<TForm9>(false, [](QDialog &) {});
        edit<TForm9>(false, [](QDialog &d) {
            typeText(box(d, "Edit1"), "bérelt");
            d.findChild<QPushButton *>("Button4")->click();
        });
        QCOMPARE(db->scalar("SELECT count(*) FROM tforma"), QString("6"));
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestCodeTableEdits t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_codetable_edits.moc"
