/*
 * Reads a site folder's setup at start. A marker file decides whether the site is an office or a
 * development site, and that choice picks the server-name file, the settings section and the
 * picture-list name. Small text files are read with a size bound and decoded by their byte-order
 * mark. The INI settings file is size-checked before QSettings parses it. readStartupConfig fixes
 * the order (marker, server name, connection prefix joined with the server name, then title) and
 * stops after the marker when the marker is unrecognised.
 */
#include "SiteConfig.h"

#include "../ConnectionString.h"
#include "../DataError.h"
#include "../ErrorTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

namespace dabir::site {

SiteKind kindOfMarker(const QString& marker) {
    if (marker == QLatin1String(kOfficeMarker))
        return SiteKind::Office;
    if (marker == QLatin1String(kDevelopmentMarker))
        return SiteKind::Development;
    return SiteKind::Unrecognised;
}

namespace {

// The error shows the absolute, cleaned path with native separators, so a relative name like
// "data/site.ini" appears as the full path the user can look for.
[[noreturn]] void throwCannotOpen(const QString& path, const QString& reason) {
    throw errors::cannotOpenFile(
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath())), reason);
}

QString decode(const QByteArray& bytes) {
    // Decodes only the bytes after the byte-order mark, so the mark never reaches the text.
    auto decodeWith = [&bytes](QStringConverter::Encoding encoding, int bomLength) {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        return QString(decoder.decode(QByteArrayView(bytes).sliced(bomLength)));
    };
    // No mark means the whole byte array is taken as UTF-8 from its first byte.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringConverter::Utf8, 3);
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringConverter::Utf16LE, 2);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith(QStringConverter::Utf16BE, 2);
    return decodeWith(QStringConverter::Utf8, 0);
}

QString inFolder(const QString& folder, const char* name) {
    return QDir(folder).filePath(QString::fromLatin1(name));
}

}  // namespace

QByteArray readBounded(QFile& file, qint64 limit) {
    // One byte more than allowed tells a file at the limit from a longer one, without reading the rest.
    const QByteArray bytes = file.read(limit + 1);
    // A failed read is reported like a failed open, with Qt's reason, before the size is judged.
    if (file.error() != QFileDevice::NoError)
        throwCannotOpen(file.fileName(), file.errorString());
    // With the default limit of 65536 bytes, a file of 65536 bytes passes and one of 65537 throws;
    // the message gives the limit as 64 kilobytes.
    if (bytes.size() > limit)
        throw DataError(
            QStringLiteral("پرونده «%1» بیش از %2 کیلوبایت دارد و خوانده نشد؛ این پرونده باید "
                           "فقط چند سطر تنظیمات داشته باشد.")
                .arg(QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(file).absoluteFilePath())))
                .arg(limit / 1024));
    return bytes;
}

QString readWholeText(const QString& path) {
    QFile file(path);
    // A folder opens on Linux but reads nothing; treat it as unreadable.
    if (QFileInfo(path).isDir())
        throwCannotOpen(path, QStringLiteral("Is a directory"));
    if (!file.open(QIODevice::ReadOnly))
        throwCannotOpen(path, file.errorString());
    return decode(readBounded(file));
}

QString ConnectionPrefix::text() const {
    const QString timeout =
        connectTimeout > 0 ? QStringLiteral("Connect Timeout=%1;").arg(connectTimeout) : QString();
    if (integratedSecurity) {
        // In this form the password is never placed in the text, even when the section sets one.
        return QStringLiteral(
                   "Provider=%1;Integrated Security=SSPI;Persist Security Info=False;%2User ID=%3;"
                   "Initial Catalog=%4;Data Source=")
            .arg(provider, timeout, user, catalog);
    }
    // QString::arg with several strings fills %1 to %5 in one pass, so a password that itself
    // holds "%2" is not substituted again.
    return QStringLiteral(
               "Provider=%1;Password=%2;Persist Security Info=True;%3User ID=%4;"
               "Initial Catalog=%5;Data Source=")
        .arg(provider, password, timeout, user, catalog);
}

namespace {

// QSettings reads an unquoted value with commas as a list; the settings here are single texts.
QString settingText(const QSettings& settings, const QString& key, const QString& fallback) {
    if (!settings.contains(key))
        return fallback;
    const QVariant value = settings.value(key);
    // A value such as password=ab,cd comes back as a list and is joined again with commas.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool settingBool(const QSettings& settings, const QString& key, bool fallback) {
    if (!settings.contains(key))
        return fallback;
    const QString text = settingText(settings, key, {}).trimmed().toLower();
    // Only "true", "1" or "yes" (after trimming, any letter case) count as true; any other present
    // value, blank included, is false rather than the fallback.
    return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes");
}

// Checks that the settings file can be read and is no longer than a settings file is (the settings reader
// takes it whole); throws the usual file error when it is missing.
void requireSettingsFile(const QString& path) {
    QFile file(path);
    if (QFileInfo(path).isDir())
        throwCannotOpen(path, QStringLiteral("Is a directory"));
    if (!file.open(QIODevice::ReadOnly))
        throwCannotOpen(path, file.errorString());
    // The bytes read are dropped; the call is kept only for its throws, so a missing, folder or
    // oversized file fails with the usual message before QSettings sees it.
    readBounded(file, kLongestSettingsFile);
}

QString settingsPath(const QString& siteFolder) {
    return inFolder(siteFolder, kSettingsFile);
}

}  // namespace

