/*
 * Reads and writes the [finance] and [contracts] sections of the site settings file. Each section
 * is described by one table that pairs a key name with a pointer to a struct member, so the read
 * and write loops visit the same keys. readFinancePictures takes the picture file names from the
 * finance texts and loads their bytes from the site folder. contractsConnectionString turns the
 * contracts section into a connection string through ConnectionSettings.
 */
#include "FinanceSettings.h"

#include "SiteConfig.h"
#include "data/ConnectionString.h"
#include "data/DataError.h"
#include "data/ErrorTexts.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace dabir::site {

namespace {

QString settingsPath(const QString& siteFolder) {
    return QDir(siteFolder).filePath(QString::fromLatin1(kSettingsFile));
}

QString key(const char* section, const char* name) {
    // A QSettings group path, for example "finance/bank_branch".
    return QStringLiteral("%1/%2").arg(QLatin1String(section), QLatin1String(name));
}

// The finance keys beside the members they fill, so reading and writing cannot drift apart.
struct TextKey {
    const char* name;
    // The pointer to member lets one loop fill or store any field as texts.*member.
    QString FinanceSiteTexts::*member;
};
constexpr TextKey kTextKeys[] = {
    {"parent_body_title", &FinanceSiteTexts::parentBodyTitle},
    {"organisation_title", &FinanceSiteTexts::organisationTitle},
    {"refunds_officer", &FinanceSiteTexts::refundsOfficer},
    {"comptroller", &FinanceSiteTexts::comptroller},
    {"comptroller_title_line", &FinanceSiteTexts::comptrollerTitleLine},
    {"bank_branch", &FinanceSiteTexts::bankBranch},
    {"tax_revenue_account", &FinanceSiteTexts::taxRevenueAccount},
    {"refund_account", &FinanceSiteTexts::refundAccount},
    {"fee_account", &FinanceSiteTexts::feeAccount},
    {"emblem_file", &FinanceSiteTexts::emblemFile},
    {"logo_file", &FinanceSiteTexts::logoFile},
};

struct ContractKey {
    const char* name;
    QString ContractsConnection::*member;
};
constexpr ContractKey kContractKeys[] = {
    {"provider", &ContractsConnection::provider}, {"server", &ContractsConnection::server},
    {"catalog", &ContractsConnection::catalog},   {"user", &ContractsConnection::user},
    {"password", &ContractsConnection::password},
};

QByteArray readPicture(const QString& siteFolder, const QString& relative) {
    // A blank or whitespace-only name gives no bytes without touching the disk.
    if (relative.trimmed().isEmpty())
        return {};
    // A relative name is resolved against the site folder, and an absolute one is used as written:
    // "img/emblem.png" in "/srv/site" becomes "/srv/site/img/emblem.png".
    QFile file(QDir(siteFolder).absoluteFilePath(relative.trimmed()));
    // An unopenable file gives empty bytes rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace

FinanceSiteTexts readFinanceSiteTexts(const QString& siteFolder) {
    const QSettings settings(settingsPath(siteFolder), QSettings::IniFormat);
    FinanceSiteTexts texts;
    for (const TextKey& k : kTextKeys)
        texts.*k.member = settings.value(key(kFinanceSection, k.name)).toString();
    return texts;
}

void writeFinanceSiteTexts(const QString& siteFolder, const FinanceSiteTexts& texts) {
    QSettings settings(settingsPath(siteFolder), QSettings::IniFormat);
    for (const TextKey& k : kTextKeys) settings.setValue(key(kFinanceSection, k.name), texts.*k.member);
    // sync writes the changes to the file before returning instead of waiting for the QSettings
    // object to be destroyed.
    settings.sync();
}

FinancePictures readFinancePictures(const QString& siteFolder) {
    const FinanceSiteTexts texts = readFinanceSiteTexts(siteFolder);
    return {readPicture(siteFolder, texts.emblemFile), readPicture(siteFolder, texts.logoFile)};
}

ContractsConnection readContractsConnection(const QString& siteFolder) {
    const QSettings settings(settingsPath(siteFolder), QSettings::IniFormat);
    ContractsConnection connection;
    for (const ContractKey& k : kContractKeys)
        connection.*k.member = settings.value(key(kContractsSection, k.name)).toString();
    return connection;
}

void writeContractsConnection(const QString& siteFolder, const ContractsConnection& connection) {
    QSettings settings(settingsPath(siteFolder), QSettings::IniFormat);
    for (const ContractKey& k : kContractKeys)
        settings.setValue(key(kContractsSection, k.name), connection.*k.member);
    settings.sync();
}

QString contractsConnectionString(const QString& siteFolder) {
    const ContractsConnection connection = readContractsConnection(siteFolder);
    // Only the provider is required; the server, catalog, user and password may each be empty.
    if (connection.provider.trimmed().isEmpty())
        throw errors::contractsCatalogMissing(
            QStringLiteral("The site settings name no contracts catalog: section [%1] of %2 has no provider")
                .arg(QLatin1String(kContractsSection), QLatin1String(kSettingsFile)));
    ConnectionSettings settings =
        ConnectionSettings::parse(QStringLiteral("Provider=%1;").arg(connection.provider.trimmed()));
    settings.dataSource = connection.server;
    // Only a relative SQLite file is resolved against the site folder: "contracts.db" with folder
    // "." becomes a clean absolute path. Other backends keep the server text as written.
    if (settings.backend == Backend::SQLite && !settings.dataSource.isEmpty() &&
        QDir::isRelativePath(settings.dataSource))
        settings.dataSource = QDir::cleanPath(QDir(siteFolder).absoluteFilePath(settings.dataSource));
    settings.catalog = connection.catalog;
    settings.user = connection.user;
    settings.password = connection.password;
    return settings.toString();
}

}  // namespace dabir::site
