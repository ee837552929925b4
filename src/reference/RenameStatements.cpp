#include "RenameStatements.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/ErrorTexts.h"

namespace dabir::reference {

namespace {

QVariant codeValue(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant(QMetaType(QMetaType::LongLong));
    bool whole = false;
    const qlonglong code = trimmed.toLongLong(&whole);
    if (!whole)
        throw errors::codeNotWhole(text);
    return code;
}

// An empty title stays an empty text (not NULL), as a literal N'' would.
QVariant titleValue(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace

QVector<BoundStatement> renameStatements(const Connection& connection, const QVector<CopiedColumn>& columns,
                                         const EntryTexts& before, const EntryTexts& after) {
    QVector<BoundStatement> statements;
    const QString table = connection.q(QStringLiteral("name_varede"));
    for (const CopiedColumn& copied : columns) {
        const QString column = connection.q(copied.column);
        BoundStatement statement;
        statement.sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column);
        if (copied.holds == CopiedColumn::Holds::Code)
            statement.binds = {codeValue(after.code), codeValue(before.code)};
        else
            statement.binds = {titleValue(after.title), titleValue(before.title)};
        statements << statement;
    }
    return statements;
}

void carryRename(const Connection& connection, const QVector<CopiedColumn>& columns, const EntryTexts& before,
                 const EntryTexts& after) {
    // Two workstations renaming at once (a unit here, a subject group there) update many of the same letters,
    // each in the order its scan meets them; the engine may then cancel one statement to break the deadlock.
    // Each statement stands alone, so the cancelled one left nothing behind and runs again.
    constexpr int kAttempts = 5;
    for (const BoundStatement& statement : renameStatements(connection, columns, before, after)) {
        for (int attempt = 1;; ++attempt) {
            try {
                connection.execute(statement.sql, statement.binds);
                break;
            } catch (const DataError& error) {
                if (!error.deadlockVictim() || attempt == kAttempts)
                    throw;
            }
        }
    }
}

}  // namespace dabir::reference
