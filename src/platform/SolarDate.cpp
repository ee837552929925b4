/*
 * Turns Gregorian dates into Jalali solar-calendar text and years with QCalendar, either for a
 * given date or for a Clock's current date.
 */
#include "SolarDate.h"

#include <QCalendar>

namespace dabir::platform {

namespace {

QString twoDigits(int value) {
    // 7 gives "07".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString fullSolarText(QDate date) {
    const QCalendar::YearMonthDay ymd = QCalendar(QCalendar::System::Jalali).partsFromDate(date);
    // Year 1405, month 3, day 7 gives "1405/03/07".
    return QStringLiteral("%1/%2/%3")
        .arg(ymd.year, 4, 10, QLatin1Char('0'))
        .arg(twoDigits(ymd.month), twoDigits(ymd.day));
}

}  // namespace

QString solarDateText(QDate date) {
    // "1405/03/07".right(8) gives "05/03/07".
    return fullSolarText(date).right(8);
}

QString printNormal(const Clock& clock) {
    return fullSolarText(clock.now().date());
}

int solarYear(QDate date) {
    return QCalendar(QCalendar::System::Jalali).partsFromDate(date).year;
}

int solarYear(const Clock& clock) {
    return solarYear(clock.now().date());
}

}  // namespace dabir::platform
