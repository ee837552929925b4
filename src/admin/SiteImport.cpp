/*
 * Copies a site's register, and where both sites name one, its contracts catalog, from one
 * database into another. importSite chooses the tables, opens both sides, and builds one
 * CatalogCopy per catalog. It refuses a shared database, a damaged one, and a SQL Server target.
 * Each CatalogCopy must plan before it copies: plan matches tables and columns to the source's
 * spelling, decides whether the target's tables must be made, and refuses filled tables unless
 * replacing. copy then runs inside the target's transaction, reading rows in key order through
 * readBatch and targetValue and writing them through RowWriter's multi-row INSERTs, with history
 * triggers off meanwhile. user_pas passwords are hashed on the way, and user2 passwords are
 * written as nulls.
 */
#include "SiteImport.h"

#include "CsvLoad.h"
#include "DatabaseHealth.h"
#include "ProgressBar.h"
#include "SiteSetup.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "data/history/HistoryActor.h"
#include "data/history/HistoryChain.h"
#include "data/history/HistoryGuard.h"
#include "data/history/HistoryTables.h"
#include "data/schema/Schema.h"
#include "data/schema/SchemaCheck.h"
#include "data/security/PasswordHash.h"
#include "data/site/FinanceSettings.h"
#include "data/site/SiteConfig.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace dabir::admin {

