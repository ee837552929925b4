#pragma once

#include <QString>
#include <QStringList>

namespace dabir::site {

// What the outgoing letters' forms offer that belongs to the customer organisation, kept per site in the
// [letters] section of the settings file (data/site.ini):
//   bank_branches   the bank-branch names of the bank drop-down, as a list (nothing offered when missing)
inline constexpr const char* kLettersSection = "letters";
inline constexpr const char* kBankBranchesKey = "bank_branches";

QStringList readBankBranches(const QString& siteFolder = QStringLiteral("."));
void writeBankBranches(const QString& siteFolder, const QStringList& branches);

}  // namespace dabir::site
