/*
 * Searches the record search window for letters that clerks' logs call saved, one letter per turn,
 * until the stop file appears. open finds and shows the window and waits for its first filter.
 * Each search types the value key by key, waits for the filter, and reads the row count and the
 * first rows of the grid. It then clears the box and waits again, so every search starts from the
 * unfiltered list. Letters are picked at random from freshly read logs.
 */
#include "RecordSearcher.h"

#include "OfficeWorkstation.h"
#include "WorkstationLog.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "letters/RecordSearchWindow.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include "ui/bound/DatasetGrid.h"

namespace dabir::reliability {

using letters::RecordSearchWindow;

namespace {
// Upper bound for each wait on the window's pending filter.
constexpr int kFilterTimeoutMs = 120000;
}  // namespace

// Seeded from the process id, so searchers in separate processes pick different letters.
RecordSearcher::RecordSearcher(OfficeWorkstation& workstation, WorkstationLog& log, QStringList clerkLogs)
    : workstation_(workstation),
      log_(log),
      clerkLogs_(std::move(clerkLogs)),
      random_(static_cast<unsigned>(QCoreApplication::applicationPid())) {}

// The stop file is checked before each turn; turn counts every attempt, including those with no
// saved letter, and picks the box to search.
int RecordSearcher::work(const QString& stopFile, int pauseMs) {
    open();
    int searches = 0;
    for (int turn = 0; !QFile::exists(stopFile); ++turn) {
        if (searchOnce(turn))
            ++searches;
        hands::pause(pauseMs);
    }
    close();
    return searches;
}

void RecordSearcher::open() {
    window_ = workstation_.forms().find<RecordSearchWindow>(QStringLiteral("TForm22"));
    if (!window_)
        throw DataError(QStringLiteral("no record search window (TForm22)"));
    window_->show();
    // The wait's result is not checked here.
    hands::waitUntil([this] { return !window_->filterPending(); }, kFilterTimeoutMs);
}

void RecordSearcher::close() {
    window_->closeWindow();
}

bool RecordSearcher::searchOnce(int turn) {
    SavedLetter letter;
    if (!pickSavedLetter(letter))
        return false;
    // Even turns search the number box and odd turns the indicator box: turn 0 uses the number,
    // turn 1 the indicator.
    const bool byIndicator = turn % 2 == 1;
    const QString value = byIndicator ? letter.indicator : letter.number;
    QLineEdit* box = window_->box(byIndicator ? RecordSearchWindow::Indicator : RecordSearchWindow::Number);
    // Any box counted after this point belongs to this search.
    const int boxesBefore = workstation_.prompter().boxesShown();
    hands::type(box, value);
    if (!hands::waitUntil([this] { return !window_->filterPending(); }, kFilterTimeoutMs))
        throw DataError(QStringLiteral("the record search did not apply its filter"));
    const bool clean = workstation_.prompter().boxesShown() == boxesBefore;
    // -1 in the log marks a table that was not open.
    const int rows = window_->table()->isOpen() ? window_->table()->recordCount() : -1;
    // What the grid paints first.
    const QAbstractItemModel* model = window_->grid()->model();
    // Reading the first 20 rows of every column makes the model fetch what a painted grid would,
    // even offscreen.
    for (int r = 0; r < std::min(model->rowCount(), 20); ++r)
        for (int c = 0; c < model->columnCount(); ++c) (void)model->data(model->index(r, c));
    log_.write(QStringLiteral("searched"), {value, QString::number(rows)});
    // Typing an empty text clears the box, so the next search starts from the full list.
    hands::type(box, QString());
    hands::waitUntil([this] { return !window_->filterPending(); }, kFilterTimeoutMs);
    return clean;
}

// A letter from the saved lines of a clerk's log chosen at random.
bool RecordSearcher::pickSavedLetter(SavedLetter& letter) {
    // The logs are reread on every pick, so letters saved since the last search can be chosen.
    if (clerkLogs_.isEmpty())
        return false;
    const QString path = clerkLogs_[std::uniform_int_distribution<int>(0, clerkLogs_.size() - 1)(random_)];
    QVector<LogLine> saved;
    for (const LogLine& line : WorkstationLog::read(path))
        if (line.event == QLatin1String("saved"))
            saved << line;
    if (saved.isEmpty())
        return false;
    const LogLine& chosen = saved[std::uniform_int_distribution<int>(0, saved.size() - 1)(random_)];
    // indicator takes field 0 of the saved line and number takes field 2.
    letter = {chosen.field(0), chosen.field(2)};
    return true;
}

}  // namespace dabir::reliability