namespace {

// Rows read from the source and written to the target at a time; pictures (scanned pages) are large.
constexpr int kRowsPerBatch = 1000;
// Batch size for any table with a Picture column, chosen in copyTable instead of kRowsPerBatch.
constexpr int kRowsPerPictureBatch = 20;
// Rows per INSERT statement, kept under the 999 bound values that every SQLite build accepts.
constexpr int kRowsPerStatement = 100;
// RowWriter divides this by the column count: 12 columns give 999 / 12 = 83 rows per statement,
// while 5 columns give 199, clamped down to kRowsPerStatement, 100.
constexpr int kBoundValuesPerStatement = 999;

// The tables and column whose values planColumns marks for hashing (user_pas) or for dropping
// (user2).
const QString kUsersTable = QStringLiteral("user_pas");
const QString kPresenceTable = QStringLiteral("user2");
const QString kPasswordColumn = QStringLiteral("password");

// ---- values ----------------------------------------------------------------------------------------------

bool isWholeNumberType(const QMetaType& type) {
    // Bool counts as whole, so a true read from the source becomes 1 and false becomes 0.
    switch (type.id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}

// Rejects NaN, infinities and fractions, and caps the magnitude at 9e18 so the cast stays inside
// qlonglong's range, about 9.22e18: 12.0 gives 12, 12.5 gives nothing.
std::optional<qlonglong> wholeFromDouble(double number) {
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9.0e18)
        return std::nullopt;
    return static_cast<qlonglong>(number);
}

// A decimal(18,0) or int value as the engines hand it over: a whole number, a double, or (read at high
// precision) its text, "1234" or "1234.0".
std::optional<qlonglong> wholeNumber(const QVariant& value) {
    // Integral types are taken directly and doubles are checked for a fraction; everything else,
    // such as the high-precision text of a decimal, is parsed below.
    if (isWholeNumberType(value.metaType()))
        return value.toLongLong();
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return wholeFromDouble(value.toDouble());
    // Accepts an optional sign, digits, and an optional point followed only by zeros: "1234.0" and
    // "-7" match, "1234.50" does not.
    static const QRegularExpression decimal(QStringLiteral("^([+-]?[0-9]+)(\\.0*)?$"));
    const QString text = value.toString().trimmed();
    const QRegularExpressionMatch match = decimal.match(text);
    bool ok = false;
    if (match.hasMatch()) {
        // toLongLong fails for digit strings beyond qlonglong, for example 20 digits; those fall
        // through to the double parse, where wholeFromDouble's 9e18 cap turns them down.
        const qlonglong number = match.captured(1).toLongLong(&ok);
        if (ok)
            return number;
    }
    // The C locale makes "1.5e3" read as 1500 whatever the system locale; a fraction such as
    // "12.5" still yields nothing.
    const double number = QLocale::c().toDouble(text, &ok);
    return ok ? wholeFromDouble(number) : std::nullopt;
}

// Returns an invalid QDateTime when no format fits; targetValue turns that into a problem text.
QDateTime dateTimeOf(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // ISO with milliseconds is tried first; the loop checks validity before each further format,
    // so the first format that parses wins and the later ones are skipped.
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    for (const QString& format :
         {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
          QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")}) {
        if (parsed.isValid())
            break;
        parsed = QDateTime::fromString(text, format);
    }
    return parsed;
}

// A source value in the type of the target's column, or a problem text naming why it does not fit.
QVariant targetValue(const schema::ColumnDef& column, const QVariant& value, QString& problem) {
    // Wraps the source value in quotes for the problem texts below, for example "\"abc\" is not a
    // number".
    const auto quoted = [&] { return QLatin1Char('"') + value.toString() + QLatin1Char('"'); };
    switch (column.type) {
        case schema::ColumnType::Key:
        // Keys and integers must fit a 32-bit int: 3000000000 from a decimal(18,0) column is
        // refused rather than wrapped.
        case schema::ColumnType::Integer: {
            const std::optional<qlonglong> number = wholeNumber(value);
            if (!number || *number < std::numeric_limits<int>::min() ||
                *number > std::numeric_limits<int>::max()) {
                problem = quoted() + QStringLiteral(" is not a whole number of the column's range");
                return {};
            }
            return static_cast<int>(*number);
        }
        // Number keeps the full 64-bit whole value, so an 18-digit decimal survives unchanged.
        case schema::ColumnType::Number: {
            const std::optional<qlonglong> number = wholeNumber(value);
            if (!number) {
                problem = quoted() + QStringLiteral(" is not a whole number");
                return {};
            }
            return *number;
        }
        case schema::ColumnType::Real: {
            bool ok = false;
            // Text is parsed in the C locale, so "1.5" reads as 1.5 and "1,5" is refused; other
            // types use QVariant's own conversion.
            const double number = value.metaType().id() == QMetaType::QString
                                      ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
                                      : value.toDouble(&ok);
            if (!ok) {
                problem = quoted() + QStringLiteral(" is not a number");
                return {};
            }
            return number;
        }
        case schema::ColumnType::DateTime: {
            const QDateTime moment = dateTimeOf(value);
            if (!moment.isValid()) {
                problem = quoted() + QStringLiteral(" is not a date and time");
                return {};
            }
            return moment;
        }
        // Picture bytes pass unconverted and are never refused.
        case schema::ColumnType::Picture:
            return value.toByteArray();
        case schema::ColumnType::Text:
        case schema::ColumnType::FixedText:
            break;
    }
    // Text and FixedText columns take the value's string form.
    return value.toString();
}

// ---- writing ---------------------------------------------------------------------------------------------

// INSERT statements of several rows each into one table of the target, prepared once per row count.
class RowWriter {
public:
    // std::max guards the division against an empty column list; the clamp keeps at least one row
    // and at most kRowsPerStatement rows per statement.
    RowWriter(Connection& target, const QString& table, const QStringList& columns)
        : target_(target),
          table_(table),
          columns_(columns),
          rowsPerStatement_(std::clamp(kBoundValuesPerStatement / std::max<int>(1, columns.size()), 1,
                                       kRowsPerStatement)) {}

    // `context` names the rows for an error ("name_varede, ID 1 to 1000").
    void write(const QList<QVariantList>& rows, const QString& context) {
        // Splits the rows into statements of rowsPerStatement_ rows: 1000 rows at 83 per statement
        // make 12 full statements and a last one of 4, which gets its own prepared shape.
        for (qsizetype first = 0; first < rows.size(); first += rowsPerStatement_) {
            const int count = static_cast<int>(std::min<qsizetype>(rowsPerStatement_, rows.size() - first));
            QSqlQuery& insert = statementFor(count, context);
            int position = 0;
            for (int r = 0; r < count; ++r) {
                // Positions run row after row across the whole statement, so every row must hold
                // exactly as many values as the writer has columns.
                for (const QVariant& value : rows.at(first + r)) insert.bindValue(position++, value);
            }
            // A failed insert is passed to throwSqlError with the context that names the batch's
            // keys.
            if (!insert.exec())
                throwSqlError(context, insert.lastError());
        }
    }

private:
    // Prepared statements are cached by row count, so a table's full-size shape is prepared once
    // per writer and each shorter tail shape once as well.
    QSqlQuery& statementFor(int rows, const QString& context) {
        auto found = statements_.find(rows);
        if (found != statements_.end())
            return *found->second;
        QStringList quoted, marks;
        for (const QString& column : columns_) {
            quoted.append(target_.q(column));
            marks.append(QStringLiteral("?"));
        }
        // One "(?, ?, …)" group per row, repeated `rows` times after VALUES.
        const QString oneRow = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        QStringList values;
        for (int r = 0; r < rows; ++r) values.append(oneRow);
        auto statement = std::make_unique<QSqlQuery>(target_.database());
        if (!statement->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                    .arg(target_.q(table_), quoted.join(QStringLiteral(", ")),
                                         values.join(QStringLiteral(", ")))))
            throwSqlError(context, statement->lastError());
        // The statement stays owned by the map, and the returned reference remains usable for as
        // long as the writer lives.
        return *statements_.emplace(rows, std::move(statement)).first->second;
    }

    Connection& target_;
    QString table_;
    QStringList columns_;
    int rowsPerStatement_;
    // Keyed by the number of rows a statement inserts.
    std::map<int, std::unique_ptr<QSqlQuery>> statements_;
};

// ---- one catalog ------------------------------------------------------------------------------------------

struct ColumnCopy {
    // Points into the schema's TableDef, which must outlive the copy.
    const schema::ColumnDef* column = nullptr;
    QString sourceName;  // as the source spells it
};

// The plan for one table: filled in by planColumns, then read by readBatch and copyTable.
struct TableCopy {
    const schema::TableDef* table = nullptr;
    QString sourceName;
    QList<ColumnCopy> columns;
    int keyIndex = -1;      // among `columns`: the key, read in its order; -1 for a table without one
    bool numbered = false;  // the key is numbered by the engine (an identity), not only unique
    int sealedIndex = -1;   // user_pas.password: plain texts become hashes
    int droppedIndex = -1;  // user2.password: the presence rows keep no password
    bool hasPicture = false;
};

// Escapes the table name for the source's driver; a table the driver cannot find yields an empty
// record and so no names.
QStringList columnsOf(Connection& connection, const QString& table) {
    QSqlDatabase db = connection.database();
    const QSqlRecord record = db.record(db.driver()->escapeIdentifier(table, QSqlDriver::TableName));
    QStringList names;
    for (int i = 0; i < record.count(); ++i) names.append(record.fieldName(i));
    return names;
}

// Built once and held in a static, so its address stays fixed; isSealRow relies on that by
// comparing addresses.
const schema::TableDef& historyDef() {
    static const schema::TableDef def = history::historyTableDef();
    return def;
}

// Same single instance as historyDef, compared by address in isSealRow.
const schema::TableDef& sealDef() {
    static const schema::TableDef def = history::sealTableDef();
    return def;
}

// The seals are read in the order of the rows they seal, a batch at a time.
bool isSealRow(const schema::TableDef& table, const schema::ColumnDef& column) {
    // The seal table's radif column then orders the reads like a key; since it is not a Key
    // column, `numbered` stays false and no identity counter is moved for it.
    return &table == &sealDef() && column.name == QLatin1String("radif");
}

// Reports the target's verified chain; firstBreak, when present, names the first broken row and
// its kind.
QString describeChain(const history::ChainReport& chain) {
    QString text = QStringLiteral("the history copied: %1 rows, %2 sealed").arg(chain.rows).arg(chain.sealed);
    if (!chain.firstBreak)
        return text + QStringLiteral(", the chain of seals unbroken");
    return text + QStringLiteral(
                      "; the chain of seals was broken in the source already: row %1 %2 "
                      "(dabirkhane-admin verify-history there names it too)")
                      .arg(chain.firstBreak->row)
                      .arg(history::describe(chain.firstBreak->kind));
}

// The tables of one catalog (the register or the contracts catalog) copied from one database to another.
class CatalogCopy {
public:
    // Every table starts unplanned: no source spelling, no columns, and all indexes at -1.
    CatalogCopy(std::shared_ptr<Connection> source, std::shared_ptr<Connection> target,
                const QList<const schema::TableDef*>& tables, bool isRegister)
        : source_(std::move(source)), target_(std::move(target)), isRegister_(isRegister) {
        for (const schema::TableDef* table : tables)
            copies_.append(TableCopy{table, {}, {}, -1, false, -1, -1, false});
    }

