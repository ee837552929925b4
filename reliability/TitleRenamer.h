#pragma once

#include <QString>

namespace dabir::reference {
class ListEditor;
}

namespace dabir::reliability {

class OfficeWorkstation;
class WorkstationLog;

// The title an entry of a reference list has after its rename `round` (round 0: as the office seeded it).
// Each title names its list, code and round, so that a letter's copy tells which entry and rename it came
// from; the apostrophe is there because titles carry them.
QString entryTitle(const QString& table, int code, int round);

// Someone keeping a reference list while the clerks register: in the list's editor, an entry chosen in
// turn is edited, its title typed anew and saved, which carries the new title into every letter holding the
// old one. Each rename that went through goes to the log.
class TitleRenamer {
public:
    TitleRenamer(OfficeWorkstation& workstation, WorkstationLog& log);

    // Renames the entries 1 .. codes of the editor's list in turn until `stopFile` exists, pausing `pauseMs`
    // between renames; the number of renames.
    int work(const QString& editor, int codes, int pauseMs, const QString& stopFile);

    void open(const QString& editor);
    // Renames the entry `code` for the `round`-th time; true when it went through without a box.
    bool rename(int code, int round);
    void close();

private:
    void press(const char* buttonName);

    OfficeWorkstation& workstation_;
    WorkstationLog& log_;
    reference::ListEditor* editor_ = nullptr;
};

}  // namespace dabir::reliability
