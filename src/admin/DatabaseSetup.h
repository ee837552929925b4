#pragma once

#include "DemoFinance.h"
#include "data/ConnectionString.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace dabir::admin {

struct InitOptions {
    bool demo = false;  // add the sample reference lists, user and letters
    QDate today = QDate::currentDate();
    QString organisationLine1;  // empty: a sample organisation name
    QString organisationLine2;
    QByteArray logo;                    // bytes of a picture file; empty: a drawn emblem
    QString contractsConnectionString;  // the contracts catalog to make as well; empty: none
};

struct InitReport {
    bool createdCatalog = false;  // the database (SQLite file or PostgreSQL catalog) was made here
    int tables = 0;
    QString workingYear;  // "05"
    QString workDate;     // "05/09/21"
    int groups = 0, units = 0, companies = 0, letters = 0;
    QString demoUser, demoPassword;
    FinanceDemoSummary finance;            // the sample rows of the refund and treasury registers
    bool createdContractsCatalog = false;  // the contracts catalog (file or database) was made here
    int contracts = 0;                     // sample contracts
    QString historyGuard;                  // who may change the history's rows
};

// Two-digit working year of the solar calendar: 1405 gives "05".
QString workingYearOf(const QDate& date);
// "yy/mm/dd" of the solar calendar with the year as the given two-digit working year.
QString solarDateText(const QString& workingYear, const QDate& date);

// Makes the PostgreSQL catalog named by the settings (UTF-8) unless it exists; true when it was made.
// Throws DataError with the layer's text.
bool ensurePostgresCatalog(const ConnectionSettings& settings);

// Creates every table of the register on the engine that `connectionString` names, the settings row and,
// on request, the sample rows, all in one transaction. A missing SQLite file or PostgreSQL catalog is made
// first (and removed again if the rest fails); a SQL Server catalog must exist. Refuses a database that
// already holds any table of the register. With a contracts connection the contracts table (and, on request,
// sample contracts) goes into that catalog in a transaction of its own that commits just before the
// register's; a contracts catalog that already holds the table is refused. Throws DataError with the
// layer's text.
InitReport initDatabase(const QString& connectionString, const InitOptions& options);

}  // namespace dabir::admin
