#pragma once

#include "data/table/ViewRules.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace dabir {
class Connection;
}

namespace dabir::pages {

// The table that keeps the text read from each stored page picture (pic_list), and its picture table.
inline const QString kTextTable = QStringLiteral("pic_matn");
inline const QString kPictureTable = QStringLiteral("pic_list");

// The shortest beginning of a word the search looks for: a shorter one would match most of the words.
inline constexpr int kShortestWord = 3;
// The most words one search looks for; more typed are not looked for.
inline constexpr int kMostWords = 8;

// A page's text folded for the words search. It folds as the record search folds (letter case, Arabic
// yeh and kaf, Persian and Arabic-Indic digits) and further, since a reading of a page may give either
// form: the forms of alef with hamza or madda read as alef, vowel marks, tatweel and the joiners are
// dropped, and every run of blanks and line breaks becomes one blank.
QString foldedForWords(const QString& text);

// The words a clerk typed, folded as pages are, each at least kShortestWord characters, in the order typed,
// at most kMostWords. A page is found when each of them begins one of its words. Characters a pattern reads
// (% _ [ ] ! and the backslash) separate words.
QStringList searchWords(const QString& typed);

// The view condition that shows only the letters (name_varede) whose page holds every one of `words`.
table::LinkedWords lettersWithPageWords(const QStringList& words);

// One stored page picture and the letter it belongs to.
struct Page {
    qint64 pictureKey = 0;  // pic_list.ID
    QString year;           // sal
    qint64 indicator = 0;   // shomare_andikator
};

// Reads and writes the text read from pages, over one connection.
class PageTexts {
public:
    explicit PageTexts(Connection& connection) : connection_(connection) {}

    // Whether the register keeps page texts (a register made before them has no table until upgraded).
    bool present() const;
    // Keeps what was read from a page, in place of anything read from the letter's pages before, in one
    // transaction.
    void keep(const Page& page, const QString& text);
    // Forgets what was read from a letter's pages: its picture is replaced or deleted.
    void forgetLetter(const QString& year, qint64 indicator);
    // What was read from a letter's page; nothing when it has not been read.
    std::optional<QString> textOf(const QString& year, qint64 indicator) const;

    // Stored pages after `afterKey` in key order, at most `limit`: those never read, or every one.
    QList<Page> pagesToRead(qint64 afterKey, int limit, bool everyPage) const;
    qint64 countPagesToRead(bool everyPage) const;
    // A stored page's picture bytes (empty when the row is gone or holds none).
    QByteArray pictureOf(qint64 pictureKey) const;

private:
    Connection& connection_;
};

}  // namespace dabir::pages
