#include "RegisterUpgrade.h"

#include "data/Connection.h"
#include "data/Transaction.h"
#include "data/schema/Schema.h"
#include "data/schema/SchemaCheck.h"

namespace dabir::admin {

UpgradeReport upgradeRegister(Connection& connection) {
    const Backend backend = connection.settings().backend;
    const QStringList present = schema::existingRegisterTables(connection);
    UpgradeReport report;
    for (const schema::TableDef& table : schema::registerTables()) {
        if (!present.contains(table.name, Qt::CaseInsensitive))
            continue;
        for (const schema::IndexDef& index : table.indexes) {
            if (schema::indexExists(connection, index.name))
                continue;
            connection.exec(schema::createIndexStatement(backend, table, index));
            report.added << QStringLiteral("index %1 on %2").arg(index.name, table.name);
        }

        const QStringList searchIndexes = schema::searchIndexNames(backend, table);
        QStringList missing;
        for (const QString& index : searchIndexes)
            if (!schema::indexExists(connection, index))
                missing << index;
        if (!missing.isEmpty()) {
            for (const QString& statement : schema::searchIndexStatements(backend, table))
                connection.exec(statement);
            for (const QString& index : missing) {
                if (schema::indexExists(connection, index))
                    report.added << QStringLiteral("search index %1 on %2").arg(index, table.name);
                else
                    report.notes << QStringLiteral(
                                        "%1 is searched without the trigram index %2: the server does not "
                                        "offer the pg_trgm extension to this user")
                                        .arg(table.name, index);
            }
        }

        if (schema::keepsCounts(backend, table) && !connection.keepsCounts(table)) {
            inTransaction(connection, [&] {
                for (const QString& statement : schema::keptCountRebuildStatements(backend, table))
                    connection.exec(statement);
            });
            report.added << QStringLiteral("counts of %1 kept by %2 in %3")
                                .arg(table.name, table.countedColumn, schema::keptCountsTable(table));
        }
    }
    return report;
}

}  // namespace dabir::admin
