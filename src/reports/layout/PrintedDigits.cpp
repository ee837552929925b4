#include "reports/layout/PrintedDigits.h"

#include "data/entry/Digits.h"

#include <utility>

namespace dabir::reports {

namespace {

constexpr char16_t kArabicThousandsSeparator = 0x066C;
constexpr char16_t kArabicDecimalSeparator = 0x066B;
constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

}  // namespace

NumberMarks numberMarks(Digits digits, QChar latinGroupSeparator) {
    if (digits == Digits::Persian)
        return {QChar(kArabicThousandsSeparator), QChar(kArabicDecimalSeparator)};
    return {latinGroupSeparator, QLatin1Char('.')};
}

QString printedDigits(QString text, Digits digits) {
    if (digits == Digits::Latin)
        return text;
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // A point or comma between two digits belongs to a number (a list code "12.50" as stored): it takes
    // the separator that goes with Persian digits, as a formatted number does.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (!isDigit(text.at(i - 1)) || !isDigit(text.at(i + 1)))
            continue;
        if (text.at(i) == QLatin1Char('.'))
            text[i] = QChar(kArabicDecimalSeparator);
        else if (text.at(i) == QLatin1Char(','))
            text[i] = QChar(kArabicThousandsSeparator);
    }
    return dabir::entry::persianDigits(std::move(text));
}

QString signedNumber(const QString& number) {
    // Digits beside Persian words, and a minus sign before them, take the line's direction: on a
    // right-to-left line "-1500" would read "1500-". The isolate sets the number apart and orders it left
    // to right, while the words around it keep their own order.
    if (!number.startsWith(QLatin1Char('-')))
        return number;
    return QChar(kLeftToRightIsolate) + number + QChar(kPopDirectionalIsolate);
}

}  // namespace dabir::reports
