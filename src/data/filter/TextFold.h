#pragma once

#include <QString>

namespace dabir::filter {

// Searches (Like patterns) compare text folded: letter case folded, the Arabic forms of yeh and kaf read as
// the Persian ones, and Persian and Arabic-Indic digits read as ASCII digits, so a search for the name typed
// with a Persian yeh finds it stored with an Arabic one, and Persian digits find ASCII ones. Stored text is
// never changed; both sides are folded the same way. Equality stays exact but for letter case: names that
// differ only in these forms remain different names (users, for one).

// The folded form of one code point; each maps to a code point of the same UTF-16 length.
char32_t foldedCodePoint(char32_t c);

// Every code point of `text` folded.
QString foldedText(const QString& text);

// The characters folded beyond letter case, and what each becomes, position by position: what an engine's
// translate() or a chain of replace() needs to fold the same way after lowering case.
QString foldedFrom();
QString foldedTo();

}  // namespace dabir::filter
