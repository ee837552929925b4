/*
 * Measures how closely text read from a page's picture matches the page's known text, after
 * folding both the way a search does. normalisedForComparison is the shared first step: the error
 * rate, the word split and the word search all run their inputs through it before comparing.
 * characterErrorRate gives a whole-text score. wordsOf, distinctiveWords and wordsFound instead
 * pick the words a search could find the page by and check which of them the recognised text still
 * contains.
 */
#include "recognition/TextComparison.h"

#include "data/filter/TextFold.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace dabir::recognition {

namespace {

constexpr char16_t kTatweel = 0x0640;

// Marks that change how letters join or which way a run goes, and the short vowels and tanwin over letters:
// typists and the recogniser put them in or leave them out at will.
bool invisible(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x064B && u <= 0x065F) || u == 0x0670 || u == 0x200C || u == 0x200D || u == 0x200E ||
           u == 0x200F || u == 0xFEFF || u == kTatweel || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

// Words too common in letters to find one by.
const QSet<QString>& functionWords() {
    // Built once, on the first call. Each word goes through normalisedForComparison so that it
    // matches words taken from wordsOf.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* w :
             {"این",  "آن",     "است",   "برای",    "باشد",    "میباشد", "نماید",     "مینماید",
              "گردد", "گردیده", "شود",   "میشود",   "بدین",    "وسیله",  "بدینوسیله", "اینکه",
              "آنکه", "ضمنا",   "ضمنآ",  "احتراما", "احترامآ", "جهت",    "خواهشمند",  "مورد",
              "نامه", "تاریخ",  "شماره", "همچنین",  "دارای",   "سلام",   "علیکم"})
            set.insert(normalisedForComparison(QString::fromUtf8(w)));
        return set;
    }();
    return words;
}

// Counts letters and digits only, so marks left in a word do not count toward minLetters.
int letterCount(const QString& word) {
    return static_cast<int>(
        std::count_if(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); }));
}

}  // namespace

QString normalisedForComparison(const QString& text) {
    const QString folded = filter::foldedText(text);
    QString out;
    out.reserve(folded.size());
    // Set on a blank only once something has been written, so leading blanks vanish. A trailing
    // run never writes its blank because no character follows it: "  a \n\n b " gives "a b".
    bool blank = false;
    for (QChar c : folded) {
        // Dropping the invisible marks before the blank check means a mark between two blanks does
        // not break the run into two blanks.
        if (invisible(c))
            continue;
        if (c.isSpace()) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

double characterErrorRate(const QString& reference, const QString& recognised) {
    const QString a = normalisedForComparison(reference);
    const QString b = normalisedForComparison(recognised);
    // An empty reference cannot be divided by, so any reading at all counts as fully wrong.
    if (a.isEmpty())
        return b.isEmpty() ? 0.0 : 1.0;
    // Levenshtein distance, one row at a time.
    std::vector<int> row(static_cast<size_t>(b.size()) + 1);
    // The row starts as the cost of building each prefix of b from nothing: j insertions.
    for (size_t j = 0; j < row.size(); ++j) row[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // diagonal holds the previous row's value at j-1, the cost of the substitution step.
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[static_cast<size_t>(j)];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[static_cast<size_t>(j)] =
                std::min({above + 1, row[static_cast<size_t>(j - 1)] + 1, diagonal + cost});
            // Before it is overwritten, the old value at j becomes the next column's diagonal. For
            // "abcd" against "abd" the last cell ends at 1, so the rate is 1 / 4 = 0.25.
            diagonal = above;
        }
    }
    return static_cast<double>(row.back()) / static_cast<double>(a.size());
}

QStringList wordsOf(const QString& text) {
    const QString normalised = normalisedForComparison(text);
    QStringList words;
    QString word;
    for (QChar c : normalised) {
        // Anything other than a letter, digit or mark ends the word: blanks, punctuation and
        // symbols. "a-b c" gives a, b and c.
        if (c.isLetterOrNumber() || c.isMark()) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

QStringList distinctiveWords(const QString& text, int minLetters) {
    QStringList out;
    QSet<QString> seen;
    for (const QString& word : wordsOf(text)) {
        // Duplicates are caught after normalisation, so two spellings that fold alike are kept
        // once, at the first place either appears.
        if (letterCount(word) < minLetters || functionWords().contains(word) || seen.contains(word))
            continue;
        seen.insert(word);
        out << word;
    }
    return out;
}

QStringList wordsFound(const QStringList& words, const QString& recognised) {
    const QString haystack = normalisedForComparison(recognised);
    QStringList found;
    for (const QString& word : words)
        if (haystack.contains(normalisedForComparison(word)))
            found << word;
    return found;
}

}  // namespace dabir::recognition
