#pragma once

#include <QStringList>

namespace dabir {
class Connection;
}

namespace dabir::admin {

// What upgradeRegister added, one readable line each ("index name_varede_noe_name_id_idx on name_varede");
// empty when the register had everything. `notes` says what could not be had and why it does not matter.
struct UpgradeReport {
    QStringList added;
    QStringList notes;
};

// Adds to a register made by an earlier version what this one keeps beside the tables for large registers:
// the plain indexes, on PostgreSQL the searches' trigram indexes, and on PostgreSQL and SQLite the letters'
// kept counts (counted from the rows there). What is there already is left; rows are not changed. Tables the
// database lacks are passed over. Each index is made in a statement of its own, which holds off writers to
// its table while it runs; a failure leaves what was added before it. Throws DataError with the layer's text.
UpgradeReport upgradeRegister(Connection& connection);

}  // namespace dabir::admin
