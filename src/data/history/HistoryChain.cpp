/*
 * Builds and checks a hash chain over the history table. sealPending reads the rows after the last
 * seal in slices of kSlice, ordered by ID. It hashes each row's content together with the previous
 * hash and inserts one seal per row, in batches, inside one transaction. verifyChain replays the
 * chain from a zero hash over every row and compares it with the stored seals slice by slice. It
 * stops at the first row found removed, inserted or altered. Both read column 0 of each selected
 * row as its number.
 */
#include "HistoryChain.h"

#include "HistoryTables.h"

#include "../Connection.h"
#include "../DataError.h"
#include "../Transaction.h"

#include <sodium.h>
#include <QByteArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

namespace dabir::history {

namespace {

// Rows per query; a slice shorter than this means the history has ended.
constexpr int kSlice = 5000;
// Seals per multi-row INSERT, two binds each, which bounds the statement's size.
constexpr int kSealsPerStatement = 100;
constexpr size_t kHashBytes = crypto_generichash_BYTES;  // 32

QString selectRows(const Connection& connection) {
    QStringList columns;
    for (const QString& column : historyColumns()) columns << connection.q(column);
    // Each call reads up to kSlice rows above the bound, in ID order; the caller moves the bound
    // to the last row it read.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3")
               .arg(columns.join(QStringLiteral(", ")), connection.q(kHistoryTable),
                    connection.q(QStringLiteral("ID"))) +
           connection.dialect().limitOffset(kSlice, 0);
}

// A row's content as bytes: each value marked as empty or given as its text, separated by a unit separator.
QByteArray contentOf(const QSqlQuery& row) {
    // Computed once. The query must select the columns in historyColumns order, as selectRows
    // does.
    static const int kColumns = static_cast<int>(historyColumns().size());
    QByteArray content;
    for (int i = 0; i < kColumns; ++i) {
        if (i > 0)
            content += '\x1f';
        const QVariant value = row.value(i);
        // A null gives 0x01 and an empty text gives 0x02 alone, so turning one into the other
        // changes the bytes and breaks the seal.
        if (value.isNull())
            content += '\x01';
        else
            content += '\x02' + value.toString().toUtf8();
    }
    return content;
}

QByteArray chained(const QByteArray& previous, const QByteArray& content) {
    // sodium_init runs once, on the first hash, through the static's initialisation.
    static const int ready = sodium_init();
    Q_UNUSED(ready);
    crypto_generichash_state state;
    // An unkeyed hash of kHashBytes bytes over the previous hash first, then the row's content.
    crypto_generichash_init(&state, nullptr, 0, kHashBytes);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(previous.constData()),
                              static_cast<unsigned long long>(previous.size()));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(content.constData()),
                              static_cast<unsigned long long>(content.size()));
    QByteArray out(int(kHashBytes), '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(out.data()), kHashBytes);
    return out;
}

QByteArray chainStart() {
    // The chain's first row is hashed after kHashBytes zero bytes.
    return QByteArray(int(kHashBytes), '\0');
}

struct Seal {
    qint64 row;
    QByteArray hash;  // raw bytes
};

std::optional<Seal> lastSeal(const Connection& connection) {
    QSqlQuery last = connection.exec(
        QStringLiteral("SELECT radif, hash FROM %1 ORDER BY radif DESC").arg(connection.q(kSealTable)) +
        connection.dialect().limitOffset(1, 0));
    if (!last.next())
        return std::nullopt;
    // Hashes are stored as hex text and turned back into raw bytes for comparison.
    return Seal{last.value(0).toLongLong(), QByteArray::fromHex(last.value(1).toString().toLatin1())};
}

void insertSeals(const Connection& connection, const QVector<Seal>& seals) {
    // E.g. 250 seals make three statements of 100, 100 and 50 rows.
    for (qsizetype from = 0; from < seals.size(); from += kSealsPerStatement) {
        QStringList rows;
        QVariantList binds;
        for (qsizetype i = from; i < std::min<qsizetype>(from + kSealsPerStatement, seals.size()); ++i) {
            rows << QStringLiteral("(?, ?)");
            binds << seals[i].row << QString::fromLatin1(seals[i].hash.toHex());
        }
        connection.exec(QStringLiteral("INSERT INTO %1 (radif, hash) VALUES %2")
                            .arg(connection.q(kSealTable), rows.join(QStringLiteral(", "))),
                        binds);
    }
}

}  // namespace

QString describe(ChainBreak::Kind kind) {
    switch (kind) {
        case ChainBreak::Kind::Removed:
            return QStringLiteral("was removed");
        case ChainBreak::Kind::Inserted:
            return QStringLiteral("was put in among sealed rows");
        case ChainBreak::Kind::Altered:
            break;
    }
    return QStringLiteral("was changed, or a row before it changed places");
}

