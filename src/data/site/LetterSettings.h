#pragma once

#include <QString>
#include <QStringList>

namespace dabir::site {

// What the outgoing letters' forms offer that belongs to the customer organisation, kept per site in the
// [letters] section of the settings file (data/site.ini):
//   bank_branches            the bank-branch names of the bank drop-down, as a list (nothing offered when
//                            missing)
//   organisation_title       the organisation's full title, printed inside the refusal letter
//   organisation_short_name  its short name, printed inside the guarantee certificate
inline constexpr const char* kLettersSection = "letters";
inline constexpr const char* kBankBranchesKey = "bank_branches";
inline constexpr const char* kOrganisationTitleKey = "organisation_title";
inline constexpr const char* kOrganisationShortNameKey = "organisation_short_name";

struct LetterOrganisationTexts {
    QString title;
    QString shortName;
};
LetterOrganisationTexts readLetterOrganisationTexts(const QString& siteFolder = QStringLiteral("."));
void writeLetterOrganisationTexts(const QString& siteFolder, const LetterOrganisationTexts& texts);

QStringList readBankBranches(const QString& siteFolder = QStringLiteral("."));
void writeBankBranches(const QString& siteFolder, const QStringList& branches);

}  // namespace dabir::site
