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
    // A code another clerk holds, or left held, is passed over, never taken over: a gap in the codes
    // costs nothing, two windows on one code would mix their items.
    for (int attempt = 0; attempt < 1000; ++attempt, ++code) {
        RegisterLock::Holder other;
        lock = RegisterLock::take(Data(), QStringLiteral("új sor (%1)").arg(table), &other,
                                  QStringLiteral("%1.%2").arg(table, QString::number(code)), false);
        if (lock) {
            held_code = QString::number(code);
            return held_code;
        }
    }
    throw DbError(QStringLiteral("Nem található szabad kód a(z) %1 táblában.").arg(table));
}

bool CodeReservation::keep()
{
    if (!lock || !hasData())
        return false;
    // Still this holder's (refreshed now), or taken again on a connection made anew.
    return lock->keepAlive();
}

void CodeReservation::release()
{
    held_code.clear();
    // The data module may have gone first: its connection, and with it the lock, is gone.
    if (lock && !hasData())
        lock->forget();
    lock.reset();
}

QString nextVoucherNumber()
{
    return nextCode(*Data().ZQ91, QStringLiteral("kifiz"), QStringLiteral("kKod"));
}
