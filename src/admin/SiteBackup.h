#pragma once

#include "RowTally.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace dabir::admin {

// A backup of a site is its register in `file` (a SQLite database file, or a pg_dump archive in the custom
// format), the contracts catalog in `file`.contracts where the site names one on SQLite or PostgreSQL, and
// the rows of every table they hold in `file`.counts ("table<TAB>rows" a line).
QString countsFileOf(const QString& backupFile);
QString contractsFileOf(const QString& backupFile);

struct BackupReport {
    QMap<QString, qint64> rows;  // per table, as the backup holds them
    bool contracts = false;      // the contracts catalog went into its own file
    QStringList notes;
};

// Backs up the databases of the site in `siteFolder` while the register may stay in use: SQLite through
// the engine's online backup, PostgreSQL through pg_dump on the snapshot in which the rows were counted.
// Refuses files that exist unless `force`; writes each file under a temporary name first. Throws DataError.
BackupReport backupSite(const QString& siteFolder, const QString& file, bool force);

struct RestoreReport {
    QList<TableTally> tallies;  // rows in the backup against rows in the restored database
    bool contracts = false;
    QStringList notes;
};

// Replaces the site's databases by a backup made by backupSite (made first where the database is missing),
// then opens them again and counts every table of the counts file. Refuses a register that holds letters
// unless `force`, a backup of the other engine, and a backup without its counts file. Throws DataError.
RestoreReport restoreSite(const QString& siteFolder, const QString& file, bool force);

// The counts file read back: table to rows. Throws DataError naming a line that is not "table<TAB>rows".
QMap<QString, qint64> readCountsFile(const QString& path);

}  // namespace dabir::admin
