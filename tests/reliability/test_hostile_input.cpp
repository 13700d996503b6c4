// Hostile and awkward input typed (or pasted) into every box of every window that writes, through
// the real window: quotes, backslashes, parameter marks and comment marks inside text, control
// characters, characters the database's code page lacks, the column's width and one more, numbers
// and dates that do not read. For each the value read back is exactly the box's text (text),
// what the box's conversion gives (numbers, dates), or the window refuses with a Hungarian message
// and nothing at all is written. Never a changed statement, another row touched, or an error box.

#include "app/application.h"
#include "codetables/codetables.h"
#include "contracts/contracts.h"
#include "datamodule/tdata.h"
#include "foundation/formats.h"
#include "foundation/globals.h"
#include "maintenance/exportwindow.h"
#include "owners/owners.h"
#include "parcels/parcels.h"
#include "payments/payments.h"
#include "settlement/groupposting.h"
#include "support/testdb.h"
#include "support/uidriver.h"
#include "support/windowtest.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One hostile input: `name` labels it in every fault line and in the verbose log, and `text` is
// what ends up in the box.
struct Input
{
    const char *name;
    QString text;
    bool paste = false; // control characters arrive by pasting, not by keys
};

// The inputs every box is tried with; `width` adds the column's width and one more.
QList<Input> inputsFor(int width)
{
    // Each entry is tried on every writable box, whatever the box stores. Number and date inputs
    // therefore also reach text boxes, and text inputs reach number and date boxes.
    QList<Input> in = {
        {"quotes", u"O'Brien \"Öcsi\" ''"_s},
        {"backslashes", u"C:\\temp\\x\\\\ \\'"_s},
        {"parameter and comment marks", u"a :p1 -- ; b /* c */ :p2"_s},
        {"always true", u"' OR '1'='1"_s},
        {"statement end", u"x'); DELETE FROM tulaj; --"_s},
        {"percent and underscore", u"100% _a_ *?"_s},
        {"NUL", u"a"_s + QChar(0) + u"b"_s, true},
        {"tab", u"a\tb"_s, true},
        {"line break", u"első sor\nmásodik sor"_s, true},
        {"CR LF", u"első\r\nmásodik"_s, true},
        {"Chinese", u"Kína 中国"_s},
        {"Cyrillic", u"Жук"_s},
        {"emoji", u"mosoly 😀"_s, true}, // beyond the keys a test can type
        {"code page's own signs", u"€ – „idézet” ‰"_s},
        {"Hungarian accents", u"Árvíztűrő tükörfúrógép őŐűŰ"_s},
        {"blanks around", u"  közte  "_s},
        {"blanks only", u"   "_s},
        {"empty", QString()},
        {"two commas", u"1,2,3"_s},
        {"point", u"1.5"_s},
        {"negative", u"-5"_s},
        {"zero with comma", u"0,0"_s},
        {"exponent", u"1e308"_s},
        {"many digits", QString(40, u'9')},
        {"fine fraction", u"123456789,123456"_s},
        {"30 February", u"2010.02.30"_s},
        {"month 13", u"2010.13.01"_s},
        {"all zero date", u"0000.00.00"_s},
        {"five-digit year", u"99999.01.01"_s},
        {"short date", u"2010.2.3"_s},
    };
    // A box that reports no width is tried at 250 characters.
    const int w = width > 0 ? width : 250;
    // Exactly `w` characters, each one a character that takes two bytes in UTF-8. A column sized
    // in bytes rather than characters would fail here.
    in.append({"the width", QString(w, u'Ő')});
    // Gives w + 1 characters, with a two-byte character at the edge. For width 10 that is nine
    // 'a', then 'ű', then 'Z': 11 characters, so the cut lands just past the accented letter.
    in.append({"one more than the width", QString(w - 1, u'a') + u"űZ"_s});
    return in;
}

