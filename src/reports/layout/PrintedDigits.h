#pragma once

#include <QChar>
#include <QString>

namespace dabir::reports {

// The digits a printed page shows. The faces the templates name draw 0-9 as Persian digits, so pages print
// ۰-۹ (U+06F0..U+06F9) unless a site asks for the ASCII digits as stored.
enum class Digits { Persian, Latin };

// The marks that go inside a number beside its digits: with Persian digits the Arabic thousands and
// decimal separators (U+066C, U+066B), with Latin digits the workstation's thousands separator and ".".
struct NumberMarks {
    QChar group;
    QChar decimal;
};
NumberMarks numberMarks(Digits digits, QChar latinGroupSeparator = QLatin1Char(','));

// `text` as a page prints it: with Persian digits each ASCII digit becomes its Persian digit, and a point
// or a comma between two digits the decimal or thousands separator; every other character stays.
QString printedDigits(QString text, Digits digits);

// A negative number kept together left to right (between LEFT-TO-RIGHT ISOLATE and POP DIRECTIONAL
// ISOLATE), so that its minus sign stands on its left on a right-to-left line too; other texts unchanged.
QString signedNumber(const QString& number);

}  // namespace dabir::reports
