/*
 * Stores the text read from page pictures in pic_matn together with a folded copy for word search,
 * and finds the pages in pic_list that still need reading. foldedForWords() and searchWords()
 * apply the same folding, so typed words can be matched against the stored folded text. PageTexts
 * works over one borrowed connection. A reading pass fetches pages in key batches with
 * pagesToRead(), resuming after the last key seen, loads each page's bytes with pictureOf(), and
 * stores the result with keep().
 */
#include "PageTexts.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "data/filter/TextFold.h"

#include <QSqlQuery>
#include <algorithm>

namespace dabir::pages {

namespace {

const QString kKey = QStringLiteral("ID");
const QString kPictureKey = QStringLiteral("pic_id");
const QString kYear = QStringLiteral("sal");
const QString kIndicator = QStringLiteral("shomare_andikator");
const QString kText = QStringLiteral("matn");
const QString kFoldedText = QStringLiteral("matn_folded");
const QString kPicture = QStringLiteral("pic");

// What one code point becomes before the search's own folding; U'\0' drops it.
char32_t wordForm(char32_t c) {
    // The mapped forms and the dropped code points are applied before filter::foldedCodePoint. A
    // NUL code point in the text maps to U'\0' and is therefore dropped as well.
    switch (c) {
        case 0x0622:  // alef with madda
        case 0x0623:  // alef with hamza above
        case 0x0625:  // alef with hamza below
        case 0x0671:  // alef wasla
            return 0x0627;
        case 0x0624:  // waw with hamza
            return 0x0648;
        case 0x0626:  // yeh with hamza
            return 0x06CC;
        case 0x0629:  // teh marbuta
            return 0x0647;
        case 0x0640:  // tatweel
        case 0x0670:  // superscript alef
        case 0xFEFF:
            return U'\0';
        default:
            break;
    }
    // Covers the Arabic harakat range and the zero-width and direction-mark characters.
    if ((c >= 0x064B && c <= 0x065F) ||
        (c >= 0x200B && c <= 0x200F))  // vowel marks, joiners, direction marks
        return U'\0';
    return c;
}

}  // namespace

QString foldedForWords(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Starting with blank set to true drops leading whitespace. Any later run of whitespace emits
    // a single blank.
    bool blank = true;  // no blank at the start
    const QList<uint> codePoints = text.toUcs4();
    for (const uint u : codePoints) {
        if (QChar::isSpace(u)) {
            if (!blank)
                out += QLatin1Char(' ');
            blank = true;
            continue;
        }
        const char32_t c = wordForm(u);
        if (c == U'\0')
            continue;
        const char32_t f = filter::foldedCodePoint(c);
        // A folded code point outside the Basic Multilingual Plane is written as a surrogate pair.
        if (QChar::requiresSurrogates(f)) {
            out += QChar(QChar::highSurrogate(f));
            out += QChar(QChar::lowSurrogate(f));
        } else {
            out += QChar(char16_t(f));
        }
        blank = false;
    }
    // Trailing whitespace, or a dropped character after a blank, leaves one final blank, which is
    // removed here. Example: "  x \n\t y  " becomes "x y".
    if (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

QStringList searchWords(const QString& typed) {
    QString folded = foldedForWords(typed);
    // These characters act as LIKE pattern characters, so each becomes a blank and separates
    // words.
    for (const QChar c : {QLatin1Char('%'), QLatin1Char('_'), QLatin1Char('['), QLatin1Char(']'),
                          QLatin1Char('!'), QLatin1Char('\\')})
        folded.replace(c, QLatin1Char(' '));
    QStringList words;
    // Example: "ab%نامه نامه" becomes "ab", "نامه" and "نامه". "ab" is shorter than kShortestWord
    // and the repeated word is skipped, leaving only "نامه".
    for (const QString& word : folded.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word of no letter or digit names nothing an index of words holds.
        const bool named =
            std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); });
        if (word.size() < kShortestWord || !named || words.contains(word))
            continue;
        words << word;
        if (words.size() == kMostWords)
            break;
    }
    return words;
}

