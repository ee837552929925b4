/*
 * Looks up a stored letter by its year, indicator number and registration stamp, building one
 * SELECT of ID from name_varede with one condition per column taken from the current row.
 */
#include "StoredLetter.h"

#include "data/Connection.h"
#include "data/Dataset.h"

#include <QSqlQuery>
#include <QStringList>

namespace dabir::entry {

std::optional<QVariant> storedLetterKey(const Connection& connection, const Dataset& letters) {
    QStringList conditions;
    QVariantList binds;
    for (const char* name : {"sal", "shomare_andikator", "user_sabt", "date_sabt", "time_sabt"}) {
        const QString column = QString::fromLatin1(name);
        // SQL never finds NULL equal to a bound value, so an empty column is matched with IS NULL
        // and binds nothing; this keeps the binds in step with the ? marks.
        if (letters.isNull(column)) {
            conditions << connection.q(column) + QStringLiteral(" IS NULL");
        } else {
            conditions << connection.q(column) + QStringLiteral(" = ?");
            binds << letters.value(column);
        }
    }
    QSqlQuery found = connection.exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
            .arg(connection.q(QStringLiteral("ID")), connection.q(QStringLiteral("name_varede")),
                 conditions.join(QStringLiteral(" AND "))),
        binds);
    // When several rows match, only the first one returned is used.
    if (!found.next())
        return std::nullopt;
    return found.value(0);
}

}  // namespace dabir::entry
