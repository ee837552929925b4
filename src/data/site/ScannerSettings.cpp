/*
 * Reads the scan resolution and mode from the [scanner] section. Each value is parsed leniently,
 * and anything unusable falls back to its default.
 */
#include "ScannerSettings.h"

#include "SiteConfig.h"

#include <QDir>
#include <QSettings>

namespace dabir::site {

namespace {

QString key(const char* name) {
    return QStringLiteral("%1/%2").arg(QLatin1String(kScannerSection), QLatin1String(name));
}

int resolution(const QString& text) {
    bool number = false;
    const int dpi = text.trimmed().toInt(&number);
    // A non-number or an out-of-range value gives the default: " 600 " gives 600, while "1500" or
    // "high" gives 300.
    if (!number || dpi < ScannerSettings::kLowestResolution || dpi > ScannerSettings::kHighestResolution)
        return ScannerSettings::kDefaultResolution;
    return dpi;
}

ScannerSettings::Mode mode(const QString& text) {
    const QString name = text.trimmed().toLower();
    // Either spelling is accepted in any letter case.
    if (name == QLatin1String("colour") || name == QLatin1String("color"))
        return ScannerSettings::Mode::Colour;
    if (name == QLatin1String("lineart"))
        return ScannerSettings::Mode::Lineart;
    // Anything else, an empty or missing value included, means grey.
    return ScannerSettings::Mode::Grey;
}

}  // namespace

ScannerSettings readScannerSettings(const QString& siteFolder) {
    const QSettings settings(QDir(siteFolder).filePath(QString::fromLatin1(kSettingsFile)),
                             QSettings::IniFormat);
    return {resolution(settings.value(key(kScanResolutionKey)).toString()),
            mode(settings.value(key(kScanModeKey)).toString())};
}

}  // namespace dabir::site
