/*
 * Drives a letter window through each letter of a LetterRun and writes what happened to the
 * workstation log. registerLetter presses new letter until a number is handed out, fills the
 * fields, then presses save until the window reports success; both retry loops share one patience
 * deadline, and on expiry the pending row is dropped and the letter logged unsaved. boxesBefore_
 * is shared state: each press records the prompter's box count so saved() and startLetter() can
 * tell whether that press raised a box. open must run first, since every other step uses window_.
 */
#include "LetterClerk.h"

#include "OfficeWorkstation.h"
#include "WorkstationLog.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "letters/LetterTexts.h"
#include "letters/LetterWindow.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>

namespace dabir::reliability {

using letters::LetterField;
using letters::LetterWindow;
namespace texts = letters::texts;

namespace {
constexpr int kRetryPauseMs = 250;
}

LetterClerk::LetterClerk(OfficeWorkstation& workstation, WorkstationLog& log)
    : workstation_(workstation), log_(log) {}

int LetterClerk::work(const LetterRun& run) {
    open(run.window);
    int saved = 0;
    for (int sequence = 1; sequence <= run.letters; ++sequence)
        saved += registerLetter(run, sequence) ? 1 : 0;
    close();
    return saved;
}

void LetterClerk::open(const QString& window) {
    window_ = workstation_.forms().find<LetterWindow>(window);
    if (!window_)
        throw DataError(QStringLiteral("no letter window %1").arg(window));
    window_->show();
    window_->activateWindow();
}

void LetterClerk::close() {
    window_->closeWindow();
}

bool LetterClerk::registerLetter(const LetterRun& run, int sequence) {
    const QString number = run.tag + QLatin1Char('-') + QString::number(sequence);
    // With patienceMs 0 the deadline has already expired, so the first failure gives the letter
    // up.
    const QDeadlineTimer patience(run.patienceMs);
    while (!startLetter()) {
        log_.write(QStringLiteral("unstarted"), {number});
        if (patience.hasExpired()) {
            dropPending();
            log_.write(QStringLiteral("unsaved"), {QString(), number});
            return false;
        }
        hands::pause(kRetryPauseMs);
    }
    const QString indicator = window_->lineField(LetterField::Indicator)->text();
    log_.write(QStringLiteral("handed"), {indicator, number});
    fill(run, number, sequence);
    while (!saved()) {
        if (patience.hasExpired()) {
            dropPending();
            log_.write(QStringLiteral("unsaved"), {indicator, number});
            return false;
        }
        hands::pause(kRetryPauseMs);
        // The count is taken before each save press so saved() sees only the boxes that press
        // raised.
        boxesBefore_ = workstation_.prompter().boxesShown();
        click(texts::kSave);
    }
    // After a save that failed half-way the window may stand on another letter once the save goes through.
    Dataset* letters = window_->lettersTable();
    // The ID is logged only when the current row carries this letter's indicator; otherwise that
    // field is left empty.
    const bool onIt = letters->text(QStringLiteral("shomare_andikator")) == indicator;
    log_.write(QStringLiteral("saved"),
               {indicator, onIt ? letters->text(QStringLiteral("ID")) : QString(), number});
    return true;
}

// "New letter" from browse mode; true when the window handed out a number without a box.
bool LetterClerk::startLetter() {
    // A row left in edit mode is dropped first; if the window is still editing, this attempt fails
    // without pressing new letter.
    if (window_->mode() == LetterWindow::Mode::Edit)
        dropPending();
    if (window_->mode() == LetterWindow::Mode::Edit)
        return false;
    boxesBefore_ = workstation_.prompter().boxesShown();
    click(texts::kNewLetter);
    return workstation_.prompter().boxesShown() == boxesBefore_ &&
           !window_->lineField(LetterField::Indicator)->text().isEmpty();
}

void LetterClerk::fill(const LetterRun& run, const QString& number, int sequence) {
    boxesBefore_ = workstation_.prompter().boxesShown();
    hands::type(window_->field(LetterField::Number), number);
    // Codes go round 1 .. units: with units 6, sequence 5 types 6 and sequence 6 types 1.
    hands::type(window_->field(LetterField::SenderCode), QString::number(1 + sequence % run.units));
    hands::press(window_->field(LetterField::SenderCode), Qt::Key_Return);
    hands::type(window_->field(LetterField::GroupCode), QString::number(1 + sequence % run.groups));
    hands::press(window_->field(LetterField::GroupCode), Qt::Key_Return);  // looks the group up and saves
}

// The window says the save went through: no box since the last press, and back in browse mode.
bool LetterClerk::saved() const {
    return workstation_.prompter().boxesShown() == boxesBefore_ &&
           window_->mode() == LetterWindow::Mode::Browse;
}

// "Last letter" drops a pending row and returns to browse mode.
void LetterClerk::dropPending() {
    click(texts::kLast);
}

void LetterClerk::click(const QString& caption) {
    QPushButton* button = window_->button(caption);
    if (!button)
        throw DataError(QStringLiteral("%1 has no button \"%2\"").arg(window_->objectName(), caption));
    hands::click(button);
}

}  // namespace dabir::reliability
