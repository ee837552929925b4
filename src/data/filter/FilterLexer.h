#pragma once

#include "data/ErrorTexts.h"

#include <QList>
#include <QString>

namespace dabir::filter::detail {

enum class TokenType {
    Name,    // a bare word that is not a keyword, or a [bracketed] name
    String,  // 'text', with doubled apostrophes already undone
    Number,  // 12, -3, 12.5
    Date,    // #2024-03-20#: `text` holds what stood between the # signs
    Null,    // null
    And,
    Or,
    Op,  // = <> < > <= >= like
    LParen,
    RParen,
    End,
};

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge, Like };

struct Token {
    TokenType type = TokenType::End;
    qsizetype pos = 0;     // index of the first character in the filter text
    qsizetype length = 0;  // characters the token spans in the filter text
    QString text;          // the value for String/Number/Date/Name; the source text otherwise
    CompareOp op = CompareOp::Eq;
};

// Splits a filter text into tokens, ending with one End token. Throws DataError for characters that
// cannot start a token, an unclosed apostrophe, bracket or # sign, and a number run into letters.
QList<Token> tokenize(const QString& text);

// Builds the error a malformed filter text raises: the kind of fault and the piece of text it is about for
// the clerk, `what` in the developer's words, the 0-based position and the text.
[[noreturn]] void fail(errors::FilterFault fault, const QString& subject, const QString& what, qsizetype pos,
                       const QString& text);

QString opText(CompareOp op);

}  // namespace dabir::filter::detail