    // The register's history and its seals go too, as they are, where the source keeps them and the target's
    // engine records history: the chain then checks out in the target as it did in the source.
    void copyHistoryToo() {
        // Only a register whose target engine keeps history qualifies, and only when the source
        // holds both the history table and the seal table.
        if (!isRegister_ || !history::enginesKeepHistory(target_->settings().backend))
            return;
        const QStringList sourceTables = schema::tablesOf(*source_);
        if (spellingAmong(sourceTables, history::kHistoryTable).isEmpty() ||
            spellingAmong(sourceTables, history::kSealTable).isEmpty())
            return;
        // Appended after the register's tables, so they are planned and copied last.
        for (const schema::TableDef* table : {&historyDef(), &sealDef()})
            copies_.append(TableCopy{table, {}, {}, -1, false, -1, -1, false});
        copiesHistory_ = true;
    }

    Connection& target() { return *target_; }

    // Matches every table and column to the source and checks the target, before anything is written.
    void plan(bool replace, QStringList& notes) {
        // Each table is looked up in the source by spellingAmong, and the spelling found is the
        // one used for reading.
        const QStringList sourceTables = schema::tablesOf(*source_);
        QStringList absent;
        for (TableCopy& copy : copies_) {
            copy.sourceName = spellingAmong(sourceTables, copy.table->name);
            if (copy.sourceName.isEmpty()) {
                // A register made before the table was added: nothing of it to copy.
                if (copy.table->addedByUpgrade) {
                    notes.append(
                        QStringLiteral("%1: not in the source, made by an earlier version; left empty")
                            .arg(copy.table->name));
                    // Its empty sourceName makes removeIf below drop it, so it is neither copied
                    // nor tallied.
                    continue;
                }
                absent.append(copy.table->name);
                continue;
            }
            planColumns(copy, notes);
        }
        // Leaves only the tables found in the source; any missing table that is not addedByUpgrade
        // has already been collected in `absent` for the throw below.
        copies_.removeIf([](const TableCopy& copy) { return copy.sourceName.isEmpty(); });
        if (!absent.isEmpty())
            throw DataError(
                QStringLiteral("the source database has no table %1; name the tables to copy with --tables")
                    .arg(absent.join(QStringLiteral(", "))));
        // checkTarget may set createTables_, which in turn spares freshly made tables the check
        // for existing rows.
        checkTarget(notes);
        // Without --replace, a target whose tables already exist must hold no rows in any of the
        // planned tables.
        if (!replace && !createTables_)
            refuseFilledTables();
    }

