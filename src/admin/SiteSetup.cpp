/*
 * Writes the files of a site folder: the marker, the server name file, the picture lists and the
 * settings file with its connection, account, date and title entries; it also resolves the
 * folder's connection string. Every QSettings write goes through updateSettings, which makes the
 * file owner-only before and after writing and keeps the sections it does not touch.
 * writeSettingsPrivately gives the same rights around writers that save the file by their own
 * means. writeSiteSecret needs a folder that prepareSite has marked, and all account hashes go
 * into one accounts section.
 */
#include "SiteSetup.h"

#include "data/DataError.h"
#include "data/EngineTraits.h"
#include "data/security/PasswordHash.h"
#include "data/site/FinanceSettings.h"
#include "data/site/SiteConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <functional>

namespace dabir::admin {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString settingsPath(const QString& siteFolder) {
    return QDir(siteFolder).filePath(QLatin1String(site::kSettingsFile));
}

// Opens the settings file with owner-only rights before any secret goes into it, lets `write` fill it, and
// checks that it reached the disk. Sections that `write` does not touch are kept.
void updateSettings(const QString& siteFolder, const std::function<void(QSettings&)>& write) {
    // A missing file is first created empty with owner-only rights, so it never has wider rights
    // when QSettings puts a secret in it; an existing file is narrowed the same way before it is
    // written.
    const QString path = settingsPath(siteFolder);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw DataError(QStringLiteral("Cannot create the folder of \"%1\"").arg(path));
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly, kOwnerOnly))
            throw DataError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    }
    if (!QFile::setPermissions(path, kOwnerOnly))
        throw DataError(QStringLiteral("Cannot make \"%1\" readable by its owner only").arg(path));
    {
        QSettings settings(path, QSettings::IniFormat);
        write(settings);
        // sync writes the file here, so a failed save shows in status() instead of going unseen
        // when the object is destroyed.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw DataError(QStringLiteral("Cannot write the settings file \"%1\"").arg(path));
    }
    // The settings object replaces the file on save; keep the rights on the new one too.
    if (!QFile::setPermissions(path, kOwnerOnly))
        throw DataError(QStringLiteral("Cannot make \"%1\" readable by its owner only").arg(path));
}

QString providerOf(Backend backend) {
    return QLatin1String(traitsOf(backend).provider);
}

// A folder that holds a file of a prepared site is refused, naming the file: preparing it again would
// point the site at another engine, password or catalog without a word.
void refuseExistingSite(const QString& folder) {
    // Any one of the four files is enough to refuse the folder, and the first one found is named.
    for (const char* name :
         {site::kSiteMarkerFile, site::kServerNameFile, site::kDevServerNameFile, site::kSettingsFile}) {
        const QString path = QDir(folder).filePath(QLatin1String(name));
        if (QFileInfo::exists(path))
            throw DataError(
                QStringLiteral("\"%1\" is a prepared site already (it holds %2); prepare-site --replace "
                               "writes its connection settings again")
                    .arg(QDir::cleanPath(folder), QLatin1String(name)));
    }
}

}  // namespace

void writeSettingsPrivately(const QString& siteFolder, const std::function<void()>& write) {
    // The empty update creates the file owner-only, or narrows an existing one, before `write`
    // puts anything into it; the rights are set again afterwards.
    updateSettings(siteFolder, [](QSettings&) {});
    write();
    if (!QFile::setPermissions(settingsPath(siteFolder), kOwnerOnly))
        throw DataError(
            QStringLiteral("Cannot make \"%1\" readable by its owner only").arg(settingsPath(siteFolder)));
}

void writeTextFile(const QString& folder, const QString& relativePath, const QString& text) {
    writeBinaryFile(folder, relativePath, text.toUtf8());
}

