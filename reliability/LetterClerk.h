#pragma once

#include <QString>

namespace dabir::letters {
class LetterWindow;
}

namespace dabir::reliability {

class OfficeWorkstation;
class WorkstationLog;

// What one clerk is asked to register.
struct LetterRun {
    QString window = QStringLiteral("TForm5");  // TForm5 incoming letters, TForm12 outgoing letters
    int letters = 500;
    QString tag = QStringLiteral("w1");  // the letters' own numbers are "<tag>-1", "<tag>-2", ...
    int units = 6;                       // sender codes typed go round 1 .. units
    int groups = 8;                      // subject-group codes typed go round 1 .. groups
    int patienceMs = 0;  // how long the clerk keeps pressing again after a failure before giving a letter up
};

// A clerk registering letters in a letter window as fast as the window lets them: "new letter", the
// letter's number typed, the sender code typed and looked up with Enter, the subject-group code typed and
// Enter, which looks it up and saves. Each counter value the window hands out and the fate of its letter go
// to the log. After a failure (an error box) a patient clerk presses the button again until it works or
// patience runs out; then the letter is given up with "last letter", which drops the pending row.
class LetterClerk {
public:
    LetterClerk(OfficeWorkstation& workstation, WorkstationLog& log);

    // Shows the run's window, registers its letters, closes the window; the number saved.
    int work(const LetterRun& run);

    // The steps work() takes, for a test that acts between letters.
    void open(const QString& window);
    // Registers letter `sequence` of the run; true when it was saved.
    bool registerLetter(const LetterRun& run, int sequence);
    void close();

private:
    bool startLetter();
    void fill(const LetterRun& run, const QString& number, int sequence);
    bool saved() const;
    void dropPending();
    void click(const QString& caption);

    OfficeWorkstation& workstation_;
    WorkstationLog& log_;
    letters::LetterWindow* window_ = nullptr;
    int boxesBefore_ = 0;
};

}  // namespace dabir::reliability
