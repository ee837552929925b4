/*
 * Builds the presence table user2 and the grid that lists it, both shared by the message windows,
 * and reads the recipient from the grid's current row.
 */
#include "NetworkUsersGrid.h"

#include "data/Dataset.h"
#include "ui/bound/DatasetGrid.h"

#include <QHeaderView>

namespace dabir::users {

Dataset* makePresenceTable(QObject* parent) {
    auto* presence = new Dataset(QStringLiteral("user2"), parent);
    presence->setObjectName(QStringLiteral("ADOTable1"));
    return presence;
}

ui::bound::DatasetGrid* makePresenceGrid(const ui::AppContext& context, Dataset& presence, QWidget* parent) {
    using ui::bound::DisplayFormat;
    auto* grid = new ui::bound::DatasetGrid(
        context, presence,
        {
            {QStringLiteral("computer-name"), QStringLiteral("نام کامپيوتر")},
            {QStringLiteral("user"), QStringLiteral("نام كاربر نرم افزار")},
            {QStringLiteral("date_sabt"), QStringLiteral("تاريخ ورود")},
            {QStringLiteral("time_sabt"), QStringLiteral("ساعت ورود"), DisplayFormat::TimeOfDay},
        },
        parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // Stretch spreads the four columns over the grid's whole width.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return grid;
}

Recipient selectedRecipient(const Dataset& presence) {
    // A closed or empty table gives a default Recipient whose two texts are null.
    if (!presence.isOpen() || presence.isEmpty())
        return {};
    return {presence.text(QStringLiteral("user")), presence.text(QStringLiteral("computer-name"))};
}

}  // namespace dabir::users
