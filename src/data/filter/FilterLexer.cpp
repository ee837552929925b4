/*
 * Turns a filter text into a flat list of tokens in one left-to-right pass, skipping blanks
 * between tokens and recording where each token starts and how many characters it spans, so errors
 * can point into the text. The first character of each token picks the branch: parentheses,
 * apostrophe strings, bracketed names, #-delimited dates, comparison operators, signed numbers, or
 * bare words that may be keywords. Malformed input always goes through fail, which throws, so a
 * half-built token is never appended. The list ends with one End token whose position is the text
 * length.
 */
#include "data/filter/FilterLexer.h"

#include "data/DataError.h"

namespace dabir::filter::detail {

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isWordStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool isWordPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// A sign is stepped over only to look past it; a number starts with a digit, or with a point
// followed by a digit, so "-.5" starts one while a lone "-" or "." does not and falls through to
// the later branches.
bool startsNumber(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    if (i < n && isDigit(s[i]))
        return true;
    return i + 1 < n && s[i] == u'.' && isDigit(s[i + 1]);
}

}  // namespace

// Passes the developer message last, after position and text, in the order errors::filterFault
// takes.
void fail(errors::FilterFault fault, const QString& subject, const QString& what, qsizetype pos,
          const QString& text) {
    throw errors::filterFault(fault, subject, pos, text, what);
}

QString opText(CompareOp op) {
    switch (op) {
        case CompareOp::Eq:
            return QStringLiteral("=");
        case CompareOp::Ne:
            return QStringLiteral("<>");
        case CompareOp::Lt:
            return QStringLiteral("<");
        case CompareOp::Gt:
            return QStringLiteral(">");
        case CompareOp::Le:
            return QStringLiteral("<=");
        case CompareOp::Ge:
            return QStringLiteral(">=");
        case CompareOp::Like:
            return QStringLiteral("like");
    }
    // Reached only if `op` holds a value outside the enum.
    return {};
}

QList<Token> tokenize(const QString& s) {
    QList<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && s[i].isSpace()) ++i;
        Token t;
        t.pos = i;
        // The End token keeps its default type; its position is the text length, which includes
        // any trailing blanks.
        if (i == n) {
            tokens.append(t);
            return tokens;
        }
        const QChar c = s[i];
        if (c == u'(' || c == u')') {
            t.type = c == u'(' ? TokenType::LParen : TokenType::RParen;
            t.text = c;
            ++i;
        } else if (c == u'\'') {
            // An apostrophe inside the text is written twice.
            t.type = TokenType::String;
            ++i;
            bool closed = false;
            // For 'it''s' the doubled apostrophe adds one apostrophe and skips both, giving the
            // text it's; the first single apostrophe closes the string.
            while (i < n) {
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        t.text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                t.text += s[i++];
            }
            // The error points at the opening apostrophe, not at the end of the text.
            if (!closed)
                fail(errors::FilterFault::UnclosedQuote, {}, QStringLiteral("unclosed quote"), t.pos, s);
        } else if (c == u'[' || c == u'#') {
            const QChar close = c == u'[' ? u']' : u'#';
            // The first matching close character ends the token, with no escape, so a bracketed
            // name cannot hold ']' and a date cannot hold '#'.
            const qsizetype end = s.indexOf(close, i + 1);
            if (end < 0)
                fail(c == u'[' ? errors::FilterFault::UnclosedBracket : errors::FilterFault::UnclosedDate, {},
                     c == u'[' ? QStringLiteral("unclosed bracket") : QStringLiteral("unclosed # of a date"),
                     t.pos, s);
            t.type = c == u'[' ? TokenType::Name : TokenType::Date;
            t.text = s.mid(i + 1, end - i - 1);
            // Content of only blanks fails, but content that is not blank is kept untrimmed, so [
            // a ] names " a ".
            if (t.text.trimmed().isEmpty())
                fail(c == u'[' ? errors::FilterFault::EmptyColumnName : errors::FilterFault::EmptyDate, {},
                     c == u'[' ? QStringLiteral("empty column name") : QStringLiteral("empty date"), t.pos,
                     s);
            i = end + 1;
        } else if (c == u'=' || c == u'<' || c == u'>') {
            t.type = TokenType::Op;
            const QChar next = i + 1 < n ? s[i + 1] : QChar();
            // Two-character operators are tried before one-character ones; "=<" is not one of them
            // and lexes as "=" followed by "<".
            if (c == u'<' && next == u'>') {
                t.op = CompareOp::Ne;
            } else if (c == u'<' && next == u'=') {
                t.op = CompareOp::Le;
            } else if (c == u'>' && next == u'=') {
                t.op = CompareOp::Ge;
            } else {
                t.op = c == u'=' ? CompareOp::Eq : c == u'<' ? CompareOp::Lt : CompareOp::Gt;
            }
            // The span follows the operator chosen above, so "<=" consumes two characters and "<"
            // one.
            const qsizetype len =
                t.op == CompareOp::Eq || t.op == CompareOp::Lt || t.op == CompareOp::Gt ? 1 : 2;
            t.text = s.mid(i, len);
            i += len;
        } else if (startsNumber(s, i)) {
            t.type = TokenType::Number;
            qsizetype j = i;
            // The sign stays in the token text, so "-3" yields the text "-3".
            if (s[j] == u'-' || s[j] == u'+')
                ++j;
            while (j < n && isDigit(s[j])) ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && isDigit(s[j])) ++j;
            }
            // A number run straight into a letter, underscore or another point fails, and the
            // whole run is reported, so "12ab" gives the subject "12ab" and "1.2.3" gives "1.2.3".
            if (j < n && (isWordPart(s[j]) || s[j] == u'.')) {
                qsizetype k = j;
                while (k < n && (isWordPart(s[k]) || s[k] == u'.')) ++k;
                fail(errors::FilterFault::InvalidNumber, s.mid(i, k - i),
                     QStringLiteral("invalid number '%1'").arg(s.mid(i, k - i)), t.pos, s);
            }
            t.text = s.mid(i, j - i);
            i = j;
        } else if (isWordStart(c)) {
            // A bare name; a hyphen between word characters stays part of it (computer-name).
            qsizetype j = i + 1;
            while (j < n && (isWordPart(s[j]) || (s[j] == u'-' && j + 1 < n && isWordPart(s[j + 1])))) ++j;
            t.text = s.mid(i, j - i);
            i = j;
            // Keywords match in any letter case ("AND", "Or"); a bracketed [and] never reaches
            // here and stays a Name.
            auto is = [&](const char* word) {
                return t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
            };
            if (is("and")) {
                t.type = TokenType::And;
            } else if (is("or")) {
                t.type = TokenType::Or;
            } else if (is("null")) {
                t.type = TokenType::Null;
            } else if (is("like")) {
                t.type = TokenType::Op;
                t.op = CompareOp::Like;
            } else {
                t.type = TokenType::Name;
            }
        } else {
            // Any other character, such as "!" or a "-" not followed by a number, ends tokenizing
            // with an error.
            fail(errors::FilterFault::UnexpectedCharacter, QString(c),
                 QStringLiteral("unexpected character '%1'").arg(c), t.pos, s);
        }
        // Computed once for every branch from the advanced index.
        t.length = i - t.pos;
        tokens.append(t);
    }
}

}  // namespace dabir::filter::detail
