#pragma once

#include "ConnectionString.h"

#include <QString>

namespace dabir {

// What differs between the three engines, kept as data and small pieces of text.
class Dialect {
public:
    explicit Dialect(Backend backend) : backend_(backend) {}
    Backend backend() const { return backend_; }

    // "user name" -> "user name" in the engine's quotes ([..] on SQL Server, "..." elsewhere).
    QString quote(const QString& identifier) const;
    // Name of the Qt SQL driver for this engine.
    QString driverName() const;
    // Appended to an INSERT so that it returns the new identity value as a one-column result, or empty
    // when the engine reports it through lastInsertId().
    QString insertReturningSuffix(const QString& keyColumn) const;
    // Placed between INSERT INTO t (cols) and VALUES on engines that return the key that way.
    QString insertOutputClause(const QString& keyColumn) const;
    // UPDATE or DELETE that touches at most one row matching `where` (for tables without a key).
    QString updateOneRow(const QString& table, const QString& setList, const QString& where) const;
    QString deleteOneRow(const QString& table, const QString& where) const;
    // Follows an ORDER BY: at most `limit` rows after skipping `offset`.
    QString limitOffset(int limit, qint64 offset) const;
    // A collation under which text compares by code points, for comparisons by order; empty where the
    // comparison of LOWER() results already does.
    QString codePointCollation() const;
    // An SQL expression's text folded for searching as the filter language folds it (data/filter/TextFold.h):
    // letter case, the Arabic yeh and kaf, Persian and Arabic-Indic digits. SQLite calls the function that
    // Connection registers on each of its connections.
    QString foldedText(const QString& expression) const;

private:
    Backend backend_;
};

}  // namespace dabir
