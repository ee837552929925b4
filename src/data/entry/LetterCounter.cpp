#include "LetterCounter.h"

#include "data/Connection.h"
#include "data/DataError.h"

#include <QSqlQuery>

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
        throw DataError(QStringLiteral("masolin: the settings row %1 no longer exists").arg(settingsRowId.toString()));
    return query.value(0).toLongLong();
}

}  // namespace dabir::entry