    // Inside the target's transaction: the tables made or emptied as planned, then every row copied.
    void copy(bool replace, ProgressBar& progress, ImportReport& report) {
        // Must run after plan, since createTables_, the columns and the source spellings all come
        // from there.
        const Backend backend = target_->settings().backend;
        // The register creates every catalog table at once, not only the requested ones; the
        // contracts catalog creates just its one table.
        if (createTables_) {
            const QStringList statements =
                isRegister_ ? schema::createCatalogStatements(backend)
                            : schema::createTableStatements(backend, schema::contractsTable());
            for (const QString& statement : statements) target_->exec(statement);
        }
        // The copied rows are carried over, not changed here: the history's triggers are off while they go
        // in, and on afterwards. The history's tables are made first where the target has none; where they
        // are guarded, the login holds their role while it empties and fills them.
        const bool recordsHistory = isRegister_ && history::enginesKeepHistory(backend);
        if (recordsHistory) {
            if (!schema::tablesOf(*target_).contains(history::kHistoryTable, Qt::CaseInsensitive))
                for (const QString& statement : history::createStatements(backend)) target_->exec(statement);
            // Triggers are dropped before any row goes in, so the copied rows do not write new
            // history rows of their own.
            for (const QString& statement : history::dropTriggerStatements(backend)) target_->exec(statement);
            if (copiesHistory_)
                history::lendGuardRole(*target_);
        }
        for (const TableCopy& copy : copies_) {
            // Only tables that already existed are emptied; tables just made are empty anyway.
            if (replace && !createTables_)
                target_->exec(QStringLiteral("DELETE FROM %1").arg(target_->q(copy.table->name)));
            copyTable(copy, progress, report);
            // Only a true Key column moves the identity counter; the seal table's radif does not.
            if (copy.numbered)
                moveIdentityPastKeys(*copy.table);
        }
        if (recordsHistory) {
            // The triggers return only after every table is filled, and retellActor runs after
            // them.
            for (const QString& statement : history::triggerStatements(backend)) target_->exec(statement);
            history::retellActor();
        }
        // Verification runs on the target's copied chain, inside the transaction, before commit.
        if (copiesHistory_)
            report.notes.append(describeChain(history::verifyChain(*target_)));
        if (recordsHistory && backend == Backend::PostgreSQL)
            report.notes.append(history::describe(history::guardHistory(*target_)));
    }

