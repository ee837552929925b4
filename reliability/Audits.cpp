/*
 * Checks the outcome of a reliability run by setting the database against the workstation logs the
 * simulated people wrote. Each audit reads its logs through readAll, queries the register and
 * history tables through the Connection, and fills a figures struct with counts plus detail lines
 * naming the rows behind each count. auditLetters reads the register once into Letter values and
 * indexes them in hashes before walking the clerks' log lines. auditHistory seals any pending
 * history rows before verifying the chain, so it writes to the database as well as reading it.
 */
#include "Audits.h"

#include "TitleRenamer.h"
#include "WorkstationLog.h"

#include "data/Connection.h"
#include "data/history/HistoryChain.h"
#include "data/history/HistoryLog.h"
#include "data/history/HistoryTables.h"
#include "data/schema/Schema.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <limits>

namespace dabir::reliability {

namespace {

// The columns a saved letter has filled: what "new letter" stamps and what the clerk typed or looked up.
const QStringList kWrittenColumns{
    QStringLiteral("noe_name"),    QStringLiteral("sal"),          QStringLiteral("shomare_andikator"),
    QStringLiteral("user_sabt"),   QStringLiteral("date_sabt"),    QStringLiteral("time_sabt"),
    QStringLiteral("tarikh_name"), QStringLiteral("shomare_name"), QStringLiteral("cod_vahed"),
    QStringLiteral("onvan_vahed"), QStringLiteral("cod_goroh"),    QStringLiteral("onvan_goroh"),
};

// One register row as the letter audit needs it; complete stays true only while every column of
// kWrittenColumns holds non-blank text.
struct Letter {
    qint64 id = 0;
    QString indicator;
    QString year;
    QString number;
    bool complete = true;
};

// Selects ID followed by the written columns in kWrittenColumns order, so a column's result index
// is its list index plus one: shomare_andikator at list index 2 is read from result column 3, sal
// from 2 and shomare_name from 8. Year, indicator and number are kept as text and compared as
// strings later.
QVector<Letter> readLetters(const Connection& c) {
    QStringList columns{c.q(QStringLiteral("ID"))};
    for (const QString& name : kWrittenColumns) columns << c.q(name);
    QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM %2")
                             .arg(columns.join(QStringLiteral(", ")), c.q(QStringLiteral("name_varede"))));
    const int indicator = 1 + static_cast<int>(kWrittenColumns.indexOf(QStringLiteral("shomare_andikator")));
    const int year = 1 + static_cast<int>(kWrittenColumns.indexOf(QStringLiteral("sal")));
    const int number = 1 + static_cast<int>(kWrittenColumns.indexOf(QStringLiteral("shomare_name")));
    QVector<Letter> letters;
    while (q.next()) {
        Letter l;
        l.id = q.value(0).toLongLong();
        l.indicator = q.value(indicator).toString();
        l.year = q.value(year).toString();
        l.number = q.value(number).toString();
        // A NULL or whitespace-only value in any written column marks the letter incomplete; ID
        // itself is not checked.
        for (int i = 1; i <= kWrittenColumns.size(); ++i)
            if (q.value(i).isNull() || q.value(i).toString().trimmed().isEmpty())
                l.complete = false;
        letters << l;
    }
    return letters;
}

// Lines come in the order the paths are given, each log's lines in their own order.
QVector<LogLine> readAll(const QStringList& logs) {
    QVector<LogLine> lines;
    for (const QString& path : logs) lines += WorkstationLog::read(path);
    return lines;
}

// Kinds whose count the engine keeps differs from the letters of that kind; 0 where no counts are kept.
int miscountedKinds(const Connection& connection, QStringList& details) {
    // Requires name_varede to be in the schema, since the result of findTable is dereferenced as
    // it stands.
    const schema::TableDef& table = *schema::findTable(QStringLiteral("name_varede"));
    if (!connection.keepsCounts(table))
        return 0;
    auto kinds = [&connection](const QString& sql) {
        QHash<qint64, qint64> counts;
        QSqlQuery q = connection.exec(sql);
        while (q.next()) counts.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
        return counts;
    };
    // Kept rows with n of zero are left out, so a kind counted as zero and a kind with no kept row
    // look the same.
    const QHash<qint64, qint64> kept = kinds(QStringLiteral("SELECT noe_name, n FROM %1 WHERE n <> 0")
                                                 .arg(connection.q(schema::keptCountsTable(table))));
    const QHash<qint64, qint64> letters = kinds(QStringLiteral(
        "SELECT noe_name, COUNT(*) FROM name_varede WHERE noe_name IS NOT NULL GROUP BY noe_name"));
    // Kinds from both sides are merged and a kind missing on one side reads as 0 there: with kept
    // {3: 5} and letters {3: 4, 7: 1}, kinds 3 and 7 both differ and the result is 2.
    QSet<qint64> all;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) all.insert(it.key());
    for (auto it = letters.cbegin(); it != letters.cend(); ++it) all.insert(it.key());
    int off = 0;
    for (qint64 kind : all) {
        if (kept.value(kind) == letters.value(kind))
            continue;
        ++off;
        details << QStringLiteral("kind %1: %2 letters, counted %3")
                       .arg(kind)
                       .arg(letters.value(kind))
                       .arg(kept.value(kind));
    }
    return off;
}

}  // namespace

