#pragma once

#include <QDateTime>
#include <QString>

namespace dabir {
class Dataset;
}

namespace dabir::entry {

// The date a time-of-day value is stored on in a date-time column.
QDate zeroDate();

// The three columns a table's registration stamp goes into.
struct StampColumns {
    QString user;
    QString date;
    QString time;

    bool operator==(const StampColumns&) const = default;
};

// The stamp columns of an open dataset: `user_sabt`, `time_sabt` and the date column (`date_sabt`, or
// `data_sabt` in the tables that spell it so); in the message table, which has no such columns, `user`,
// `data` and `time`. Throws DataError for a table with neither set.
StampColumns stampColumns(const Dataset& row);

// Stamps the row just started (the dataset in insert or edit state): the user column gets the user's name as
// entered at login, the date column the work date, and the time column the time of day of `now` to the
// second, on the zero date. Throws DataError when the dataset is not editing a row or lacks the columns.
void stampRegistration(Dataset& row, const QString& userName, const QString& workDate, const QDateTime& now);

}  // namespace dabir::entry
