#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

class QSqlDriver;

namespace dabir {

// PostgreSQL through Qt's driver: a statement with bound values goes to the server as PREPARE, EXECUTE with
// the values written into its text, and DEALLOCATE once the query is done, three round trips. This writes
// the values into the statement itself as the driver writes them into the EXECUTE (QSqlDriver::formatValue:
// texts quoted with their quotes doubled, bytes escaped by libpq, NULL where the driver sends NULL), numbers
// and truth values as quoted literals that take their type from where they stand as a parameter does, so the
// server gets one statement and one round trip with the same values.
//
// Each `?` outside quoted text ('...'), quoted identifiers ("...") and comments takes the next value. Nothing
// is written (nullopt) when the statement holds what this scan does not read (dollar quoting, escape
// strings, backslashes) or when the placeholders and the values differ in number: the caller then binds the
// usual way, and the driver reports a mismatch.
std::optional<QString> inlineBinds(const QSqlDriver& driver, const QString& sql, const QVariantList& binds);

}  // namespace dabir
