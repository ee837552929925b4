/*
 * Turns stored values into display text: amounts become whole numbers with grouped thousands, and
 * times become "HH:mm:ss". The QVariant overload of formatAmount reads text or a number and hands
 * on to the double overload, and any value that cannot be read shows as an empty string.
 */
#include "DisplayFormats.h"

#include "Digits.h"

#include <cmath>

namespace dabir::entry {

QString formatAmount(double amount, const QLocale& locale) {
    if (!std::isfinite(amount))
        return {};
    // For example 2.5 gives 3, -2.5 gives -3, and 0.4 gives 0, which then shows as nothing.
    const double rounded = std::round(amount);  // half away from zero
    if (rounded == 0.0)
        return {};
    QString digits = QString::number(std::fabs(rounded), 'f', 0);
    const QString separator = locale.groupSeparator();
    // Separators go in from the right every three digits, so "1234567" gets one before index 4 and
    // then before index 1, giving "1,234,567"; three or fewer digits get none.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, separator);
    return rounded < 0 ? QLatin1Char('-') + digits : digits;
}

QString formatAmount(const QVariant& amount, const QLocale& locale) {
    if (!amount.isValid() || amount.isNull())
        return {};
    bool ok = false;
    // Text is trimmed and its Persian digits are made ASCII before reading; text that is still no
    // number leaves ok false, so the result is empty.
    const double value = amount.typeId() == QMetaType::QString
                             ? asciiDigits(amount.toString().trimmed()).toDouble(&ok)
                             : amount.toDouble(&ok);
    return ok ? formatAmount(value, locale) : QString();
}

QString formatTimeOfDay(const QVariant& time) {
    if (!time.isValid() || time.isNull())
        return {};
    QTime t;
    if (time.typeId() == QMetaType::QTime) {
        t = time.toTime();
    } else if (time.typeId() == QMetaType::QString) {
        // An engine may hand the column back as text: a date and time, or the time of day alone.
        const QString text = time.toString().trimmed();
        // A full date and time is tried first, and only if that gives no valid time is the text
        // read as a time of day alone.
        t = QDateTime::fromString(text, Qt::ISODateWithMs).time();
        if (!t.isValid())
            t = QTime::fromString(text, Qt::ISODateWithMs);
    } else {
        t = time.toDateTime().time();
    }
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

}  // namespace dabir::entry
