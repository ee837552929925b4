/*
 * Converts between the history's Gregorian "yyyy-MM-dd HH:mm:ss" texts and Jalali (solar) dates
 * through Qt's Jalali calendar, in both directions.
 */
#include "SolarTime.h"

#include <QCalendar>
#include <QDateTime>
#include <QRegularExpression>

namespace dabir::history {

QString solarTime(const QString& gregorian) {
    const QDateTime moment = QDateTime::fromString(gregorian, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text in any other format, including an empty string, is returned unchanged.
    if (!moment.isValid())
        return gregorian;
    const QCalendar::YearMonthDay day = QCalendar(QCalendar::System::Jalali).partsFromDate(moment.date());
    return QStringLiteral("%1/%2/%3 %4")
        .arg(day.year, 4, 10, QLatin1Char('0'))
        .arg(day.month, 2, 10, QLatin1Char('0'))
        .arg(day.day, 2, 10, QLatin1Char('0'))
        .arg(moment.time().toString(QStringLiteral("HH:mm:ss")));
}

QString gregorianDate(const QString& solar) {
    // Accepts one- or two-digit months and days, e.g. "1405/9/1", and ignores surrounding blanks.
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const QRegularExpressionMatch match = shape.match(solar.trimmed());
    if (!match.hasMatch())
        return {};
    const QDate date =
        QCalendar(QCalendar::System::Jalali)
            .dateFromParts(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // A date the Jalali calendar rejects, such as month 13, gives an empty string.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace dabir::history
