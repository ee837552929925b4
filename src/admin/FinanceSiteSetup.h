#pragma once

#include "data/site/FinanceSettings.h"

#include <QString>

namespace dabir::admin {

// Where a new site keeps the two pictures of the finance letters and reports, relative to the site folder.
inline const QString kFinanceEmblemFile = QStringLiteral("data/emblem.png");
inline const QString kFinanceLogoFile = QStringLiteral("data/finance-logo.png");

// The [finance] texts of a new site until the office writes its own: letterhead lines, the two signatories,
// the comptroller's title line, the bank branch of the remittance orders, three distinct 13-digit accounts,
// and the two picture files above.
site::FinanceSiteTexts demoFinanceSiteTexts();

// Writes those texts and draws the two pictures, unless the site's settings already have a [finance]
// section (the office's own texts are kept then). True when written. Throws DataError when a file cannot be
// written.
bool writeFinanceSiteIfMissing(const QString& siteFolder);

}  // namespace dabir::admin