void writeBinaryFile(const QString& folder, const QString& relativePath, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(relativePath);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw DataError(QStringLiteral("Cannot create the folder of \"%1\"").arg(path));
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
    // leaves any earlier file whole; commit also reports a failed write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DataError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    file.write(bytes);
    if (!file.commit())
        throw DataError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

void prepareSite(const QString& folder, const SiteOptions& options) {
    // A blank server gives the default: the file "dabirkhane.db" for SQLite, "localhost" for the
    // other engines.
    QString server = options.server.trimmed();
    if (server.isEmpty())
        server = options.backend == Backend::SQLite ? QStringLiteral("dabirkhane.db")
                                                    : QStringLiteral("localhost");
    // A catalog of blanks counts as missing, but a given catalog is stored untrimmed.
    if (options.backend != Backend::SQLite && options.catalog.trimmed().isEmpty())
        throw DataError(QStringLiteral("A catalog (database name) is needed for this engine"));
    // Server, catalog, user and password are all checked for ";" before any file is written, so a
    // refused value leaves the folder as it was.
    if (server.contains(QLatin1Char(';')))
        throw DataError(QStringLiteral("The server name must not contain \";\""));
    for (const QString& value : {options.catalog, options.user, options.password}) {
        if (value.contains(QLatin1Char(';')))
            throw DataError(QStringLiteral("Catalog, user and password must not contain \";\""));
    }

    // With `replace`, an existing site's files are written over; without it, any one of them
    // refuses the folder before it is created.
    if (!options.replace)
        refuseExistingSite(folder);
    if (!QDir().mkpath(folder))
        throw DataError(QStringLiteral("Cannot create the site folder \"%1\"").arg(folder));

    // The marker's text and the server name file both follow `development`: an office site and a
    // development site write different files.
    writeTextFile(folder, QLatin1String(site::kSiteMarkerFile),
                  QLatin1String(options.development ? site::kDevelopmentMarker : site::kOfficeMarker));
    writeTextFile(folder,
                  QLatin1String(options.development ? site::kDevServerNameFile : site::kServerNameFile),
                  server);

    const QString pictureList =
        QLatin1String(options.development ? site::kDevPictureListFile : site::kPictureListFile);
    // Picture lists already in the folder are kept even with `replace`; a new list holds only
    // kPictureFolder.
    for (const QString& list : {pictureList, QString::fromLatin1(kMainPictureListFile)}) {
        if (!QFileInfo::exists(QDir(folder).filePath(list)))
            writeTextFile(folder, list, kPictureFolder);
    }

    // Only the group of this site's kind is written, along with the title when it is not blank;
    // the other kind's group and all other sections stay as they were.
    updateSettings(folder, [&](QSettings& settings) {
        settings.beginGroup(
            QLatin1String(options.development ? site::kDevelopmentGroup : site::kOfficeGroup));
        settings.setValue(QLatin1String(site::kProviderKey), providerOf(options.backend));
        settings.setValue(QLatin1String(site::kUserKey), options.user);
        settings.setValue(QLatin1String(site::kPasswordKey), options.password);
        settings.setValue(QLatin1String(site::kCatalogKey), options.catalog);
        settings.setValue(QLatin1String(site::kIntegratedSecurityKey), options.integratedSecurity);
        settings.endGroup();
        if (!options.title.trimmed().isEmpty())
            settings.setValue(QLatin1String(site::kSiteTitleKey), options.title.trimmed());
    });
}

void writeAccountSettings(const QString& siteFolder, const QMap<QString, QString>& secrets) {
    QList<std::pair<QString, QString>> hashes;  // key, hash
    // Every hash is made before the settings file is touched, so a missing or empty secret throws
    // while the file is unchanged; a name absent from `secrets` reads as empty.
    for (const SiteSecret& secret : accountSecrets()) {
        const QString value = secrets.value(secret.name);
        if (value.isEmpty())
            throw DataError(QStringLiteral("The %1 must not be empty").arg(secret.name));
        hashes.append({secret.hashKey, security::hashPassword(value)});
    }
    hashes.append({QLatin1String(kRefusedPasswordHashKey), security::hashPassword(kRefusedPassword)});
    updateSettings(siteFolder, [&](QSettings& settings) {
        settings.beginGroup(QLatin1String(kAccountsGroup));
        settings.setValue(QLatin1String(kBuiltinUserKey), kBuiltinUser);
        for (const auto& [key, hash] : hashes) settings.setValue(key, hash);
        settings.endGroup();
    });
}

QStringList writeSiteSecret(const QString& siteFolder, const SiteSecret& secret, const QString& value) {
    if (value.isEmpty())
        throw DataError(QStringLiteral("The %1 must not be empty").arg(secret.name));
    // The marker is read first, so no settings file is made in a folder that is not a site.
    const site::StartupConfig config = site::readStartupConfig(siteFolder);
    if (config.kind == site::SiteKind::Unrecognised)
        throw DataError(QStringLiteral("\"%1\" is not a site folder: %2 holds no known site marker")
                            .arg(QDir(siteFolder).absolutePath(), QLatin1String(site::kSiteMarkerFile)));
    // An account secret is stored only as a hash under its key, and the return names just the
    // accounts section for the caller's message.
    if (secret.isAccountSecret()) {
        const QString hash = security::hashPassword(value);
        updateSettings(siteFolder, [&](QSettings& settings) {
            settings.beginGroup(QLatin1String(kAccountsGroup));
            settings.setValue(secret.hashKey, hash);
            settings.endGroup();
        });
        return {QLatin1String(kAccountsGroup)};
    }

    if (value.contains(QLatin1Char(';')))
        throw DataError(QStringLiteral("The database password must not contain \";\""));
    // Unrecognised folders have thrown above, so every kind other than Office writes the
    // development group.
    const QString group =
        QLatin1String(config.kind == site::SiteKind::Office ? site::kOfficeGroup : site::kDevelopmentGroup);
    // Both connections are read before the new password is stored, so the comparison below uses
    // the old password.
    const site::ConnectionPrefix connection = site::readConnectionPrefix(siteFolder, config.kind);
    site::ContractsConnection contracts = site::readContractsConnection(siteFolder);
    // init gives a contracts catalog on a server the register's own login; it goes on sharing its password.
    const bool contractsToo =
        !contracts.provider.isEmpty() &&
        contracts.provider.compare(QLatin1String(kSqliteProvider), Qt::CaseInsensitive) != 0 &&
        contracts.user == connection.user && contracts.password == connection.password;
    updateSettings(siteFolder, [&](QSettings& settings) {
        settings.beginGroup(group);
        settings.setValue(QLatin1String(site::kPasswordKey), value);
        settings.endGroup();
    });
    // A contracts catalog on SQLite, or one with its own login, keeps its password, and only the
    // register's group is reported.
    if (!contractsToo)
        return {group};
    contracts.password = value;
    // writeContractsConnection saves the file by its own means, so writeSettingsPrivately keeps it
    // owner-only around that write.
    writeSettingsPrivately(siteFolder, [&] { site::writeContractsConnection(siteFolder, contracts); });
    return {group, QStringLiteral("contracts")};
}

site::DateSettings dateSettingsFor(const QString& workingYear) {
    bool ok = false;
    const int year = workingYear.toInt(&ok);
    // The text must be exactly two characters that read as a non-negative number: the sign test
    // refuses "-1" and the length test refuses "5".
    if (!ok || workingYear.size() != 2 || year < 0)
        throw DataError(QStringLiteral("The working year \"%1\" is not a two-digit year").arg(workingYear));
    // The next year wraps at 100 and keeps two digits: "05" gives "06" and "99" gives "00". Both
    // highest years become the next year, and the letter years are the working year and the next.
    const QString next = QStringLiteral("%1").arg((year + 1) % 100, 2, 10, QLatin1Char('0'));
    site::DateSettings dates;
    dates.incomingHighestYear = next;
    dates.outgoingHighestYear = next;
    dates.letterYears = QStringList{workingYear, next};
    return dates;
}

void writeDateSettings(const QString& siteFolder, const site::DateSettings& dates) {
    updateSettings(siteFolder, [&](QSettings& settings) {
        settings.beginGroup(QLatin1String(kDatesGroup));
        settings.setValue(QLatin1String(kIncomingHighestYearKey), dates.incomingHighestYear);
        settings.setValue(QLatin1String(kOutgoingHighestYearKey), dates.outgoingHighestYear);
        // One text "05,06", as a person editing the file writes it.
        settings.setValue(QLatin1String(kLetterYearsKey), dates.letterYears.join(QLatin1Char(',')));
        settings.endGroup();
    });
}

QString siteConnectionString(const QString& siteFolder) {
    const site::StartupConfig config = site::readStartupConfig(siteFolder);
    if (config.connectionString.isEmpty())
        throw DataError(QStringLiteral("\"%1\" is not a site folder: %2 holds no known site marker")
                            .arg(QDir(siteFolder).absolutePath(), QLatin1String(site::kSiteMarkerFile)));
    ConnectionSettings settings = ConnectionSettings::parse(config.connectionString);
    // A relative SQLite file is resolved against the site folder, not the current folder:
    // "data/x.db" in "/srv/site" becomes "/srv/site/data/x.db". Only in that case is the string
    // rebuilt from the parsed settings; every other string is returned as it was read.
    if (settings.backend == Backend::SQLite && !settings.dataSource.isEmpty() &&
        QDir::isRelativePath(settings.dataSource)) {
        settings.dataSource = QDir::cleanPath(QDir(siteFolder).absoluteFilePath(settings.dataSource));
        return settings.toString();
    }
    return config.connectionString;
}

}  // namespace dabir::admin
