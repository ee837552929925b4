#pragma once

#include <QString>
#include <QStringList>
#include <random>

namespace dabir::letters {
class RecordSearchWindow;
}

namespace dabir::reliability {

class OfficeWorkstation;
class WorkstationLog;

// Someone looking letters up in the record search while the clerks register: a letter some clerk's log
// already calls saved is picked, its own number or its indicator number typed key by key into the matching
// box (every key narrows the list), and the rows found go to the log. A saved letter must be found once.
class RecordSearcher {
public:
    RecordSearcher(OfficeWorkstation& workstation, WorkstationLog& log, QStringList clerkLogs);

    // Searches until the file `stopFile` exists, pausing `pauseMs` between searches; the number made.
    int work(const QString& stopFile, int pauseMs);

    void open();
    // One search for a saved letter; false when no clerk has saved one yet or the search showed a box.
    bool searchOnce(int turn);
    void close();

private:
    struct SavedLetter {
        QString indicator;
        QString number;
    };
    bool pickSavedLetter(SavedLetter& letter);

    OfficeWorkstation& workstation_;
    WorkstationLog& log_;
    QStringList clerkLogs_;
    letters::RecordSearchWindow* window_ = nullptr;
    std::mt19937 random_;
};

}  // namespace dabir::reliability
