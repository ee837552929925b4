#pragma once

#include <QString>

namespace dabir {
class Dataset;
}
namespace dabir::platform {
class Prompter;
}

namespace dabir::reference {

// A reference entry's title is copied into a letter column that may be narrower than the list's own
// (a unit title of 200 characters, a letter column of 150). Whether `title` fits `column` of `rows`; when
// it does not, the clerk is told which title and which limit, and the caller writes nothing: the letter's
// code and title stay as they were, never a code beside another entry's title.
bool titleFits(platform::Prompter& prompter, const Dataset& rows, const QString& column,
               const QString& title);

// The text of that refusal.
QString titleTooLongText(const QString& title, int width);

}  // namespace dabir::reference
