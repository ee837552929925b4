#pragma once

#include "data/site/FinanceSettings.h"

#include <QString>

namespace dabir::admin {

// The contracts catalog that init makes beside a new register: a SQLite file in the register file's folder,
// or a PostgreSQL database on the register's server, under the register's login, named after the register's
// catalog with this ending.
inline const QString kContractsFileName = QStringLiteral("gharardadha.db");
inline const QString kContractsCatalogSuffix = QStringLiteral("_gharardadha");

enum class ContractsCatalogChoice {
    Create,         // make the catalog, then name it under [contracts]
    AlreadyNamed,   // the site's settings name one already: leave it and the settings alone
    SqlServerSite,  // a SQL Server site has its own catalog: nothing is made, the settings stay as they are
};

struct ContractsCatalogPlan {
    ContractsCatalogChoice choice = ContractsCatalogChoice::AlreadyNamed;
    site::ContractsConnection entry;  // the [contracts] section to write once the catalog exists
    QString connectionString;         // the catalog to make (a SQLite file with its full path)
};

// What init does about the contracts catalog of the site in `siteFolder`. A relative SQLite register file
// gives a relative contracts file, so the site folder can move. Throws DataError for an unrecognised site.
ContractsCatalogPlan planContractsCatalog(const QString& siteFolder);

}  // namespace dabir::admin
