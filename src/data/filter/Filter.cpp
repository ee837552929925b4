/*
 * Parses a criteria text into an immutable tree of Node objects, checked against a list of typed
 * columns. The tree then serves row matching, SQL generation, the test of whether that SQL selects
 * the same rows, and the spotting of a single number equality. Parser reads the lexer's tokens,
 * builds logic nodes for and/or and typed comparison nodes for clauses, and reports every error
 * through detail::fail with the fault, the offending text and its position. Copies of a Filter
 * share one tree. The typed-literal helpers at the end check values typed into windows before they
 * are spliced into filter text.
 */
#include "data/filter/Filter.h"

#include "data/DataError.h"
#include "data/ErrorTexts.h"
#include "data/entry/Digits.h"
#include "data/filter/FilterLexer.h"
#include "data/filter/FilterNode.h"

#include <QRegularExpression>

namespace dabir::filter {

namespace {

using detail::CompareOp;
using detail::NodePtr;
using detail::Token;
using detail::TokenType;
using Fault = errors::FilterFault;

// Recursive descent over the tokens:
//   condition := conjunction { "or" conjunction }
//   conjunction := primary { "and" primary }
//   primary := "(" condition ")" | name operator value
// Each clause is checked against its column's kind here, once, so that testing rows only compares. Every
// parenthesis opened costs a few frames of the stack here and one level of the tree that testing and writing
// SQL walk again, so nesting deeper than Filter::kMaxDepth is refused.
class Parser {
public:
    // The whole text is tokenized at once here. text_ and columns_ are references, so the Parser
    // must not outlive its arguments; parse() uses it only as a temporary.
    Parser(const QString& text, const QList<FilterColumn>& columns)
        : text_(text), columns_(columns), tokens_(detail::tokenize(text)) {}

    // Whatever is left after the top condition is an error: a stray ')' gets its own fault, and
    // any other token gets the generic one, as "a = 1 b = 2" does at "b".
    NodePtr parse() {
        NodePtr root = condition();
        const Token& t = peek();
        if (t.type == TokenType::RParen)
            fail(Fault::UnbalancedClose, {},
                 QStringLiteral("unbalanced parentheses: ')' without a matching '('"), t);
        if (t.type != TokenType::End)
            fail(Fault::UnexpectedAfterCondition, source(t),
                 QStringLiteral("unexpected %1 after a complete condition").arg(describe(t)), t);
        return root;
    }

private:
    // No method takes an End token, so at_ never moves past the last token.
    const Token& peek() const { return tokens_.at(at_); }
    const Token& take() { return tokens_.at(at_++); }

    // fail never returns; callers rely on this, as columnIndex does when it ends without a return.
    [[noreturn]] void fail(Fault fault, const QString& subject, const QString& what,
                           const Token& where) const {
        detail::fail(fault, subject, what, where.pos, text_);
    }

    // The token as the text has it, for the clerk's message.
    QString source(const Token& t) const {
        // An End token has no text, so the error's subject stays empty.
        return t.type == TokenType::End ? QString() : text_.mid(t.pos, t.length);
    }

    QString describe(const Token& t) const {
        if (t.type == TokenType::End)
            return QStringLiteral("end of text");
        const QString source = text_.mid(t.pos, t.length);
        // A string token is shown as written, and any other token goes in apostrophes, so a name
        // abc is shown as 'abc'.
        return t.type == TokenType::String ? source : u'\'' + source + u'\'';
    }

    NodePtr condition() { return chain(TokenType::Or); }

    // An or-chain is made of and-chains, so "and" binds tighter: "a=1 or b=2 and c=3" becomes
    // Or[a=1, And[b=2, c=3]]. A run of one joiner forms a single flat node, and a single part is
    // returned without a logic node.
    NodePtr chain(TokenType joiner) {
        std::vector<NodePtr> parts;
        parts.push_back(joiner == TokenType::Or ? chain(TokenType::And) : primary());
        while (peek().type == joiner) {
            take();
            parts.push_back(joiner == TokenType::Or ? chain(TokenType::And) : primary());
        }
        if (parts.size() == 1)
            return std::move(parts.front());
        return detail::makeLogic(joiner == TokenType::And, std::move(parts));
    }

