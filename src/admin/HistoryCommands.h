#pragma once

#include <QString>
#include <QTextStream>

namespace dabir {
class Connection;
}

namespace dabir::admin {

// verify-history: 0 when every sealed row checks out, 1 with the first row that breaks the chain.
int verifyHistory(const Connection& connection, QTextStream& out);

// history --letter YEAR/NUMBER, history --since DATE: one change a line, tab-separated, in stable columns
// (number, program time, engine time, user, station, program|outside, table, key, action, changes as JSON);
// times in the solar calendar.
void printLetterHistory(const Connection& connection, const QString& yearAndNumber, QTextStream& out);
void printHistorySince(const Connection& connection, const QString& solarDate, QTextStream& out);

// The letters' register year ("05") and indicator number of "1405/123" or "05/123"; throws DataError.
std::pair<QString, qint64> parseLetterName(const QString& yearAndNumber);

}  // namespace dabir::admin
