#pragma once

#include <QString>

namespace dabir::history {

// "2026-12-12 10:30:00" (the history's clocks) as "1405/09/21 10:30:00"; empty stays empty, a text that is
// no time stays as it is.
QString solarTime(const QString& gregorian);
// "1405/09/21" as "2026-12-12"; empty when the text is no solar date.
QString gregorianDate(const QString& solar);

}  // namespace dabir::history
