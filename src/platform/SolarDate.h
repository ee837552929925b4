#pragma once

#include "Clock.h"

#include <QDate>
#include <QString>

namespace dabir::platform {

// A Gregorian day as the solar-calendar date text "yy/mm/dd" (two-digit year, zero-padded month and day).
QString solarDateText(QDate date);

// Today's solar date as the date library printed it: a text whose last 8 characters are "yy/mm/dd". Here it
// is the four-digit form "yyyy/mm/dd", so callers that look only at the tail or at the pieces after the last
// two "/" get what they expect.
QString printNormal(const Clock& clock);

// The solar-calendar year of a Gregorian day, and of the clock's today (1405 for 2026-12-13).
int solarYear(QDate date);
int solarYear(const Clock& clock);

}  // namespace dabir::platform