ConnectionPrefix readConnectionPrefix(const QString& siteFolder, SiteKind kind) {
    // An unrecognised site has no section to read, so this fails before the file is touched.
    if (kind == SiteKind::Unrecognised)
        throw errors::siteUnrecognised();
    const QString path = settingsPath(siteFolder);
    requireSettingsFile(path);

    QSettings settings(path, QSettings::IniFormat);
    // The error carries the path twice: as its own field and inside the English message.
    if (settings.status() == QSettings::FormatError)
        throw errors::settingsFileMalformed(
            QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
            QStringLiteral("The settings file \"%1\" is malformed")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));

    const bool office = kind == SiteKind::Office;
    const QString section = office ? QLatin1String(kOfficeGroup) : QLatin1String(kDevelopmentGroup);
    // From here the key names are relative to [office] or [development].
    settings.beginGroup(section);

    // The login and password live only here: a missing key is empty, never a value built into the program.
    ConnectionPrefix prefix;
    prefix.provider = settingText(settings, QLatin1String(kProviderKey), {}).trimmed();
    if (prefix.provider.isEmpty())
        throw errors::settingsFileWithoutProvider(
            QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), section);
    prefix.user = settingText(settings, QLatin1String(kUserKey), {});
    prefix.password = settingText(settings, QLatin1String(kPasswordKey), {});
    // Unlike user and password, a missing catalog falls back to a built-in name.
    prefix.catalog = settingText(settings, QLatin1String(kCatalogKey), QStringLiteral("dabirkhane"));
    // When the key is absent, integrated security is off for an office site and on for a
    // development site.
    prefix.integratedSecurity = settingBool(settings, QLatin1String(kIntegratedSecurityKey), !office);
    // An absent key leaves connectTimeout at 0, so text() leaves the timeout out. A value of "30"
    // gives 30, while "0", "-5", "30s", a blank value or one above kLongestConnectTimeout throws.
    if (settings.contains(QLatin1String(kConnectTimeoutKey))) {
        const QString text = settingText(settings, QLatin1String(kConnectTimeoutKey), {}).trimmed();
        bool ok = false;
        prefix.connectTimeout = text.toInt(&ok);
        if (!ok || prefix.connectTimeout < 1 ||
            prefix.connectTimeout > ConnectionSettings::kLongestConnectTimeout)
            throw errors::settingsTimeoutInvalid(
                QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                QStringLiteral("The settings file \"%1\" gives %2 in its [%3] section, not a whole "
                               "number of seconds from 1 to %4")
                    .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                         QLatin1String(kConnectTimeoutKey), section)
                    .arg(ConnectionSettings::kLongestConnectTimeout));
    }
    return prefix;
}

QString readSiteTitle(const QString& siteFolder) {
    const QString path = settingsPath(siteFolder);
    const QString fallback = QStringLiteral("دبيرخانه ذيحسابي");
    if (!QFileInfo(path).isFile())
        return fallback;
    QSettings settings(path, QSettings::IniFormat);
    // The key holds a slash, so with no group begun QSettings reads "title" from the [site]
    // section.
    const QString title = settingText(settings, QLatin1String(kSiteTitleKey), {});
    // A missing file, a missing key or a blank title gives the general title; a title with
    // surrounding blanks is returned untrimmed.
    return title.trimmed().isEmpty() ? fallback : title;
}

StartupConfig readStartupConfig(const QString& siteFolder) {
    StartupConfig config;
    // The marker is kept untrimmed, so a trailing line break makes kindOfMarker return
    // Unrecognised.
    config.marker = readWholeText(inFolder(siteFolder, kSiteMarkerFile));
    config.kind = kindOfMarker(config.marker);
    // Returning here opens no further file, so an unrecognised folder needs neither a server-name
    // file nor a settings file.
    if (config.kind == SiteKind::Unrecognised)
        return config;

    const bool office = config.kind == SiteKind::Office;
    config.serverName = readWholeText(inFolder(siteFolder, office ? kServerNameFile : kDevServerNameFile));
    // The server name is appended as read, line breaks included, right after the prefix's closing
    // "Data Source=".
    config.connectionString = readConnectionPrefix(siteFolder, config.kind).text() + config.serverName;
    config.pictureListFile = QString::fromLatin1(office ? kPictureListFile : kDevPictureListFile);
    config.title = readSiteTitle(siteFolder);
    return config;
}

}  // namespace dabir::site
