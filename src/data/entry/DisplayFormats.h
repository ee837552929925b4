#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace dabir::entry {

// Display format "#,": whole units (rounded half away from zero), thousands grouped with the locale's
// group separator, ASCII digits, a leading "-" for a negative amount. Zero, or an amount that rounds to
// zero, shows as nothing, and so do NULL and a value that is not a number.
QString formatAmount(const QVariant& amount, const QLocale& locale = QLocale());
QString formatAmount(double amount, const QLocale& locale = QLocale());

// Display format "hh:mm:ss": the time of day on a 24-hour clock; nothing for NULL or an invalid value.
QString formatTimeOfDay(const QVariant& time);

}  // namespace dabir::entry
