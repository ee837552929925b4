/*
 * Finds letters deleted from name_varede in a given working year and restores one from the column
 * values its deletion recorded. deletedLetters() filters the history's deletions by their recorded
 * year and drops those whose key was reused after the deletion. restoreLetter() checks that the
 * year and indicator are still free, reuses the old key when no row holds it, and otherwise lets
 * the engine assign a new key, which it returns.
 */
#include "LetterRestore.h"

#include "HistoryLog.h"

#include "../Connection.h"
#include "../DataError.h"
#include "../ErrorTexts.h"
#include "../Transaction.h"
#include "../schema/Schema.h"

#include <QSqlQuery>

namespace dabir::history {

namespace {

const QString kLetters = QStringLiteral("name_varede");

// Reads the first column of the first row as a count, giving 0 when the query returns no row.
qint64 countOf(const Connection& connection, const QString& sql, const QVariantList& binds) {
    QSqlQuery count = connection.exec(sql, binds);
    return count.next() ? count.value(0).toLongLong() : 0;
}

}  // namespace

QList<HistoryEntry> deletedLetters(const Connection& connection, const QString& year) {
    QList<HistoryEntry> found;
    // The year is compared as text with the deleted row's recorded sal.
    for (const HistoryEntry& deletion : deletions(connection, kLetters)) {
        if (deletion.before(QStringLiteral("sal")).toString() != year)
            continue;
        // A letter put back under its key has a newer change than its deletion.
        const QList<HistoryEntry> since = entriesOf(connection, kLetters, deletion.key);
        // The deletion is kept only when the first entry entriesOf() gives for its key is the
        // deletion itself, or when there is none.
        if (since.isEmpty() || since.front().id == deletion.id)
            found << deletion;
    }
    return found;
}

qint64 restoreLetter(const Connection& connection, const HistoryEntry& deletion) {
    const schema::TableDef& letters = *schema::findTable(kLetters);
    // Only an action-D row of name_varede is accepted; anything else raises an internal error.
    if (deletion.table != kLetters || deletion.action != QLatin1String("D"))
        throw errors::internal(QStringLiteral("history row %1 is no deletion of a letter").arg(deletion.id));
    const QVariant year = deletion.before(QStringLiteral("sal"));
    const QVariant number = deletion.before(QStringLiteral("shomare_andikator"));
    qint64 key = deletion.key.toLongLong();
    // The uniqueness check and the insert run inside one inTransaction call. const_cast is needed
    // because it takes a non-const connection.
    inTransaction(const_cast<Connection&>(connection), [&] {
        // The check runs only when both year and indicator were recorded; if either is missing the
        // letter is inserted without it.
        if (!year.isNull() && !number.isNull() &&
            countOf(connection,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                        .arg(connection.q(kLetters), connection.q(QStringLiteral("sal")),
                             connection.q(QStringLiteral("shomare_andikator"))),
                    {year, number}) > 0)
            throw DataError(
                QStringLiteral(
                    "شماره انديكاتور %1 سال %2 اكنون از آن نامه ديگري است؛ نامه حذف‌شده "
                    "بازگردانده نشد.")
                    .arg(errors::persianNumber(number.toLongLong()), year.toString()),
                QStringLiteral("indicator %1 of year %2 is taken").arg(number.toString(), year.toString()));
        const QString keyName = letters.keyColumn();
        const bool keyFree = countOf(connection,
                                     QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                         .arg(connection.q(kLetters), connection.q(keyName)),
                                     {key}) == 0;
        QStringList columns;
        QStringList marks;
        QVariantList values;
        for (const ColumnChange& change : deletion.columns) {
            const schema::ColumnDef* column = letters.column(change.column);
            // The insert skips columns the schema no longer has and recorded NULLs, which are left
            // to their defaults. It also skips the key column when the key is taken, so the engine
            // assigns a new key.
            if (!column || change.before.isNull() || (column->type == schema::ColumnType::Key && !keyFree))
                continue;
            columns << connection.q(column->name);
            marks << QStringLiteral("?");
            values << change.before;
        }
        // When the key is taken, the dialect's returning suffix reads the new key, with
        // lastInsertId() as a fallback. Example: deleted key 120 is now held by another row, so
        // the letter is inserted without ID and the new key is returned.
        QSqlQuery inserted =
            connection.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(connection.q(kLetters), columns.join(QStringLiteral(", ")),
                                         marks.join(QStringLiteral(", "))) +
                                (keyFree ? QString() : connection.dialect().insertReturningSuffix(keyName)),
                            values);
        if (!keyFree)
            key = inserted.next() ? inserted.value(0).toLongLong() : inserted.lastInsertId().toLongLong();
    });
    // When the key was free, the deletion's own key is returned.
    return key;
}

}  // namespace dabir::history
