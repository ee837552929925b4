/*
 * Registers the signed-in user, this workstation's name and the context's clock as the maker of
 * data changes for the history.
 */
#include "ChangeMaker.h"

#include "data/history/HistoryActor.h"
#include "platform/Clock.h"
#include "platform/ComputerName.h"
#include "ui/AppContext.h"

namespace dabir::app {

void nameChangeMaker(const ui::AppContext& context, const QString& user) {
    const platform::Clock* clock = &context.clock();
    // The clock is captured by pointer and read at each call, so the context must outlive the
    // registration.
    history::setActor({user, platform::computerName(), [clock] { return clock->now(); }});
}

}  // namespace dabir::app
