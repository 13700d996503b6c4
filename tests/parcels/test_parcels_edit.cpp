// The parcel edit window TForm14: its boxes, the number boxes' filter and "0", the four picks from
// the code-table lists, the fill step with the code names, the checks of OK in order, new and
// change saves with the rows they leave, and the failure paths.

#include "app/application.h"
#include "app/registry.h"
#include "codetables/codetables.h"
#include "datamodule/tdata.h"
#include "foundation/globals.h"
#include "parcels/parcels.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Seed rows: parcel 1203 has its cultivated AK and Ha set, 1204 has them NULL. Among the code
// tables the script fills only varos, so the other names the tests expect (szántó, magántulajdon,
// külterület, belterület) must already be in the database it runs on.
const char *kParcels = R"(
INSERT INTO varos (vKod, vHelyseg) VALUES ('1', 'Bugac'), ('2', 'Kiskunfélegyháza'), ('3', 'Szank');
INSERT INTO tabla (tKod, tHrsz, tTabla, tMegnev, tMkod, tAK, tHA, tMuvAK, tMuvHA, tUkod, tVkod, tFkod)
VALUES ('1203', '0123/4', 'Feketeszél', 'szántó', '1', 12.5, 2.3456, 11.25, 2.0001, '1', '2', '2'),
       ('1204', '102',    'Faluvég',    'kert',   '6', 3.25, 0.5,    NULL,  NULL,   '2', '1', '1');
)";

// Edit-mode strings handed to the window through mv().tablaEditMode. In change mode the title
// becomes this string (see the fill test); a new window shows its own fixed title instead.
const QString kNew = QStringLiteral("Új helyrajziszám");
const QString kChange = QStringLiteral("Helyrajziszám módositás");
// The list query's SQL as its two lines, ordered by tHrsz; the saving tests compare ZQ40's SQL
// against it to show the list was opened again after OK, even after a failed store.
const QStringList kHrszOrder{"SELECT * FROM tabla ", "         ORDER BY tHrsz "};

// Opens the window in new mode, with all boxes as the window sets them itself.
std::unique_ptr<TForm14> openNew()
{
    return wt::openEditor<TForm14>(mv().tablaEditMode, kNew);
}

// As the list opens it on "Módosít": the list query on the row, the fill step, then shown.
std::unique_ptr<TForm14> openChange(const QString &code)
{
    // Opens in change mode on the parcel whose tKod is code, after the list query has been set to
    // kHrszOrder and placed on that row.
    return wt::openEditorOn<TForm14>(Data().ZQ40, kHrszOrder, "tKod", code, mv().tablaEditMode, kChange);
}

// Every box that OK checks filled in, the picks as if made.
void fillValid(TForm14 &w)
{
    // The codes 1, 3, 1, 3 belong to the names beside them in the seeded code tables. The AK and
    // area use the decimal comma, so they are stored as 12.5 and 2.3456. Edit10 and Edit11 are
    // left alone because OK does not check them.
    const struct
    {
        const char *box, *text;
    } values[] = {{"Edit1", "0999/1"}, {"Edit2", "Új tábla"},      {"Edit3", "szántó"}, {"Edit4", "12,5"},
                  {"Edit5", "2,3456"}, {"Edit6", "szántó"},        {"Edit12", "1"},     {"Edit7", "Szank"},
                  {"Edit13", "3"},     {"Edit8", "magántulajdon"}, {"Edit14", "1"},     {"Edit9", "zártkert"},
                  {"Edit15", "3"}};
    for (const auto &v : values)
        w.box(v.box)->setText(QString::fromUtf8(v.text));
}

// Returns the matching rows as strings with the columns joined by "|" and NULL written as NULL.
// The expected strings in the save tests rely on this column order: tMkod, tVkod, tUkod, tFkod,
// then tMuvAK and tMuvHA.
QStringList rowOf(TestDb &db, const QString &where)
{
    return db.rows(
        "SELECT IDt, tKod, tHrsz, tTabla, tMegnev, tAK, tHA, tMkod, tVkod, tUkod, tFkod, tMuvAK, tMuvHA "
        "FROM tabla WHERE " +
        where);
}

