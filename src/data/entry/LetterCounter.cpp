#include "LetterCounter.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/ErrorTexts.h"

#include <QSqlQuery>
#include <cmath>

namespace dabir::entry {

qint64 allocateIndicatorNumber(Connection& connection, const QVariant& settingsRowId) {
    const QString table = connection.q(QStringLiteral("masolin"));
    const QString total = connection.q(QStringLiteral("total"));
    const QString id = connection.q(QStringLiteral("ID"));
    if (!settingsRowId.isValid() || settingsRowId.isNull()) {
        connection.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, total), {1});
        return 1;
    }
    const QString next = QStringLiteral("CASE WHEN %1 IS NULL OR %1 = %2 THEN 1 ELSE %1 + 1 END")
                             .arg(total)
                             .arg(kCounterRestartValue);
    const bool sqlServer = connection.settings().backend == Backend::SqlServer;
    const QString sql = sqlServer ? QStringLiteral("UPDATE %1 SET %2 = %3 OUTPUT inserted.%2 WHERE %4 = ?")
                                        .arg(table, total, next, id)
                                  : QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = ? RETURNING %2")
                                        .arg(table, total, next, id);
    QSqlQuery query = connection.exec(sql, {settingsRowId});
    if (!query.next())
        throw errors::settingsRowMissing(
            QStringLiteral("masolin: the settings row %1 no longer exists").arg(settingsRowId.toString()));
    return query.value(0).toLongLong();
}

qint64 nextIndicatorNumber(const QVariant& counter) {
    if (!counter.isValid() || counter.isNull())
        return 1;
    const double value = counter.toDouble();
    return value == double(kCounterRestartValue) ? 1 : qint64(std::floor(value)) + 1;
}

std::optional<qint64> highestIndicatorNumber(const Connection& connection, const QString& year) {
    QSqlQuery query = connection.exec(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?")
                                          .arg(connection.q(QStringLiteral("shomare_andikator")),
                                               connection.q(QStringLiteral("name_varede")),
                                               connection.q(QStringLiteral("sal"))),
                                      {year});
    if (!query.next() || query.value(0).isNull())
        return std::nullopt;
    return query.value(0).toLongLong();
}

}  // namespace dabir::entry