// Ties pic_matn to letters through the year and indicator columns, so a letter qualifies when its
// page text holds every word.
table::LinkedWords lettersWithPageWords(const QStringList& words) {
    return {kTextTable, {kYear, kIndicator}, words};
}

// A register without the table has no columns, or raises DataError; both cases mean page texts are
// not kept.
bool PageTexts::present() const {
    try {
        return !connection_.columnsOf(kTextTable).isEmpty();
    } catch (const DataError&) {
        return false;
    }
}

// Deletes every text stored under the letter's year and indicator, then inserts this page's text
// with its folded copy. A letter therefore keeps one text: the page kept last replaces any earlier
// page.
void PageTexts::keep(const Page& page, const QString& text) {
    const QString table = connection_.q(kTextTable);
    inTransaction(connection_, [&] {
        connection_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                                .arg(table, connection_.q(kYear), connection_.q(kIndicator)),
                            {page.year, page.indicator});
        connection_.execute(
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                .arg(table, connection_.q(kPictureKey), connection_.q(kYear), connection_.q(kIndicator),
                     connection_.q(kText), connection_.q(kFoldedText)),
            {page.pictureKey, page.year, page.indicator, text, foldedForWords(text)});
    });
}

void PageTexts::forgetLetter(const QString& year, qint64 indicator) {
    connection_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                            .arg(connection_.q(kTextTable), connection_.q(kYear), connection_.q(kIndicator)),
                        {year, indicator});
}

// If several rows exist for the letter, the one with the highest ID is returned.
std::optional<QString> PageTexts::textOf(const QString& year, qint64 indicator) const {
    QSqlQuery query = connection_.exec(
        connection_.dialect().selectFirstRows(
            1, connection_.q(kText), kTextTable,
            QStringLiteral("%1 = ? AND %2 = ?").arg(connection_.q(kYear), connection_.q(kIndicator)),
            connection_.q(kKey) + QStringLiteral(" DESC")),
        {year, indicator});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

namespace {

// The condition on pic_list of the pages to read: those with a picture, and unless every page is asked for,
// those without a text read from them.
QString pagesToReadWhere(const Connection& c, bool everyPage) {
    // The NOT EXISTS is correlated: it matches a pic_matn row's pic_id against the outer pic_list
    // row's ID.
    QString where = QStringLiteral("%1 IS NOT NULL").arg(c.q(kPicture));
    if (!everyPage)
        where += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 WHERE %1.%2 = %3.%4)")
                     .arg(c.q(kTextTable), c.q(kPictureKey), c.q(kPictureTable), c.q(kKey));
    return where;
}

}  // namespace

// Rows are ordered by key with key > afterKey, so passing the last returned key fetches the next
// batch. The year is trimmed before it is returned.
QList<Page> PageTexts::pagesToRead(qint64 afterKey, int limit, bool everyPage) const {
    const Connection& c = connection_;
    QSqlQuery query =
        c.exec(c.dialect().selectFirstRows(
                   limit, QStringList{c.q(kKey), c.q(kYear), c.q(kIndicator)}.join(QStringLiteral(", ")),
                   kPictureTable,
                   QStringLiteral("%1 > ? AND %2").arg(c.q(kKey), pagesToReadWhere(c, everyPage)), c.q(kKey)),
               {afterKey});
    QList<Page> pages;
    while (query.next())
        pages.append(
            {query.value(0).toLongLong(), query.value(1).toString().trimmed(), query.value(2).toLongLong()});
    return pages;
}

qint64 PageTexts::countPagesToRead(bool everyPage) const {
    QSqlQuery query =
        connection_.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                             .arg(connection_.q(kPictureTable), pagesToReadWhere(connection_, everyPage)));
    // Returns 0 when the count query yields no row.
    return query.next() ? query.value(0).toLongLong() : 0;
}

QByteArray PageTexts::pictureOf(qint64 pictureKey) const {
    QSqlQuery query =
        connection_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                             .arg(connection_.q(kPicture), connection_.q(kPictureTable), connection_.q(kKey)),
                         {pictureKey});
    // A missing row, or a NULL picture, gives an empty byte array.
    return query.next() ? query.value(0).toByteArray() : QByteArray();
}

}  // namespace dabir::pages
