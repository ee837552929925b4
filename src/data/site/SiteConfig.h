#pragma once

#include <QString>

class QFile;

namespace dabir::site {

// Files of a site folder, by the relative names the program looks them up with (the current folder is
// the site folder).
inline constexpr const char* kSiteMarkerFile = "id.txt";
inline constexpr const char* kServerNameFile = "Server Name.txt";
inline constexpr const char* kDevServerNameFile = "data/Server Name.txt";
inline constexpr const char* kPictureListFile = "image.txt";
inline constexpr const char* kDevPictureListFile = "data/image.txt.txt";
// Connection and account settings that the program does not build in; written by dabirkhane-admin.
inline constexpr const char* kSettingsFile = "data/site.ini";

// Keys of the settings file: the connection of each kind of site, and the organisation title.
inline constexpr const char* kOfficeGroup = "office";
inline constexpr const char* kDevelopmentGroup = "development";
inline constexpr const char* kProviderKey = "provider";
inline constexpr const char* kUserKey = "user";
inline constexpr const char* kPasswordKey = "password";
inline constexpr const char* kCatalogKey = "catalog";
inline constexpr const char* kIntegratedSecurityKey = "integrated_security";
// Seconds to wait for the database server while connecting; ConnectionSettings' default when missing.
inline constexpr const char* kConnectTimeoutKey = "connect_timeout";
inline constexpr const char* kSiteTitleKey = "site/title";

inline constexpr const char* kOfficeMarker = "darai";
inline constexpr const char* kDevelopmentMarker = "develop";

enum class SiteKind { Office, Development, Unrecognised };

// The marker compared exactly: a trailing line break, blanks or another letter case is unrecognised.
SiteKind kindOfMarker(const QString& marker);

// The most that the site's small text files (the marker, the server name, the picture lists) may hold, and
// the most that its settings file may hold: a few lines each, so anything beyond is no such file.
inline constexpr qint64 kLongestSiteTextFile = 64 * 1024;
inline constexpr qint64 kLongestSettingsFile = 1024 * 1024;

// Reads an open file to its end, refusing it as soon as it holds more than `limit` bytes: throws DataError
// naming the file and the limit (in the clerk's language).
QByteArray readBounded(QFile& file, qint64 limit = kLongestSiteTextFile);

// Reads a whole file as text: a byte-order mark selects UTF-8 or UTF-16, otherwise UTF-8. No trimming.
// Throws DataError "Cannot open file "<path>". <reason>" when the file is missing or unreadable, and
// readBounded's error when it is longer than kLongestSiteTextFile.
QString readWholeText(const QString& path);

// The connection part of the site settings file: what goes before "Data Source=".
struct ConnectionPrefix {
    QString provider;
    QString user;
    QString password;
    QString catalog;
    bool integratedSecurity = false;
    int connectTimeout = 0;  // seconds; 0 when the section does not set it

    // "Provider=...;Password=...;Persist Security Info=True;User ID=...;Initial Catalog=...;Data Source="
    // or, with integrated security, "Provider=...;Integrated Security=SSPI;Persist Security Info=False;
    // User ID=...;Initial Catalog=...;Data Source=", with "Connect Timeout=N;" before "User ID" when set.
    QString text() const;
};

// Reads the [office] or [development] section of the settings file in `siteFolder`.
// Throws DataError when the file is missing, the section has no provider or its connect timeout is not a
// whole number of seconds within ConnectionSettings' bounds.
ConnectionPrefix readConnectionPrefix(const QString& siteFolder, SiteKind kind);

// The organisation title shown on the main window: key "title" of the [site] section of the settings file,
// or a general title when the file or the key is missing.
QString readSiteTitle(const QString& siteFolder);

// What the start window derives from the site folder before it opens the settings table.
struct StartupConfig {
    QString marker;
    SiteKind kind = SiteKind::Unrecognised;
    QString serverName;        // file content as read, line breaks included
    QString connectionString;  // empty for an unrecognised site
    QString pictureListFile;   // empty for an unrecognised site
    QString title;             // organisation title; empty for an unrecognised site
};

// Steps 2 to 4 of the start: marker, server name, connection string. File errors throw DataError; an
// unrecognised marker is not an error here (the connection string stays empty).
StartupConfig readStartupConfig(const QString& siteFolder = QStringLiteral("."));

}  // namespace dabir::site
