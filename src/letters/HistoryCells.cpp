/*
 * Turns one recorded change into text for read-only table cells: items selectable but not
 * editable, a null value as empty text, and time and user chosen by whether the change came from
 * outside.
 */
#include "HistoryCells.h"

#include "HistoryTexts.h"

#include "data/history/SolarTime.h"

#include <QTableWidgetItem>

namespace dabir::letters::history_cells {

QTableWidgetItem* readOnly(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QString valueText(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

QString whenText(const history::HistoryEntry& entry) {
    return history::solarTime(entry.outside ? entry.engineTime : entry.programTime);
}

QString whoText(const history::HistoryEntry& entry) {
    return entry.outside ? QStringLiteral("%1 (%2)").arg(entry.user, history_texts::kOutside) : entry.user;
}

}  // namespace dabir::letters::history_cells
