/*
 * Reads the [dates] section into DateSettings and keeps each default when the file, key or value
 * is unusable. Every value passes through settingItems, which accepts QSettings' list and
 * single-text forms, trims each part, turns its digits into ASCII and drops empty parts. A year
 * must then be exactly two ASCII digits.
 */
#include "DateSettings.h"

#include "SiteConfig.h"
#include "data/entry/Digits.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace dabir::site {

namespace {

bool isYearText(const QString& text) {
    // isDigit also accepts digits of other scripts, so the code-point test keeps only ASCII.
    // Persian digits are already converted by asciiDigits before this check.
    return text.size() == 2 && text[0].isDigit() && text[1].isDigit() && text[0].unicode() < 128 &&
           text[1].unicode() < 128;
}

// One value as a list of trimmed texts: QSettings gives an unquoted value with commas as a list and a
// quoted one as a single text.
QStringList settingItems(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    QStringList raw = value.typeId() == QMetaType::QStringList ? value.toStringList()
                                                               : value.toString().split(QLatin1Char(','));
    QStringList items;
    for (const QString& item : raw) {
        const QString t = entry::asciiDigits(item.trimmed());
        if (!t.isEmpty())
            items.append(t);
    }
    return items;
}

QString yearSetting(const QSettings& settings, const QString& key, const QString& fallback) {
    if (!settings.contains(key))
        return fallback;
    const QStringList items = settingItems(settings, key);
    // Exactly one item is required: "97" is taken, while "97,98" or "197" falls back.
    return items.size() == 1 && isYearText(items.first()) ? items.first() : fallback;
}

}  // namespace

DateSettings readDateSettings(const QString& siteFolder) {
    DateSettings result;
    const QString path = QDir(siteFolder).filePath(QString::fromLatin1(kSettingsFile));
    // With no file, every default stays, including the "96","97" year list.
    if (!QFileInfo(path).isFile())
        return result;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QString::fromLatin1(kDatesSection));
    result.incomingHighestYear =
        yearSetting(settings, QString::fromLatin1(kIncomingHighestYearKey), result.incomingHighestYear);
    result.outgoingHighestYear =
        yearSetting(settings, QString::fromLatin1(kOutgoingHighestYearKey), result.outgoingHighestYear);
    if (settings.contains(QString::fromLatin1(kLetterYearsKey))) {
        QStringList years;
        for (const QString& y : settingItems(settings, QString::fromLatin1(kLetterYearsKey))) {
            // Invalid and repeated years are dropped and first-seen order is kept: "96, 9a, 96,
            // 98" gives ["96","98"].
            if (isYearText(y) && !years.contains(y))
                years.append(y);
        }
        // If nothing valid remains, the default list is kept rather than left empty.
        if (!years.isEmpty())
            result.letterYears = years;
    }
    return result;
}

}  // namespace dabir::site
