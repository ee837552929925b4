#include "LetterSettings.h"

#include "SiteConfig.h"

#include <QDir>
#include <QSettings>

namespace dabir::site {

namespace {

QString settingsPath(const QString& siteFolder) {
    return QDir(siteFolder).filePath(QString::fromLatin1(kSettingsFile));
}

QString key() { return QStringLiteral("%1/%2").arg(QLatin1String(kLettersSection), QLatin1String(kBankBranchesKey)); }

}  // namespace

QStringList readBankBranches(const QString& siteFolder) {
    const QSettings settings(settingsPath(siteFolder), QSettings::IniFormat);
    QStringList branches;
    for (const QString& name : settings.value(key()).toStringList()) {
        if (!name.trimmed().isEmpty())
            branches << name.trimmed();
    }
    return branches;
}

void writeBankBranches(const QString& siteFolder, const QStringList& branches) {
    QSettings settings(settingsPath(siteFolder), QSettings::IniFormat);
    settings.setValue(key(), branches);
    settings.sync();
}

}  // namespace dabir::site