// Adds one for each line whose event is box, over all the logs together.
int boxesIn(const QStringList& logs) {
    int boxes = 0;
    for (const LogLine& line : readAll(logs)) boxes += line.event == QLatin1String("box");
    return boxes;
}

// Every counter value between counterBefore and counterAfter is expected on a letter or explained
// by the logs. Log lines are read by field position: handed carries indicator and clerk number,
// saved carries indicator, ID and number, unsaved carries indicator and number.
LetterFigures auditLetters(const Connection& connection, const QStringList& clerkLogs, qint64 counterBefore,
                           qint64 counterAfter) {
    LetterFigures f;
    const QVector<Letter> letters = readLetters(connection);
    f.rows = static_cast<int>(letters.size());
    QHash<QString, int> byNumber;              // the clerk's own number "<tag>-<n>"
    QHash<QString, const Letter*> byIdentity;  // year and indicator number
    QSet<QString> stored;                      // indicator number and the clerk's own number
    QSet<QString> indicators;
    auto describe = [](const Letter& l) {
        return QStringLiteral("ID %1, indicator %2/%3, letter number %4")
            .arg(l.id)
            .arg(l.year, l.indicator, l.number);
    };
    for (const Letter& l : letters) {
        ++byNumber[l.number];
        const QString identity = l.year + QLatin1Char('/') + l.indicator;
        // byIdentity holds pointers into letters, which is not changed for the rest of the
        // function, so they stay valid; only the first letter of a year and indicator is kept, and
        // each later one adds a duplicate.
        if (const Letter* first = byIdentity.value(identity)) {
            ++f.duplicates;
            f.details << QStringLiteral("duplicate: %1 and %2").arg(describe(*first), describe(l));
        } else {
            byIdentity.insert(identity, &l);
        }
        // Indicator and clerk number joined by a space, the same form the saved log lines are
        // looked up in below.
        stored.insert(l.indicator + QLatin1Char(' ') + l.number);
        indicators.insert(l.indicator);
        if (!l.complete) {
            ++f.incomplete;
            f.details << QStringLiteral("incomplete: ") + describe(l);
        }
    }

    QSet<QString> handed;
    QSet<QString> mentioned;
    // Starts at the largest qint64 so the first handed line sets it; with no handed line it stays
    // there and no rate is computed.
    qint64 firstHanded = std::numeric_limits<qint64>::max();
    qint64 lastSaved = 0;
    QList<qint64> savedAt;
    for (const LogLine& line : readAll(clerkLogs)) {
        if (line.event == QLatin1String("box")) {
            ++f.errorBoxes;
        } else if (line.event == QLatin1String("unstarted")) {
            ++f.failedStarts;
        } else if (line.event == QLatin1String("handed")) {
            // A handed number explains its gap even if the letter was later given up; the clerk's
            // number counts as mentioned for the unknown check.
            handed.insert(line.field(0));
            mentioned.insert(line.field(1));
            firstHanded = std::min(firstHanded, line.at);
        } else if (line.event == QLatin1String("saved")) {
            ++f.saved;
            lastSaved = std::max(lastSaved, line.at);
            savedAt << line.at;
            // A saved letter is lost when no register row has both its indicator and its clerk
            // number, whether or not an ID was logged.
            if (!stored.contains(line.field(0) + QLatin1Char(' ') + line.field(2))) {
                ++f.lost;
                f.details << QStringLiteral("lost: indicator %1, letter number %2")
                                 .arg(line.field(0), line.field(2));
            }
        } else if (line.event == QLatin1String("unsaved")) {
            ++f.givenUp;
            mentioned.insert(line.field(1));
            // byNumber counts register rows by clerk number, so a given-up letter that any row
            // carries reached the register anyway.
            if (byNumber.value(line.field(1)) > 0) {
                ++f.savedDespiteError;
                f.details << QStringLiteral("given up but saved: indicator %1, letter number %2")
                                 .arg(line.field(0), line.field(1));
            }
        }
    }
    // Only handed and unsaved lines mark a clerk number as mentioned; a row whose number is in
    // neither counts as unknown.
    for (const Letter& l : letters) {
        if (!mentioned.contains(l.number)) {
            ++f.unknown;
            f.details << QStringLiteral("in no log: ") + describe(l);
        }
    }

    f.counterValues = counterAfter - counterBefore;
    int unexplained = 0;
    // A value is a gap when no letter's indicator equals its decimal text, and unexplained when no
    // handed line gave it out either. With before 100, after 105, indicators {101, 102, 104} and
    // handed {101 .. 104}, the gaps are 103 and 105 and only 105 is unexplained.
    for (qint64 value = counterBefore + 1; value <= counterAfter; ++value) {
        const QString text = QString::number(value);
        if (indicators.contains(text))
            continue;
        ++f.gaps;
        if (!handed.contains(text))
            ++unexplained;
    }
    // A failed start may use a value without handing it out, so failed starts are taken off the
    // unexplained gaps, never below zero; one failed start in the example above leaves 0.
    f.unaccountedGaps = std::max(0, unexplained - f.failedStarts);
    // Treats at as milliseconds; the span runs from the first number handed to the last save, and
    // the rate stays 0 unless that span is positive.
    if (lastSaved > firstHanded)
        f.perSecond = f.saved * 1000.0 / static_cast<double>(lastSaved - firstHanded);
    std::sort(savedAt.begin(), savedAt.end());
    // Rates per block of 1000 sorted save times, each from its first to its last time over to -
    // from intervals: 2500 saves give blocks 0..999, 1000..1999 and 2000..2499. A trailing block
    // of one time, or a block with no time span, adds no entry.
    for (qsizetype from = 0; from + 1 < savedAt.size(); from += 1000) {
        const qsizetype to = std::min<qsizetype>(from + 1000, savedAt.size()) - 1;
        if (savedAt[to] > savedAt[from])
            f.perSecondByThousand << (to - from) * 1000.0 / static_cast<double>(savedAt[to] - savedAt[from]);
    }
    f.kindsMiscounted = miscountedKinds(connection, f.details);
    return f;
}

