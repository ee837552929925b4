#pragma once

#include <QString>

namespace dabir::ui {
class AppContext;
}

namespace dabir::app {

// Tells the data layer who makes this program's changes, for the register's history: the user signed in
// (empty before anyone is), this workstation, the program's clock.
void nameChangeMaker(const ui::AppContext& context, const QString& user);

}  // namespace dabir::app
