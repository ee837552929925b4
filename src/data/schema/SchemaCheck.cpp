/*
 * Checks the register's description from Schema against the connected database's catalog. tablesOf
 * reads the table list through the Qt driver and turns any driver error into a DataError.
 * existingRegisterTables and missingColumns match each entry of registerTables() against that list
 * with the dialect's letter-case rule, so they report names as the database spells them.
 * missingColumns then reads each found table's record and checks every described column.
 * indexExists asks the dialect for a bound counting query instead of reading the driver's catalog.
 */
#include "SchemaCheck.h"

#include "../Connection.h"
#include "../DataError.h"
#include "../ErrorTexts.h"
#include "Schema.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace dabir::schema {

namespace {

// The database's own spelling of `name` among `names`, or empty.
QString actualName(const QStringList& names, const QString& name, Qt::CaseSensitivity cs) {
    // The first match in list order wins, so under CaseInsensitive an earlier "Masolin" hides a
    // later "masolin".
    for (const QString& candidate : names) {
        if (candidate.compare(name, cs) == 0)
            return candidate;
    }
    // Callers treat an empty result as not found.
    return {};
}

// Table names as the data layer reaches them: it quotes the register's own spelling, which PostgreSQL takes
// letter for letter, while SQLite and SQL Server match quoted names without regard to case. Column names
// match without regard to case on every engine, because datasets look them up in the table's record.
Qt::CaseSensitivity tableNameCase(const Connection& connection) {
    return connection.dialect().tableNameCase();
}

}  // namespace

QStringList tablesOf(Connection& connection) {
    // The connection is opened first because the table list is read from the open handle.
    connection.ensureOpen();
    QSqlDatabase db = connection.database();
    const QStringList tables = db.tables(QSql::Tables);
    // An empty list alone cannot tell a database with no tables from a failed read, so the
    // driver's last error decides.
    if (db.lastError().isValid())
        throwSqlError(QStringLiteral("Cannot list the tables of the database"), db.lastError());
    return tables;
}

QStringList existingRegisterTables(Connection& connection) {
    const QStringList tables = tablesOf(connection);
    QStringList found;
    for (const TableDef& table : registerTables()) {
        // The database's spelling is kept: register "Masolin" found as "masolin" on SQLite is
        // listed as "masolin".
        const QString name = actualName(tables, table.name, tableNameCase(connection));
        if (!name.isEmpty())
            found.append(name);
    }
    return found;
}

bool indexExists(Connection& connection, const QString& index) {
    // The dialect supplies both the statement and its bound values, so the index name is passed as
    // a bound value.
    const BoundSql lookup = connection.dialect().countIndexesNamed(index);
    QSqlQuery found = connection.exec(lookup.sql, lookup.binds);
    // A counting query yields one row; no row at all means the query failed, and its error is
    // reported.
    if (!found.next())
        throwSqlError(QStringLiteral("Cannot read the indexes of the database"), found.lastError());
    return found.value(0).toInt() > 0;
}

QStringList missingColumns(Connection& connection) {
    const QStringList tables = tablesOf(connection);
    QSqlDatabase db = connection.database();

    QStringList missing;
    for (const TableDef& table : registerTables()) {
        const QString name = actualName(tables, table.name, tableNameCase(connection));
        if (name.isEmpty()) {
            // After an exact-case miss, a retry without regard to case tells a table that is truly
            // absent from one the database spells differently, such as "masolin" for "Masolin" on
            // PostgreSQL.
            const QString otherCase = actualName(tables, table.name, Qt::CaseInsensitive);
            if (otherCase.isEmpty())
                missing.append(QStringLiteral("table %1 is missing").arg(table.name));
            else
                missing.append(QStringLiteral("table %1 is missing (the database has %2, and %3 tells "
                                              "quoted names apart by letter case)")
                                   .arg(table.name, otherCase, connection.dialect().name()));
            continue;
        }
        // The driver escapes the name, so the record is read under the database's exact spelling.
        const QSqlRecord record = db.record(db.driver()->escapeIdentifier(name, QSqlDriver::TableName));
        QStringList present;
        for (int i = 0; i < record.count(); ++i) present.append(record.fieldName(i));
        // A table that was found but has no columns means its record could not be read. It is
        // thrown, not reported as every column missing.
        if (present.isEmpty())
            throw DataError(errors::engineFailureText(errors::EngineFailure::SchemaMismatch),
                            QStringLiteral("Cannot read the columns of table %1").arg(name));
        for (const ColumnDef& column : table.columns) {
            // The line uses the register's spelling of the table, not the database's.
            if (actualName(present, column.name, Qt::CaseInsensitive).isEmpty())
                missing.append(QStringLiteral("table %1: column %2 is missing").arg(table.name, column.name));
        }
    }
    return missing;
}

}  // namespace dabir::schema