    // Each planned table yields its name, its source row count and its target row count, counted
    // after the copy.
    void tally(QList<TableTally>& tallies) const {
        for (const TableCopy& copy : copies_)
            tallies.append({copy.table->name, countRows(*source_, copy.sourceName),
                            countRows(*target_, copy.table->name)});
    }

private:
    // Column indexes stored in `copy` refer to positions in copy.columns, which skips columns
    // absent from the source; they are not positions in the table definition.
    void planColumns(TableCopy& copy, QStringList& notes) {
        const QStringList sourceColumns = columnsOf(*source_, copy.sourceName);
        QStringList absent;
        for (const schema::ColumnDef& column : copy.table->columns) {
            const QString sourceName = spellingAmong(sourceColumns, column.name);
            if (sourceName.isEmpty()) {
                // A missing key column stops the whole import, because batches are read in key
                // order; any other missing column is only noted.
                if (column.type == schema::ColumnType::Key)
                    throw DataError(QStringLiteral("the source table %1 has no key column %2")
                                        .arg(copy.sourceName, column.name));
                absent.append(column.name);
                continue;
            }
            const int index = static_cast<int>(copy.columns.size());
            // The last column matching either condition becomes the read key.
            if (column.type == schema::ColumnType::Key || isSealRow(*copy.table, column)) {
                copy.keyIndex = index;
                copy.numbered = column.type == schema::ColumnType::Key;
            }
            if (column.type == schema::ColumnType::Picture)
                copy.hasPicture = true;
            if (column.name == kPasswordColumn && copy.table->name == kUsersTable)
                copy.sealedIndex = index;
            if (column.name == kPasswordColumn && copy.table->name == kPresenceTable)
                copy.droppedIndex = index;
            copy.columns.append({&column, sourceName});
        }
        if (!absent.isEmpty())
            notes.append(QStringLiteral("%1: the source has no column %2; left empty")
                             .arg(copy.table->name, absent.join(QStringLiteral(", "))));
        // The dropped column still appears in the SELECT and the INSERT; readBatch writes a null
        // for it.
        if (copy.droppedIndex >= 0)
            notes.append(
                QStringLiteral("%1: the passwords typed at sign-in are not kept").arg(copy.table->name));
    }

    // A target without any table of the catalog gets them all; one with some must have every table and
    // column the copy writes.
    void checkTarget(QStringList& notes) {
        // An empty register target is made whole; a partial one must have every column, as
        // reported by missingColumns, or the import stops.
        if (isRegister_) {
            if (schema::existingRegisterTables(*target_).isEmpty()) {
                createTables_ = true;
                notes.append(
                    QStringLiteral("the target held no table of the register; every table was made"));
                return;
            }
            const QStringList missing = schema::missingColumns(*target_);
            if (!missing.isEmpty())
                throw DataError(QStringLiteral("the target database is not a complete register (%1); run "
                                               "dabirkhane-admin check there")
                                    .arg(missing.join(QStringLiteral("; "))));
            return;
        }
        // The contracts catalog only needs the columns of its one table; extra target columns are
        // allowed.
        const schema::TableDef& contracts = schema::contractsTable();
        const QString name = spellingAmong(schema::tablesOf(*target_), contracts.name);
        if (name.isEmpty()) {
            createTables_ = true;
            notes.append(
                QStringLiteral("the target contracts catalog held no %1; it was made").arg(contracts.name));
            return;
        }
        const QStringList targetColumns = columnsOf(*target_, name);
        QStringList missing;
        for (const schema::ColumnDef& column : contracts.columns) {
            if (spellingAmong(targetColumns, column.name).isEmpty())
                missing.append(column.name);
        }
        if (!missing.isEmpty())
            throw DataError(QStringLiteral("the target contracts table %1 lacks the columns %2")
                                .arg(name, missing.join(QStringLiteral(", "))));
    }