// Collects the boxes' texts in the order given, so that several boxes can be compared in one
// QCOMPARE.
QStringList texts(TForm14 &w, const QStringList &boxes)
{
    QStringList out;
    for (const auto &b : boxes)
        out << w.box(b)->text();
    return out;
}

} // namespace

// Each slot builds its own TestDb and window. Slots with a _data twin run once per data row.
class TestParcelEdit : public QObject
{
    Q_OBJECT

private slots:
    // Resets the shared module values before each test, so that the edit mode and tablaCode set by
    // one test never reach the next. cancelStoresNothing depends on tablaCode starting empty.
    void init() { mv() = ModuleValues{}; }

    void windowShowsItsControls()
    {
        TestDb db(true);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        wt::shot(*w, "TForm14");
        QCOMPARE(w->windowTitle(), QString("Helyrajziszám bevitel"));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        const struct
        {
            const char *box, *label, *initial;
        } typed[] = {{"Edit1", "Hrsz:", ""},
                     {"Edit2", "Táblanév", ""},
                     {"Edit3", "Megnevezés", ""},
                     {"Edit4", "AK:", "0"},
                     {"Edit5", "Ha,m2:", "0"}};
        for (const auto &t : typed) {
            QLineEdit *e = w->box(t.box);
            QCOMPARE(wt::labelOf(w.get(), e), QString::fromUtf8(t.label));
            QCOMPARE(e->text(), QString(t.initial));
            QVERIFY(!e->isReadOnly());
            // Every typed box has the same light yellow base colour, and none of them is
            // read-only.
            QCOMPARE(e->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
        }
        const struct
        {
            QPushButton *button;
            const char *caption, *nameBox, *codeBox;
        } picks[] = {{w->Button1, "Műv.ág", "Edit6", "Edit12"},
                     {w->Button2, "Helységnév", "Edit7", "Edit13"},
                     {w->Button3, "Tul.forma", "Edit8", "Edit14"},
                     {w->Button4, "Fekvés", "Edit9", "Edit15"}};
        for (const auto &p : picks) {
            QCOMPARE(p.button->text(), QString::fromUtf8(p.caption));
            QCOMPARE(p.button->toolTip(), QString("Lista ablak megnyitása. és választás a listából."));
            // The name and code boxes of a pick are visible but read-only, so only the pick button
            // can change them.
            for (const char *b : {p.nameBox, p.codeBox}) {
                QVERIFY2(w->box(b)->isVisible(), b);
                QVERIFY2(w->box(b)->isReadOnly(), b);
            }
            QCOMPARE(w->box(p.nameBox)->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0)); // silver
            QCOMPARE(w->box(p.codeBox)->palette().color(QPalette::Base), QColor(0x80, 0x80, 0x80)); // grey
            // The name and the code box stand beside the button, on its row.
            QVERIFY(qAbs(w->box(p.nameBox)->y() - p.button->y()) < p.button->height());
            QVERIFY(w->box(p.codeBox)->x() > w->box(p.nameBox)->x());
        }
        QCOMPARE(w->okButton()->objectName(), QString("Button5"));
        QCOMPARE(w->okButton()->text(), QString("OK"));
        QCOMPARE(w->okButton()->toolTip(), QString("Adatok letárolása"));
        QCOMPARE(w->cancelButton()->objectName(), QString("Button6"));
        QCOMPARE(w->cancelButton()->text(), QString("Mégsem"));
        QCOMPARE(w->cancelButton()->toolTip(), QString("Kilépés letárolás nélkül"));
        // Edit10 and Edit11 are hidden and read-only. The fill test shows that Edit11 holds the
        // parcel's tKod.
        for (const char *hidden : {"Edit10", "Edit11"}) {
            QVERIFY(!w->box(hidden)->isVisible());
            QVERIFY(w->box(hidden)->isReadOnly());
        }
        // The tab chain runs through the typed boxes, then the four pick buttons, then the name
        // boxes, OK and Mégsem, and ends on the four code boxes.
        const QStringList order{"Edit1",   "Edit2",   "Edit3",  "Edit4",  "Edit5", "Button1", "Button2",
                                "Button3", "Button4", "Edit6",  "Edit7",  "Edit8", "Edit9",   "Button5",
                                "Button6", "Edit12",  "Edit13", "Edit14", "Edit15"};
        QWidget *t = w->box("Edit1");
        // Starts from index 1 because the walk begins on Edit1 itself; each step must land on the
        // next name in the list.
        for (int i = 1; i < order.size(); ++i) {
            t = wt::nextTab(t);
            QCOMPARE(t->objectName(), order[i]);
        }
    }

