#pragma once

#include "BackupSet.h"
#include "RowTally.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace dabir::admin {

struct BackupReport {
    QMap<QString, qint64> rows;  // per table, as the backup holds them
    bool contracts = false;      // the contracts catalog went into its own file
    QStringList notes;
};

// Backs up the databases of the site in `siteFolder` while the register may stay in use: SQLite through
// the engine's online backup (the copy checked whole by the engine), PostgreSQL through pg_dump on the
// snapshot in which the rows were counted. Every part is written beside the target under a temporary name
// first and the parts of an earlier set under these names are replaced only when all are complete; a
// failure leaves the earlier set as it was and no part behind. Refuses files that exist unless `force`,
// and, even with it, any file of the site itself (siteFiles, or any other file in the site folder that
// is no earlier backup). Throws DataError.
BackupReport backupSite(const QString& siteFolder, const QString& file, bool force);

struct RestoreOptions {
    bool force = false;           // replace a register that holds letters, or one that is damaged
    bool ignorePresence = false;  // pass over the presence rows of workstations that did not sign out
};

struct RestoreReport {
    bool restored = false;      // false: the backup's rows differ from its counts file and nothing changed
    QList<TableTally> tallies;  // rows in the counts file against rows read in the backup, or (restored) in
                                // the restored databases
    bool contracts = false;
    QStringList notes;
};

// Replaces the site's databases by a backup made by backupSite (made first where the database is missing).
// Before anything of the site changes, every part is checked: its counts file lists every table it must,
// its checksum is the one the counts file names, SQLite parts are copied beside the site's database and
// checked whole by the engine with each table's rows read and compared with the counts file, PostgreSQL
// archives are read through by pg_restore. Refuses a register that holds letters unless `force`, a
// database that another workstation works with (SiteInUse), a backup of the other engine, and a backup
// without its counts file. The contracts catalog is replaced first, a copy of it kept and put back should
// the register then fail. Afterwards each table's rows are read again in the restored databases.
// Throws DataError.
RestoreReport restoreSite(const QString& siteFolder, const QString& file, const RestoreOptions& options);

}  // namespace dabir::admin
