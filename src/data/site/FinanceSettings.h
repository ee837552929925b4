#pragma once

#include <QByteArray>
#include <QString>

namespace dabir::site {

// What the refund and treasury reports print of the office itself, kept per site in the [finance] section
// of the settings file (data/site.ini); dabirkhane-admin init writes sample values:
//   parent_body_title       first letterhead line, the body the office belongs to
//   organisation_title      second letterhead line
//   refunds_officer         the refunds officer's name, signing on the right
//   comptroller             the comptroller's name, signing on the left
//   comptroller_title_line  the caption under the comptroller in the treasury request and remittance order
//   bank_branch             the bank branch (name and city) the remittance order is addressed to
//   tax_revenue_account     13-digit account the treasury request draws the refunds from
//   refund_account          13-digit account the refunds are paid into and remittances drawn on
//   fee_account             13-digit account the bank takes its fee from
//   emblem_file             picture at the top of the letterhead, relative to the site folder
//   logo_file               picture in the petty-cash reports' organisation header, likewise
inline constexpr const char* kFinanceSection = "finance";

struct FinanceSiteTexts {
    QString parentBodyTitle;
    QString organisationTitle;
    QString refundsOfficer;
    QString comptroller;
    QString comptrollerTitleLine;
    QString bankBranch;
    QString taxRevenueAccount;
    QString refundAccount;
    QString feeAccount;
    QString emblemFile;
    QString logoFile;

    bool operator==(const FinanceSiteTexts&) const = default;
};

// Missing keys read as empty texts.
FinanceSiteTexts readFinanceSiteTexts(const QString& siteFolder = QStringLiteral("."));
void writeFinanceSiteTexts(const QString& siteFolder, const FinanceSiteTexts& texts);

// The two pictures the texts name, read from the site folder; a missing or unreadable file gives no bytes
// (the reports then print without it).
struct FinancePictures {
    QByteArray emblem;
    QByteArray logo;
};
FinancePictures readFinancePictures(const QString& siteFolder = QStringLiteral("."));

// The contracts catalog lives apart from the register, often on another server, under a login of its own:
// the [contracts] section holds provider, server, catalog, user and password (the same provider names as a
// connection string). A relative SQLite file is taken relative to the site folder.
inline constexpr const char* kContractsSection = "contracts";

struct ContractsConnection {
    QString provider;
    QString server;
    QString catalog;
    QString user;
    QString password;

    bool operator==(const ContractsConnection&) const = default;
};

ContractsConnection readContractsConnection(const QString& siteFolder = QStringLiteral("."));
void writeContractsConnection(const QString& siteFolder, const ContractsConnection& connection);
// The connection string of the contracts catalog; throws DataError when the section names no provider.
QString contractsConnectionString(const QString& siteFolder = QStringLiteral("."));

}  // namespace dabir::site
