#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <cstddef>

namespace dabir {
class Connection;
}

namespace dabir::admin {

// Column name and value of one sample row, in the order they are written.
using Values = QList<QPair<const char*, QVariant>>;

// INSERT of one row with every value bound; an empty text is stored as NULL, as a column nobody typed into
// is.
void insertRow(Connection& connection, const char* table, const Values& values);

// A clock time as the registration stamps keep it: on the zero date of the time columns.
QDateTime clockTime(int hour, int minute, int second);

// "1405/09/21": the solar date with its four-digit year, as the refund rows' registration date holds it.
QString fullSolarDateText(const QDate& date);

// The first day of the solar year that `date` lies in.
QDate solarYearStart(const QDate& date);

template <typename T, std::size_t N>
constexpr int count(const T (&)[N]) {
    return static_cast<int>(N);
}

inline QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace dabir::admin
