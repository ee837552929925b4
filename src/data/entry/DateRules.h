#pragma once

#include <QString>
#include <QStringList>

namespace dabir::entry {

// Dates are 8-character texts "yy/mm/dd" of the solar calendar, compared as text.

// The lowest year a letter date may carry.
inline constexpr char16_t kLowestYear[] = u"88";

// The calendar year a two-digit year text stands for: below "88" it is 14yy, "88" to "99" 13yy. A
// four-digit text is taken as it is. -1 for anything else (one digit, letters, blanks).
int fullYear(const QString& yearText);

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
//   year  - the first two characters; out of range below "88" or above `highestYear`. Years compare as
//           the calendar years they stand for (see fullYear), so "00" (1400) lies after "99" (1399); a
//           year that is not two digits is out of range;
//   month - characters 4 and 5 (of what is left after the year check; "0" for an empty field), "01".."12";
//   day   - the last two characters, by month: 01-06 up to "31", 07-11 up to "30", 12 up to "29".
// Persian and Arabic-Indic digits are read as ASCII digits, and the text comes back in ASCII digits.
DateOutcome checkDate(const QString& fieldText, const QString& highestYear);

// The Enter shortcut of a letter date field, before the check: an empty field becomes today's date, two
// characters are a day of today's month, six characters "ddmmyy" become "yy/mm/dd", anything else stays.
// `todayText` is the date library's text; only its last 8 characters ("yy/mm/dd") are used. The
// messages are those of a one-character entry and of an entry longer than a date.
DateOutcome expandDate(const QString& fieldText, const QString& todayText);

// Enter in a letter date field: the shortcut, then (after the focus has moved on) the check on its
// result. The messages come in the order they are shown; refocus says the check sent the focus back.
DateOutcome dateShortcut(const QString& fieldText, const QString& todayText, const QString& highestYear);

}  // namespace dabir::entry
