/*
 * Supplies the sample finance texts of a new site and writes them, with the two drawn pictures,
 * only when the settings file has no finance section yet. The emblem and logo are written first,
 * and the settings that name their files come last.
 */
#include "FinanceSiteSetup.h"

#include "DemoData.h"
#include "SiteSetup.h"
#include "data/site/SiteConfig.h"

#include <QDir>
#include <QSettings>

namespace dabir::admin {

site::FinanceSiteTexts demoFinanceSiteTexts() {
    site::FinanceSiteTexts texts;
    texts.parentBodyTitle = QStringLiteral("وزارت امور اقتصادی و دارایی");
    texts.organisationTitle = QStringLiteral("اداره کل امور اقتصادی و دارایی استان فارس");
    texts.refundsOfficer = QStringLiteral("رضا قاسمی");
    texts.comptroller = QStringLiteral("حسن مرادی");
    texts.comptrollerTitleLine = QStringLiteral("ذیحساب اداره کل امور اقتصادی و دارایی استان فارس");
    texts.bankBranch = QStringLiteral("بانک ملی ایران شعبه دارایی شیراز");
    texts.taxRevenueAccount = QStringLiteral("0105432187001");
    texts.refundAccount = QStringLiteral("0106678943002");
    texts.feeAccount = QStringLiteral("0107733219005");
    texts.emblemFile = kFinanceEmblemFile;
    texts.logoFile = kFinanceLogoFile;
    return texts;
}

bool writeFinanceSiteIfMissing(const QString& siteFolder) {
    {
        // The inner block ends this reading QSettings before the same settings file is written
        // further down.
        const QSettings settings(QDir(siteFolder).filePath(QLatin1String(site::kSettingsFile)),
                                 QSettings::IniFormat);
        if (settings.childGroups().contains(QLatin1String(site::kFinanceSection)))
            return false;
    }
    const site::FinanceSiteTexts texts = demoFinanceSiteTexts();
    // If either picture write throws, the settings are never written, so the section stays absent
    // and the next call writes everything again.
    writeBinaryFile(siteFolder, texts.emblemFile, drawnEmblem());
    writeBinaryFile(siteFolder, texts.logoFile, drawnLogo());
    writeSettingsPrivately(siteFolder, [&] { site::writeFinanceSiteTexts(siteFolder, texts); });
    return true;
}

}  // namespace dabir::admin
