#include "datamodule/codes.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"

QString codeOrder(const QString &field, bool twin)
{
    const QString number =
        twin ? field + QStringLiteral("Num")
             : QStringLiteral("IF(TRIM(%1) REGEXP '^[0-9]{1,18}$', CAST(TRIM(%1) AS UNSIGNED), NULL)")
                   .arg(field);
    return QStringLiteral("%1 IS NULL, %1, %2").arg(number, field);
}

QString nextCode(Query &aux, const QString &table, const QString &codeColumn)
{
    aux.setSql({QStringLiteral("SELECT MAX(%1Num) AS greatest FROM %2").arg(codeColumn, table)});
    aux.open();
    const quint64 greatest =
        aux.isNull(QStringLiteral("greatest")) ? 0 : quint64(aux.fieldInt(QStringLiteral("greatest")));
    return QString::number(greatest + 1);
}

QString CodeReservation::take(Query &aux, const QString &table, const QString &codeColumn)
{
    release();
    qulonglong code = nextCode(aux, table, codeColumn).toULongLong();
    for (;; ++code) {
        const QString name = QStringLiteral("%1.%2").arg(table, QString::number(code));
        aux.setSql({QStringLiteral("SELECT GET_LOCK(CONCAT(DATABASE(), '.', :p1), 0) AS got")});
        aux.setText(QStringLiteral("p1"), name);
        aux.open();
        if (aux.fieldText(QStringLiteral("got")) == QLatin1String("1")) {
            taken = true;
            lockName = name;
            held_code = QString::number(code);
            return held_code;
        }
        // Another copy is making a row under this code: the next one.
    }
}

bool CodeReservation::keep()
{
    if (!taken || !hasData())
        return false;
    Query q(Data().ZCon1, QStringLiteral("codeReservation"));
    q.setSql({QStringLiteral("SELECT IS_USED_LOCK(CONCAT(DATABASE(), '.', :p1)) = CONNECTION_ID() AS mine")});
    q.setText(QStringLiteral("p1"), lockName);
    q.open();
    if (q.fieldText(QStringLiteral("mine")) == QLatin1String("1"))
        return true;
    q.setSql({QStringLiteral("SELECT GET_LOCK(CONCAT(DATABASE(), '.', :p1), 0) AS got")});
    q.setText(QStringLiteral("p1"), lockName);
    q.open();
    return q.fieldText(QStringLiteral("got")) == QLatin1String("1");
}

void CodeReservation::release()
{
    if (!taken)
        return;
    taken = false;
    held_code.clear();
    if (!hasData())
        return;
    try {
        Query q(Data().ZCon1, QStringLiteral("codeReservation"));
        q.setSql({QStringLiteral("SELECT RELEASE_LOCK(CONCAT(DATABASE(), '.', :p1)) AS released")});
        q.setText(QStringLiteral("p1"), lockName);
        q.open();
    } catch (const std::exception &) {
        // A connection that broke took the lock with it.
    }
}

QString nextVoucherNumber()
{
    return nextCode(*Data().ZQ91, QStringLiteral("kifiz"), QStringLiteral("kKod"));
}
