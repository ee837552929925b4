#include "TitleFit.h"

#include "data/Dataset.h"
#include "platform/Prompter.h"

namespace dabir::reference {

QString titleTooLongText(const QString& title, int width) {
    // The title is shown cut short: the clerk needs to know which entry, not all of it.
    const int shown = 40;
    const QString named = title.size() > shown ? title.left(shown) + QStringLiteral("…") : title;
    return QStringLiteral(
               "عنوان «%1» %2 حرف دارد، اما نامه بیش از %3 حرف از عنوان را نگه نمی‌دارد.\n"
               "عنوان را در فهرست کوتاه‌تر کنید؛ کد و عنوان نامه تغییری نکرد.")
        .arg(named)
        .arg(title.size())
        .arg(width);
}

bool titleFits(platform::Prompter& prompter, const Dataset& rows, const QString& column,
               const QString& title) {
    const int width = rows.maxLength(column);
    if (width <= 0 || title.size() <= width)
        return true;
    prompter.warning(titleTooLongText(title, width));
    return false;
}

}  // namespace dabir::reference
