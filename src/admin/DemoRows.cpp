/*
 * Builds the single-row INSERTs that the demo data is made of, and formats dates and times the way
 * the registers store them. insertRow quotes the table and each column through the connection and
 * binds every value by position, so no value is ever spliced into the SQL text. The date helpers
 * all go through Qt's Jalali calendar.
 */
#include "DemoRows.h"

#include "data/Connection.h"

#include <QCalendar>
#include <QStringList>
#include <QTime>

namespace dabir::admin {

void insertRow(Connection& connection, const char* table, const Values& values) {
    QStringList columns, marks;
    QVariantList binds;
    for (const auto& [column, value] : values) {
        columns.append(connection.q(QString::fromUtf8(column)));
        marks.append(QStringLiteral("?"));
        // An empty QString is swapped for a null QVariant of string type, so the column receives
        // NULL rather than ''; every other value, including null or empty values of other types,
        // is bound unchanged.
        const bool emptyText = value.typeId() == QMetaType::QString && value.toString().isEmpty();
        binds.append(emptyText ? QVariant(QMetaType::fromType<QString>()) : value);
    }
    connection.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(connection.q(QString::fromUtf8(table)), columns.join(QStringLiteral(", ")),
                             marks.join(QStringLiteral(", "))),
                    binds);
}

QDateTime clockTime(int hour, int minute, int second) {
    // Only the clock part varies: clockTime(9, 10, 0) gives 1899-12-30 09:10:00.
    return QDateTime(QDate(1899, 12, 30), QTime(hour, minute, second));
}

QString fullSolarDateText(const QDate& date) {
    const QCalendar solar(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay parts = solar.partsFromDate(date);
    // Zero padding keeps the text fixed-width, e.g. solar 1405, month 9, day 5 becomes
    // "1405/09/05".
    return QStringLiteral("%1/%2/%3")
        .arg(parts.year, 4, 10, QLatin1Char('0'))
        .arg(parts.month, 2, 10, QLatin1Char('0'))
        .arg(parts.day, 2, 10, QLatin1Char('0'));
}

QDate solarYearStart(const QDate& date) {
    const QCalendar solar(QCalendar::System::Jalali);
    return solar.dateFromParts(solar.partsFromDate(date).year, 1, 1);
}

}  // namespace dabir::admin
