#pragma once

#include <QSet>
#include <QString>

class QMenu;

namespace dabir::platform {

// Where a caption's shortcut marker ("&") may stand without breaking a Persian word. Qt underlines the
// marked letter as a run of its own, and a letter drawn apart from its neighbours loses its joined form
// ("مـعرفي"). A marker on a letter that joins neither the letter before it nor the one after it is drawn
// whole; a marker that would split a word moves to the first letter of a word where it does not (the
// words after its own first, then those before it), skipping letters in `taken`; with no such word it is
// dropped, and the menu is still reached with the arrow keys. "&&" stays a literal ampersand. The letter
// chosen is added to `taken`.
QString wholeWordMnemonic(const QString& caption, QSet<QChar>* taken = nullptr);

// Gives every item of `menu` a caption whose marker breaks no word, no two items sharing a marked letter.
void keepWordsWhole(QMenu& menu);

}  // namespace dabir::platform
