/*
 * Latin digits are chosen only when [reports]/digits, trimmed, equals "latin" in any letter case.
 * A missing file, a missing key or any other value keeps the default of false.
 */
#include "ReportSettings.h"

#include "SiteConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace dabir::site {

ReportSettings readReportSettings(const QString& siteFolder) {
    ReportSettings result;
    const QString path = QDir(siteFolder).filePath(QString::fromLatin1(kSettingsFile));
    if (!QFileInfo(path).isFile())
        return result;
    const QSettings settings(path, QSettings::IniFormat);
    const QString key =
        QStringLiteral("%1/%2").arg(QLatin1String(kReportsSection), QLatin1String(kDigitsKey));
    result.latinDigits =
        settings.value(key).toString().trimmed().compare(QLatin1String("latin"), Qt::CaseInsensitive) == 0;
    return result;
}

}  // namespace dabir::site