    // Each box's maxLength must equal the width of the tabla column it is stored in, so no text is
    // cut at the store.
    void boxesTakeAtMostTheirColumnsWidth_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::newRow("lot number") << "Edit1"
                                    << "tHrsz";
        QTest::newRow("parcel name") << "Edit2"
                                     << "tTabla";
        QTest::newRow("description") << "Edit3"
                                     << "tMegnev";
        QTest::newRow("branch code") << "Edit12"
                                     << "tMkod";
        QTest::newRow("town code") << "Edit13"
                                   << "tVkod";
        QTest::newRow("ownership form code") << "Edit14"
                                             << "tUkod";
        QTest::newRow("location code") << "Edit15"
                                       << "tFkod";
        QTest::newRow("parcel code") << "Edit11"
                                     << "tKod";
    }
    void boxesTakeAtMostTheirColumnsWidth()
    {
        QFETCH(QString, box);
        QFETCH(QString, column);
        TestDb db;
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        const int width = wt::columnWidth(db, "tabla", column);
        QVERIFY(width > 0);
        QLineEdit *e = w->box(box);
        QCOMPARE(e->maxLength(), width);
        // Read-only boxes cannot be typed into, so only the editable ones get the overflow check.
        // For a width of 20, typing 25 sevens must leave 20 in the box.
        if (!e->isReadOnly()) {
            wt::type(e, QString(width + 5, QChar('7')));
            QCOMPARE(e->text().size(), width);
        }
    }

    // The filter keeps only digits and the comma. For example, "12a,5" loses the letter and
    // becomes "12,5", and "1.5" loses the point and becomes "15" rather than a decimal.
    void numberBoxesTakeDigitsAndTheComma_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("gold crowns with fillér") << "Edit4"
                                                 << "12a,5"
                                                 << "12,5";
        QTest::newRow("a point is not the decimal comma") << "Edit4"
                                                          << "1.5"
                                                          << "15";
        QTest::newRow("no sign, no blank") << "Edit5"
                                           << "-3 4"
                                           << "34";
        QTest::newRow("area in ha,m2") << "Edit5"
                                       << "2,3456x"
                                       << "2,3456";
    }
    void numberBoxesTakeDigitsAndTheComma()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TestDb db;
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        QLineEdit *e = w->box(box);
        e->setFocus();
        // A new window starts the box at "0"; one Backspace with the cursor at the end leaves it
        // empty, so the typed text is not added after the zero.
        QCOMPARE(e->text(), QString("0"));
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QString());
        wt::type(e, typed);
        QCOMPARE(e->text(), shown);
        // Enter is dropped by the box (it moves the focus on).
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(e->text(), shown);
        // Enter is not written into the box, and it takes the focus away from it.
        QVERIFY(QApplication::focusWidget() != e);
    }

    // When a number box loses focus while empty or holding only blanks, it is filled with "0"; any
    // other text is kept as typed.
    void numberBoxLeftEmptyShowsZero_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("shown");
        QTest::newRow("AK emptied") << "Edit4"
                                    << ""
                                    << "0";
        QTest::newRow("AK of blanks") << "Edit4"
                                      << "   "
                                      << "0";
        QTest::newRow("area emptied") << "Edit5"
                                      << ""
                                      << "0";
        QTest::newRow("area kept") << "Edit5"
                                   << "1,5"
                                   << "1,5";
    }
    void numberBoxLeftEmptyShowsZero()
    {
        QFETCH(QString, box);
        QFETCH(QString, left);
        QFETCH(QString, shown);
        TestDb db;
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        QLineEdit *e = w->box(box);
        e->setFocus();
        e->setText(left);
        // Tab moves the focus away, and leaving the box is what fills in the zero.
        QTest::keyClick(e, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != e);
        QCOMPARE(e->text(), shown);
    }

    // Enter works like Tab along the tab chain, and Shift+Enter goes back. From Edit9 it goes to
    // OK, because Button5 follows Edit9 in the chain.
    void enterMovesTheFocus_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("to");
        QTest::newRow("lot number to parcel name") << "Edit1" << false << "Edit2";
        QTest::newRow("area to the first pick") << "Edit5" << false << "Button1";
        QTest::newRow("back from the parcel name") << "Edit2" << true << "Edit1";
        QTest::newRow("location name to OK") << "Edit9" << false << "Button5";
    }
    void enterMovesTheFocus()
    {
        QFETCH(QString, from);
        QFETCH(bool, back);
        QFETCH(QString, to);
        TestDb db(true);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        QWidget *e = w->box(from);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return, back ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QVERIFY(w->isVisible());
        // Moving the focus opens no dialog and shows no message box.
        QCOMPARE(driver.modalCount(), 0);
        QVERIFY(driver.boxes.isEmpty());
    }

    // OK checks Edit1, Edit4, Edit5, Edit6, Edit7, Edit8 and Edit9 in that order and stops at the
    // first empty one with a single message. For example, the "AK" row empties Edit4, Edit5 and
    // Edit9 but gets only "Üres AK!" with the focus on Edit4. Edit2 and Edit3 are never checked.
    void okChecksInOrder_data()
    {
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("everything empty")
            << QStringList{"Edit1", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9"}
            << "Üres helyrajziszám!"
            << "Edit1";
        QTest::newRow("lot number of blanks") << QStringList{"Edit1"} << "Üres helyrajziszám!"
                                              << "Edit1";
        QTest::newRow("AK") << QStringList{"Edit4", "Edit5", "Edit9"} << "Üres AK!"
                            << "Edit4";
        QTest::newRow("area") << QStringList{"Edit5", "Edit6"} << "Üres Ha,m2!"
                              << "Edit5";
        QTest::newRow("branch") << QStringList{"Edit6", "Edit7", "Edit8", "Edit9"} << "Üres műv.ág !"
                                << "Edit6";
        QTest::newRow("town") << QStringList{"Edit7", "Edit8", "Edit9"} << "Üres helységnév kódja!"
                              << "Edit7";
        QTest::newRow("ownership form") << QStringList{"Edit8", "Edit9"} << "Üres tulajdonforma kódja!"
                                        << "Edit8";
        QTest::newRow("location") << QStringList{"Edit9"} << "Üres fekvés kódja!"
                                  << "Edit9";
    }
    void okChecksInOrder()
    {
        QFETCH(QStringList, emptied);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDb db(true);
        db.exec(kParcels);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        fillValid(*w);
        for (const auto &b : emptied)
            w->box(b)->setText(b == "Edit1" && emptied.size() == 1 ? "   " : "");
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        // Exactly one message per click, even when several boxes are empty.
        QCOMPARE(driver.texts(), QStringList{message});
        QVERIFY(w->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->box(focus));
        // Still the two seeded rows, so a failed check stores nothing.
        QCOMPARE(db.scalar("SELECT count(*) FROM tabla"), QString("2"));
    }

    // OK checks the name boxes only. A town name whose code box is empty passes, and tVkod is
    // stored as an empty string, not NULL, since IFNULL would otherwise give 'NULL'.
    void checksLookAtTheNamesNotTheCodes()
    {
        TestDb db(true);
        db.exec(kParcels);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        fillValid(*w);
        w->box("Edit13")->clear(); // a town name without its code passes the checks
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QVERIFY(driver.boxes.isEmpty());
        QCOMPARE(db.scalar("SELECT IFNULL(tVkod, 'NULL') FROM tabla WHERE tHrsz = '0999/1'"), QString(""));
    }

    // Three picks, each closed in three ways: the list's Button1, its Button5, or the close box.
    // In every case the pick takes the list's current row, unlike the location list tested below.
    void picksTakeTheListsCurrentRowHoweverItCloses_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("how"); // the list's button; empty: the close box
        QTest::addColumn<QString>("row"); // the name to stand on in the list
        QTest::addColumn<QString>("nameBox");
        QTest::addColumn<QString>("codeBox");
        QTest::addColumn<QString>("code");
        for (const char *how : {"Button1", "Button5", ""}) {
            // An empty button name stands for the close box, and the row tag says so.
            const QString tag = *how ? QString(how) : QString("close box");
            QTest::addRow("branch, %s", qPrintable(tag)) << "Button1" << how << "legelő"
                                                         << "Edit6"
                                                         << "Edit12"
                                                         << "3";
            QTest::addRow("town, %s", qPrintable(tag)) << "Button2" << how << "Szank"
                                                       << "Edit7"
                                                       << "Edit13"
                                                       << "3";
            QTest::addRow("ownership form, %s", qPrintable(tag)) << "Button3" << how << "állami tulajdon"
                                                                 << "Edit8"
                                                                 << "Edit14"
                                                                 << "3";
        }
    }
    void picksTakeTheListsCurrentRowHoweverItCloses()
    {
        QFETCH(QString, button);
        QFETCH(QString, how);
        QFETCH(QString, row);
        QFETCH(QString, nameBox);
        QFETCH(QString, codeBox);
        QFETCH(QString, code);
        TestDb db(true);
        db.exec(kParcels);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        QString listClass;
        // The handler runs once the pick's list window opens modally, and drives it before control
        // returns to the click below.
        driver.onModal([&](QDialog &d) {
            auto *list = qobject_cast<ListWindow *>(&d);
            QVERIFY(list);
            listClass = d.metaObject()->className();
            // The clerk looks the row up by its first letters.
            list->Edit1->setFocus();
            wt::type(list->Edit1, row);
            // The list's Button6 moves its current row to the name typed into Edit1; after that
            // the row must be handed back however the list is closed.
            QTest::mouseClick(list->Button6, Qt::LeftButton);
            if (how.isEmpty())
                d.close();
            else
                QTest::mouseClick(d.findChild<QPushButton *>(how), Qt::LeftButton);
        });
        QTest::mouseClick(w->findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(driver.modalCount(), 1);
        QCOMPARE(w->box(nameBox)->text(), row);
        QCOMPARE(w->box(codeBox)->text(), code);
        QVERIFY(w->isVisible());
        QVERIFY(driver.boxes.isEmpty());
        const QStringList lists{"TForm5", "TForm7", "TForm9"};
        // The last digit of the pick button selects the expected list class; for example, Button2
        // gives index 1, which is TForm7.
        QCOMPARE(listClass, lists.at(button.back().digitValue() - 1));
    }

    // The location list is different: only its Button1 (Kiválaszt) writes the row back. Mégsem and
    // the close box leave the parcel's belterület and code 1 as they were.
    void locationListWritesOnlyOnKivalaszt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("Kiválaszt") << "Button1"
                                   << "zártkert"
                                   << "3";
        QTest::newRow("Mégsem hands nothing over") << "Button5"
                                                   << "belterület"
                                                   << "1";
        QTest::newRow("close box hands nothing over") << ""
                                                      << "belterület"
                                                      << "1";
    }
    void locationListWritesOnlyOnKivalaszt()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QFETCH(QString, code);
        TestDb db(true);
        db.exec(kParcels);
        db.data();
        UiDriver driver;
        auto w = openChange("1204"); // located on belterület (1)
        QVERIFY(w);
        QCOMPARE(w->box("Edit9")->text(), QString("belterület"));
        driver.onModal([&](QDialog &d) {
            auto *list = qobject_cast<TForm11 *>(&d);
            QVERIFY(list);
            list->Edit1->setFocus();
            wt::type(list->Edit1, "zárt");
            QTest::mouseClick(list->Button6, Qt::LeftButton);
            // The list's query already stands on zártkert before it closes, so in the Mégsem and
            // close-box rows the row was current but not handed over.
            QCOMPARE(Data().ZQ100->fieldText("fFekves"), QString("zártkert"));
            if (how.isEmpty())
                d.close();
            else
                QTest::mouseClick(d.findChild<QPushButton *>(how), Qt::LeftButton);
        });
        QTest::mouseClick(w->Button4, Qt::LeftButton);
        // Only the location list opened, and only once.
        QCOMPARE(driver.modalClasses(), QStringList{"TForm11"});
        QCOMPARE(w->box("Edit9")->text(), name);
        QCOMPARE(w->box("Edit15")->text(), code);
    }

    void fillShowsTheParcelWithTheNamesOfItsCodes()
    {
        TestDb db(true);
        db.exec(kParcels);
        db.data();
        UiDriver driver;
        auto w = openChange("1203");
        QVERIFY(w);
        wt::shot(*w, "TForm14-change");
        QCOMPARE(w->windowTitle(), kChange);
        // Stored decimals are shown with the comma: 12.5 as "12,5" and 2.3456 as "2,3456". Edit11
        // shows the parcel code.
        QCOMPARE(texts(*w, {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit10", "Edit11"}),
                 (QStringList{"0123/4", "Feketeszél", "szántó", "12,5", "2,3456", "1", "1203"}));
        QCOMPARE(
            texts(*w, {"Edit6", "Edit12", "Edit7", "Edit13", "Edit8", "Edit14", "Edit9", "Edit15"}),
            (QStringList{"szántó", "1", "Kiskunfélegyháza", "2", "magántulajdon", "1", "külterület", "2"}));
        // The look-ups ran on the code tables' work queries.
        QCOMPARE(Data().ZQ53->sql(), (QStringList{"SELECT * FROM muvag      ", "  WHERE mkod = :p1 "}));
        QCOMPARE(Data().ZQ63->sql(), (QStringList{"SELECT * FROM varos      ", "  WHERE vkod = :p1 "}));
        QCOMPARE(Data().ZQ73->sql(), (QStringList{"SELECT * FROM tforma      ", "  WHERE ukod = :p1 "}));
        QCOMPARE(Data().ZQ103->sql(), (QStringList{"SELECT * FROM fekves      ", "  WHERE fkod = :p1 "}));
        QVERIFY(driver.boxes.isEmpty());
    }

    // A code with no row left in its table fills an empty name but keeps the code. Because OK
    // checks names, it stops at the town even though Edit13 still holds "2".
    void aCodeThatNoLongerExistsGivesAnEmptyNameThatOkStopsAt()
    {
        TestDb db(true);
        db.exec(kParcels);
        db.exec("DELETE FROM varos WHERE vKod = '2'");
        db.data();
        UiDriver driver;
        auto w = openChange("1203");
        QVERIFY(w);
        QCOMPARE(w->box("Edit7")->text(), QString());
        QCOMPARE(w->box("Edit13")->text(), QString("2"));
        QCOMPARE(w->box("Edit6")->text(), QString("szántó"));
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QCOMPARE(driver.texts(), QStringList{"Üres helységnév kódja!"});
        QCOMPARE(QApplication::focusWidget(), w->box("Edit7"));
        QVERIFY(w->isVisible());
    }

    // Sets the list query up by hand and builds the window directly, so that fill() can be called
    // and its result seen.
    void fillFailureClosesTheWindow()
    {
        TestDb db(true);
        db.exec(kParcels);
        db.data();
        UiDriver driver;
        Query *q = Data().ZQ40;
        q->close();
        q->setSql(kHrszOrder);
        q->open();
        // Renaming fekves makes the fourth look-up, the location name, fail after the other three
        // have worked.
        db.exec("RENAME TABLE fekves TO fekves_old"); // the last look-up fails
        // The mode must be set before the window is built, so that fill() runs the change path.
        mv().tablaEditMode = kChange;
        TForm14 w;
        // A failed fill returns false, records the failure, shows its one message, and leaves the
        // window hidden.
        QVERIFY(!w.fill());
        QVERIFY(w.fillFailed());
        QCOMPARE(driver.texts(), QStringList{"Hiba az tábla módosítás Edit-ben való megjelenitésekor!"});
        QVERIFY(!w.isVisible());
    }

    // The new code is one more than the greatest existing code compared as a number. With "9" and
    // "10", the number maximum is 10, giving 11, where a text comparison would have picked "9". An
    // empty table starts at 1.
    void newParcelGetsTheNumericallyNextCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty table: the first parcel") << QStringList{} << "1";
        QTest::newRow("after 1204") << QStringList{"1203", "1204"} << "1205";
        QTest::newRow("9 and 10: 10 is the greatest") << QStringList{"9", "10"} << "11";
    }
    void newParcelGetsTheNumericallyNextCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        TestDb db(true);
        // Only Szank is added, because fillValid picks town code 3; the old parcels get only a
        // code and a lot number.
        db.exec("INSERT INTO varos (vKod, vHelyseg) VALUES ('3', 'Szank')");
        for (const auto &c : codes)
            db.exec(QString("INSERT INTO tabla (tKod, tHrsz) VALUES ('%1', 'régi %1')").arg(c));
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        fillValid(*w);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('\n')));
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        // The fresh table numbers IDt from 1, so the new row's IDt is one more than the number of
        // seeded rows.
        const QString id = QString::number(codes.size() + 1);
        QCOMPARE(rowOf(db, "tHrsz = '0999/1'"),
                 QStringList{id + "|" + expected + "|0999/1|Új tábla|szántó|12.5|2.3456|1|3|1|3|NULL|NULL"});
        // After the save, tablaCode holds the new code, and the list query has been opened again
        // and placed on the new row.
        QCOMPARE(mv().tablaCode, expected);
        QCOMPARE(Data().ZQ40->sql(), kHrszOrder);
        QCOMPARE(Data().ZQ40->fieldText("tKod"), expected);
    }

    // "1,2,3" passes the keystroke filter but cannot be converted to a number, so the failure only
    // shows up at the store. The message names whether it was the new-parcel or the change path.
    void numberThatDoesNotConvertFailsAtTheStoreAndTheWindowCloses_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("new, AK with two commas") << false << "Edit4"
                                                 << "Hiba: Újban, INSERT-append a tabla-ban ";
        QTest::newRow("new, area with two commas") << false << "Edit5"
                                                   << "Hiba: Újban, INSERT-append a tabla-ban ";
        QTest::newRow("change, AK with two commas") << true << "Edit4"
                                                    << "Hiba: Módisitás, REPLACE-edit a tabla-ban ";
    }
    void numberThatDoesNotConvertFailsAtTheStoreAndTheWindowCloses()
    {
        QFETCH(bool, change);
        QFETCH(QString, box);
        QFETCH(QString, message);
        TestDb db(true);
        db.exec(kParcels);
        db.data();
        const QStringList before = rowOf(db, "1=1 ORDER BY IDt");
        UiDriver driver;
        auto w = change ? openChange("1204") : openNew();
        QVERIFY(w);
        if (!change)
            fillValid(*w);
        QLineEdit *e = w->box(box);
        e->setFocus();
        e->clear();
        wt::type(e, "1,2,3");
        // The filter let both extra commas through.
        QCOMPARE(e->text(), QString("1,2,3"));
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QCOMPARE(driver.texts(), QStringList{message});
        // Unlike a failure before the store, a failed conversion closes the window.
        QVERIFY(!w->isVisible());
        QCOMPARE(rowOf(db, "1=1 ORDER BY IDt"), before); // nothing stored
        QCOMPARE(Data().ZQ40->sql(), kHrszOrder);        // the list is re-read all the same
        QVERIFY(Data().ZQ40->isOpen());
    }

    // Change rewrites only the shown columns. IDt, tKod and the hidden tMuvAK and tMuvHA must come
    // back unchanged, whether they were set or NULL.
    void changeKeepsIdCodeAndTheColumnsTheWindowDoesNotShow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kept"); // tMuvAK|tMuvHA as stored
        QTest::newRow("cultivated values set") << "1203"
                                               << "11.25|2.0001";
        QTest::newRow("cultivated values empty") << "1204"
                                                 << "NULL|NULL";
    }
    void changeKeepsIdCodeAndTheColumnsTheWindowDoesNotShow()
    {
        QFETCH(QString, code);
        QFETCH(QString, kept);
        TestDb db(true);
        db.exec(kParcels);
        db.data();
        // The id is read before the change, so the test can show that the changed row keeps it.
        const QString id = db.scalar(QString("SELECT IDt FROM tabla WHERE tKod = '%1'").arg(code));
        UiDriver driver;
        auto w = openChange(code);
        QVERIFY(w);
        w->box("Edit1")->setText("0777/7");
        // "40,25" is entered with the decimal comma and must be stored as 40.25.
        w->box("Edit4")->setText("40,25");
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('\n')));
        QVERIFY(!w->isVisible());
        // Still two rows, so a change updates the row in place and never inserts a new one.
        QCOMPARE(db.scalar("SELECT count(*) FROM tabla"), QString("2"));
        QCOMPARE(db.rows("SELECT IDt, tKod, tHrsz, tAK, tMuvAK, tMuvHA FROM tabla WHERE tHrsz = '0777/7'"),
                 QStringList{QString("%1|%2|0777/7|40.25|%3").arg(id, code, kept)});
        QCOMPARE(mv().tablaCode, code);
        QCOMPARE(Data().ZQ40->sql(), kHrszOrder);
        // The list query was opened again and stands on the changed row, which is found by its new
        // lot number.
        QCOMPARE(Data().ZQ40->fieldText("tHrsz"), QString("0777/7"));
    }

    // Parcel 1204 starts with town code 1. Picking Szank by its first letters "Sza" and pressing
    // the list's Button1 must store code 3 on OK.
    void changeThroughAPickStoresTheNewCode()
    {
        TestDb db(true);
        db.exec(kParcels);
        db.data();
        UiDriver driver;
        auto w = openChange("1204");
        QVERIFY(w);
        driver.onModal([&](QDialog &d) {
            auto *list = qobject_cast<ListWindow *>(&d);
            QVERIFY(list);
            wt::type(list->Edit1, "Sza");
            QTest::mouseClick(list->Button6, Qt::LeftButton);
            QTest::mouseClick(list->Button1, Qt::LeftButton);
        });
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QVERIFY(driver.boxes.isEmpty());
        QCOMPARE(db.scalar("SELECT tVkod FROM tabla WHERE tKod = '1204'"), QString("3"));
    }

    // The table is renamed after the window has opened, so the step that reads the highest code
    // fails. This failure shows its own message, keeps the window open, and leaves the list query
    // closed instead of opening it again.
    void otherFailureKeepsTheWindowOpen()
    {
        TestDb db(true);
        db.exec(kParcels);
        db.data();
        UiDriver driver;
        auto w = openNew();
        QVERIFY(w);
        fillValid(*w);
        db.exec("RENAME TABLE tabla TO tabla_old"); // the highest code cannot be read
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QCOMPARE(driver.texts(), QStringList{"Hiba az append vagy edit közben az tabla-ban!"});
        QVERIFY(w->isVisible());
        QVERIFY(!Data().ZQ40->isOpen());
    }

    // Mégsem discards the edited box: the rows stay as seeded, the result is Rejected, and
    // tablaCode stays as init left it.
    void cancelStoresNothing()
    {
        TestDb db(true);
        db.exec(kParcels);
        db.data();
        const QStringList before = rowOf(db, "1=1 ORDER BY IDt");
        UiDriver driver;
        auto w = openChange("1203");
        QVERIFY(w);
        w->box("Edit1")->setText("más");
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(rowOf(db, "1=1 ORDER BY IDt"), before);
        QVERIFY(mv().tablaCode.isEmpty());
    }
};

int main(int argc, char **argv)
{
    // The application object must exist before any window in the tests is built.
    Application app(argc, argv);
    // The picks open their lists through the window registry, as in the program.
    windows::registerAll();
    TestParcelEdit t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_parcels_edit.moc"
