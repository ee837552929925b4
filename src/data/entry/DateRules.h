#pragma once

#include <QString>
#include <QStringList>

namespace dabir::entry {

// Dates are 8-character texts "yy/mm/dd" of the solar calendar, compared as text.

// The lowest year a letter date may carry, "88": 1388 in the calendar.
inline constexpr int kLowestFullYear = 1388;

// Whether a text is written as a date text "yy/mm/dd": two digits, "/", two digits, "/", two digits (Persian
// and Arabic-Indic digits count as digits). A range compared as text needs its bounds in this form.
bool hasDateForm(const QString& text);

// The calendar year a year text stands for, seen from `referenceYear` (the clock's solar year): two digits
// are the year with that ending nearest to it (in 1405 "88" is 1388 and "05" is 1405; in 1488 "88" is
// 1488), four digits are taken as they are. Persian digits count as digits. -1 for anything else (one
// digit, letters, blanks).
int fullYear(const QString& yearText, int referenceYear);

// The two-digit text of a calendar year ("05" for 1405).
QString twoDigitYear(int fullYear);

// The years a date check accepts, as calendar years, and the year two-digit years are read around.
struct YearRange {
    int lowest = kLowestFullYear;
    int highest = 0;
    int reference = 0;

    bool operator==(const YearRange&) const = default;
};

// The years a letter date may carry at `referenceYear`: from 1388 up to the site's highest year, which can
// never lie below the year after the reference year. A setting raises the ceiling, never lowers it; a
// setting that is no year counts as none.
YearRange letterYearRange(const QString& highestYearSetting, int referenceYear);

// The years a letter's year list offers: the site's list, the working year and the one after it, and the
// reference year and the one after it; each once, as two-digit texts, oldest first.
QStringList offeredLetterYears(const QStringList& siteYears, const QString& workingYear, int referenceYear);

// What a date rule did to a field: the field's new text, the messages to show in order, and whether the
// focus must go back into the field (a failed check empties it and puts the focus there).
struct DateOutcome {
    QString text;
    QStringList messages;
    bool refocus = false;

    bool operator==(const DateOutcome&) const = default;
};

// The plausibility check of a typed date. Three checks in a fixed order, none stopping the next; each
// failure adds its message and empties the field:
//   year  - the first two characters, read around the range's reference year (see fullYear); out of range
//           below the lowest or above the highest year; a year that is not two digits is out of range;
//   month - characters 4 and 5 (of what is left after the year check; "0" for an empty field), "01".."12";
//   day   - the last two characters, by month: 01-06 up to "31", 07-11 up to "30", 12 up to "29".
// Persian and Arabic-Indic digits are read as ASCII digits, and the text comes back in ASCII digits.
DateOutcome checkDate(const QString& fieldText, const YearRange& years);

// The Enter shortcut of a letter date field, before the check: an empty field becomes today's date, two
// characters are a day of today's month, six characters "ddmmyy" become "yy/mm/dd", anything else stays.
// `todayText` is the date library's text; only its last 8 characters ("yy/mm/dd") are used. The
// messages are those of a one-character entry and of an entry longer than a date.
DateOutcome expandDate(const QString& fieldText, const QString& todayText);

// Enter in a letter date field: the shortcut, then (after the focus has moved on) the check on its
// result. The messages come in the order they are shown; refocus says the check sent the focus back.
DateOutcome dateShortcut(const QString& fieldText, const QString& todayText, const YearRange& years);

// What a letter date box holds while it is typed in: Persian digits become ASCII digits, and a four-digit
// year followed by its "/" ("1405/") becomes its last two digits ("05/"), so that a date written with the
// whole year fits the 8 characters of a date text. Anything else stays as it is.
QString foldTypedDate(const QString& typed);

}  // namespace dabir::entry
