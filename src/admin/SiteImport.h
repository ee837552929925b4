#pragma once

#include "RowTally.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dabir::admin {

class ProgressBar;

struct ImportOptions {
    QStringList tables;    // register tables and/or the contracts table; empty: every table both sites have
    bool replace = false;  // empty the target's tables first instead of refusing rows already there
};

struct ImportReport {
    QList<TableTally> tallies;  // per table: the source's rows and the target's, both counted after the copy
    int sealedPasswords = 0;    // plain user passwords stored as hashes
    QStringList notes;          // what the copy left out or made, one line each
};

// Copies the rows of the site in `sourceSite` (any engine the connection layer opens, SQL Server through
// ODBC included) into the database of the site in `targetSite` (SQLite or PostgreSQL), table by table in key
// order, in batches of bound values, all inside one transaction per catalog: an error leaves the target as it
// was. Keys keep their values; PostgreSQL's identity counters are moved past them. A target without any
// table of the register gets them all first; a target table holding rows is refused unless
// `options.replace`, which empties it inside the transaction. The contracts table is copied as well when both
// sites name a contracts catalog. Passwords that the source keeps as typed become argon2id hashes in
// user_pas and are left out of the presence rows of user2. Throws DataError with the layer's text, naming
// the table and rows; the tallies are for the caller to compare.
ImportReport importSite(const QString& sourceSite, const QString& targetSite, const ImportOptions& options,
                        ProgressBar& progress);

// The text user_pas keeps for a password read from another database: a plain text (the empty one included)
// becomes its argon2id hash; a hash and NULL stay as they are.
QVariant sealedPassword(const QVariant& stored);

}  // namespace dabir::admin