qint64 lastHistoryRow(const Connection& c) {
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(c.q("ID"), c.q(history::kHistoryTable)));
    // MAX over an empty table yields one NULL row, which converts to 0, the same as no row.
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Result columns are read by position: 0 ID, 1 table, 2 key, 3 kind, 4 user, 5 outside flag, 6
// changes. Every letter now in the register is expected to have exactly one insert row among the
// rows after historyBefore.
HistoryFigures auditHistory(const Connection& c, qint64 historyBefore) {
    HistoryFigures f;
    QHash<QString, QString> letterUser;  // key -> the user who registered it
    QSqlQuery letters =
        c.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(c.q("ID"), c.q("user_sabt"), c.q("name_varede")));
    while (letters.next()) letterUser.insert(letters.value(0).toString(), letters.value(1).toString());
    QHash<QString, int> recorded;  // letter key -> insert rows
    QSqlQuery rows = c.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %1 > ?")
                                .arg(c.q("ID"), c.q("jadval"), c.q("kelid"), c.q("amal"), c.q("karbar"),
                                     c.q("birooni"), c.q("taghirat"), c.q(history::kHistoryTable)),
                            {historyBefore});
    const QStringList titleColumns{QStringLiteral("onvan_goroh"), QStringLiteral("onvan_vahed")};
    while (rows.next()) {
        ++f.rows;
        const QString table = rows.value(1).toString();
        const QString key = rows.value(2).toString();
        const QString kind = rows.value(3).toString();
        QStringList changed;  // the columns the row changed, sorted
        // The changed columns are sorted so each class below compares against an exact list.
        for (const history::ColumnChange& change : history::parseChanges(rows.value(6).toString()))
            changed << change.column;
        changed.sort();
        const QString what = QStringLiteral("history row %1: %2 %3 of %4 by %5")
                                 .arg(rows.value(0).toString(), kind, key, table, rows.value(4).toString());
        // The outside flag is tested first, so a flagged row counts as other whatever its table
        // and kind.
        if (rows.value(5).toInt() != 0) {
            ++f.otherRows;
            f.details << what + QStringLiteral(", marked outside");
        } else if (table == QLatin1String("name_varede") && kind == QLatin1String("I")) {
            ++f.letterRows;
            ++recorded[key];
            // A key not in the register reads an empty user here, so its row counts as wrong
            // unless its user is empty too.
            if (letterUser.value(key) != rows.value(4).toString()) {
                ++f.wrongUser;
                f.details << what + QStringLiteral(", the letter's user is ") + letterUser.value(key);
            }
        } else if (table == QLatin1String("masolin") && kind == QLatin1String("U") &&
                   changed == QStringList{QStringLiteral("total")}) {
            ++f.counterRows;
        } else if (table == QLatin1String("masolin") && kind == QLatin1String("U") &&
                   changed == QStringList{QStringLiteral("date")}) {
            ++f.workDateRows;
        } else if (table == QLatin1String("name_varede") && kind == QLatin1String("U") &&
                   !changed.isEmpty() &&
                   std::all_of(changed.cbegin(), changed.cend(),
                               [&](const QString& column) { return titleColumns.contains(column); })) {
            // Only an update touching nothing but the two copied title columns; one with no parsed
            // changes falls through to other.
            ++f.titleRows;
        } else if ((table == QLatin1String("list_vahed") || table == QLatin1String("goroh_havale")) &&
                   kind == QLatin1String("U")) {
            ++f.renameRows;
        } else {
            ++f.otherRows;
            // Only the first 200 characters of the changes text go into the detail line.
            f.details << what + QStringLiteral(": ") + rows.value(6).toString().left(200);
        }
    }
    // Letters with no insert row and letters with two or more both count, with the number found.
    for (auto it = letterUser.cbegin(); it != letterUser.cend(); ++it) {
        if (recorded.value(it.key()) == 1)
            continue;
        ++f.lettersUnrecorded;
        f.details
            << QStringLiteral("letter ID %1: %2 insert rows").arg(it.key()).arg(recorded.value(it.key()));
    }
    // sealPending is called again until it returns 0, so every pending row is sealed before the
    // chain is checked.
    while (history::sealPending(c) > 0) {
    }
    const history::ChainReport chain = history::verifyChain(c);
    f.sealed = chain.sealed;
    f.allRows = chain.rows;
    // chainBreak stays empty when verifyChain reports no first break.
    if (chain.firstBreak)
        f.chainBreak = QStringLiteral("row %1 %2")
                           .arg(chain.firstBreak->row)
                           .arg(history::describe(chain.firstBreak->kind));
    return f;
}

