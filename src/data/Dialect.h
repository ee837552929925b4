#pragma once

#include "ConnectionString.h"
#include "EngineTraits.h"
#include "schema/Schema.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace dabir {

// A statement with its values, bound in order.
struct BoundSql {
    QString sql;
    QVariantList binds;
};

// Writes every piece of SQL whose text differs between the three engines, from the engine's traits. Table
// and column names are given unquoted and quoted here; other pieces (column lists, conditions, orders) are
// SQL that the caller wrote with quote().
class Dialect {
public:
    explicit Dialect(Backend backend) : traits_(&traitsOf(backend)) {}
    Backend backend() const { return traits_->backend; }
    const EngineTraits& traits() const { return *traits_; }

    // The engine's name as people read it: "SQL Server", "PostgreSQL", "SQLite".
    QString name() const;
    // "user name" -> "user name" in the engine's quotes ([..] on SQL Server, "..." elsewhere).
    QString quote(const QString& identifier) const;
    // Name of the Qt SQL driver for this engine, its connect options, and what each new session runs first.
    QString driverName() const;
    QString connectOptions(int connectTimeoutSeconds) const;
    QStringList sessionSetup() const;
    // Whether the session needs this program's own SQL functions added (see foldedText).
    bool callsOwnFunctions() const;
    // Whether an INSERT or UPDATE hands the row back as written (PostgreSQL's RETURNING), so that it need
    // not be read again in a statement of its own.
    bool returnsWrittenRows() const;

    // Appended to an INSERT so that it returns the new identity value as a one-column result, or empty
    // when the engine reports it through lastInsertId().
    QString insertReturningSuffix(const QString& keyColumn) const;
    // Placed between INSERT INTO t (cols) and VALUES on engines that return the key that way.
    QString insertOutputClause(const QString& keyColumn) const;
    // UPDATE of `table` that hands back the new value of `column` of each row it changed as a result.
    QString updateReturning(const QString& table, const QString& setList, const QString& where,
                            const QString& column) const;
    // UPDATE or DELETE that touches at most one row matching `where` (for tables without a key).
    QString updateOneRow(const QString& table, const QString& setList, const QString& where) const;
    QString deleteOneRow(const QString& table, const QString& where) const;

    // SELECT of the first `rows` rows of `table` in the order `orderBy`; `where` may be empty.
    QString selectFirstRows(int rows, const QString& columns, const QString& table, const QString& where,
                            const QString& orderBy) const;
    // Follows an ORDER BY: at most `limit` rows after skipping `offset`.
    QString limitOffset(int limit, qint64 offset) const;

    // A collation under which text compares by code points, for comparisons by order; empty where the
    // comparison of LOWER() results already does.
    QString codePointCollation() const;
    // An SQL expression's text folded for searching as the filter language folds it (data/filter/TextFold.h):
    // letter case, the Arabic yeh and kaf, Persian and Arabic-Indic digits. SQLite calls the function that
    // Connection registers on each of its connections.
    QString foldedText(const QString& expression) const;

    // The condition that a row of `table` is linked, by equal values of `columns` (named alike in both), to a
    // row of `linked` whose words column holds, for every one of `words`, a word that begins with it. The
    // words are folded as that column is and hold none of % _ [ ] ! or a backslash (pages::searchWords makes
    // them so); at least one is given. The words column's index serves it where the engine has one.
    BoundSql linkedWordsCondition(const QString& table, const schema::TableDef& linked,
                                  const QStringList& columns, const QStringList& words) const;

    // Whether quoted table names match only their exact spelling.
    Qt::CaseSensitivity tableNameCase() const;
    // Counts the indexes called `index` (0 or 1).
    BoundSql countIndexesNamed(const QString& index) const;
    // Counts those of `triggers` that are on `table` and enabled, where the table `countsTable` exists; empty
    // SQL on an engine that keeps no counts by triggers.
    BoundSql countTriggersOn(const QString& table, const QStringList& triggers,
                             const QString& countsTable) const;
    // Moves the identity counter of `table` past its highest `key` after rows were written with their keys;
    // empty SQL where the engine's counter follows such keys by itself.
    BoundSql moveIdentityPastKeys(const QString& table, const QString& key) const;
    // The statements that count the rows of `table` by walking its own rows rather than an index; the count
    // is the last statement's one value.
    QStringList countRowsWithoutIndex(const QString& table) const;

private:
    QString nameInCatalog(const QString& name) const;

    const EngineTraits* traits_;
};

}  // namespace dabir
