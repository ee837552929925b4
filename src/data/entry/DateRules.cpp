#include "DateRules.h"

#include "Digits.h"

namespace dabir::entry {

namespace {

const QString kDayText = QStringLiteral("روز را بصورت صحيح وارد كنيد");
const QString kTooLongText = QStringLiteral("تعداد اعداد زيادتر از استاندارد تارخ مي باشد");

bool allAsciiDigits(const QString& text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString lowestYear() {
    return QString::fromUtf16(kLowestYear);
}

// The last `count` characters, or all of a shorter text.
QString tail(const QString& text, qsizetype count) {
    return text.size() <= count ? text : text.right(count);
}

}  // namespace

int fullYear(const QString& yearText) {
    const QString year = asciiDigits(yearText);
    if (!allAsciiDigits(year) || year.isEmpty())
        return -1;
    if (year.size() == 4)
        return year.toInt();
    if (year.size() != 2)
        return -1;
    return (year < lowestYear() ? 1400 : 1300) + year.toInt();
}

DateOutcome checkDate(const QString& fieldText, const QString& highestYear) {
    DateOutcome out{asciiDigits(fieldText), {}, false};
    auto reject = [&out](const QString& message) {
        out.messages.append(message);
        out.text.clear();
        out.refocus = true;
    };

    // Year.
    const QString y = out.text.left(2);
    const int year = fullYear(y);
    if (year < 0 || year < fullYear(lowestYear()) || year > fullYear(highestYear))
        reject(QStringLiteral("سال ") + y + QStringLiteral(" خارج از محدوده است "));

    // Month, read again after a possible emptying.
    const QString m = out.text.isEmpty() ? QStringLiteral("0") : tail(out.text.left(5), 2);
    const bool monthOk = !(m < QLatin1String("01") || m > QLatin1String("12"));
    if (!monthOk)
        reject(QStringLiteral("ماه ") + m + QStringLiteral("خارج از محدوده است"));

    // Day, by the month read above; a month outside 01..12 has no day check.
    if (monthOk) {
        const QString d = tail(out.text, 2);
        QString lastDay;
        if (m <= QLatin1String("06"))
            lastDay = QStringLiteral("31");
        else if (m <= QLatin1String("11"))
            lastDay = QStringLiteral("30");
        else
            lastDay = QStringLiteral("29");
        if (d < QLatin1String("01") || d > lastDay)
            reject(QStringLiteral("روز ") + d + QStringLiteral(" با اين ماه مطابقت نميكند"));
    }
    return out;
}

DateOutcome expandDate(const QString& fieldText, const QString& todayText) {
    DateOutcome out{asciiDigits(fieldText), {}, false};
    const QString today = tail(asciiDigits(todayText), 8);
    const qsizetype n = out.text.size();
    if (n == 1)
        out.messages.append(kDayText);
    if (n > 8)
        out.messages.append(kTooLongText);
    if (n == 2) {
        out.text = today.left(6) + out.text;
    } else if (n == 0) {
        out.text = today;
    } else if (n == 6) {
        const QString& c = out.text;
        out.text = c.mid(4, 2) + QLatin1Char('/') + c.mid(2, 2) + QLatin1Char('/') + c.mid(0, 2);
    }
    return out;
}

DateOutcome dateShortcut(const QString& fieldText, const QString& todayText, const QString& highestYear) {
    DateOutcome out = expandDate(fieldText, todayText);
    const DateOutcome checked = checkDate(out.text, highestYear);
    out.text = checked.text;
    out.messages += checked.messages;
    out.refocus = checked.refocus;
    return out;
}

}  // namespace dabir::entry
