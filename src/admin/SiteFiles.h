#pragma once

#include <QString>
#include <QStringList>

namespace dabir::admin {

// A path as the file system reaches it: symbolic links and "." / ".." resolved, also for a file that does
// not exist yet (its folder is resolved and its name kept).
QString resolvedPath(const QString& path);

// The files a site works with, resolved: its SQLite databases (register and contracts catalog) with the
// journals the engine keeps beside them, and the site folder's configuration files.
QStringList siteFiles(const QString& siteFolder);

// Throws DataError when writing `target` could replace a file of the site in `siteFolder`: one of
// siteFiles, or a file that exists inside the site folder and is no part of a backup (no counts file beside
// it). `backupFile` is the backup the target belongs to.
void refuseSiteFile(const QString& siteFolder, const QString& target, const QString& backupFile);

}  // namespace dabir::admin