    // Collects every filled table before throwing, so a single error lists them all, for example
    // "name (3 rows), user_pas (1 row)".
    void refuseFilledTables() {
        QStringList filled;
        for (const TableCopy& copy : copies_) {
            const qint64 rows = countRows(*target_, copy.table->name);
            if (rows > 0)
                filled.append(QStringLiteral("%1 (%2 %3)")
                                  .arg(copy.table->name)
                                  .arg(rows)
                                  .arg(rows == 1 ? "row" : "rows"));
        }
        if (!filled.isEmpty())
            throw DataError(
                QStringLiteral("the target already holds rows in %1; import --replace empties those "
                               "tables first (a database made by init holds its settings row)")
                    .arg(filled.join(QStringLiteral(", "))));
    }

    // A table without a key is read with one plain SELECT; a keyed table is read `batch` rows at a
    // time in key order, adding "key > ?" after the first batch.
    QString selectStatement(const TableCopy& copy, bool afterKey, int batch) const {
        const Connection& s = *source_;
        QStringList columns;
        for (const ColumnCopy& column : copy.columns) columns.append(s.q(column.sourceName));
        if (copy.keyIndex < 0)
            return QStringLiteral("SELECT %1 FROM %2")
                .arg(columns.join(QStringLiteral(", ")), s.q(copy.sourceName));
        const QString key = s.q(copy.columns.at(copy.keyIndex).sourceName);
        return s.dialect().selectFirstRows(batch, columns.join(QStringLiteral(", ")), copy.sourceName,
                                           afterKey ? QStringLiteral("%1 > ?").arg(key) : QString(), key);
    }

    // Reads the next batch of rows after `lastKey` (the first batch when it is null), converted to the
    // target's column types.
    QList<QVariantList> readBatch(const TableCopy& copy, const QVariant& lastKey, int batch) const {
        // Forward-only reading lets the driver avoid caching earlier rows of large batches.
        QSqlQuery query(source_->database());
        query.setForwardOnly(true);
        // Whole numbers of 18 digits arrive as text instead of through a double.
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        const QString context = QStringLiteral("Cannot read %1 from the source").arg(copy.sourceName);
        if (!query.prepare(selectStatement(copy, lastKey.isValid(), batch)))
            throwSqlError(context, query.lastError());
        // lastKey holds the converted key of the previous batch's last row, bound to the "key > ?"
        // placeholder.
        if (lastKey.isValid())
            query.addBindValue(lastKey);
        if (!query.exec())
            throwSqlError(context, query.lastError());

        QList<QVariantList> rows;
        while (query.next()) {
            QVariantList row;
            row.reserve(copy.columns.size());
            for (int i = 0; i < copy.columns.size(); ++i) {
                const schema::ColumnDef& column = *copy.columns.at(i).column;
                // Nulls, and every value of the dropped password column, become a typed null of
                // the target column.
                if (query.isNull(i) || i == copy.droppedIndex) {
                    row.append(nullOf(column.type));
                    continue;
                }
                QString problem;
                row.append(targetValue(column, query.value(i), problem));
                if (!problem.isEmpty()) {
                    // The key is named only when it comes earlier in the row and is therefore
                    // already converted; otherwise the row's place in the batch is given, e.g. ",
                    // ID 57" or ", row 12".
                    const QString where =
                        copy.keyIndex >= 0 && copy.keyIndex < i
                            ? QStringLiteral(", %1 %2").arg(copy.columns.at(copy.keyIndex).column->name,
                                                            row.at(copy.keyIndex).toString())
                            : QStringLiteral(", row %1").arg(rows.size() + 1);
                    throw DataError(QStringLiteral("%1%2, column %3: %4")
                                        .arg(copy.table->name, where, column.name, problem));
                }
            }
            rows.append(row);
        }
        // A failure while fetching rows ends the loop like a normal end, so it is checked here.
        if (query.lastError().isValid())
            throwSqlError(context, query.lastError());
        return rows;
    }

