/*
 * Checks that the data module's item model follows its query. It tracks the query's opening, its
 * rows, its column titles and its current row, and it empties when the query closes. Qt's model
 * tester watches the model all along and fails the test on any inconsistent signal.
 */
#include "datamodule/datasource.h"
#include "datamodule/tdata.h"
#include "support/testdb.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

class TestDataSource : public QObject
{
    Q_OBJECT
private slots:
    void followsItsQuery()
    {
        TestDb db(true);
        TData &d = db.data();
        // The tester is created before the query opens, so the reset and row signals of open and
        // close are checked too.
        QAbstractItemModelTester tester(d.DQ100, QAbstractItemModelTester::FailureReportingMode::QtTest);
        d.DQ100->setColumns({{"fFekves", "Fekvés"}, {"fKod", "Kód"}, {"IDf", ""}});
        QSignalSpy current(d.DQ100, &DataSource::currentChanged);
        Query *q = d.ZQ100;
        q->close();
        q->clearSql();
        q->addSql("SELECT * FROM fekves ");
        q->addSql("         ORDER BY fFekves ");
        q->open();
        QCOMPARE(d.DQ100->rowCount(), 3);
        QCOMPARE(d.DQ100->columnCount(), 3);
        QCOMPARE(d.DQ100->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Fekvés"));
        // A column given an empty title shows the field name as its header.
        QCOMPARE(d.DQ100->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("IDf"));
        QCOMPARE(d.DQ100->index(0, 0).data().toString(), QString("belterület"));
        QCOMPARE(d.DQ100->index(2, 0).data().toString(), QString("zártkert"));
        // Setting the model's current row moves the query to that row, so the query's fields then
        // read from the third row.
        d.DQ100->setCurrentRow(2);
        QCOMPARE(q->fieldText("fKod"), QString("3"));
        // At least two signals are expected: one when the query opens, and one for the move to row
        // 2, which comes last.
        QVERIFY(current.count() >= 2);
        QCOMPARE(current.last().first().toInt(), 2);
        q->close();
        QCOMPARE(d.DQ100->rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDataSource)
#include "test_datasource.moc"
