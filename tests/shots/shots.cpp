// Saves a picture of each window over the database of the environment (for looking at layouts;
// not a test). Usage: zelvana_shots OUTDIR [TFormN | print-TFormN | listaN=CODE | help=PAGE |
// payout-file=PATH | history=CODE | sheet-TFormN ...]
#include "app/application.h"
#include "app/registry.h"
#include "app/tform1.h"
#include "codetables/codetables.h"
#include "codetables/produce.h"
#include "contracts/contracts.h"
#include "datamodule/spreadsheet.h"
#include "datamodule/tdata.h"
#include "forms/listwindow.h"
#include "forms/printing.h"
#include "foundation/globals.h"
#include "foundation/windows.h"
#include "maintenance/helpviewer.h"
#include "maintenance/listswindow.h"
#include "owners/owners.h"
#include "parcels/parcels.h"
#include "payments/payments.h"
#include "reports/engine/preview.h"
#include "settlement/groupposting.h"
#include "settlement/payoutwindow.h"
#include "settlement/posting.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <iostream>

int main(int argc, char **argv)
{
    Application app(argc, argv);
    // The windows as the program shows them: their Alt letters underlined.
    app.useKeyboardMnemonics();
    // A button by its caption, its Alt letter aside.
    auto caption = [](const QPushButton *b) { return QString(b->text()).remove(QLatin1Char('&')); };
    windows::registerAll();
    if (argc < 2) {
        std::cerr << "usage: zelvana_shots OUTDIR [TFormN ...]\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    TForm1 main;
    if (!main.startedUp())
        return 1;
    main.show();
    QStringList names;
    for (int i = 2; i < argc; ++i)
        names << QString::fromLocal8Bit(argv[i]);
    auto save = [&](QWidget *w, const QString &name) {
        w->show();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        w->grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
        std::cout << name.toStdString() << " " << w->width() << "x" << w->height() << "\n";
    };
    save(&main, QStringLiteral("TForm1"));
    // A preview's texts that are cut at their box (a number too wide for its cell), on the output:
    // for each box of the template that cuts, how often and the first text it cut.
    auto reportCut = [](QWidget *modal, const QString &name) {
        auto *preview = qobject_cast<report::PreviewDialog *>(modal);
        if (!preview)
            return;
        const report::Document &doc = preview->document();
        QMap<std::pair<double, double>, std::pair<int, QString>> boxes; // x, width -> count, first text
        int cut = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const report::TextItem &t : doc.pages[size_t(p)].texts)
                if (t.clipped) {
                    ++cut;
                    auto &box = boxes[{t.rect.x(), t.rect.width()}];
                    if (box.first++ == 0)
                        box.second = QStringLiteral("page %1: %2").arg(p + 1).arg(t.text);
                }
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
            std::cout << name.toStdString() << " box at " << it.key().first << " mm, " << it.key().second
                      << " mm wide, cut " << it->first << "x, first " << it->second.toStdString() << "\n";
        std::cout << name.toStdString() << " " << doc.pageCount() << " pages, " << cut << " texts cut\n";
    };
    // Edit windows, in new mode and (filled from the list's first row) in change mode.
    const QHash<QString, std::function<QDialog *()>> editors{
        {QStringLiteral("TForm6"), [] { return new TForm6; }},
        {QStringLiteral("TForm8"), [] { return new TForm8; }},
        {QStringLiteral("TForm10"), [] { return new TForm10; }},
        {QStringLiteral("TForm12"), [] { return new TForm12; }},
        {QStringLiteral("TForm4"), [] { return new TForm4; }},
        {QStringLiteral("TForm14"), [] { return new TForm14; }},
        {QStringLiteral("TForm16"),
         [] {
             mv().hasznEditMode = QStringLiteral("Új haszonbérlet");
             return new TForm16;
         }},
        {QStringLiteral("TForm19"),
         [] {
             mv().kifizEditMode = QStringLiteral("Új kifizetés");
             return new TForm19;
         }},
        {QStringLiteral("TForm35"),
         [] {
             mv().termenyEditMode = QStringLiteral("Új termény");
             return new TForm35;
         }},
        {QStringLiteral("TForm37"),
         [] {
             mv().termarEditMode = QStringLiteral("Új terményár");
             return new TForm37;
         }},
        {QStringLiteral("TForm17"),
         [] {
             mv().alreszEditMode = QStringLiteral("Új alrészlet");
             return new TForm17(QStringLiteral("1"));
         }},
    };
    for (const auto &name : std::as_const(names)) {
        if (name.startsWith(QLatin1String("print-"))) {
            // print-TFormN: the list window's "Nyomtat", the preview grabbed and closed.
            const QString cls = name.mid(6);
            std::unique_ptr<QDialog> w(windows::create(cls, &main));
            if (!w)
                continue;
            w->show();
            QCoreApplication::processEvents();
            // Every preview the print opens (the payout prints two) is grabbed and closed.
            int previews = 0;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&, cls] {
                QWidget *m = QApplication::activeModalWidget();
                // A large register's print is still being built: closing its progress would cancel it.
                if (!m || m == w.get() || m->objectName() == QLatin1String("buildProgress"))
                    return;
                reportCut(m, cls);
                m->grab().save(out + QStringLiteral("/preview-") + cls +
                               (previews ? QStringLiteral("-%1").arg(previews + 1) : QString()) +
                               QStringLiteral(".png"));
                ++previews;
                m->close();
            });
            closer.start(1500);
            // A window of ticked owners prints them all.
            if (auto *all = w->findChild<QPushButton *>(QStringLiteral("Button8"));
                all && caption(all) == QStringLiteral("Kiválaszt - mind"))
                all->click();
            // "Nyomtat", else each print button the window has (the produce hand-out's two).
            bool printed = false;
            for (auto *b : w->findChildren<QPushButton *>())
                if (caption(b) == QStringLiteral("Nyomtat")) {
                    b->click();
                    printed = true;
                    break;
                }
            if (!printed)
                for (auto *b : w->findChildren<QPushButton *>())
                    if (caption(b) == QStringLiteral("Bizonylatok") ||
                        caption(b) == QStringLiteral("Kiadási lista"))
                        b->click();
        } else if (name.startsWith(QLatin1String("sheet-"))) {
            // sheet-TFormN: what the list window's "Táblázatba" writes, as OUTDIR/TFormN.xlsx.
            std::unique_ptr<QDialog> w(windows::create(name.mid(6), &main));
            if (auto *list = dynamic_cast<ListWindow *>(w.get())) {
                list->show();
                QCoreApplication::processEvents();
                const QString path = out + QLatin1Char('/') + name.mid(6) + QStringLiteral(".xlsx");
                const QString failure = spreadsheet::write(
                    spreadsheet::fromSource(*list->spec().source, list->spec().caption), path);
                std::cout << name.toStdString() << " "
                          << (failure.isEmpty() ? "written" : qPrintable(failure)) << "\n";
            }
        } else if (name.startsWith(QLatin1String("lista"))) {
            // listaN=CODE: the lists window's list N printed for CODE, the preview grabbed.
            const int list = name.mid(5, 1).toInt();
            TForm25 w(&main);
            w.show();
            w.findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(list - 2))->setChecked(true);
            w.Edit2->setText(name.section(QLatin1Char('='), 1));
            QTimer::singleShot(1500, [&, list] {
                if (QWidget *m = QApplication::activeModalWidget()) {
                    reportCut(m, QStringLiteral("lista%1").arg(list));
                    m->grab().save(out + QStringLiteral("/preview-lista%1.png").arg(list));
                    m->close();
                }
            });
            w.Button7Click();
        } else if (name.startsWith(QLatin1String("payout-file="))) {
            // payout-file=PATH: the transfer file of every owner the payout window offers.
            TForm31 w(&main);
            w.show();
            QCoreApplication::processEvents();
            payout::Batch b;
            b.debtorName = Data().ZTable8->fieldText(QStringLiteral("BNeve"));
            b.debtorAccount = account::parse(w.Edit1->text());
            b.created = QDateTime::currentDateTime();
            b.executionDate = QDate::currentDate();
            b.remittance = w.Edit2->text();
            for (const payout::Line &l : w.lines())
                if (l.way == payout::Way::Transfer)
                    b.lines.append(l);
            QFile f(name.section(QLatin1Char('='), 1));
            if (f.open(QIODevice::WriteOnly))
                f.write(payout::pain001(b));
        } else if (name == QLatin1String("post-group")) {
            // post-group: this year's group posting of everyone the window ticks, today.
            TForm21 w(&main);
            w.show();
            QCoreApplication::processEvents();
            settlement::postGroup(Data(), *Data().ZQ22, w.ticks(), w.year(), QDate::currentDate(),
                                  QStringLiteral("Bérleti dij (csoportos feladás)"), {});
        } else if (name == QLatin1String("payout-batch")) {
            // payout-batch: a transfer batch of every owner offered recorded as made, then the
            // payout window again, offering to book it ("Teljesült") or cancel it.
            QList<payout::Line> transfers;
            int year = 0;
            {
                TForm31 w(&main);
                w.show();
                QCoreApplication::processEvents();
                year = w.year();
                for (const payout::Line &l : w.lines())
                    if (l.way == payout::Way::Transfer)
                        transfers.append(l);
            }
            payout::RecordedBatch b;
            b.id =
                payout::freeBatchId(Data(), QStringLiteral("ZELV-") + QDateTime::currentDateTime().toString(
                                                                          QStringLiteral("yyyyMMdd-HHmmss")));
            b.year = year;
            b.made = QDateTime::currentDateTime();
            b.day = QDate::currentDate();
            b.file = out + QStringLiteral("/atutalas.xml");
            b.count = int(transfers.size());
            for (const payout::Line &l : transfers)
                b.sum += l.forint;
            b.state = QStringLiteral("keszult");
            payout::recordBatch(Data(), b, transfers);
            std::unique_ptr<QDialog> w(windows::create(QStringLiteral("TForm31"), &main));
            save(w.get(), QStringLiteral("TForm31-batch"));
        } else if (name.startsWith(QLatin1String("stale-"))) {
            // stale-TFormN: a settlement window whose work-table lock went after it opened, as
            // after a lost connection, with its first action pressed: it acts on nothing.
            std::unique_ptr<QDialog> w(windows::create(name.mid(6), &main));
            if (!w)
                continue;
            w->show();
            QCoreApplication::processEvents();
            Data().ZQ111->execSql({QStringLiteral("DO RELEASE_LOCK(CONCAT(DATABASE(), '.munk'))")});
            for (auto *b : w->findChildren<QPushButton *>())
                if (caption(b) == QStringLiteral("Nyomtat") || caption(b) == QStringLiteral("Feladás")) {
                    b->click();
                    break;
                }
            save(w.get(), name);
        } else if (name.startsWith(QLatin1String("contract="))) {
            // contract=CODE: the contract edit window in change mode over that contract.
            const QString code = name.section(QLatin1Char('='), 1);
            Query *list = Data().ZQ10;
            list->setSql({QStringLiteral("SELECT * FROM haszn ORDER BY hKod")});
            list->open();
            list->locateCode(QStringLiteral("hKod"), code);
            mv().hasznEditMode = QStringLiteral("Haszonbérlet módositás");
            mv().hasznEditCode = code;
            auto w = std::make_unique<TForm16>();
            if (w->fill())
                save(w.get(), QStringLiteral("TForm16-") + code);
        } else if (name.startsWith(QLatin1String("history="))) {
            // history=CODE: the owner whose account by year TForm33 (and print-TForm33) shows.
            mv().historyOwner = name.section(QLatin1Char('='), 1);
        } else if (name.startsWith(QLatin1String("help="))) {
            HelpViewer viewer(name.mid(5), &main);
            save(&viewer, QStringLiteral("help-") + name.mid(5).section(QLatin1Char('.'), 0, 0));
        } else if (windows::isRegistered(name)) {
            std::unique_ptr<QDialog> w(windows::create(name, &main));
            save(w.get(), name);
        } else if (name.startsWith(QLatin1String("print:"))) {
            // print:Tulaj.frf:SQL — the preview of a template over ZQ33 prepared with SQL.
            const QString templ = name.section(QLatin1Char(':'), 1, 1);
            const QString sql = name.section(QLatin1Char(':'), 2);
            Query *q = Data().ZQ33;
            q->close();
            q->clearSql();
            q->addSql(sql);
            q->open();
            QTimer::singleShot(1500, [&, templ] {
                if (QWidget *w = QApplication::activeModalWidget()) {
                    w->grab().save(out + QStringLiteral("/preview-") + templ + QStringLiteral(".png"));
                    w->close();
                }
            });
            printTemplate(templ, QPageLayout::Portrait);
        } else if (editors.contains(name)) {
            std::unique_ptr<QDialog> w(editors.value(name)());
            save(w.get(), name);
        }
    }
    return 0;
}
