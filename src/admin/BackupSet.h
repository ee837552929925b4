#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace dabir::admin {

// The files of one backup: the register in `file` (a SQLite database file, or a pg_dump archive in the
// custom format), the contracts catalog in `file`.contracts where the site names one on SQLite or
// PostgreSQL, and the counts file `file`.counts, which lists the rows of every table the parts hold
// ("table<TAB>rows" a line) and the SHA-256 of each part ("sha256<TAB>register|contracts<TAB>hex"), so that
// parts of different sets or damaged on the way are told apart from the set that was written.
QString countsFileOf(const QString& backupFile);
QString contractsFileOf(const QString& backupFile);

inline constexpr const char* kRegisterPart = "register";
inline constexpr const char* kContractsPart = "contracts";

struct BackupManifest {
    QMap<QString, qint64> rows;           // per table
    QMap<QString, QByteArray> checksums;  // per part, the SHA-256 in hex; empty in a set of an older version

    bool listsParts() const { return !checksums.isEmpty(); }
};

// The counts file read back. Throws DataError naming a line that is neither "table<TAB>rows" nor
// "sha256<TAB>part<TAB>hex".
BackupManifest readBackupManifest(const QString& path);
QMap<QString, qint64> readCountsFile(const QString& path);

// The counts file's text for the backup file named `backupFile`.
QByteArray manifestText(const QString& backupFile, const BackupManifest& manifest);

// The SHA-256 of a file in hex; throws DataError when it cannot be read.
QByteArray fileChecksum(const QString& path);

}  // namespace dabir::admin
