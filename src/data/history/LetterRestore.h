#pragma once

#include <QList>
#include <QString>

namespace dabir {
class Connection;
}

namespace dabir::history {

struct HistoryEntry;

// The letters deleted in a working year ("05"), newest first, from the history's deletions.
QList<HistoryEntry> deletedLetters(const Connection& connection, const QString& year);

// Puts a deleted letter back as the history recorded it when it was deleted: its year and indicator number,
// its key where no row took it since, every column it had. Refused, with a Persian text, when another
// letter carries the year and number now. The pictures that went with it are not kept by the history and do
// not come back. Returns the letter's key.
qint64 restoreLetter(const Connection& connection, const HistoryEntry& deletion);

}  // namespace dabir::history