// A searched line's second field is the number of rows found; text that does not parse reads as 0
// and counts as missed.
SearchFigures auditSearches(const QStringList& searcherLogs) {
    SearchFigures f;
    for (const LogLine& line : readAll(searcherLogs)) {
        if (line.event != QLatin1String("searched"))
            continue;
        ++f.searches;
        const int rows = line.field(1).toInt();
        f.missed += rows < 1 ? 1 : 0;
        f.doubled += rows > 1 ? 1 : 0;
    }
    return f;
}

// For each entry as "table/code", collects every title it has held: the renamer logs' titles plus
// entryTitle at index 0. The last rename is the final renamed line in readAll order, so the order
// of renamerLogs matters when several logs rename one entry.
TitleFigures auditTitles(const Connection& c, const QStringList& renamerLogs) {
    TitleFigures f;
    struct List {
        QString table, codeColumn, titleColumn;
    };
    const QList<List> lists{
        {QStringLiteral("list_vahed"), QStringLiteral("cod_vahed"), QStringLiteral("onvan_vahed")},
        {QStringLiteral("goroh_havale"), QStringLiteral("cod_goroh"), QStringLiteral("onvan_goroh")}};
    QHash<QString, QSet<QString>> history;  // "table/code" -> every title the entry has had
    QHash<QString, QString> last;           // "table/code" -> the title of its last rename
    for (const LogLine& line : readAll(renamerLogs)) {
        if (line.event != QLatin1String("renamed"))
            continue;
        ++f.renames;
        const QString entry = line.field(0) + QLatin1Char('/') + line.field(1);
        history[entry].insert(line.field(2));
        last[entry] = line.field(2);
    }
    for (const List& list : lists) {
        QSqlQuery entries =
            c.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                       .arg(c.q(QStringLiteral("cod")), c.q(QStringLiteral("onvan")), c.q(list.table)));
        while (entries.next()) {
            const int code = entries.value(0).toInt();
            const QString entry = list.table + QLatin1Char('/') + QString::number(code);
            history[entry].insert(entryTitle(list.table, code, 0));
            // Entries never renamed are not checked for lost renames.
            if (last.contains(entry) && entries.value(1).toString() != last.value(entry))
                ++f.renamesLost;
        }
        QSqlQuery letters =
            c.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                       .arg(c.q(list.codeColumn), c.q(list.titleColumn), c.q(QStringLiteral("name_varede"))));
        while (letters.next()) {
            const QString entry = list.table + QLatin1Char('/') + letters.value(0).toString();
            // A letter code that neither a list row nor a rename knows has an empty history, so
            // any title stored with it is out of step.
            if (!history.value(entry).contains(letters.value(1).toString()))
                ++f.outOfStep;
        }
    }
    return f;
}

