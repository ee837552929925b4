/*
 * Admin commands over the register's change history: checking the seal chain, and listing the
 * changes of one letter or all changes since a solar date. Each command first calls
 * requireHistory, so none runs against a register whose history tables or triggers are absent. The
 * listings share printHeader and printEntry. These write a header line starting with "#", then one
 * tab-separated line per entry, with every free-text value passed through field so that it never
 * adds a column or a line.
 */
#include "HistoryCommands.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/history/HistoryChain.h"
#include "data/history/HistoryLog.h"
#include "data/history/HistoryTables.h"
#include "data/history/SolarTime.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace dabir::admin {

namespace {

// The letters' table: its rows are looked up by year and indicator number, and its history entries
// are listed.
const QString kLetters = QStringLiteral("name_varede");

void requireHistory(const Connection& connection) {
    if (!history::keepsHistory(connection))
        throw DataError(
            QStringLiteral("the register keeps no history (or its triggers are off); run "
                           "dabirkhane-admin upgrade"));
}

// Tabs and line ends inside a value would break the columns.
QString field(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

void printEntry(const history::HistoryEntry& e, QTextStream& out) {
    out << e.id << '\t' << history::solarTime(e.programTime) << '\t' << history::solarTime(e.engineTime)
        << '\t' << field(e.user) << '\t' << field(e.station) << '\t' << (e.outside ? "outside" : "program")
        << '\t' << e.table << '\t' << field(e.key) << '\t' << e.action << '\t' << field(e.changes) << '\n';
}

void printHeader(QTextStream& out) {
    out << "# number\tprogram time\tengine time\tuser\tstation\tsource\ttable\tkey\taction\tchanges\n";
}

}  // namespace

std::pair<QString, qint64> parseLetterName(const QString& yearAndNumber) {
    // Accepts a two- or four-digit year, a slash and a number; surrounding spaces are trimmed
    // before matching.
    static const QRegularExpression shape(QStringLiteral("^(\\d{2}|\\d{4})/(\\d+)$"));
    const QRegularExpressionMatch match = shape.match(yearAndNumber.trimmed());
    if (!match.hasMatch())
        throw DataError(QStringLiteral("a letter is named YEAR/NUMBER, for example 1405/123, not \"%1\"")
                            .arg(yearAndNumber));
    // Only the last two year digits are kept, so "1405/123" and "05/123" both give ("05", 123).
    return {match.captured(1).right(2), match.captured(2).toLongLong()};
}

int verifyHistory(const Connection& connection, QTextStream& out) {
    requireHistory(connection);
    const history::ChainReport report = history::verifyChain(connection);
    // An empty firstBreak means no row broke the chain; the result is 0 then and 1 otherwise, for
    // scripts to test.
    if (!report.firstBreak) {
        out << "history intact: " << report.rows << " rows, " << report.sealed << " sealed, "
            << report.unsealed << " not sealed yet" << Qt::endl;
        return 0;
    }
    out << "history broken at row " << report.firstBreak->row << ": the row "
        << history::describe(report.firstBreak->kind) << " (" << report.sealed
        << " rows checked out before it)" << Qt::endl;
    return 1;
}

void printLetterHistory(const Connection& connection, const QString& yearAndNumber, QTextStream& out) {
    requireHistory(connection);
    const auto [year, number] = parseLetterName(yearAndNumber);
    // The letters standing under that name, and those deleted under it.
    QStringList keys;
    // Several current rows can stand under one year and number, so every matching key is gathered.
    QSqlQuery standing = connection.exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
            .arg(connection.q(QStringLiteral("ID")), connection.q(kLetters),
                 connection.q(QStringLiteral("sal")), connection.q(QStringLiteral("shomare_andikator"))),
        {year, number});
    while (standing.next()) keys << standing.value(0).toString();
    // A deleted letter has no row left, so its key is found through deletion entries whose
    // before-values held the same year and number; a key already gathered is not added twice.
    for (const history::HistoryEntry& deleted : history::deletions(connection, kLetters))
        if (deleted.before(QStringLiteral("sal")).toString() == year &&
            deleted.before(QStringLiteral("shomare_andikator")).toLongLong() == number &&
            !keys.contains(deleted.key))
            keys << deleted.key;
    QList<history::HistoryEntry> entries;
    for (const QString& key : keys) entries += history::entriesOf(connection, kLetters, key);
    if (entries.isEmpty())
        throw DataError(QStringLiteral("no letter %1 in the register or its history").arg(yearAndNumber));
    // Entries of several keys are merged and put in id order, so one letter's changes read as a
    // single sequence.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    printHeader(out);
    for (const history::HistoryEntry& e : entries) printEntry(e, out);
    out.flush();
}

void printHistorySince(const Connection& connection, const QString& solarDate, QTextStream& out) {
    requireHistory(connection);
    // An empty result marks a date that could not be read or converted.
    const QString from = history::gregorianDate(solarDate);
    if (from.isEmpty())
        throw DataError(
            QStringLiteral("a date is a solar date YYYY/MM/DD, for example 1405/09/01, not \"%1\"")
                .arg(solarDate));
    printHeader(out);
    for (const history::HistoryEntry& e : history::entriesSince(connection, from)) printEntry(e, out);
    out.flush();
}

}  // namespace dabir::admin