    // The progress total is the source's row count, read before copying starts.
    void copyTable(const TableCopy& copy, ProgressBar& progress, ImportReport& report) {
        progress.start(copy.table->name, countRows(*source_, copy.sourceName));
        QStringList targetColumns;
        for (const ColumnCopy& column : copy.columns) targetColumns.append(column.column->name);
        RowWriter writer(*target_, copy.table->name, targetColumns);
        const int batch = copy.hasPicture ? kRowsPerPictureBatch : kRowsPerBatch;

        qint64 copied = 0;
        QVariant lastKey;
        for (;;) {
            QList<QVariantList> rows = readBatch(copy, lastKey, batch);
            if (rows.isEmpty())
                break;
            // Only plain texts are hashed; values already shaped like a hash are left as they are,
            // so importing an imported site hashes nothing twice.
            if (copy.sealedIndex >= 0) {
                for (QVariantList& row : rows) {
                    QVariant& password = row[copy.sealedIndex];
                    if (!password.isNull() && !security::looksLikePasswordHash(password.toString())) {
                        password = sealedPassword(password);
                        ++report.sealedPasswords;
                    }
                }
            }
            // The context names the batch's first and last keys, e.g. "name, ID 1 to 1000".
            QString context = copy.table->name;
            if (copy.keyIndex >= 0)
                context += QStringLiteral(", %1 %2 to %3")
                               .arg(copy.columns.at(copy.keyIndex).column->name,
                                    rows.first().at(copy.keyIndex).toString(),
                                    rows.last().at(copy.keyIndex).toString());
            writer.write(rows, context);
            copied += rows.size();
            progress.advance(copied);
            // A short batch means the source is exhausted: 2500 rows in batches of 1000 stop after
            // the third batch of 500, while exactly 2000 rows need one more read that returns
            // nothing.
            if (copy.keyIndex < 0 || rows.size() < batch)
                break;
            // The next batch starts after this key; the keys come in ascending order from
            // selectFirstRows.
            lastKey = rows.last().at(copy.keyIndex);
        }
        progress.finish();
    }

    // The identity counter continues after the highest key copied (after 1 for an empty table).
    void moveIdentityPastKeys(const schema::TableDef& table) {
        // The dialect may return no SQL, when its engine needs no move.
        const BoundSql move = target_->dialect().moveIdentityPastKeys(table.name, table.keyColumn());
        if (!move.sql.isEmpty())
            target_->exec(move.sql, move.binds);
    }

    std::shared_ptr<Connection> source_;
    std::shared_ptr<Connection> target_;
    bool isRegister_;
    QList<TableCopy> copies_;
    // Set by checkTarget when the target held none of the catalog's tables.
    bool createTables_ = false;
    // Set by copyHistoryToo; it lends the guard role and adds the chain report.
    bool copiesHistory_ = false;
};

// ---- sites ------------------------------------------------------------------------------------------------

// What tells two connections to the same database apart from two databases.
QString databaseIdentity(const ConnectionSettings& settings) {
    // SQLite files compare by canonical path when they exist, so a symbolic link and its target
    // match; other engines compare engine, trimmed data source and catalog case-insensitively.
    if (settings.backend == Backend::SQLite) {
        const QFileInfo file(settings.dataSource);
        return QStringLiteral("sqlite:") +
               (file.exists() ? file.canonicalFilePath() : file.absoluteFilePath());
    }
    return QStringLiteral("%1:%2/%3")
        .arg(static_cast<int>(settings.backend))
        .arg(settings.dataSource.trimmed().toLower(), settings.catalog.toLower());
}

// A database of either site, refused when its engine finds it damaged: its tables would read as missing.
std::shared_ptr<Connection> openIntact(const QString& connectionString, const QString& which) {
    // refuseDamagedDatabase runs on both sides before any table is read, so damage is not mistaken
    // for missing tables.
    auto connection = Connection::open(connectionString);
    refuseDamagedDatabase(*connection, QStringLiteral("the ") + which);
    return connection;
}

std::shared_ptr<Connection> openTarget(const QString& connectionString, const QString& which) {
    const ConnectionSettings settings = ConnectionSettings::parse(connectionString);
    // Only the target's engine is restricted; a source on SQL Server is still read.
    if (settings.backend == Backend::SqlServer)
        throw DataError(
            QStringLiteral("the %1 is on SQL Server; import writes into SQLite or PostgreSQL only")
                .arg(which));
    return openIntact(connectionString, which);
}

// Compares parsed settings before anything is opened, so both strings must parse.
void refuseSameDatabase(const QString& source, const QString& target) {
    if (databaseIdentity(ConnectionSettings::parse(source)) ==
        databaseIdentity(ConnectionSettings::parse(target)))
        throw DataError(QStringLiteral("the source and the target are the same database"));
}

// A site names a contracts catalog when its contracts provider is non-blank.
bool namesContracts(const QString& siteFolder) {
    return !site::readContractsConnection(siteFolder).provider.trimmed().isEmpty();
}

}  // namespace

// Nulls and values already shaped like a hash come back unchanged; any other text is hashed with
// hashPassword.
QVariant sealedPassword(const QVariant& stored) {
    if (stored.isNull() || security::looksLikePasswordHash(stored.toString()))
        return stored;
    return security::hashPassword(stored.toString());
}

