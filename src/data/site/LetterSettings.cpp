/*
 * Reads and writes the [letters] section: the bank-branch list and the organisation's title and
 * short name. Each call opens the settings file afresh, and each write syncs before returning, so
 * a read after a write sees the new values.
 */
#include "LetterSettings.h"

#include "SiteConfig.h"

#include <QDir>
#include <QSettings>

namespace dabir::site {

namespace {

QString settingsPath(const QString& siteFolder) {
    return QDir(siteFolder).filePath(QString::fromLatin1(kSettingsFile));
}

// With no argument it names the branch list: "letters/bank_branches".
QString key(const char* name = kBankBranchesKey) {
    return QStringLiteral("%1/%2").arg(QLatin1String(kLettersSection), QLatin1String(name));
}

}  // namespace

QStringList readBankBranches(const QString& siteFolder) {
    const QSettings settings(settingsPath(siteFolder), QSettings::IniFormat);
    QStringList branches;
    // A missing key gives an empty list, and a single text gives a one-item list. Items are
    // trimmed and blank ones dropped, so [" A ", " "] reads as ["A"].
    for (const QString& name : settings.value(key()).toStringList()) {
        if (!name.trimmed().isEmpty())
            branches << name.trimmed();
    }
    return branches;
}

void writeBankBranches(const QString& siteFolder, const QStringList& branches) {
    QSettings settings(settingsPath(siteFolder), QSettings::IniFormat);
    // The list is stored as given; trimming and dropping blanks happen only when it is read.
    settings.setValue(key(), branches);
    settings.sync();
}

LetterOrganisationTexts readLetterOrganisationTexts(const QString& siteFolder) {
    const QSettings settings(settingsPath(siteFolder), QSettings::IniFormat);
    // Missing keys read as empty texts.
    return {settings.value(key(kOrganisationTitleKey)).toString(),
            settings.value(key(kOrganisationShortNameKey)).toString()};
}

void writeLetterOrganisationTexts(const QString& siteFolder, const LetterOrganisationTexts& texts) {
    QSettings settings(settingsPath(siteFolder), QSettings::IniFormat);
    settings.setValue(key(kOrganisationTitleKey), texts.title);
    settings.setValue(key(kOrganisationShortNameKey), texts.shortName);
    settings.sync();
}

}  // namespace dabir::site
