#pragma once

#include <QString>
#include <QStringList>

// Comparing a page's known text with what was read from its picture, as a search would compare them.
namespace dabir::recognition {

// The text as searches fold it (letter case, ي/ك as ی/ک, Persian and Arabic-Indic digits as ASCII), without
// the invisible joining and direction marks and the kashida, every run of blanks and line breaks one blank.
QString normalisedForComparison(const QString& text);

// The edit distance in characters between the two texts, both normalised, over the length of the normalised
// reference: 0 when they agree, 1 when nothing agrees (it can pass 1 when much more was read). An empty
// reference gives 0 when nothing was read and 1 otherwise.
double characterErrorRate(const QString& reference, const QString& recognised);

// The words of a text, normalised, in order: runs of letters, digits and joining marks.
QStringList wordsOf(const QString& text);

// The words a search would find a page by: at least `minLetters` letters, no common function word, each
// once, in the order they first appear.
QStringList distinctiveWords(const QString& text, int minLetters = 4);

// The words of `words` that appear in the recognised text once both are normalised, as a search's
// "contains" would find them.
QStringList wordsFound(const QStringList& words, const QString& recognised);

}  // namespace dabir::recognition
