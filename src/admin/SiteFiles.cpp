/*
 * Resolves paths through links to their canonical form and uses them to list the files a site
 * owns: its SQLite databases with their journals, and its settings and marker files.
 * refuseSiteFile resolves the target the same way, so a name reached through a link or a relative
 * path still matches that list, and throws DataError for it.
 */
#include "SiteFiles.h"

#include "BackupSet.h"
#include "SiteSetup.h"
#include "data/ConnectionString.h"
#include "data/DataError.h"
#include "data/site/FinanceSettings.h"
#include "data/site/SiteConfig.h"

#include <QDir>
#include <QFileInfo>

namespace dabir::admin {

namespace {

// Bounds how many links resolvedPath follows from a name whose target does not exist.
constexpr int kLinkSteps = 16;

// What SQLite keeps beside a database file while it writes.
const QStringList kJournalSuffixes{QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                   QStringLiteral("-shm")};

// Adds nothing for other engines or an empty data source; the empty suffix in kJournalSuffixes
// adds the database file itself.
void addSqliteFiles(const QString& connectionString, QStringList& files) {
    const ConnectionSettings settings = ConnectionSettings::parse(connectionString);
    if (settings.backend != Backend::SQLite || settings.dataSource.isEmpty())
        return;
    for (const QString& suffix : kJournalSuffixes) files.append(resolvedPath(settings.dataSource + suffix));
}

// The slash keeps a sibling folder out: folder "/a/site" holds "/a/site/x" but not "/a/siteold/x".
bool isInside(const QString& path, const QString& folder) {
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

}  // namespace

QString resolvedPath(const QString& path) {
    QFileInfo file(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    // A link to nothing: writing through it would make its target. Links that lead round in a circle end
    // after a few steps with the last name reached.
    for (int step = 0; step < kLinkSteps && file.isSymLink() && !file.exists(); ++step)
        file = QFileInfo(QDir::cleanPath(file.symLinkTarget()));
    if (file.exists()) {
        const QString canonical = file.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    // A file not made yet keeps its own name under its canonical folder, so a new name in a linked
    // folder still matches the site's list; without an existing folder the absolute path stands.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? file.absoluteFilePath() : QDir(folder).filePath(file.fileName());
}

QStringList siteFiles(const QString& siteFolder) {
    QStringList files;
    addSqliteFiles(siteConnectionString(siteFolder), files);
    if (!site::readContractsConnection(siteFolder).provider.trimmed().isEmpty())
        addSqliteFiles(site::contractsConnectionString(siteFolder), files);
    const QDir folder(siteFolder);
    for (const char* name : {site::kSettingsFile, site::kSiteMarkerFile, site::kServerNameFile,
                             site::kDevServerNameFile, site::kPictureListFile, site::kDevPictureListFile})
        files.append(resolvedPath(folder.filePath(QLatin1String(name))));
    return files;
}

void refuseSiteFile(const QString& siteFolder, const QString& target, const QString& backupFile) {
    const QString resolved = resolvedPath(target);
    if (siteFiles(siteFolder).contains(resolved)) {
        // The resolved name is added to the message only when it differs from the cleaned target,
        // as through a link.
        const QString through =
            resolved == QDir::cleanPath(target) ? QString() : QStringLiteral(" (%1)").arg(resolved);
        throw DataError(
            QStringLiteral("\"%1\"%2 is a file of the site; a backup never writes over it, even with "
                           "--force: name a file outside the site")
                .arg(target, through));
    }
    // An existing file in the site folder passes only when the backup's counts file already
    // exists, as an earlier set's.
    const QString folder = resolvedPath(siteFolder);
    if (isInside(resolved, folder) && QFileInfo::exists(resolved) &&
        !QFileInfo::exists(resolvedPath(countsFileOf(backupFile))))
        throw DataError(
            QStringLiteral("\"%1\" is a file in the site folder and no earlier backup (it has no %2 "
                           "beside it); a backup never writes over it, even with --force")
                .arg(target, QFileInfo(countsFileOf(backupFile)).fileName()));
}

}  // namespace dabir::admin
