/*
 * Runs a timed turn that seals pending history rows through the session's shared connection. It
 * asks once per connection string whether the register keeps a history at all.
 */
#include "HistorySealer.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/history/HistoryChain.h"
#include "data/history/HistoryTables.h"
#include "ui/AppContext.h"
#include "ui/Session.h"

#include <QTimer>

namespace dabir::app {

namespace {

// Half a minute between turns.
constexpr int kTurnMs = 30000;
// The most rows one turn seals; the rest wait for later turns.
constexpr int kRowsPerTurn = 2000;

}  // namespace

HistorySealer::HistorySealer(const ui::AppContext& context, QObject* parent)
    : QObject(parent), context_(context), timer_(new QTimer(this)) {
    timer_->setInterval(kTurnMs);
    connect(timer_, &QTimer::timeout, this, [this] { sealNow(); });
}

void HistorySealer::start() {
    timer_->start();
}

void HistorySealer::stop() {
    timer_->stop();
}

int HistorySealer::sealNow() {
    const QString connectionString = context_.session().connectionString();
    // No session yet: nothing to seal.
    if (connectionString.isEmpty())
        return 0;
    try {
        const std::shared_ptr<Connection> connection = Connection::shared(connectionString);
        // When keepsHistory throws, checkedFor_ stays unchanged, so the question is asked again
        // next turn.
        if (checkedFor_ != connectionString) {
            keepsHistory_ = history::keepsHistory(*connection);
            checkedFor_ = connectionString;
        }
        return keepsHistory_ ? history::sealPending(*connection, kRowsPerTurn) : 0;
    } catch (const DataError& e) {
        // Nothing a clerk can do about it: the rows wait for the next turn, and verify-history counts them.
        qWarning("history not sealed this turn: %s", qPrintable(e.detail()));
        return 0;
    }
}

}  // namespace dabir::app
