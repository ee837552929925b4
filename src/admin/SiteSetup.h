#pragma once

#include "SiteSecrets.h"
#include "data/ConnectionString.h"
#include "data/site/AccountKeys.h"
#include "data/site/DateSettings.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace dabir::admin {

// Account settings that the program reads from the site settings file instead of building them in.
inline constexpr const char* kAccountsGroup = site::kAccountsSection;
using site::kAccessCodeHashKey;
using site::kBuiltinPasswordHashKey;
using site::kBuiltinUserKey;
using site::kGatePasswordHashKey;
using site::kRefusedPasswordHashKey;

// Era settings of the [dates] section, as site::readDateSettings reads them: the highest two-digit year the
// letter windows' date checks accept and the years their year lists offer (joined by ",").
inline constexpr const char* kDatesGroup = site::kDatesSection;
using site::kIncomingHighestYearKey;
using site::kLetterYearsKey;
using site::kOutgoingHighestYearKey;

// The built-in account's name, and the secrets as the program always had them: published (the README gives
// them), so only the demo site keeps them (SiteSecrets: a new site gets its own). The program reads hashes.
inline const QString kBuiltinUser = site::kDefaultBuiltinUser;
inline const QString kDefaultBuiltinPassword = QStringLiteral("ک527384");
inline const QString kGatePassword = QStringLiteral("ک527384960");
// The password that the login window ignores without a word (it opens nothing, so every site keeps it), and
// the code that opens the users window.
inline const QString kRefusedPassword = QStringLiteral("harbor4.kit_mavel");
inline const QString kAccessCode = QStringLiteral("67815_43");
// The bank branches a new site offers in the outgoing letter forms until the office writes its own
// (three branches of one national bank, two of interest-free loan banks). The letters print "بانک " before
// the name, so the names leave it out.
inline const QStringList kDemoBankBranches = {
    QStringLiteral("ملی شعبه مرکزی"), QStringLiteral("ملی شعبه بازار"), QStringLiteral("ملی شعبه دانشگاه"),
    QStringLiteral("قرض الحسنه مهر شعبه مرکزی"), QStringLiteral("قرض الحسنه رسالت شعبه مرکزی")};
// The organisation's words inside two certificate letters, until the office writes its own.
inline const QString kDemoOrganisationTitle = QStringLiteral("اداره کل امور اقتصادی و دارایی استان");
inline const QString kDemoOrganisationShortName = QStringLiteral("اداره کل امور اقتصادی و دارایی");
// The record search's code for deleting letters, as published for the demo site.
inline const QString kSearchCode = QStringLiteral("4713");

// Folder of the numbered background pictures, as the picture-list files name it.
inline const QString kPictureFolder = QStringLiteral("data/Image/");
// The main window's own picture-list file (the background window reads the one of the site marker).
inline constexpr const char* kMainPictureListFile = "data/image.txt";

struct SiteOptions {
    Backend backend = Backend::SQLite;
    bool development = false;  // the development marker and its own server-name and picture-list files
    QString server;            // empty: "dabirkhane.db" for SQLite, "localhost" otherwise
    QString catalog = QStringLiteral("dabirkhane");
    QString user = QStringLiteral("zarvik2");
    QString password = QStringLiteral("587916");
    bool integratedSecurity = false;
    QString title;         // the organisation title of the main window; empty: left as it is
    bool replace = false;  // write over the configuration of a folder that is a site already
};

// Writes the configuration of a site folder (created if missing): the marker file, the server-name file,
// the picture-list files (only where missing) and the connection section of data/site.ini, which is kept
// readable by its owner only. A folder that is a site already (it holds the marker, a server-name file or
// the settings file) is refused unless `options.replace`; then the sections written are replaced and the
// others kept. Throws DataError when a file cannot be written.
void prepareSite(const QString& folder, const SiteOptions& options);

// Writes the [accounts] section of data/site.ini: the built-in user name, the hash of the refused password
// and the hashes of the account secrets, `secrets` holding a value for each by its name (accountSecrets()).
// Throws DataError for a missing or empty value.
void writeAccountSettings(const QString& siteFolder, const QMap<QString, QString>& secrets);

// Sets one secret of a site: the hash of an account secret under [accounts], or the database password in
// the site's connection section (and under [contracts] where that names the same login on a server).
// Returns the sections written. Throws DataError for an empty value or a folder that is no site.
QStringList writeSiteSecret(const QString& siteFolder, const SiteSecret& secret, const QString& value);

// The [dates] section for a site whose working year is `workingYear` (two digits, "05"): both highest
// years are the next year ("06"), the letter years the working year and the next ("05", "06").
// Throws DataError for a working year that is not two digits.
site::DateSettings dateSettingsFor(const QString& workingYear);
void writeDateSettings(const QString& siteFolder, const site::DateSettings& dates);

// Lets `write` change data/site.ini through a writer of its own (the site settings' writers), with the file
// kept readable by its owner only before and after. Throws DataError when the file cannot be made private.
void writeSettingsPrivately(const QString& siteFolder, const std::function<void()>& write);

// Writes `text` to folder/relativePath exactly (UTF-8, no line break added), creating folders.
void writeTextFile(const QString& folder, const QString& relativePath, const QString& text);
// Writes `bytes` to folder/relativePath, creating folders.
void writeBinaryFile(const QString& folder, const QString& relativePath, const QByteArray& bytes);

// The connection string of the site in `siteFolder`, as the program assembles it at start-up. A relative
// SQLite file name is taken relative to the site folder. Throws DataError for an unrecognised site.
QString siteConnectionString(const QString& siteFolder);

}  // namespace dabir::admin
