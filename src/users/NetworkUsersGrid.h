#pragma once

#include <QString>

class QObject;
class QWidget;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
namespace bound {
class DatasetGrid;
}
}  // namespace dabir::ui

namespace dabir::users {

// The presence table user2 as the message windows list it: one row per accepted login, in a read-only grid
// whose selected row is the recipient.
Dataset* makePresenceTable(QObject* parent);
ui::bound::DatasetGrid* makePresenceGrid(const ui::AppContext& context, Dataset& presence, QWidget* parent);

// The user and computer of the presence row the grid has selected (the first row when none was chosen);
// empty texts when the table is closed or empty.
struct Recipient {
    QString user;
    QString computer;
};
Recipient selectedRecipient(const Dataset& presence);

}  // namespace dabir::users