// Texts are hash keys, so a text sent twice keeps the recipient of its last sent line and is
// counted once below, though sent counts both.
MessageFigures auditMessages(const Connection& c, const QStringList& writerLogs,
                             const QList<QPair<QString, QString>>& readers) {
    MessageFigures f;
    QHash<QString, QString> recipientOf;  // text -> recipient
    for (const LogLine& line : readAll(writerLogs)) {
        if (line.event != QLatin1String("sent"))
            continue;
        ++f.sent;
        recipientOf.insert(line.field(0), line.field(1));
    }
    QHash<QString, int> shown;  // text -> times shown to its recipient
    for (const auto& [user, log] : readers) {
        for (const LogLine& line : WorkstationLog::read(log)) {
            if (line.event != QLatin1String("received"))
                continue;
            const QString text = line.field(1);
            // A text shown to anyone but its recipient, including one no writer logged, is
            // misdelivered and not counted as shown.
            if (recipientOf.value(text) != user)
                ++f.misdelivered;
            else
                ++shown[text];
        }
    }
    for (auto it = recipientOf.cbegin(); it != recipientOf.cend(); ++it) {
        const int times = shown.value(it.key());
        f.delivered += times > 0 ? 1 : 0;
        f.deliveredTwice += times > 1 ? 1 : 0;
        f.lost += times == 0 ? 1 : 0;
    }
    // Rows of Message whose alarm column is y count as still waiting.
    QSqlQuery waiting = c.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                   .arg(c.q(QStringLiteral("Message")), c.q(QStringLiteral("alarm"))),
                               {QStringLiteral("y")});
    f.stillWaiting = waiting.next() ? waiting.value(0).toInt() : 0;
    return f;
}

}  // namespace dabir::reliability
