/*
 * Hands out and inspects the letter indicator numbers. The counter statement is built for the
 * connection's SQL dialect and run by allocateIndicatorNumber. nextIndicatorNumber repeats the
 * same arithmetic on a counter value already read, and highestIndicatorNumber reads the largest
 * number filed under a working year.
 */
#include "LetterCounter.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/ErrorTexts.h"

#include <QSqlQuery>
#include <cmath>

namespace dabir::entry {

QString indicatorCounterStatement(const Dialect& dialect) {
    const QString total = dialect.quote(QStringLiteral("total"));
    // %1 is the quoted counter column, used three times: NULL or the restart value gives 1, and a
    // counter of 41 gives 42.
    const QString next = QStringLiteral("CASE WHEN %1 IS NULL OR %1 = %2 THEN 1 ELSE %1 + 1 END")
                             .arg(total)
                             .arg(kCounterRestartValue);
    return dialect.updateReturning(QStringLiteral("masolin"), QStringLiteral("%1 = %2").arg(total, next),
                                   dialect.quote(QStringLiteral("ID")) + QStringLiteral(" = ?"),
                                   QStringLiteral("total"));
}

qint64 allocateIndicatorNumber(Connection& connection, const QVariant& settingsRowId) {
    // Without a settings row ID, a new row is inserted with the counter at 1 and 1 is returned; no
    // existing row is looked up first.
    if (!settingsRowId.isValid() || settingsRowId.isNull()) {
        connection.execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                .arg(connection.q(QStringLiteral("masolin")), connection.q(QStringLiteral("total"))),
            {1});
        return 1;
    }
    QSqlQuery query = connection.exec(indicatorCounterStatement(connection.dialect()), {settingsRowId});
    // The statement returns nothing when no row carries the bound ID.
    if (!query.next())
        throw errors::settingsRowMissing(
            QStringLiteral("masolin: the settings row %1 no longer exists").arg(settingsRowId.toString()));
    return query.value(0).toLongLong();
}

qint64 nextIndicatorNumber(const QVariant& counter) {
    if (!counter.isValid() || counter.isNull())
        return 1;
    const double value = counter.toDouble();
    // The restart value is compared exactly as a double; other values are floored, so 41.7 gives
    // 41 + 1 = 42.
    return value == double(kCounterRestartValue) ? 1 : qint64(std::floor(value)) + 1;
}

std::optional<qint64> highestIndicatorNumber(const Connection& connection, const QString& year) {
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?")
            .arg(connection.q(QStringLiteral("shomare_andikator")),
                 connection.q(QStringLiteral("name_varede")), connection.q(QStringLiteral("sal"))),
        {year});
    // MAX over no matching rows still returns one row holding NULL, hence the null test as well as
    // the next() test.
    if (!query.next() || query.value(0).isNull())
        return std::nullopt;
    return query.value(0).toLongLong();
}

}  // namespace dabir::entry
