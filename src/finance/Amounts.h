#pragma once

#include <QString>
#include <QVariant>

namespace dabir::finance {

// An amount as the registers add it up: a whole number, read from a number column or its text; anything
// that does not read as a whole number (empty, NULL, a fraction, letters) counts as 0.
qint64 wholeAmount(const QVariant& value);

// Plain digits, no grouping: how totals are written into the settings row's report columns.
QString plainDigits(qint64 amount);

}  // namespace dabir::finance
