#pragma once

#include <QLocale>
#include <QString>

namespace dabir::test {

// `text` with each ASCII digit written as the Persian digit a printed page shows (U+06F0..U+06F9); every
// other character as it is.
inline QString persianDigits(QString text) {
    for (QChar& c : text)
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            c = QChar(char16_t(0x06F0 + (c.unicode() - u'0')));
    return text;
}

// A whole amount as a page prints it grouped: Persian digits, thousands set apart by the Arabic thousands
// separator (U+066C).
inline QString persianGrouped(qint64 value) {
    return persianDigits(QLocale(QLocale::English).toString(value)).replace(QLatin1Char(','), QChar(0x066C));
}

// True when some character of `text` is an ASCII digit.
inline bool hasAsciiDigit(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            return true;
    return false;
}

// True when some character of `text` is a Persian digit.
inline bool hasPersianDigit(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
            return true;
    return false;
}

}  // namespace dabir::test