int sealPending(const Connection& connection, int limit) {
    int sealed = 0;
    // inTransaction takes a non-const connection.
    Connection& writer = const_cast<Connection&>(connection);
    inTransaction(writer, [&] {
        if (connection.settings().backend == Backend::PostgreSQL) {
            // The writers' lock: every row numbered so far is committed, and none is numbered meanwhile.
            QSqlQuery locked =
                connection.exec(QStringLiteral("SELECT pg_try_advisory_xact_lock(%1)").arg(kChainLock));
            // Another transaction holds the lock: nothing is read or sealed, and 0 is returned.
            if (!locked.next() || !locked.value(0).toBool())
                return;
        }
        const std::optional<Seal> last = lastSeal(connection);
        // Continues from the last seal, or from the zero start and row 0 when no seal exists.
        QByteArray previous = last ? last->hash : chainStart();
        qint64 after = last ? last->row : 0;
        // A chain that starts after rows that were never sealed (they are older than the seals) starts from
        // the first row all the same: verifyChain reads from the first row.
        QVector<Seal> seals;
        // Each pass reads the next slice after `after`; the limit may stop a pass in the middle of
        // a slice.
        while (sealed < limit) {
            QSqlQuery rows = connection.exec(selectRows(connection), {after});
            int read = 0;
            while (rows.next() && sealed < limit) {
                ++read;
                // previous and after advance row by row, so the next slice and the next seal
                // continue from here.
                previous = chained(previous, contentOf(rows));
                after = rows.value(0).toLongLong();
                seals.append({after, previous});
                ++sealed;
            }
            if (rows.lastError().isValid())
                throwSqlError(kHistoryTable, rows.lastError());
            // A short slice means no rows are left; a full one may be followed by more, so another
            // pass is read.
            if (read < kSlice)
                break;
        }
        // Seals are written only after every read succeeded, so an error thrown while reading
        // writes none.
        insertSeals(connection, seals);
    });
    return sealed;
}

ChainReport verifyChain(const Connection& connection) {
    ChainReport report;
    QByteArray previous = chainStart();
    qint64 after = 0;
    std::optional<Seal> last = lastSeal(connection);
    // Number of the newest sealed row; an unsealed row below it counts as inserted.
    const qint64 lastSealed = last ? last->row : 0;
    const QString sealsOf =
        QStringLiteral("SELECT radif, hash FROM %1 WHERE radif > ? AND radif <= ? ORDER BY radif")
            .arg(connection.q(kSealTable));
    for (;;) {
        QSqlQuery rows = connection.exec(selectRows(connection), {after});
        QVector<QByteArray> contents;
        QVector<qint64> numbers;
        while (rows.next()) {
            numbers << rows.value(0).toLongLong();
            contents << contentOf(rows);
        }
        if (rows.lastError().isValid())
            throwSqlError(kHistoryTable, rows.lastError());
        // The slice's seals, up to its last row (or every seal left when the history ends here).
        const qint64 upTo = numbers.size() == kSlice ? numbers.back() : std::max(lastSealed, after);
        QSqlQuery sealRows = connection.exec(sealsOf, {after, upTo});
        QVector<Seal> seals;
        while (sealRows.next())
            seals.append({sealRows.value(0).toLongLong(),
                          QByteArray::fromHex(sealRows.value(1).toString().toLatin1())});
        qsizetype s = 0;
        for (qsizetype r = 0; r < numbers.size(); ++r) {
            // The next seal's row was passed over without a match: that sealed row is gone.
            if (s < seals.size() && seals[s].row < numbers[r]) {
                report.firstBreak = ChainBreak{ChainBreak::Kind::Removed, seals[s].row};
                return report;
            }
            ++report.rows;
            previous = chained(previous, contents[r]);
            // The seal at this row must equal the hash replayed through every row before it.
            if (s < seals.size() && seals[s].row == numbers[r]) {
                if (seals[s].hash != previous) {
                    report.firstBreak = ChainBreak{ChainBreak::Kind::Altered, numbers[r]};
                    return report;
                }
                ++report.sealed;
                ++s;
            } else if (numbers[r] < lastSealed) {
                report.firstBreak = ChainBreak{ChainBreak::Kind::Inserted, numbers[r]};
                return report;
            } else {
                ++report.unsealed;
            }
        }
        // Seals left over after every row of the slice match no row: their rows were removed.
        if (s < seals.size()) {
            report.firstBreak = ChainBreak{ChainBreak::Kind::Removed, seals[s].row};
            return report;
        }
        if (numbers.size() < kSlice)
            break;
        // The next slice starts after this one's last row; previous carries the chain across.
        after = numbers.back();
    }
    return report;
}

}  // namespace dabir::history
