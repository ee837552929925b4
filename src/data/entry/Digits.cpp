/*
 * Converts between Persian or Arabic-Indic digits and ASCII digits one character at a time;
 * asciiDigits and hasNonAsciiDigits share one classifier, while persianDigits touches ASCII digits
 * only.
 */
#include "Digits.h"

namespace dabir::entry {

namespace {

// Gives 0..9 for a Persian or Arabic-Indic digit and -1 for every other character, ASCII digits
// included.
int nonAsciiDigitValue(char16_t u) {
    if (u >= 0x06F0 && u <= 0x06F9)
        return u - 0x06F0;
    if (u >= 0x0660 && u <= 0x0669)
        return u - 0x0660;
    return -1;
}

}  // namespace

QString asciiDigits(QString text) {
    for (QChar& c : text) {
        const int digit = nonAsciiDigitValue(c.unicode());
        if (digit >= 0)
            c = QChar(char16_t(u'0' + digit));
    }
    return text;
}

QString persianDigits(QString text) {
    for (QChar& c : text) {
        if (c >= u'0' && c <= u'9')
            c = QChar(char16_t(0x06F0 + (c.unicode() - u'0')));
    }
    return text;
}

bool hasNonAsciiDigits(const QString& text) {
    for (const QChar c : text) {
        if (nonAsciiDigitValue(c.unicode()) >= 0)
            return true;
    }
    return false;
}

}  // namespace dabir::entry