    NodePtr primary() {
        if (peek().type != TokenType::LParen)
            return clause();
        const Token& open = take();
        // Only open parentheses count, and a close gives the level back, so "(a=1) and (b=2)"
        // reaches depth 1 twice; the 65th nested '(' fails.
        if (++depth_ > Filter::kMaxDepth)
            fail(Fault::NestedTooDeep, {},
                 QStringLiteral("parentheses nested more than %1 deep").arg(Filter::kMaxDepth), open);
        NodePtr inner = condition();
        const Token& t = peek();
        // When the text ends inside a parenthesis, the error points at the '(' that was never
        // closed.
        if (t.type == TokenType::End)
            fail(Fault::NeverClosed, {}, QStringLiteral("unbalanced parentheses: '(' is never closed"), open);
        if (t.type != TokenType::RParen)
            fail(Fault::ExpectedCloseOrJoin, source(t),
                 QStringLiteral("expected ')' or a joining and/or, found %1").arg(describe(t)), t);
        take();
        --depth_;
        return inner;
    }

    qsizetype columnIndex(const Token& name) const {
        // The typed name is trimmed before the case-insensitive lookup; if two columns share a
        // name, the first one wins.
        const QString wanted = name.text.trimmed();
        for (qsizetype i = 0; i < columns_.size(); ++i) {
            if (columns_[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
                return i;
        }
        fail(Fault::UnknownColumn, wanted, QStringLiteral("unknown column '%1'").arg(wanted), name);
    }

    NodePtr clause() {
        const Token& name = peek();
        if (name.type == TokenType::End) {
            // When the text ends right after "and", "or" or "(", the message names that token: "a
            // = 1 and" gives "missing condition after 'and'".
            const bool afterJoiner = at_ > 0 && (tokens_[at_ - 1].type == TokenType::And ||
                                                 tokens_[at_ - 1].type == TokenType::Or ||
                                                 tokens_[at_ - 1].type == TokenType::LParen);
            fail(Fault::MissingCondition, {},
                 afterJoiner ? QStringLiteral("missing condition after %1").arg(describe(tokens_[at_ - 1]))
                             : QStringLiteral("missing condition"),
                 name);
        }
        if (name.type != TokenType::Name)
            fail(Fault::ExpectedColumn, source(name),
                 QStringLiteral("expected a column name, found %1").arg(describe(name)), name);
        take();
        const qsizetype index = columnIndex(name);
        const FilterColumn& column = columns_[index];

        const Token& opToken = peek();
        if (opToken.type != TokenType::Op)
            fail(Fault::MissingOperator, column.name,
                 QStringLiteral("missing operator after column '%1', found %2")
                     .arg(column.name, describe(opToken)),
                 opToken);
        take();
        const CompareOp op = opToken.op;

        const Token& value = peek();
        // Only String, Number, Date and Null tokens are values. Null returns at once, before any
        // check of the column's kind, and a bare name is refused as unquoted text.
        switch (value.type) {
            case TokenType::String:
            case TokenType::Number:
            case TokenType::Date:
                take();
                break;
            case TokenType::Null:
                take();
                // For example "x > null" is refused, because only = and <> have a null test.
                if (op != CompareOp::Eq && op != CompareOp::Ne)
                    fail(Fault::NullNeedsEquality, {},
                         QStringLiteral("null can only be compared with = or <>"), value);
                return detail::makeNullTest(index, column.name, op == CompareOp::Eq);
            case TokenType::Name:
                fail(Fault::NotAValue, source(value),
                     QStringLiteral("%1 is not a value: text goes between apostrophes").arg(describe(value)),
                     value);
            default:
                fail(Fault::MissingValue, source(opToken),
                     QStringLiteral("missing value after %1").arg(describe(opToken)), value);
        }

        if (op == CompareOp::Like) {
            // Like matches text only; the windows never apply it to numbers or dates, so asking for it
            // there is taken as a mistake rather than guessed at.
            if (column.kind == ValueKind::Number || column.kind == ValueKind::DateTime)
                fail(Fault::LikeNeedsText, column.name,
                     QStringLiteral("like needs a text column, and '%1' is not one").arg(column.name),
                     opToken);
            if (value.type != TokenType::String)
                fail(
                    Fault::LikeNeedsPattern, source(value),
                    QStringLiteral("like needs a pattern between apostrophes, found %1").arg(describe(value)),
                    value);
            return detail::makeLike(index, column.name, value.text);
        }

        switch (column.kind) {
            case ValueKind::Number: {
                double number = 0;
                std::optional<qint64> integral;
                // String and Number tokens both go through parseNumber; only a Date token is
                // refused outright.
                if (value.type == TokenType::Date || !detail::parseNumber(value.text, number, integral))
                    fail(Fault::NotANumber, source(value),
                         QStringLiteral("%1 is not a number, and column '%2' holds numbers")
                             .arg(describe(value), column.name),
                         value);
                return detail::makeNumberCompare(index, column.name, op, number, integral);
            }
            case ValueKind::DateTime: {
                // A Number token is refused outright for a date column, while String and Date
                // tokens go through parseDateTimeKey.
                const auto key =
                    value.type == TokenType::Number ? std::nullopt : detail::parseDateTimeKey(value.text);
                if (!key)
                    fail(Fault::NotADate, source(value),
                         QStringLiteral("%1 is not a date, and column '%2' holds dates")
                             .arg(describe(value), column.name),
                         value);
                return detail::makeDateCompare(index, column.name, op, *key);
            }
            case ValueKind::Text:
            case ValueKind::Other:
                // A number typed against a text column compares as the text it was typed as.
                if (value.type == TokenType::Date)
                    fail(Fault::DateAgainstText, column.name,
                         QStringLiteral("a date does not compare with text column '%1'").arg(column.name),
                         value);
                return detail::makeTextCompare(index, column.name, op, value.text);
        }
        return nullptr;
    }

    const QString& text_;
    const QList<FilterColumn>& columns_;
    QList<Token> tokens_;
    // at_ is the index of the next token to read, and depth_ is the number of parentheses now
    // open.
    qsizetype at_ = 0;
    int depth_ = 0;
};

}  // namespace

Filter::Filter() = default;
Filter::~Filter() = default;
Filter::Filter(const Filter&) = default;
Filter& Filter::operator=(const Filter&) = default;
Filter::Filter(Filter&&) noexcept = default;
Filter& Filter::operator=(Filter&&) noexcept = default;

Filter Filter::parse(const QString& text, const QList<FilterColumn>& columns) {
    Filter filter;
    // The length is checked before trimming, so surrounding blanks count toward kMaxLength.
    if (text.size() > kMaxLength)
        throw errors::filterTooLong(text.size(), kMaxLength);
    // A blank text leaves root_ empty, and the filter then matches every row.
    if (!text.trimmed().isEmpty())
        filter.root_ = Parser(text, columns).parse();
    return filter;
}

bool Filter::isEmpty() const {
    return !root_;
}

bool Filter::matches(const QVariantList& row) const {
    return !root_ || root_->matches(row);
}

SqlWhere Filter::toSql(const std::function<QString(const QString&)>& quote, const QString& orderingCollation,
                       const std::function<QString(const QString&)>& fold) const {
    SqlWhere where;
    // When no fold is given, the default wraps the expression in LOWER().
    FoldExpression folded = fold;
    if (!folded)
        folded = [](const QString& expression) { return QStringLiteral("LOWER(") + expression + u')'; };
    // The empty filter gives empty text and no binds.
    if (root_)
        root_->appendSql(where, SqlStyle{quote, orderingCollation, folded});
    return where;
}

bool Filter::translatable(const std::function<bool(qsizetype)>& columnAccepted) const {
    // The empty filter counts as translatable, since it selects every row on either side.
    return !root_ || root_->translatable(columnAccepted);
}

std::optional<NumberEquality> Filter::numberEquality() const {
    // An empty filter has no number equality.
    return root_ ? root_->numberEquality() : std::nullopt;
}

QString typedTextLiteral(const QString& typed) {
    // A value such as O'Neil is refused rather than doubled as quotedLiteral would do it, and the
    // value is not trimmed.
    if (typed.contains(QLatin1Char('\'')))
        throw errors::searchValueWithApostrophe(typed);
    return QLatin1Char('\'') + typed + QLatin1Char('\'');
}

QString typedNumberLiteral(const QString& typed) {
    // The pattern accepts "12", "-3.", ".5" and "+0.25", and refuses "1e3", "1,000" and "." alone.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    // The text returned is the converted and trimmed form, so " ۱۲ " comes back as "12".
    const QString text = dabir::entry::asciiDigits(typed).trimmed();
    // Text that is empty after trimming gets its own error, separate from the not-a-number error.
    if (text.isEmpty())
        throw errors::searchNumberMissing();
    if (!number.match(text).hasMatch())
        throw errors::searchNotANumber(typed);
    return text;
}

}  // namespace dabir::filter
