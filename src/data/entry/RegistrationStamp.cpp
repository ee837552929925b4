/*
 * Records who registered a row, on which work date and at what time of day. Column names are taken
 * from the columns the dataset actually has. stampRegistration first requires insert or edit
 * state, then resolves the columns through stampColumns, then writes the three values.
 */
#include "RegistrationStamp.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"

namespace dabir::entry {

QDate zeroDate() {
    return QDate(1899, 12, 30);
}

StampColumns stampColumns(const Dataset& row) {
    auto has = [&row](const char* name) { return row.hasColumn(QLatin1String(name)); };
    // The order of preference is user_sabt and time_sabt with date_sabt, then the same with
    // data_sabt, then user, data and time. A table with user_sabt and time_sabt but neither date
    // column falls through to the last set.
    if (has("user_sabt") && has("time_sabt")) {
        if (has("date_sabt"))
            return {QStringLiteral("user_sabt"), QStringLiteral("date_sabt"), QStringLiteral("time_sabt")};
        if (has("data_sabt"))
            return {QStringLiteral("user_sabt"), QStringLiteral("data_sabt"), QStringLiteral("time_sabt")};
    }
    if (has("user") && has("data") && has("time"))
        return {QStringLiteral("user"), QStringLiteral("data"), QStringLiteral("time")};
    throw errors::internal(QStringLiteral("Table %1 has no registration stamp columns").arg(row.tableName()));
}

void stampRegistration(Dataset& row, const QString& userName, const QString& workDate, const QDateTime& now) {
    if (row.state() != Dataset::State::Insert && row.state() != Dataset::State::Edit)
        throw errors::internal(QStringLiteral("Table %1 is not in insert or edit mode").arg(row.tableName()));
    const StampColumns columns = stampColumns(row);
    const QTime t = now.time();
    row.setValue(columns.user, userName);
    // The date column gets the work date text as given, not the date part of `now`.
    row.setValue(columns.date, workDate);
    // Milliseconds are dropped, so 14:05:09.730 is stored as 1899-12-30 14:05:09.
    row.setValue(columns.time, QDateTime(zeroDate(), QTime(t.hour(), t.minute(), t.second())));
}

}  // namespace dabir::entry
