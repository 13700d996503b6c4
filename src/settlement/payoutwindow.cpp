/*
 * Lists the owners still to be paid, lets the clerk tick them, turns the ticked ones into a
 * transfer batch file (XML plus CSV) or printed transfer and postal-order lists, and books or
 * cancels the batches made earlier. PayoutModel holds the lines and a parallel vector of ticks;
 * the window reads both, and every reset or tick change reruns showTotals. FormShow fills the
 * model only after rebuild() succeeds. Button5Click validates through makeBatch, records the batch
 * and writes its files inside one transaction. Button6Click books a chosen batch under the
 * register lock, then marks the window stale and refreshes it.
 */
#include "settlement/payoutwindow.h"

#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "forms/printing.h"
#include "forms/tospreadsheet.h"
#include "foundation/connection.h"
#include "foundation/formats.h"
#include "foundation/transaction.h"
#include "foundation/ui.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>
#include <tuple>

using namespace Qt::StringLiterals;
using forms::button;
using forms::label;

namespace {

// Whole forint with grouping and no decimals, followed by " Ft". It is used in the totals label
// and in the messages.
QString forint(qint64 amount)
{
    return formats::formatGrouped(double(amount), 0) + u" Ft"_s;
}

} // namespace

// The owners to be paid, one line each, the first column ticked or not.
class PayoutModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // One payout line per table row. `ticks` is index-parallel to it, and reset replaces both
    // together, so both always have the same length.
    QList<payout::Line> rows;
    // Tick state of each row, at the same index as in `rows`. showTotals, makeBatch and
    // Button1Click read it directly.
    std::vector<bool> ticks;

    // New lines arrive all ticked. The begin/end reset pair makes views drop their old indexes,
    // and the modelReset signal reruns showTotals.
    void reset(QList<payout::Line> lines)
    {
        beginResetModel();
        rows = std::move(lines);
        ticks.assign(size_t(rows.size()), true);
        endResetModel();
    }
    // Nothing is emitted for an empty model, because index(-1, 0) would not make a valid range.
    // Otherwise the whole of column 0 is announced as changed in one signal.
    void tickAll(bool on)
    {
        ticks.assign(size_t(rows.size()), on);
        if (!rows.isEmpty())
            emit dataChanged(index(0, 0), index(int(rows.size()) - 1, 0), {Qt::CheckStateRole});
    }

    // A flat table, so any valid parent has no children.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 6; }
    // There are six titles, one per column of columnCount. Vertical headers and roles other than
    // display get nothing.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char *titles[] = {"Név", "Kód", "Cím", "Számlaszám", "Összeg (Ft)", "Termény"};
        return QString::fromUtf8(titles[section]);
    }
    // Column 0 alone is user-checkable. No cell has ItemIsEditable, so the text cannot be edited
    // in the grid.
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    // The line is looked up before the role is checked, so every role of a row reads the same
    // payout::Line.
    QVariant data(const QModelIndex &i, int role) const override
    {
        const payout::Line &l = rows[i.row()];
        if (role == Qt::DisplayRole) {
            switch (i.column()) {
            case 0:
                return l.name;
            case 1:
                return l.code;
            case 2:
                return l.address();
            case 3:
                return l.accountShown();
            case 4:
                // The amount is shown grouped and without decimals, but without the " Ft" suffix,
                // which is already in the header.
                return formats::formatGrouped(double(l.forint), 0);
            case 5:
                return l.produce; // what the money pays for, of a rent stated in produce
            }
        }
        // The tick is answered only in column 0, matching the checkable flag.
        if (role == Qt::CheckStateRole && i.column() == 0)
            return ticks[size_t(i.row())] ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole && i.column() == 4)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The account column is coloured by the way of payment: dark red for a bad account, grey
        // for a postal order, default for a transfer.
        if (role == Qt::ForegroundRole && i.column() == 3) {
            if (l.way == payout::Way::BadAccount)
                return QColor(0xb0, 0, 0);
            if (l.way == payout::Way::Postal)
                return QColor(0x50, 0x50, 0x50);
        }
        // The tooltip gives the line's own problem when one is set, otherwise a general text.
        // Either way it says the line stays out of the transfer file.
        if (role == Qt::ToolTipRole && i.column() == 3 && l.way == payout::Way::BadAccount)
            return l.problem.isEmpty()
                       ? u"A számlaszám nem helyes: nem kerül átutalási fájlba. Javítsa a tulajdonos adatainál."_s
                       : l.problem + u"; nem kerül átutalási fájlba."_s;
        return {};
    }
    // Only ticking is accepted, so all other edits return false.
    bool setData(const QModelIndex &i, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || i.column() != 0)
            return false;
        // Anything but Qt::Checked, including PartiallyChecked, counts as unticked. The
        // dataChanged emitted next triggers showTotals.
        ticks[size_t(i.row())] = value.toInt() == Qt::Checked;
        emit dataChanged(i, i, {Qt::CheckStateRole});
        return true;
    }
};