ImportReport importSite(const QString& sourceSite, const QString& targetSite, const ImportOptions& options,
                        ProgressBar& progress) {
    // The tables asked for, in the register's order.
    const schema::TableDef& contracts = schema::contractsTable();
    QList<const schema::TableDef*> registerTables;
    // With no tables named, everything is wanted, contracts included.
    bool withContracts = options.tables.isEmpty();
    // Every name is checked first, so an unknown name stops the import before any database is
    // opened.
    for (const QString& name : options.tables) {
        const schema::TableDef* table = schema::findTable(name.trimmed());
        if (!table)
            throw DataError(QStringLiteral("there is no table \"%1\" to import").arg(name.trimmed()));
        if (table == &contracts)
            withContracts = true;
    }
    // Follows registerTables() order, so the order given in --tables does not matter; names match
    // case-insensitively and trimmed.
    for (const schema::TableDef& table : schema::registerTables()) {
        bool wanted = options.tables.isEmpty();
        for (const QString& name : options.tables)
            wanted = wanted || table.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
        if (wanted)
            registerTables.append(&table);
    }

    ImportReport report;
    const bool bothNameContracts = namesContracts(sourceSite) && namesContracts(targetSite);
    // An explicit request for contracts is an error, while the default run only notes that they
    // were skipped.
    if (withContracts && !bothNameContracts) {
        if (!options.tables.isEmpty())
            throw DataError(
                QStringLiteral("%1 is copied only where both sites name a contracts catalog ([%2] in %3)")
                    .arg(contracts.name, QLatin1String(site::kContractsSection),
                         QLatin1String(site::kSettingsFile)));
        report.notes.append(
            QStringLiteral("%1: not copied, as the two sites do not both name a contracts catalog")
                .arg(contracts.name));
        withContracts = false;
    }

    const QString sourceRegister = siteConnectionString(sourceSite);
    const QString targetRegister = siteConnectionString(targetSite);
    // Checked on the connection strings alone, before either side is opened.
    refuseSameDatabase(sourceRegister, targetRegister);
    std::optional<CatalogCopy> registerCopy;
    // Naming only the contracts table leaves registerTables empty, so the register is neither
    // opened nor copied.
    if (!registerTables.isEmpty())
        registerCopy.emplace(openIntact(sourceRegister, QStringLiteral("source site's register")),
                             openTarget(targetRegister, QStringLiteral("target site's register")),
                             registerTables, true);
    std::optional<CatalogCopy> contractsCopy;
    if (withContracts) {
        const QString sourceContracts = site::contractsConnectionString(sourceSite);
        const QString targetContracts = site::contractsConnectionString(targetSite);
        refuseSameDatabase(sourceContracts, targetContracts);
        contractsCopy.emplace(openIntact(sourceContracts, QStringLiteral("source site's contracts catalog")),
                              openTarget(targetContracts, QStringLiteral("target's contracts catalog")),
                              QList<const schema::TableDef*>{&contracts}, false);
    }

    // History and seals go only in a full import, never when tables are named.
    if (registerCopy && options.tables.isEmpty())
        registerCopy->copyHistoryToo();
    // Both plans run before any transaction begins, so a refusal from either leaves both targets
    // untouched.
    if (registerCopy)
        registerCopy->plan(options.replace, report.notes);
    if (contractsCopy)
        contractsCopy->plan(options.replace, report.notes);

    // The contracts commit just before the register, so that a failure of either leaves the register as
    // it was.
    const auto copyContracts = [&] {
        // inTransaction wraps the contracts copy in the contracts target's own transaction.
        if (contractsCopy)
            inTransaction(contractsCopy->target(),
                          [&] { contractsCopy->copy(options.replace, progress, report); });
    };
    // The contracts transaction runs inside the register's, so a throw from it also rolls back the
    // register's work; without a register it runs alone.
    if (registerCopy)
        inTransaction(registerCopy->target(), [&] {
            registerCopy->copy(options.replace, progress, report);
            copyContracts();
        });
    else
        copyContracts();

    // Tallies are read after both transactions have ended, so they count what the targets now
    // hold.
    if (registerCopy)
        registerCopy->tally(report.tallies);
    if (contractsCopy)
        contractsCopy->tally(report.tallies);
    return report;
}

}  // namespace dabir::admin
