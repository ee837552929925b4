#pragma once

#include <QString>

namespace dabir::entry {

// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits, as a Persian keyboard types them,
// become the ASCII digits 0..9; every other character stays.
QString asciiDigits(QString text);

// The ASCII digits 0..9 become Persian digits (U+06F0..U+06F9), as printed pages and messages show
// numbers; every other character stays.
QString persianDigits(QString text);

// True when the text holds at least one Persian or Arabic-Indic digit.
bool hasNonAsciiDigits(const QString& text);

}  // namespace dabir::entry
