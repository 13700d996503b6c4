/*
 * Checks how the next free code of a table is worked out: the largest code that reads as a whole
 * number, plus one. Each case fills the `varos` table and reads the result through one query
 * object of the data module. A second test runs the same look-up on every code table. It also
 * checks that each table keeps a hidden numeric column beside its code, which an index answers in
 * one step.
 */
#include "datamodule/codes.h"
#include "datamodule/tdata.h"
#include "support/testdb.h"

#include <QTest>

class TestCodes : public QObject
{
    Q_OBJECT
private slots:
    // Each row is the codes already stored and the code expected next; codes are compared as
    // numbers, not as text.
    void nextCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty table starts at 1") << QStringList{} << "1";
        QTest::newRow("one to nine") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << "10";
        QTest::newRow("one to ten: numbers, not text order")
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"} << "11";
        // The gaps are not filled: 10234 is the largest number, so 10235 follows, not 4.
        QTest::newRow("gaps") << QStringList{"3", "10234", "77"} << "10235";
        // "A7" and "x" are not numbers and are skipped; only 5 counts, giving 6.
        QTest::newRow("codes that are not numbers are passed over") << QStringList{"A7", "5", "x"} << "6";
        // "0009" counts as 9, so the result is 10 and carries no leading zeros.
        QTest::newRow("leading zeros") << QStringList{"0009", "8"} << "10";
        QTest::newRow("blanks around a number") << QStringList{" 12 ", "8"} << "13";
        // With no numeric code at all, the result is the same as for an empty table.
        QTest::newRow("only codes that are not numbers") << QStringList{"A", "B7"} << "1";
    }
    void nextCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        TestDb db;
        for (const auto &c : codes)
            db.exec(QString("INSERT INTO varos (vKod, vHelyseg) VALUES ('%1', 'x')").arg(c));
        // Each row gets a fresh TestDb, so codes from one case never reach the next.
        QCOMPARE(::nextCode(*db.data().ZQ63, "varos", "vKod"), next);
    }

    void everyCodeTableHasItsNumericTwin()
    {
        // The look-up goes through an index whatever the table's size, and the twin column is
        // invisible: SELECT * (the lists, the export) does not show it.
        TestDb db;
        // Pairs of table and code column, split at the colon; the numeric twin is the code
        // column's name with "Num" added.
        const QStringList tables{"haszn:hKod", "alresz:aKod", "tulaj:nKod",  "tabla:tKod", "muvag:mKod",
                                 "varos:vKod", "tforma:uKod", "fekves:fKod", "kifiz:kKod"};
        for (const QString &t : tables) {
            const QString table = t.section(':', 0, 0), code = t.section(':', 1, 1);
            QCOMPARE(::nextCode(*db.data().ZQ63, table, code), QString("1"));
            // 41 is stored as text, and the next code must follow it as the number 42.
            db.exec(QString("INSERT INTO %1 (%2) VALUES ('41')").arg(table, code));
            QCOMPARE(::nextCode(*db.data().ZQ63, table, code), QString("42"));
            // One look-up in the index, whatever the table holds.
            const QString plan =
                db.rows(QString("EXPLAIN SELECT MAX(%1Num) FROM %2").arg(code, table)).join(' ');
            // MariaDB and MySQL print this note when MAX is read straight from an index without
            // scanning rows.
            QVERIFY2(plan.contains("Select tables optimized away"), qPrintable(table + ": " + plan));
            Query *q = db.data().ZQ63;
            q->setSql({"SELECT * FROM " + table});
            q->open();
            // The twin exists (the plan above reads it), yet a plain SELECT * must not return it
            // as a field.
            QVERIFY2(!q->hasField(code + "Num"), qPrintable(table));
        }
    }
};

QTEST_GUILESS_MAIN(TestCodes)
#include "test_codes.moc"
