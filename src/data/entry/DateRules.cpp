/*
 * Checks and completes dates typed as "yy/mm/dd", with Persian or ASCII digits, for entry fields.
 * fullYear widens a two-digit year against a reference year, and letterYearRange and
 * offeredLetterYears build on it for the allowed and offered years. expandDate fills the shortcuts
 * (empty, a lone day, six digits) from today's date. checkDate rejects a year, month or day out of
 * range by clearing the text and asking for refocus. dateShortcut runs expandDate and then
 * checkDate, keeping the expansion's messages first.
 */
#include "DateRules.h"

#include "Digits.h"

#include <algorithm>
#include <cstdlib>

namespace dabir::entry {

namespace {

// The messages expandDate adds for a single typed character and for more than eight.
const QString kDayText = QStringLiteral("روز را بصورت صحيح وارد كنيد");
const QString kTooLongText = QStringLiteral("تعداد اعداد زيادتر از استاندارد تارخ مي باشد");

bool allAsciiDigits(const QString& text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The last `count` characters, or all of a shorter text.
QString tail(const QString& text, qsizetype count) {
    return text.size() <= count ? text : text.right(count);
}

}  // namespace

bool hasDateForm(const QString& text) {
    const QString t = asciiDigits(text);
    // After digit conversion "05/12/30" passes; "5/12/30" fails on length alone.
    if (t.size() != 8 || t.at(2) != QLatin1Char('/') || t.at(5) != QLatin1Char('/'))
        return false;
    return allAsciiDigits(t.left(2)) && allAsciiDigits(t.mid(3, 2)) && allAsciiDigits(t.right(2));
}

int fullYear(const QString& yearText, int referenceYear) {
    const QString year = asciiDigits(yearText);
    if (!allAsciiDigits(year) || year.isEmpty())
        return -1;
    if (year.size() == 4)
        return year.toInt();
    if (year.size() != 2)
        return -1;
    // The year of this ending in the reference year's century, then the nearer of it and its neighbours.
    const int ending = year.toInt();
    // With reference 1404, "99" gives 1499 here, then 1399 wins (5 away against 95); "05" stays
    // 1405.
    int best = referenceYear - referenceYear % 100 + ending;
    for (const int candidate : {best - 100, best + 100}) {
        if (std::abs(candidate - referenceYear) < std::abs(best - referenceYear))
            best = candidate;
    }
    return best;
}

QString twoDigitYear(int fullYear) {
    // Adding 100 before the second modulo keeps negative years in 0..99; 1405 gives "05".
    return QStringLiteral("%1").arg(((fullYear % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
}

YearRange letterYearRange(const QString& highestYearSetting, int referenceYear) {
    YearRange range;
    range.reference = referenceYear;
    // fullYear returns -1 for an empty or malformed setting, so the highest year then falls back
    // to referenceYear + 1.
    range.highest = std::max(referenceYear + 1, fullYear(highestYearSetting.trimmed(), referenceYear));
    return range;
}

QStringList offeredLetterYears(const QStringList& siteYears, const QString& workingYear, int referenceYear) {
    QList<int> years;
    auto offer = [&years, referenceYear](const QString& text) {
        const int year = fullYear(text.trimmed(), referenceYear);
        // Duplicates are dropped by full year before the two-digit rendering, and the list is
        // sorted ascending afterwards.
        if (year > 0 && !years.contains(year))
            years.append(year);
    };
    for (const QString& year : siteYears) offer(year);
    offer(workingYear);
    if (const int working = fullYear(workingYear.trimmed(), referenceYear); working > 0)
        offer(QString::number(working + 1));
    offer(QString::number(referenceYear));
    offer(QString::number(referenceYear + 1));
    std::sort(years.begin(), years.end());
    QStringList texts;
    for (const int year : years) texts.append(twoDigitYear(year));
    return texts;
}

DateOutcome checkDate(const QString& fieldText, const YearRange& years) {
    DateOutcome out{asciiDigits(fieldText), {}, false};
    auto reject = [&out](const QString& message) {
        out.messages.append(message);
        out.text.clear();
        out.refocus = true;
    };

    // Year.
    const QString y = out.text.left(2);
    const int year = y.size() == 2 ? fullYear(y, years.reference) : -1;
    // A rejected year empties the text, so the month below reads "0" and is rejected too, with no
    // day check.
    if (year < 0 || year < years.lowest || year > years.highest)
        reject(QStringLiteral("سال ") + y + QStringLiteral(" خارج از محدوده است "));

    // Month, read again after a possible emptying.
    const QString m = out.text.isEmpty() ? QStringLiteral("0") : tail(out.text.left(5), 2);
    // QString comparison is lexicographic, which matches numeric order for two-digit months.
    const bool monthOk = !(m < QLatin1String("01") || m > QLatin1String("12"));
    if (!monthOk)
        reject(QStringLiteral("ماه ") + m + QStringLiteral("خارج از محدوده است"));

    // Day, by the month read above; a month outside 01..12 has no day check.
    if (monthOk) {
        const QString d = tail(out.text, 2);
        QString lastDay;
        // Months 01..06 have 31 days, 07..11 have 30, 12 has 29; "04/12/30" is rejected here.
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
    // Only the last eight characters are kept, so "1405/12/30" becomes "05/12/30".
    const QString today = tail(asciiDigits(todayText), 8);
    const qsizetype n = out.text.size();
    if (n == 1)
        out.messages.append(kDayText);
    if (n > 8)
        out.messages.append(kTooLongText);
    if (n == 2) {
        // A typed "07" with that today gives "05/12/07".
        out.text = today.left(6) + out.text;
    } else if (n == 0) {
        out.text = today;
    } else if (n == 6) {
        // Six digits are read as ddmmyy: "301205" becomes "05/12/30". Other lengths stay as typed,
        // with any message added above.
        const QString& c = out.text;
        out.text = c.mid(4, 2) + QLatin1Char('/') + c.mid(2, 2) + QLatin1Char('/') + c.mid(0, 2);
    }
    return out;
}

DateOutcome dateShortcut(const QString& fieldText, const QString& todayText, const YearRange& years) {
    DateOutcome out = expandDate(fieldText, todayText);
    // The checked text replaces the expanded one, so a rejected date comes back empty.
    const DateOutcome checked = checkDate(out.text, years);
    out.text = checked.text;
    out.messages += checked.messages;
    out.refocus = checked.refocus;
    return out;
}

QString foldTypedDate(const QString& typed) {
    QString text = asciiDigits(typed);
    // "1405/..." or "1405" then the separator: the year's last two digits.
    if (text.size() >= 5 && text[4] == QLatin1Char('/') && allAsciiDigits(text.left(4)))
        text.remove(0, 2);
    return text;
}

}  // namespace dabir::entry
