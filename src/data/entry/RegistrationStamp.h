#pragma once

#include <QDateTime>
#include <QString>

namespace dabir {
class Dataset;
}

namespace dabir::entry {

// The date a time-of-day value is stored on in a date-time column.
QDate zeroDate();

// Stamps the row just started (the dataset in insert or edit state): `user_sabt` gets the user's name as
// entered at login, the date column (`date_sabt`, or `data_sabt` in the tables that spell it so) the work
// date, and `time_sabt` the time of day of `now` to the second, on the zero date. Throws DataError when
// the dataset is not editing a row or lacks the columns.
void stampRegistration(Dataset& row, const QString& userName, const QString& workDate, const QDateTime& now);

// The name of the registration date column of an open dataset: "date_sabt" or "data_sabt".
QString registrationDateColumn(const Dataset& row);

}  // namespace dabir::entry
