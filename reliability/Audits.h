#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace dabir {
class Connection;
}

namespace dabir::reliability {

// The register against what the clerks' logs say they did.
struct LetterFigures {
    int saved = 0;              // letters the logs call saved
    int givenUp = 0;            // letters given up after a failure
    int failedStarts = 0;       // presses of "new letter" that failed
    int errorBoxes = 0;         // boxes the clerks were shown
    int rows = 0;               // letters in the register
    qint64 counterValues = 0;   // values the counter handed out during the run
    int gaps = 0;               // counter values no letter carries
    int unaccountedGaps = 0;    // gaps neither a log's given-up letter nor a failed start explains
    int duplicates = 0;         // letters beyond the first with the same indicator number and year
    int lost = 0;               // letters logged saved that the register lacks under their number
    int savedDespiteError = 0;  // letters given up by their clerk that reached the register all the same
    int unknown = 0;            // letters in the register no log mentions
    int incomplete = 0;         // letters missing a column the save writes
    int kindsMiscounted = 0;    // kinds whose count the engine keeps is not their letters'
    double perSecond = 0;       // letters saved per second, from the first number handed to the last save
    QList<double> perSecondByThousand;  // the same for the 1st, 2nd, ... thousand letters saved
    QStringList details;                // which letters the faults above are, for the error output
};
LetterFigures auditLetters(const Connection& connection, const QStringList& clerkLogs, qint64 counterBefore,
                           qint64 counterAfter);

// Searches for letters already saved: each must have found its letter exactly once.
struct SearchFigures {
    int searches = 0;
    int missed = 0;   // found nothing
    int doubled = 0;  // found more than one
};
SearchFigures auditSearches(const QStringList& searcherLogs);

// Renamed reference titles: every letter's copy of a code and title is a title that entry has had, and each
// entry ends with the title of its last rename.
struct TitleFigures {
    int renames = 0;
    int outOfStep = 0;    // letters whose title never belonged to their code
    int renamesLost = 0;  // entries whose title is not their last rename
};
TitleFigures auditTitles(const Connection& connection, const QStringList& renamerLogs);

// Messages: each written one shown once, by its recipient's workstation, and marked delivered.
struct MessageFigures {
    int sent = 0;
    int delivered = 0;       // shown to their recipient
    int deliveredTwice = 0;  // shown more than once
    int lost = 0;            // never shown
    int misdelivered = 0;    // shown to someone else
    int stillWaiting = 0;    // rows still marked waiting
};
// `readers`: each reader's user and log.
MessageFigures auditMessages(const Connection& connection, const QStringList& writerLogs,
                             const QList<QPair<QString, QString>>& readers);

// The history of the run against the changes made: one row for each letter in the register (by the user who
// registered it), each counter value handed out and each title renamed, nothing else, none marked as made
// outside the program; and, once every row is sealed, a chain of seals that checks out from its first row.
struct HistoryFigures {
    qint64 rows = 0;            // history rows written during the run
    int letterRows = 0;         // rows of letters registered
    int lettersUnrecorded = 0;  // letters in the register without exactly one such row
    int wrongUser = 0;          // letter rows naming another user than the letter's
    int counterRows = 0;        // rows of the counter moving on
    int renameRows = 0;         // rows of titles renamed
    int titleRows = 0;          // rows of letters whose copy of a title followed a rename
    int workDateRows = 0;       // rows of the first start of the day writing the work date
    int otherRows = 0;          // rows of any other change, or marked as made outside the program
    qint64 sealed = 0;          // rows sealed at the end, of
    qint64 allRows = 0;         // every row of the history, those before the run included
    QString chainBreak;         // empty when the chain checks out
    QStringList details;
};
// `historyBefore`: the highest history row before the run.
HistoryFigures auditHistory(const Connection& connection, qint64 historyBefore);
qint64 lastHistoryRow(const Connection& connection);

// Boxes shown in these logs.
int boxesIn(const QStringList& logs);

}  // namespace dabir::reliability
