/*
 * Decides what init does about a site's contracts catalog: nothing when the site settings already
 * name one or the site is on SQL Server, otherwise a connection derived from the register's. The
 * settings entry keeps the register's relative file name, while the connection string used to
 * create the catalog gets an absolute path resolved against the site folder.
 */
#include "ContractsCatalog.h"

#include "SiteSetup.h"
#include "data/ConnectionString.h"
#include "data/site/SiteConfig.h"

#include <QDir>
#include <QFileInfo>

namespace dabir::admin {

namespace {

// The contracts file in the folder of the register file, never the register file itself.
QString contractsFileBeside(const QString& registerFile) {
    const QFileInfo file(registerFile);
    // Example: "data/register.db" gives "data/gharardadha.db"; a register itself named
    // gharardadha.db gives contracts-gharardadha.db, so the two never share a file.
    const QString name = file.fileName() == kContractsFileName
                             ? QStringLiteral("contracts-") + kContractsFileName
                             : kContractsFileName;
    // A bare file name has the path "."; returning the name alone keeps it bare instead of
    // "./gharardadha.db".
    return file.path() == QLatin1String(".") ? name : file.path() + QLatin1Char('/') + name;
}

}  // namespace

ContractsCatalogPlan planContractsCatalog(const QString& siteFolder) {
    ContractsCatalogPlan plan;
    if (!site::readContractsConnection(siteFolder).provider.trimmed().isEmpty())
        return plan;

    // The register's connection as the site names it, relative file name and all.
    siteConnectionString(siteFolder);  // refuses a folder that is no site
    const ConnectionSettings registerSettings =
        ConnectionSettings::parse(site::readStartupConfig(siteFolder).connectionString);

    ConnectionSettings contracts = registerSettings;
    contracts.extra.clear();
    switch (registerSettings.backend) {
        case Backend::SqlServer:
            plan.choice = ContractsCatalogChoice::SqlServerSite;
            return plan;
        case Backend::SQLite:
            contracts.dataSource = contractsFileBeside(registerSettings.dataSource);
            contracts.catalog = QStringLiteral("gharardadha");
            contracts.user.clear();
            contracts.password.clear();
            break;
        case Backend::PostgreSQL:
            // Example: a register catalog "dabir" gives "dabir_gharardadha", on the same server
            // and login.
            contracts.catalog = registerSettings.catalog + kContractsCatalogSuffix;
            break;
    }
    plan.choice = ContractsCatalogChoice::Create;
    plan.entry = {contracts.provider, contracts.dataSource, contracts.catalog, contracts.user,
                  contracts.password};
    // Only the string used to create the catalog becomes absolute; plan.entry was filled above
    // with the relative path.
    if (contracts.backend == Backend::SQLite && QDir::isRelativePath(contracts.dataSource))
        contracts.dataSource = QDir::cleanPath(QDir(siteFolder).absoluteFilePath(contracts.dataSource));
    plan.connectionString = contracts.toString();
    return plan;
}

}  // namespace dabir::admin
