#pragma once

#include <QString>

namespace dabir::reference {

// A text as a literal of the filter language: in apostrophes, an apostrophe inside doubled.
inline QString quotedLiteral(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

}  // namespace dabir::reference