// Puts the input into the box the way a clerk would, so the box's own filters and limits apply.
void enter(QLineEdit *box, const Input &input)
{
    // Focus comes first, because both the typed keys and the Ctrl+V go to the focused widget.
    box->setFocus();
    // Clearing first keeps the valid value that tryOne pre-filled, or the stored row's value, from
    // mixing with the input.
    box->clear();
    if (input.paste) {
        QGuiApplication::clipboard()->setText(input.text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else {
        wt::type(box, input.text);
    }
}

// What the server holds, for comparing: every table's rows (NULL told from empty) in a fixed
// order; `except` leaves out the rows of `table` it matches.
QStringList snapshot(TestDb &db, const QString &table, const QString &except = {})
{
    // One line per table: the table's name followed by its rows, joined by commas. Two snapshots
    // compare equal only if every table holds the same rows with the same bytes.
    QStringList out;
    // The tables are listed in a fixed order, so snapshots taken at different moments can be
    // compared line by line.
    for (const char *t :
         {"muvag", "varos", "fekves", "tforma", "tulaj", "tabla", "haszn", "alresz", "kifiz", "berlo"}) {
        const QString name = QString::fromLatin1(t);
        // The names are read once per database: asking the catalogue tens of thousands of times
        // crashed the server (a fault of its own) when other tests ran beside this one.
        static QHash<QString, QString> known;
        // A reference into the cache, so the column list built below is stored for later calls.
        // The key pairs database and table, so a table of the same name in another test database
        // gets its own list.
        QString &columns = known[db.name() + u'.' + name];
        // An empty entry means the list was not read yet; db.columns is then asked once.
        if (columns.isEmpty()) {
            // QUOTE writes NULL as the bare word NULL and an empty string as two quotes. NULL and
            // empty therefore stay apart, and CONCAT_WS does not drop NULL columns.
            QStringList quoted;
            for (const QString &c : db.columns(name))
                quoted << u"QUOTE(`%1`)"_s.arg(c);
            columns = quoted.join(u',');
        }
        // `except` filters only its own table; every other table is always taken whole.
        QString where;
        if (name == table && !except.isEmpty())
            where = u" WHERE "_s + except;
        // HEX of the 0x1F-joined values makes each row a plain byte string. ORDER BY 1 sorts on
        // it, so the row order does not depend on how the server reads the table.
        out << name + u": "_s +
                   db.rows(
                         u"SELECT HEX(CONCAT_WS(0x1F, %1)) FROM %2%3 ORDER BY 1"_s.arg(columns, name, where))
                       .join(u',');
    }
    return out;
}

// A window under test: how it opens in new mode ready to store (every other box valid), and what
// must be set up in the database first.
struct Target
{
    // Used in fault lines and as the prefix of the per-box counts.
    QString name;
    // Called anew for each try, so no state is carried from one try's window to the next.
    std::function<std::unique_ptr<EditWindow>()> make;
    std::function<void(TestDb &, EditWindow &)> ready; // after it is shown
    // SQL run once on the fresh database before the windows are tried; empty means nothing is run.
    QString setup;
};

const char *kOwnerAndParcel = R"(
INSERT INTO tulaj (nKod, nNev, nSzido, nIrszam, nHely, nUtca) VALUES ('1', 'Antal József', '1948-03-12', '6114', 'Bugac', 'Fő u. 1.');
INSERT INTO tabla (tKod, tHrsz, tMkod, tAK, tHA) VALUES ('1', '0123/4', '1', 10, 1);
INSERT INTO haszn (hKod, hSzam, hNkod) VALUES ('1', 'A', '1');
)";

// A valid value for a box, by what it stores.
QString validFor(const EditSpec::Binding *b)
{
    // A box with no insert binding gets "1", the value code boxes take.
    if (!b)
        return u"1"_s;
    switch (b->type) {
    case EditSpec::Type::Number:
    case EditSpec::Type::CommaNumber:
        // A value written with a decimal comma, so number boxes get a fraction to read.
        return u"12,5"_s;
    case EditSpec::Type::Date:
        return u"2010.01.02"_s;
    case EditSpec::Type::Text:
        break;
    }
    // Text boxes, and any type not listed above, get "x".
    return u"x"_s;
}

const EditSpec::Binding *bindingOf(const EditSpec &s, const QString &box)
{
    // First binding for the box in the insert list; nullptr if the box has none.
    for (const auto &b : s.insertBindings)
        if (b.box == box)
            return &b;
    return nullptr;
}

struct Tally
{
    // tried is the sum of stored and refused; each try raises exactly one of the two.
    int tried = 0, stored = 0, refused = 0;
    // Set only by the first successful new-mode store. Every change-mode try then works on that
    // same row.
    QString storedCode; // a row stored in new mode, changed afterwards
    // Each fault carries its where-text; runTarget fails with all of them joined.
    QStringList faults;
    // Counts tries per "window.box". A QMap prints them in key order.
    QMap<QString, int> perBox;
};

// Where the stored row (`self`) differs from the boxes it was stored from.
QStringList differences(TestDb &db, EditWindow &w, const QList<EditSpec::Binding> &bindings,
                        const QString &self)
{
    // Each binding is checked against the box's text after OK, which is the text the window stored
    // from.
    const EditSpec &s = w.spec();
    QStringList out;
    for (const auto &b : bindings) {
        // Bindings with no box store something other than a box's text, so they are not checked
        // here.
        if (b.box.isEmpty())
            continue;
        QString column;
        // No break here, so a second box of the same name would win. A box without a column is
        // skipped.
        for (const auto &bx : s.boxes)
            if (bx.name == b.box)
                column = bx.column;
        if (column.isEmpty())
            continue;
        const QString text = w.box(b.box)->text();
        QString got, want;
        switch (b.type) {
        // Text is compared as the hex of its UTF-8 bytes on both sides. Any change in the bytes
        // counts as a difference: a trimmed blank, a character swapped for '?', or a cut.
        case EditSpec::Type::Text:
            got = db.scalar(
                u"SELECT HEX(CONVERT(%1 USING utf8mb4)) FROM %2 WHERE %3"_s.arg(column, s.table, self));
            // The want side is the box's text, not the input, because the box may already have
            // limited or filtered what was typed.
            want = QString::fromLatin1(text.toUtf8().toHex().toUpper());
            break;
        case EditSpec::Type::Number:
        case EditSpec::Type::CommaNumber: {
            const double v = db.scalar(u"SELECT %1 FROM %2 WHERE %3"_s.arg(column, s.table, self)).toDouble();
            // The expected value is what the program's own parser makes of the box text. For
            // example "12,5" becomes 12.5, so a stored 12.5 matches.
            const auto expected = formats::parseNumber(text);
            got = QString::number(v, 'g', 17);
            // Text that does not parse gives a want that no formatted double equals. A row stored
            // from it is then always reported.
            want = expected ? QString::number(*expected, 'g', 17) : u"<no number>"_s;
            // Values within a relative 1e-15 count as equal. This absorbs rounding on the way
            // through the server without hiding any real change.
            if (expected && std::abs(v - *expected) <= 1e-15 * std::abs(*expected))
                got = want;
            break;
        }
        case EditSpec::Type::Date: {
            // Both sides use the year.month.day form. A NULL or unread column gives a got that
            // never equals "<no date>" or a real date.
            got = db.scalar(
                u"SELECT DATE_FORMAT(%1, '%Y.%m.%d') FROM %2 WHERE %3"_s.arg(column, s.table, self));
            const auto d = formats::parseDate(text);
            want = d ? d->toString(u"yyyy.MM.dd"_s) : u"<no date>"_s;
            break;
        }
        }
        // The report names the column with both values, not the box, so the stored side can be
        // found in the table.
        if (got != want)
            out << u"%1 stored %2, the box says %3"_s.arg(column, got, want);
    }
    return out;
}

// Whether the window said something in a message box; an error box is a fault.
bool told(const UiDriver &driver, const QString &where, Tally &tally)
{
    // Only a plain message box counts as having said something. Error and titled boxes are
    // recorded as faults instead, but do not count as telling.
    bool message = false;
    for (const auto &box : driver.boxes) {
        // The loop does not stop at the first message, so every error box in the list is still
        // recorded.
        message = message || box.kind == ui::BoxKind::Message;
        if (box.kind == ui::BoxKind::Error || box.kind == ui::BoxKind::Titled)
            tally.faults << where + u": error box: "_s + box.text;
    }
    return message;
}

// One input into one box, OK, and the outcome checked.
void tryOne(TestDb &db, UiDriver &driver, const Target &t, const QString &boxName, const Input &input,
            Tally &tally)
{
    // A fresh window for each try.
    auto w = t.make();
    const EditSpec &s = w->spec();
    *s.editMode = s.newModeText;
    if (!wt::showActive(*w)) {
        tally.faults << t.name + u": does not open"_s;
        return;
    }
    // Runs after showing, so that the values it sets are not overwritten by the show step.
    if (t.ready)
        t.ready(db, *w);
    // Every other visible, editable box still empty gets a valid value. That leaves the box under
    // test as the only possible reason for a refusal.
    for (const auto &b : s.boxes) {
        QLineEdit *e = w->box(b.name);
        if (!b.hidden && !b.readOnly && e->text().isEmpty())
            e->setText(validFor(bindingOf(s, b.name)));
    }
    // Taken before the input goes in, so any write caused by typing or by OK shows up as a
    // difference.
    const QStringList before = snapshot(db, QString());
    const QString where = u"%1: %2 ← %3"_s.arg(t.name, boxName, QString::fromLatin1(input.name));
    enter(w->box(boxName), input);
    // Only boxes raised by this OK are judged.
    driver.clear();
    *s.codeValue = QString();
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    ++tally.tried;
    ++tally.perBox[t.name + u"."_s + boxName];

    const bool said = told(driver, where, tally);
    const QString code = *s.codeValue;
    const QString newRow =
        code.isEmpty()
            ? QString()
            : db.scalar(u"SELECT count(*) FROM %1 WHERE %2 = '%3'"_s.arg(s.table, s.codeField, code));
    // Stored means exactly one row under the code the window reported, with the window closed.
    // Anything else is treated as a refusal.
    if (newRow == u"1"_s && !w->isVisible()) {
        // Stored: the new row says exactly what the boxes said, nothing else changed.
        ++tally.stored;
        // The first stored row becomes the row that every change-mode try edits.
        if (tally.storedCode.isEmpty())
            tally.storedCode = code;
        const QString self = u"%1 = '%2'"_s.arg(s.codeField, code);
        for (const QString &f : differences(db, *w, s.insertBindings, self))
            tally.faults << where + u": "_s + f;
        // The new row itself is left out, so the snapshot must equal the full snapshot taken
        // before.
        if (snapshot(db, s.table, u"NOT ("_s + self + u")"_s) != before)
            tally.faults << where + u": other rows changed"_s;
    } else {
        ++tally.refused;
        if (qEnvironmentVariableIsSet("ZELVANA_VERBOSE"))
            qInfo("%s: refused: %s", qPrintable(where), qPrintable(driver.texts().join(u" / "_s)));
        if (!said)
            tally.faults << where + u": neither stored nor refused with a message"_s;
        // A refusal must leave even the window's own table untouched, so the full snapshot is
        // compared.
        if (snapshot(db, QString()) != before)
            tally.faults << where + u": refused, but the database changed"_s;
    }
    // Closes a window left open by a refusal, so it does not linger into the next try.
    if (w->isVisible())
        w->reject();
}

// The same input typed over a stored row in change mode (the list on the row, the fill step, the
// window shown): either the row then says exactly what the boxes say, or the window said why not
// and nothing changed.
void tryChange(TestDb &db, UiDriver &driver, const Target &t, const QString &boxName, const Input &input,
               Tally &tally)
{
    // The list, edit mode and fill step are set up here as the program does when a row is opened
    // for change.
    auto w = t.make();
    const EditSpec &s = w->spec();
    // The list covers the whole table, so locateCode can reach the stored row wherever it sits.
    s.list->setSql({u"SELECT * FROM %1 "_s.arg(s.table)});
    s.list->open();
    const QString where = u"%1 (change): %2 ← %3"_s.arg(t.name, boxName, QString::fromLatin1(input.name));
    if (!s.list->locateCode(s.codeField, tally.storedCode)) {
        tally.faults << where + u": the stored row is gone"_s;
        return;
    }
    *s.editMode = u"Módosítás"_s;
    // fill loads the located row into the boxes; the window is shown only after that.
    if (!w->fill() || !wt::showActive(*w)) {
        tally.faults << where + u": does not open"_s;
        return;
    }
    const QString self = u"%1 = '%2'"_s.arg(s.codeField, tally.storedCode);
    const QStringList before = snapshot(db, QString());
    // Taken without the edited row, since that row is expected to change.
    const QStringList othersBefore = snapshot(db, s.table, u"NOT ("_s + self + u")"_s);
    enter(w->box(boxName), input);
    driver.clear();
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    ++tally.tried;
    ++tally.perBox[t.name + u"."_s + boxName];
    // In change mode there is no code to check. No message box therefore counts as stored, while
    // told still records any error box as a fault.
    if (!told(driver, where, tally)) {
        // Stored: the row says what the boxes say, once, and no other row changed.
        ++tally.stored;
        // Checked against the replace bindings, the columns an update writes, not the insert ones.
        for (const QString &f : differences(db, *w, s.replaceBindings, self))
            tally.faults << where + u": "_s + f;
        // Exactly one row must carry the code: not zero after a delete, not two after an extra
        // insert.
        if (db.scalar(u"SELECT count(*) FROM %1 WHERE %2"_s.arg(s.table, self)) != u"1"_s)
            tally.faults << where + u": the row is not there once"_s;
        if (snapshot(db, s.table, u"NOT ("_s + self + u")"_s) != othersBefore)
            tally.faults << where + u": other rows changed"_s;
    } else {
        ++tally.refused;
        if (qEnvironmentVariableIsSet("ZELVANA_VERBOSE"))
            qInfo("%s: refused: %s", qPrintable(where), qPrintable(driver.texts().join(u" / "_s)));
        if (snapshot(db, QString()) != before)
            tally.faults << where + u": refused, but the database changed"_s;
    }
    if (w->isVisible())
        w->reject();
}

void runTarget(const Target &t)
{
    // A fresh database for each window, so rows stored for one target never meet another.
    TestDb db(true);
    if (!t.setup.isEmpty())
        db.exec(t.setup);
    db.data();
    UiDriver driver;
    Tally tally;
    // Used only to read the list of boxes; the tries make windows of their own.
    auto probe = t.make();
    for (const auto &b : probe->spec().boxes) {
        if (b.hidden || b.readOnly)
            continue;
        // The input list is rebuilt per box, because the two width inputs follow that box's
        // maxLength.
        for (const Input &in : inputsFor(b.maxLength))
            tryOne(db, driver, t, b.name, in, tally);
    }
    // Change mode needs a stored row. If no new-mode input was stored, the slot stops here.
    QVERIFY(!tally.storedCode.isEmpty());
    for (const auto &b : probe->spec().boxes) {
        if (b.hidden || b.readOnly)
            continue;
        for (const Input &in : inputsFor(b.maxLength))
            tryChange(db, driver, t, b.name, in, tally);
    }
    qInfo("%s: %d inputs, %d stored, %d refused with a message", qPrintable(t.name), tally.tried,
          tally.stored, tally.refused);
    for (auto it = tally.perBox.cbegin(); it != tally.perBox.cend(); ++it)
        qInfo("  %s: %d", qPrintable(it.key()), it.value());
    // All faults are reported in one failure, so one run shows every bad input.
    QVERIFY2(tally.faults.isEmpty(), qPrintable(tally.faults.join(u'\n')));
    // Both outcomes must occur for each window, which shows it both accepts and refuses among
    // these inputs.
    QVERIFY(tally.stored > 0);
    QVERIFY(tally.refused > 0);
}

// Gives runTarget a factory building a new W on every call.
template<class W> std::function<std::unique_ptr<EditWindow>()> maker()
{
    return [] { return std::unique_ptr<EditWindow>(new W()); };
}

// Group posting's register: two owners owed rent.
const char *kOwed = R"(
UPDATE muvag SET mDij = 1000 WHERE mKod = '1';
INSERT INTO tulaj (nKod, nNev, nSzido, nIrszam, nHely, nUtca) VALUES
  ('1', 'Antal József', '1948-03-12', '6100', 'Kiskunfélegyháza', 'Petőfi u. 12.'),
  ('2', 'Bakos Ferenc', '1961-11-23', '6114', 'Bugac', 'Fő u. 66.');
INSERT INTO haszn (hKod, hSzam, hNkod) VALUES ('1', 'A', '1'), ('2', 'B', '2');
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES ('1', '1', '1', '1', 12.345, 1), ('2', '2', '1', '1', 7, 1);
INSERT INTO berlo (BNeve) VALUES ('Homokhát Kft.');
)";

} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT
private slots:
    // Each slot starts from a default ModuleValues, so the edit modes and codes set by one slot do
    // not reach the next.
    void init() { mv() = ModuleValues{}; }

    void codeTables()
    {
        runTarget({u"TForm6"_s, maker<TForm6>(), {}, {}});
        runTarget({u"TForm8"_s, maker<TForm8>(), {}, {}});
        runTarget({u"TForm10"_s, maker<TForm10>(), {}, {}});
        runTarget({u"TForm12"_s, maker<TForm12>(), {}, {}});
    }

    void owners() { runTarget({u"TForm4"_s, maker<TForm4>(), {}, {}}); }

    void parcels()
    {
        // The setup inserts the varos row with code 1, which the hidden code boxes below point to.
        runTarget({u"TForm14"_s, maker<TForm14>(),
                   [](TestDb &, EditWindow &w) {
                       // The four picks: their names shown, their codes hidden.
                       for (const char *b : {"Edit6", "Edit7", "Edit8", "Edit9"})
                           w.box(QString::fromLatin1(b))->setText(u"Bugac"_s);
                       // The hidden boxes get the code; the shown ones get the name that code
                       // stands for.
                       for (const char *b : {"Edit12", "Edit13", "Edit14", "Edit15"})
                           w.box(QString::fromLatin1(b))->setText(u"1"_s);
                   },
                   u"INSERT INTO varos (vKod, vHelyseg) VALUES ('1', 'Bugac')"_s});
    }

    void contracts()
    {
        runTarget(
            {u"TForm16"_s, maker<TForm16>(),
             [](TestDb &db, EditWindow &w) {
                 // Edit7's text becomes both aKod and aHkod of the inserted item. Read after
                 // showing, it is the value the window put there.
                 w.box(u"Edit8"_s)->setText(u"1"_s);
                 // The contract's one item, stored as the item window stores it.
                 db.exec(
                     u"INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK) VALUES ('%1', '%1', '1', '1', 5)"_s
                         .arg(w.box(u"Edit7"_s)->text()));
             },
             QString::fromUtf8(kOwnerAndParcel)});
        // TForm17 takes "1" at construction, so it gets a lambda instead of maker.
        runTarget({u"TForm17"_s, [] { return std::unique_ptr<EditWindow>(new TForm17(u"1"_s)); },
                   [](TestDb &, EditWindow &w) {
                       w.box(u"Edit8"_s)->setText(u"1"_s);
                       w.box(u"Edit9"_s)->setText(u"1"_s);
                   },
                   QString::fromUtf8(kOwnerAndParcel)});
    }

    void payments()
    {
        runTarget({u"TForm19"_s, maker<TForm19>(),
                   [](TestDb &, EditWindow &w) {
                       // Box values set before the other empty boxes are filled with generic
                       // values, so these boxes keep the values given here.
                       w.box(u"Edit10"_s)->setText(u"1"_s);
                       w.box(u"Edit2"_s)->setText(u"2"_s);
                       w.box(u"Edit4"_s)->setText(u"3"_s);
                       w.box(u"Edit5"_s)->setText(u"6"_s);
                   },
                   QString::fromUtf8(kOwnerAndParcel)});
    }

    // Group posting: the date and the text of every posted payment.
    void groupPosting()
    {
        // Group posting has no EditSpec, so it is checked here directly: both boxes, a fresh
        // window per input, and the posted rows compared.
        TestDb db(true);
        db.exec(QString::fromUtf8(kOwed));
        db.data();
        UiDriver driver;
        int tried = 0, stored = 0, refused = 0;
        QStringList faults;
        for (int box = 1; box <= 2; ++box) {
            // Fixed widths are passed for the two boxes: 10 for the date, 45 for the text.
            for (const Input &in : inputsFor(box == 1 ? 10 : 45)) {
                const QStringList before = snapshot(db, QString());
                TForm21 w;
                QVERIFY(wt::showActive(w));
                QLineEdit *e = box == 1 ? w.Edit1 : w.Edit2;
                enter(e, in);
                // Read after typing, so the expected rows follow what the boxes hold, not the raw
                // input.
                const QString date = w.Edit1->text(), text = w.Edit2->text();
                driver.clear();
                QTest::mouseClick(w.Button6, Qt::LeftButton);
                ++tried;
                const QString where = u"TForm21: Edit%1 ← %2"_s.arg(box).arg(QString::fromLatin1(in.name));
                for (const auto &b : driver.boxes)
                    if (b.kind == ui::BoxKind::Error || b.kind == ui::BoxKind::Titled)
                        faults << where + u": error box: "_s + b.text;
                const QStringList posted =
                    db.rows(u"SELECT CONCAT(kNkod, '|', HEX(CONVERT(kMegnev USING utf8mb4)), '|', "
                            u"DATE_FORMAT(kDatum, '%Y.%m.%d')) FROM kifiz ORDER BY kNkod"_s);
                if (!posted.isEmpty()) {
                    ++stored;
                    const auto d = formats::parseDate(date);
                    const QString hex = QString::fromLatin1(text.toUtf8().toHex().toUpper());
                    // Every posted row must carry the same text and date. An unreadable date
                    // expects "?", which no formatted date matches.
                    const QStringList want = {
                        u"1|%1|%2"_s.arg(hex, d ? d->toString(u"yyyy.MM.dd"_s) : u"?"_s),
                        u"2|%1|%2"_s.arg(hex, d ? d->toString(u"yyyy.MM.dd"_s) : u"?"_s)};
                    if (posted != want)
                        faults << where + u": posted "_s + posted.join(u' ') + u", the boxes say "_s +
                                      want.join(u' ');
                    // The posted rows are removed so the next input starts from the same register.
                    db.exec(u"DELETE FROM kifiz"_s);
                } else {
                    ++refused;
                    // Any box counts as telling here, but error and titled boxes were already
                    // recorded as faults above.
                    if (driver.boxes.isEmpty())
                        faults << where + u": nothing posted and nothing said"_s;
                }
                // Compared after the deletion above, so a posting that also changed other tables
                // is still caught.
                if (snapshot(db, QString()) != before)
                    faults << where + u": other rows changed"_s;
                if (w.isVisible())
                    w.reject();
            }
        }
        qInfo("TForm21: %d inputs, %d posted, %d refused with a message", tried, stored, refused);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(stored > 0 && refused > 0);
    }

    // The export's place goes into the statements that write the files.
    void exportPlace()
    {
        TestDb db(true);
        db.exec(u"INSERT INTO varos (IDv, vKod, vHelyseg) VALUES (1, '1', 'Bugac')"_s);
        db.data();
        UiDriver driver;
        // The folders are made below the server's data folder, where the server writes the files.
        const QString base = TestDb::serverDir() + u"/export/"_s;
        int tried = 0, written = 0, refused = 0;
        QStringList faults;
        const QStringList folders = {u"O'Brien"_s,   u"a\\b"_s,      u"x'; DROP TABLE varos; --"_s,
                                     u":p1 -- ;"_s,  u"Árvíztűrő"_s, u"két szó"_s,
                                     u"Kína 中国"_s, u"100%_"_s,     u"\"idéző\""_s};
        for (const QString &folder : folders) {
            // The folder exists before the window uses it, so a missing folder cannot be the
            // reason for a refusal.
            QDir().mkpath(base + folder);
            const QStringList before = snapshot(db, QString());
            TForm26 w;
            QVERIFY(wt::showActive(w));
            // Given as a two-member Input, so paste stays false and the path is typed. The
            // trailing slash makes the file land inside the folder.
            enter(w.Edit1, {"place", base + folder + u"/"_s});
            driver.clear();
            QTest::mouseClick(w.Button1, Qt::LeftButton);
            ++tried;
            const QString where = u"TForm26: Edit1 ← "_s + folder;
            for (const auto &b : driver.boxes)
                if (b.kind == ui::BoxKind::Error || b.kind == ui::BoxKind::Titled)
                    faults << where + u": error box: "_s + b.text;
            QFile f(base + folder + u"/varos.txt"_s);
            if (f.open(QIODevice::ReadOnly)) {
                ++written;
                // The file must hold exactly the bytes of the one varos row inserted above.
                if (f.readAll() != QByteArray(":1:,:1:,:Bugac:*"))
                    faults << where + u": the file says something else"_s;
            } else {
                ++refused;
                if (driver.boxes.isEmpty())
                    faults << where + u": nothing written and nothing said"_s;
            }
            if (snapshot(db, QString()) != before)
                faults << where + u": the database changed"_s;
            // Removed after each try, so a file left by one folder name cannot pass for another's.
            QDir(base + folder).removeRecursively();
        }
        qInfo("TForm26: %d places, %d written there, %d refused with a message", tried, written, refused);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Refusals are allowed here as long as they say something; at least one folder must be
        // written.
        QVERIFY(written > 0);
    }
};

namespace {
// The handler that was in place before, to which every other message is passed.
QtMessageHandler previousHandler = nullptr;
// The offscreen platform's note at every window shown would crowd out the figures.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only messages containing propagateSizeHints are dropped; every other message still reaches
    // the previous handler.
    if (!message.contains(u"propagateSizeHints"_s))
        previousHandler(type, context, message);
}
} // namespace

int main(int argc, char **argv)
{
    // Installed before Application is built, so messages from startup are filtered too.
    previousHandler = qInstallMessageHandler(quietHandler);
    Application app(argc, argv);
    TestHostileInput t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_hostile_input.moc"
