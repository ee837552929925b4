#pragma once

#include "data/history/HistoryLog.h"

#include <QString>
#include <QVariant>

class QTableWidgetItem;

// What the history and deleted letters windows show of a recorded change, in their read-only tables.
namespace dabir::letters::history_cells {

QTableWidgetItem* readOnly(const QString& text);
// A recorded value as text; empty for none.
QString valueText(const QVariant& value);
// When the change was made, in the solar calendar: the program's clock, or the engine's for a change made
// outside the program.
QString whenText(const history::HistoryEntry& entry);
// Who made it; a change made outside the program says so.
QString whoText(const history::HistoryEntry& entry);

}  // namespace dabir::letters::history_cells
