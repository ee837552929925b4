#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace dabir::filter {

// How a column's values compare in a filter.
enum class ValueKind { Text, Number, DateTime, Other };

struct FilterColumn {
    QString name;  // matched without regard to letter case
    ValueKind kind = ValueKind::Text;
};

class Node;  // expression tree, private to the implementation

// A parameterised WHERE clause: `?` placeholders bound in order.
struct SqlWhere {
    QString text;
    QVariantList binds;
};

// A condition that is one column equal to one number: the column's index and the number as SQL binds it.
struct NumberEquality {
    qsizetype column = -1;
    QVariant value;
};

// A parsed criteria text ("noe_name = 1", "alarm = 'y' or alarm = 'msg'", "[user name] like 'ab*'").
// Parse once, then test rows. A malformed text throws DataError with a message that says what is wrong
// and at which character.
class Filter {
public:
    // The most parentheses one inside another, and the longest text, that parse() takes; beyond them it
    // throws DataError. Windows splice typed text into filters, so the bounds keep a pasted run of
    // parentheses or a huge paste from exhausting the stack or the memory.
    static constexpr int kMaxDepth = 64;
    static constexpr qsizetype kMaxLength = 64 * 1024;

    Filter();  // the empty filter: matches every row
    ~Filter();
    Filter(const Filter&);
    Filter& operator=(const Filter&);
    Filter(Filter&&) noexcept;
    Filter& operator=(Filter&&) noexcept;

    // `columns` lists the row's columns in order; a row given to matches() has its values at the same
    // indexes.
    static Filter parse(const QString& text, const QList<FilterColumn>& columns);

    bool isEmpty() const;
    bool matches(const QVariantList& row) const;

    // The same condition as SQL for the engine, values bound, never pasted. `quote` quotes a column name.
    // Like patterns become LIKE with %, both sides passed through `fold`, which wraps an SQL expression so
    // that it folds as searches fold (TextFold.h; LOWER() when none is given). Other text comparisons fold
    // case with LOWER(); text compared by order gets `orderingCollation` (PostgreSQL: "C", code-point order)
    // if given.
    SqlWhere toSql(const std::function<QString(const QString&)>& quote, const QString& orderingCollation = {},
                   const std::function<QString(const QString&)>& fold = {}) const;
    // Whether the engine selects exactly the rows matches() accepts. Comparisons of dates and times never
    // are; `columnAccepted` (a column's index) refuses columns whose stored form differs, such as padded
    // text.
    bool translatable(const std::function<bool(qsizetype)>& columnAccepted) const;
    // When the whole condition is one column equal to a number ("noe_name = 1"), that column and number.
    std::optional<NumberEquality> numberEquality() const;

private:
    std::shared_ptr<const Node> root_;
};

// Text comparison used by filters, sorting and case-insensitive locate: case-insensitive.
int compareText(const QString& a, const QString& b);

// A text as a literal of the language: in apostrophes, an apostrophe inside doubled. What windows put
// around a typed value, so that it can only ever be compared, never read as part of the expression.
inline QString quotedLiteral(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// A value typed into a window that the window splices between apostrophes of a filter text. An apostrophe
// inside it would end the literal early and have the rest read as part of the expression, so such a value is
// refused with the layer's error instead; otherwise the value in apostrophes. The filter can then only ever
// compare the typed text.
QString typedTextLiteral(const QString& typed);

// A value typed into a window that the window splices without quotes, to compare as a number: it must be
// one number of the language (digits, an optional sign and decimal part; blanks around it are dropped),
// otherwise the layer's error. Returns the number's text.
QString typedNumberLiteral(const QString& typed);

}  // namespace dabir::filter
