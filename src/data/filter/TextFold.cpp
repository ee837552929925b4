/*
 * Folds text for pattern searches. ASCII letters are lowered directly. Every other code point goes
 * through Qt's case folding and then through beyondCase, which maps Arabic yeh and kaf to their
 * Persian forms and Persian and Arabic-Indic digits to ASCII digits. foldedText walks a string
 * code point by code point. foldedFrom and foldedTo spell out the same non-case mappings as two
 * position-aligned strings.
 */
#include "data/filter/TextFold.h"

namespace dabir::filter {

namespace {

constexpr char16_t kArabicYeh = 0x064A;
constexpr char16_t kPersianYeh = 0x06CC;
constexpr char16_t kArabicKaf = 0x0643;
constexpr char16_t kPersianKaf = 0x06A9;
constexpr char16_t kPersianZero = 0x06F0;
constexpr char16_t kArabicIndicZero = 0x0660;

// Runs after case folding. Each mapping turns one BMP code point into another, e.g. U+06F3 gives
// U'0' + 3, the ASCII digit 3.
char32_t beyondCase(char32_t c) {
    switch (c) {
        case kArabicYeh:
            return kPersianYeh;
        case kArabicKaf:
            return kPersianKaf;
        default:
            break;
    }
    if (c >= kPersianZero && c < kPersianZero + 10u)
        return U'0' + (c - kPersianZero);
    if (c >= kArabicIndicZero && c < kArabicIndicZero + 10u)
        return U'0' + (c - kArabicIndicZero);
    return c;
}

}  // namespace

char32_t foldedCodePoint(char32_t c) {
    // ASCII fast path: only A to Z change, by adding 32 ('A' 0x41 becomes 'a' 0x61), and every
    // other code point below 0x80 is returned as is.
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + 32 : c;
    return beyondCase(QChar::toCaseFolded(c));
}

QString foldedText(const QString& text) {
    QString out;
    out.reserve(text.size());
    const QChar* d = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        char32_t c = d[i].unicode();
        ++i;
        // A high surrogate followed by a low one is read as one code point. A lone surrogate is
        // folded as itself.
        if (QChar::isHighSurrogate(c) && i < n && d[i].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), d[i++].unicode());
        const char32_t f = foldedCodePoint(c);
        // The folded code point is split back into a pair when it lies above the BMP, so the
        // output keeps the input's UTF-16 length.
        if (QChar::requiresSurrogates(f)) {
            out += QChar(QChar::highSurrogate(f));
            out += QChar(QChar::lowSurrogate(f));
        } else {
            out += QChar(char16_t(f));
        }
    }
    return out;
}

QString foldedFrom() {
    QString from;
    from += QChar(kArabicYeh);
    from += QChar(kArabicKaf);
    // Twenty digits follow the two letters, 22 characters in all, in the order foldedTo must
    // match.
    for (char16_t d = 0; d < 10; ++d) from += QChar(char16_t(kPersianZero + d));
    for (char16_t d = 0; d < 10; ++d) from += QChar(char16_t(kArabicIndicZero + d));
    return from;
}

QString foldedTo() {
    QString to;
    to += QChar(kPersianYeh);
    to += QChar(kPersianKaf);
    // Written twice, once for the Persian digits and once for the Arabic-Indic ones, so position 2
    // + d of both blocks maps each zero + d to ASCII d.
    for (int twice = 0; twice < 2; ++twice)
        for (char16_t d = 0; d < 10; ++d) to += QChar(char16_t(u'0' + d));
    return to;
}

}  // namespace dabir::filter