// The constructor lays the window out top to bottom: formula and help labels, year row, the three
// edits, the grid, totals, failure label, buttons, and the batch group. The signal connections
// come last.
TForm31::TForm31(QWidget *parent)
    : SettlementWindow(parent)
{
    setObjectName(u"Form31"_s);
    setWindowTitle(u"Átutalás"_s);
    auto *outer = new QVBoxLayout(this);
    Label1 = label(
        this, u"Label1"_s,
        u"Kifizetendő = ( AK * müvelési ág díj  )  -  kivonva a kifizetett, egész forintra kerekítve"_s);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = label(
        this, u"Label2"_s,
        u"Számlaszámmal: átutalás; számlaszám nélkül: postai utalvány. A megjelöltek kerülnek a fájlba "
        u"és a listákra. Ha a bank a köteget befogadta (a postai utalványok elmentek), válassza ki lent, "
        u"és nyomja meg a „Teljesült” gombot: a program ekkor rögzíti pontosan azokat a kifizetéseket."_s);
    Label2->setWordWrap(true);
    outer->addWidget(Label1);
    outer->addWidget(Label2);
    outer->addLayout(yearRow());

    auto *form = new QFormLayout;
    auto *accountRow = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setMaxLength(45);
    Edit1->setMinimumWidth(Edit1->fontMetrics().averageCharWidth() * 34);
    Edit1->setToolTip(u"A bérlő bankszámlája, erről indulnak az átutalások"_s);
    Button4 = button(this, u"Button4"_s, u"Tárol"_s, u"A fizető számlaszám tárolása a bérlő adatai közé"_s);
    accountRow->addWidget(Edit1);
    accountRow->addWidget(Button4);
    accountRow->addStretch();
    Label4 = label(this, u"Label4"_s, u"Fizető számla (bérlő):"_s);
    Label4->setBuddy(Edit1);
    form->addRow(Label4, accountRow);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setMaxLength(140);
    // The default remittance carries year() as it stands when the window is built. makeBatch trims
    // it and refuses it if it is empty.
    Edit2->setText(u"Földbérleti díj %1"_s.arg(year()));
    Edit2->setToolTip(u"Az átutalások közleménye"_s);
    Label5 = label(this, u"Label5"_s, u"Közlemény:"_s);
    Label5->setBuddy(Edit2);
    form->addRow(Label5, Edit2);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(u"Edit3"_s);
    Edit3->setMaximumWidth(Edit3->fontMetrics().averageCharWidth() * 14);
    // Today is the default because makeBatch refuses any debit day earlier than today; today
    // itself passes.
    Edit3->setText(formats::formatDate(QDate::currentDate()));
    Edit3->setToolTip(u"A nap, amelyen a bank az átutalásokat teljesíti (éééé.hh.nn)"_s);
    Label6 = label(this, u"Label6"_s, u"Terhelés napja:"_s);
    Label6->setBuddy(Edit3);
    form->addRow(Label6, Edit3);
    outer->addLayout(form);

    // The model is created before the grid and the totals connections so that both can refer to
    // it.
    model = new PayoutModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setModel(model);
    DBGrid1->setAccessibleName(u"Kifizetendő tulajdonosok"_s);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->hide();
    // The address column takes whatever width the fixed-width columns leave.
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    const int ch = DBGrid1->fontMetrics().averageCharWidth();
    DBGrid1->setColumnWidth(0, ch * 30);
    DBGrid1->setColumnWidth(1, ch * 7);
    // A 24-digit number whole.
    DBGrid1->setColumnWidth(3, DBGrid1->fontMetrics().horizontalAdvance(u"00000000-00000000-00000000"_s) +
                                   ch * 4);
    DBGrid1->setColumnWidth(4, ch * 14);
    // The grid is at least about 140 average characters wide and 16 rows high.
    DBGrid1->setMinimumSize(ch * 140, DBGrid1->verticalHeader()->defaultSectionSize() * 16);
    outer->addWidget(DBGrid1, 1);
    Label3 = label(this, u"Label3"_s, QString());
    Label3->setFont(bold);
    // Rich text because showTotals builds its line with &nbsp; and a coloured span. The amounts
    // are HTML-escaped before insertion.
    Label3->setTextFormat(Qt::RichText);
    outer->addWidget(Label3);
    outer->addWidget(failureLabel);

    // makeTickButtons hands back the two buttons as a pair. Its callback ticks every row (true) or
    // none (false) through tickAll.
    std::tie(Button8, Button3) =
        makeTickButtons(u"Button3"_s, u"Minden sort megjelöl"_s, u"Megjelölés visszavonása"_s,
                        [this](bool ticked) { model->tickAll(ticked); });
    Button5 =
        button(this, u"Button5"_s, u"Átutalási fájl"_s,
               u"A megjelöltek átutalási kötegfájlja a bank internetes felületére (ISO 20022 XML és CSV)"_s);
    Button1 = button(this, u"Button1"_s, u"Nyomtat"_s, u"Átutalási lista és postai utalvány lista"_s);
    Button2 = button(this, u"Button2"_s, u"Mégsem"_s, u"Kilépés"_s);
    Button9 =
        button(this, u"Button9"_s, u"Táblázatba"_s, u"A lista, ahogy látható, táblázatba (Excel vagy CSV)"_s);
    outer->addLayout(buttonRow({Button8, Button3}, {Button5, Button9, Button1, Button2}));
    setActions({Button5, Button1, Button8, Button3, Button9});
    // The export takes every row, ticked or not, as the grid shows it.
    connect(Button9, &QPushButton::clicked, this, [this] {
        if (!mayAct())
            return;
        using K = spreadsheet::Column::Kind;
        spreadsheet::Sheet sheet;
        sheet.name = u"Átutalás %1"_s.arg(year());
        sheet.columns = {{u"Név"_s, K::Text, 0},           {u"Kód"_s, K::Text, 0},
                         {u"Cím"_s, K::Text, 0},           {u"Számlaszám"_s, K::Text, 0},
                         {u"Összeg (Ft)"_s, K::Number, 0}, {u"Termény"_s, K::Text, 0}};
        // The lambda captures its own QList object, so a later model reset does not change the
        // sheet's rows.
        const QList<payout::Line> rows = model->rows;
        sheet.rows = int(rows.size());
        sheet.cell = [rows](int r, int c) -> QVariant {
            const payout::Line &l = rows[r];
            switch (c) {
            case 0:
                return l.name;
            case 1:
                return l.code;
            case 2:
                return l.address();
            case 3:
                return l.accountShown();
            case 4:
                // The amount goes out as a number, not as grouped text, so the spreadsheet can add
                // it up.
                return double(l.forint);
            // Column 5, the produce, is the remaining case.
            default:
                return l.produce;
            }
        };
        forms::toSpreadsheet(this, sheet, u"Atutalas %1"_s.arg(year()));
    });

    // The batches made and not yet booked: what the bank accepted is booked here, exactly.
    GroupBox1 = new QGroupBox(u"Elkészült, még nem rögzített kötegek"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    auto *batches = new QHBoxLayout(GroupBox1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->setAccessibleName(u"Kötegek"_s);
    ComboBox1->setMinimumWidth(ch * 70);
    Button6 =
        button(GroupBox1, u"Button6"_s, u"Teljesült"_s,
               u"A bank befogadta a köteget (az utalványok elmentek): a tételei kifizetésként rögzülnek"_s);
    Button7 = button(GroupBox1, u"Button7"_s, u"Köteg törlése"_s,
                     u"A köteg nem ment el: nem rögzül, és többé nem figyelmeztet"_s);
    batches->addWidget(ComboBox1, 1);
    batches->addWidget(Button6);
    batches->addWidget(Button7);
    outer->addWidget(GroupBox1);

    // The totals follow every tick change and every reload.
    connect(model, &QAbstractItemModel::dataChanged, this, &TForm31::showTotals);
    connect(model, &QAbstractItemModel::modelReset, this, &TForm31::showTotals);
    connect(Button4, &QPushButton::clicked, this, &TForm31::Button4Click);
    connect(Button6, &QPushButton::clicked, this, &TForm31::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TForm31::Button7Click);
    connect(Button5, &QPushButton::clicked, this, &TForm31::Button5Click);
    connect(Button1, &QPushButton::clicked, this, &TForm31::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    resize(1100, 640);
}

// The reference stays valid only until the next model reset replaces `rows`.
const QList<payout::Line> &TForm31::lines() const
{
    return model->rows;
}

// The caller gets a copy of the tick vector, not a live view of it.
std::vector<bool> TForm31::payoutTicks() const
{
    return model->ticks;
}

// This goes through setData, so a programmatic tick updates the totals exactly as a click does.
// `line` must be a row of the model.
void TForm31::setTicked(int line, bool ticked)
{
    model->setData(model->index(line, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// The model is emptied before rebuild(), so a failed rebuild leaves no lines from an earlier
// showing. The open batches are listed in either case.
void TForm31::FormShow()
{
    TData &d = Data();
    Edit1->setText(payout::tenantAccount(d));
    // The empty reset also reruns showTotals, which shows zero counts and sums.
    model->reset({});
    showBatches();
    if (!rebuild())
        return;
    model->reset(payout::lines(d));
}

// Each combo item carries the batch id as its data. Button6Click and Button7Click act on that id.
void TForm31::showBatches()
{
    ComboBox1->clear();
    for (const payout::RecordedBatch &b : payout::openBatches(Data()))
        ComboBox1->addItem(b.caption(), b.id);
    // With no open batch, neither booking nor cancelling can be asked for.
    Button6->setEnabled(ComboBox1->count() > 0);
    Button7->setEnabled(ComboBox1->count() > 0);
}

// payout::totals counts the people and sums the amounts per way of payment from the rows and their
// ticks. The unpayable part is appended only when it has at least one person.
void TForm31::showTotals()
{
    const payout::Totals t = payout::totals(model->rows, model->ticks);
    QString text = u"Átutalás: %1 fő, %2 &nbsp;&nbsp;&nbsp; Postai utalvány: %3 fő, %4"_s.arg(t.transfers)
                       .arg(forint(t.transferSum).toHtmlEscaped())
                       .arg(t.postal)
                       .arg(forint(t.postalSum).toHtmlEscaped());
    if (t.bad > 0)
        text += u" &nbsp;&nbsp;&nbsp; <span style=\"color:#b00000\">Nem utalható (hibás vagy külföldi "
                u"számla): %1 fő, %2 — nem kerül a "
                u"fájlba</span>"_s.arg(t.bad)
                    .arg(forint(t.badSum).toHtmlEscaped());
    Label3->setText(text);
}

void TForm31::Button4Click()
{
    // An unparsable account only raises a confirmation, and it is stored whatever the answer. The
    // edit is then refilled from what was stored.
    const account::Number n = account::parse(Edit1->text());
    if (n.kind == account::Kind::Invalid)
        ui::confirm(account::warning(Edit1->text()));
    payout::setTenantAccount(Data(), Edit1->text());
    Edit1->setText(payout::tenantAccount(Data()));
}

// Checks run in this order: paying account, date syntax, date not before today, non-empty
// remittance. The first failure shows its message, focuses its field and returns false. Only then
// is `b` filled. The lines are the ticked ones whose way is Transfer; postal and bad-account lines
// never enter the file.
bool TForm31::makeBatch(payout::Batch &b)
{
    b.debtorAccount = account::parse(Edit1->text());
    if (!b.debtorAccount.valid()) {
        ui::message(
            u"A fizető számla (a bérlő számlaszáma) hiányzik vagy nem helyes. Írja be a „Fizető számla” "
            u"mezőbe; átutalási fájl enélkül nem készül."_s);
        Edit1->setFocus();
        return false;
    }
    const std::optional<QDate> day = formats::parseDate(Edit3->text());
    if (!day) {
        ui::message(u"Hibás dátum!"_s);
        Edit3->setFocus();
        return false;
    }
    // A debit day equal to today passes, while yesterday is refused.
    if (*day < QDate::currentDate()) {
        ui::message(u"A terhelés napja nem lehet a mai napnál korábbi."_s);
        Edit3->setFocus();
        return false;
    }
    b.remittance = Edit2->text().trimmed();
    if (b.remittance.isEmpty()) {
        ui::message(u"Üres a közlemény!"_s);
        Edit2->setFocus();
        return false;
    }
    b.debtorName = Data().ZTable8->fieldText(u"BNeve"_s);
    b.created = QDateTime::currentDateTime();
    b.executionDate = *day;
    // The index runs over `ticks`, which reset keeps the same length as `rows`.
    for (size_t i = 0; i < model->ticks.size(); ++i)
        if (model->ticks[i] && model->rows[qsizetype(i)].way == payout::Way::Transfer)
            b.lines.append(model->rows[qsizetype(i)]);
    if (b.lines.isEmpty()) {
        ui::message(u"Nincs megjelölt tulajdonos érvényes számlaszámmal: átutalási fájl nem készül."_s);
        return false;
    }
    // A file the bank would refuse is not made: every fault said at once.
    if (const QStringList faults = b.faults(); !faults.isEmpty()) {
        // All faults from b.faults() are shown in one message, one per line.
        ui::message(u"Az átutalási fájl nem készült el, mert a bank nem fogadná be:\n\n%1"_s.arg(
            faults.join(QLatin1Char('\n'))));
        return false;
    }
    return true;
}

namespace {
// Made again, the same money would leave twice: the clerk says whether that is meant.
bool mayMakeAgain(const QList<payout::RecordedBatch> &earlier, const QString &what)
{
    // No earlier open batch holds these lines, so the batch is made without asking.
    if (earlier.isEmpty())
        return true;
    QStringList names;
    for (const payout::RecordedBatch &e : earlier)
        names << e.caption();
    // The answer to the question decides: yes goes on to make the batch, no stops the caller.
    return ui::ask(
        u"%1 közül néhányan már szerepelnek egy elkészült, de még nem rögzített kötegben:\n%2\n\n"
        u"Ha az a köteg a bankhoz (postára) került, ugyanaz a pénz kétszer menne ki. Ha nem került "
        u"oda, törölje a köteget. Mégis új köteget készít?"_s.arg(what, names.join(QLatin1Char('\n'))));
}
} // namespace

namespace {
// Writes the file whole or not at all, readable by the user alone (names and account numbers).
bool writeFile(const QString &path, const QByteArray &content)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, short write or commit leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit()) {
        ui::error(u"A fájl nem írható: %1\n%2"_s.arg(QDir::toNativeSeparators(path), f.errorString()));
        return false;
    }
    // Permissions are narrowed after the commit, to owner read and write; the result of
    // setPermissions is not checked.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
} // namespace

// Order: validate, warn about lines already in an open transfer batch, choose the path, confirm
// overwrites, then record and write the files together.
void TForm31::Button5Click()
{
    if (!mayAct())
        return;
    payout::Batch b;
    if (!makeBatch(b))
        return;
    TData &d = Data();
    if (!mayMakeAgain(payout::earlierBatchesWith(d, payout::BatchKind::Transfer, b.lines),
                      u"Az átutalások"_s))
        return;
    // The proposed name is in the home folder, with the batch's creation day in yyyyMMdd form
    // after "atutalas-".
    const QString proposed =
        QDir::home().filePath(u"atutalas-%1.xml"_s.arg(b.created.toString(u"yyyyMMdd"_s)));
    QString xmlPath = ui::saveFileName(this, u"Átutalási fájl mentése"_s, proposed,
                                       u"Átutalási köteg, ISO 20022 (*.xml)"_s);
    if (xmlPath.isEmpty())
        return;
    // The suffix test ignores case: "lista" becomes "lista.xml", while "lista.XML" is kept as it
    // is.
    if (QFileInfo(xmlPath).suffix().compare(u"xml"_s, Qt::CaseInsensitive) != 0)
        xmlPath += u".xml"_s;
    // After the suffix check the last four characters are ".xml" in some case, so
    // "d:/k/atutalas.xml" gives "d:/k/atutalas.csv".
    const QString csvPath = xmlPath.left(xmlPath.size() - 4) + u".csv"_s;
    // A no for either existing file stops before anything is recorded or written.
    for (const QString &p : {xmlPath, csvPath})
        if (QFileInfo::exists(p) &&
            !ui::ask(u"A fájl már létezik:\n%1\n\nFelülírja?"_s.arg(QDir::toNativeSeparators(p))))
            return;
    // Recorded with the files: a batch whose files could not be written is no batch.
    b.id = payout::freeBatchId(d, b.messageId());
    {
        // recordBatch runs inside this transaction, and commit is reached only after both files
        // are written. An early return leaves the record uncommitted.
        Transaction record(*d.ZCon1);
        payout::RecordedBatch r{
            b.id,    payout::BatchKind::Transfer, year(),         b.created,   b.executionDate,
            xmlPath, int(b.lines.size()),         b.controlSum(), u"keszult"_s};
        payout::recordBatch(d, r, b.lines);
        // The XML is written first, and the CSV is attempted only if the XML succeeded.
        if (!writeFile(xmlPath, payout::pain001(b)) || !writeFile(csvPath, payout::csv(b)))
            return;
        record.commit();
    }
    // The committed batch now appears in the combo, ready for "Teljesült".
    showBatches();
    // The totals are recomputed here only to report how many ticked owners were left out for their
    // account.
    const payout::Totals t = payout::totals(model->rows, model->ticks);
    QString done = u"Az átutalási fájl elkészült: %1 tétel, összesen %2.\n%3\n\nUgyanezek CSV-ben:\n%4"_s
                       .arg(b.lines.size())
                       .arg(forint(b.controlSum()), QDir::toNativeSeparators(xmlPath),
                            QDir::toNativeSeparators(csvPath));
    if (t.bad > 0)
        done += u"\n\n%1 megjelölt tulajdonos a számlaszáma miatt nem utalható, nem került a fájlba."_s.arg(
            t.bad);
    done += u"\n\nA köteg azonosítója: %1. Ha a bank befogadta, válassza ki az ablak alján, és nyomja meg a "
            u"„Teljesült” gombot: a program ekkor rögzíti a kifizetéseket."_s.arg(b.id);
    ui::message(done);
}

// Ticked Transfer lines fill the frAtutalas table and ticked Postal lines fill frUtalvany.
// Bad-account lines go to neither. The v_ variables feed the templates, and each list is printed
// only if it has rows.
void TForm31::Button1Click()
{
    if (!mayAct())
        return;
    TData &d = Data();
    QList<payout::Line> orders;
    report::RowTable &transfers = d.rowTable(u"frAtutalas"_s);
    report::RowTable &postal = d.rowTable(u"frUtalvany"_s);
    transfers.setColumns({u"kod"_s, u"nev"_s, u"cim"_s, u"szamla"_s, u"iban"_s, u"osszeg"_s});
    postal.setColumns({u"kod"_s, u"nev"_s, u"irszam"_s, u"helyseg"_s, u"utca"_s, u"cim"_s, u"osszeg"_s});
    qint64 transferSum = 0, postalSum = 0;
    for (size_t i = 0; i < model->ticks.size(); ++i) {
        if (!model->ticks[i])
            continue;
        const payout::Line &l = model->rows[qsizetype(i)];
        if (l.way == payout::Way::Transfer) {
            transfers.append(
                {l.code, l.name, l.address(), l.account.display, l.account.iban, double(l.forint)});
            transferSum += l.forint;
        } else if (l.way == payout::Way::Postal) {
            postal.append({l.code, l.name, l.postcode, l.town, l.street, l.address(), double(l.forint)});
            postalSum += l.forint;
            // The postal lines are kept whole so that they can be recorded as a postal batch
            // below.
            orders.append(l);
        }
    }
    // With nothing ticked of either printable kind, nothing is printed or recorded.
    if (transfers.rowCount() == 0 && postal.rowCount() == 0) {
        ui::message(u"Nincs megjelölt tulajdonos átutalásra vagy postai utalványra."_s);
        return;
    }
    const account::Number payer = account::parse(Edit1->text());
    d.variables.set(u"v_ev"_s, double(year()));
    // The list still prints with an unparsable payer account, showing the trimmed text as typed.
    d.variables.set(u"v_fizetoszamla"_s, payer.valid() ? payer.display : Edit1->text().trimmed());
    d.variables.set(u"v_kozlemeny"_s, Edit2->text().trimmed());
    d.variables.set(u"v_terheles"_s, Edit3->text().trimmed());
    d.variables.set(u"v_atutalas"_s, double(transferSum));
    d.variables.set(u"v_utalvany"_s, double(postalSum));
    if (transfers.rowCount() > 0)
        printTemplate(u"atutalas.frf"_s, QPageLayout::Portrait);
    // The postal batch is recorded before the list is printed. If the clerk declines a new batch,
    // the list still prints but nothing is recorded.
    if (postal.rowCount() > 0) {
        // The postal orders leave as this list: it is their batch, booked when they went out. A
        // list printed again for orders already in a batch is only a copy, unless the clerk says
        // otherwise.
        if (mayMakeAgain(payout::earlierBatchesWith(d, payout::BatchKind::Postal, orders),
                         u"A postai utalványok"_s)) {
            const QDateTime now = QDateTime::currentDateTime();
            // The candidate id is "POSTA-" plus a timestamp to the second; freeBatchId receives it
            // as the starting candidate.
            const QString id = payout::freeBatchId(d, u"POSTA-"_s + now.toString(u"yyyyMMdd-HHmmss"_s));
            // This batch has no file path, and its execution day is the day it is made. It is
            // recorded outside any explicit transaction here.
            payout::recordBatch(d,
                                {id, payout::BatchKind::Postal, year(), now, now.date(), QString(),
                                 int(orders.size()), postalSum, u"keszult"_s},
                                orders);
            showBatches();
        }
        printTemplate(u"utalvany.frf"_s, QPageLayout::Portrait);
    }
}

// The id is the selected combo item's data; an empty combo gives an empty id, and nothing happens.
void TForm31::Button6Click()
{
    const QString id = ComboBox1->currentData().toString();
    if (id.isEmpty())
        return;
    if (!ui::ask(
            u"A bank befogadta (a posta feladta) ezt a köteget?\n%1\n\nIgen: a tételei most kifizetésként "
            u"rögzülnek, pontosan a kötegben szereplő összegekkel."_s.arg(ComboBox1->currentText())))
        return;
    // The lock object lives until this method returns, so it covers the booking and the refresh
    // after it. If it cannot be had, nothing is booked.
    const auto lock = lockRegister(u"átutalás könyvelése (%1)"_s.arg(id));
    if (!lock)
        return;
    TData &d = Data();
    try {
        const payout::Booking done = payout::bookBatch(d, id);
        // Zero payments means another booking or cancellation of this batch got there first.
        if (done.payments == 0)
            ui::message(u"A köteget közben már rögzítették vagy törölték: nem rögzült újra."_s);
        else
            ui::message(
                u"Rögzítve: %1 kifizetés, összesen %2 (%3)."_s.arg(done.payments).arg(forint(done.sum), id));
    } catch (const ConnectionLost &) {
        // Already said; nothing was booked, or its fate is told by the message.
    } catch (const DbError &e) {
        // A database error is shown, and the method still falls through to the reload below.
        ui::error(e.text());
    }
    // What the window shows was read before the booking: it is read again.
    markStale(u"a köteg rögzítése után újra kell olvasni"_s);
    // This runs after success and after either caught error alike.
    refresh();
}

// Cancelling asks first but takes no register lock, and the combo is refilled afterwards.
void TForm31::Button7Click()
{
    const QString id = ComboBox1->currentData().toString();
    if (id.isEmpty())
        return;
    if (!ui::ask(u"Törli ezt a köteget?\n%1\n\nCsak akkor törölje, ha a bankhoz (postára) nem került: a "
                 u"tételei nem rögzülnek kifizetésként."_s.arg(ComboBox1->currentText())))
        return;
    payout::cancelBatch(Data(), id);
    showBatches();
}
