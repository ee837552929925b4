#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace dabir {
class Connection;
class Dialect;
}  // namespace dabir

namespace dabir::entry {

// The value of the letter counter that makes the next number start again at 1.
inline constexpr qint64 kCounterRestartValue = 999999999;

// Hands out the next indicator number of the letter counter (`total` of the settings row `settingsRowId`):
// the counter plus one, or 1 when it is empty or holds the restart value. Reading and writing the counter
// is one statement on the engine, so two workstations starting letters at the same moment always get two
// different numbers. A settings table without rows gets its first row, with the counter at 1.
qint64 allocateIndicatorNumber(Connection& connection, const QVariant& settingsRowId);
// That one statement on an engine: it moves the counter of the settings row whose ID is bound on and hands
// back the number it gives.
QString indicatorCounterStatement(const Dialect& dialect);

// The number a counter holding `counter` hands out next, as allocateIndicatorNumber does.
qint64 nextIndicatorNumber(const QVariant& counter);

// The highest indicator number among the letters of the working year `year`; nullopt when the year has no
// letter. One statement, which the index on the letters' (sal, shomare_andikator) answers.
std::optional<qint64> highestIndicatorNumber(const Connection& connection, const QString& year);

}  // namespace dabir::entry
