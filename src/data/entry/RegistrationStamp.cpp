#include "RegistrationStamp.h"

#include "data/DataError.h"
#include "data/Dataset.h"

namespace dabir::entry {

QDate zeroDate() {
    return QDate(1899, 12, 30);
}

QString registrationDateColumn(const Dataset& row) {
    if (row.hasColumn(QStringLiteral("date_sabt")))
        return QStringLiteral("date_sabt");
    if (row.hasColumn(QStringLiteral("data_sabt")))
        return QStringLiteral("data_sabt");
    throw DataError(QStringLiteral("Table %1 has no registration date column").arg(row.tableName()));
}

void stampRegistration(Dataset& row, const QString& userName, const QString& workDate, const QDateTime& now) {
    if (row.state() != Dataset::State::Insert && row.state() != Dataset::State::Edit)
        throw DataError(QStringLiteral("Table %1 is not in insert or edit mode").arg(row.tableName()));
    const QString dateColumn = registrationDateColumn(row);
    const QTime t = now.time();
    row.setValue(QStringLiteral("user_sabt"), userName);
    row.setValue(dateColumn, workDate);
    row.setValue(QStringLiteral("time_sabt"), QDateTime(zeroDate(), QTime(t.hour(), t.minute(), t.second())));
}

}  // namespace dabir::entry
