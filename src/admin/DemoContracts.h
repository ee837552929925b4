#pragma once

#include <QDate>
#include <QString>

namespace dabir {
class Connection;
}

namespace dabir::admin {

// Sample contracts of the working year in the contracts catalog's table: numbers such as "1205", "3120" and
// "84-112", so that a search for 12 finds several and leaves others out, with company names, projects,
// townships and amounts. Returns the number of contracts.
int insertDemoContracts(Connection& connection, const QString& workingYear, const QDate& today,
                        const QString& user);

}  // namespace dabir::admin
