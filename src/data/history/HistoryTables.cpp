/*
 * Builds the SQL that adds a change history to a register on PostgreSQL and SQLite: the history
 * and seal table definitions, per-row triggers on each tracked table, the statements that drop
 * those triggers, and a check that they are all in place. Everything is driven by trackedTables():
 * each entry yields one PL/pgSQL function and three triggers on PostgreSQL, or three
 * self-contained triggers on SQLite. Both engines share changesExpression(), which renders a row
 * change as a JSON object text. recordedValue() masks secret columns and reduces pictures to their
 * size before they reach that JSON. createStatements() emits the history table, then the seal
 * table, then the triggers.
 */
#include "HistoryTables.h"

#include "../Connection.h"
#include "../Dialect.h"
#include "../EngineTraits.h"
#include "../schema/Schema.h"

#include <QSqlQuery>

namespace dabir::history {

namespace {

using schema::ColumnDef;
using schema::ColumnType;
using schema::TableDef;

// Looks up the catalog definition of a tracked table; the assertion holds that every entry of
// trackedTables() names a table the schema knows.
const TableDef& tableOf(const TrackedTable& tracked) {
    const TableDef* def = schema::findTable(tracked.name);
    Q_ASSERT(def);
    return *def;
}

enum class Change { Insert, Update, Delete };

// Trigger names are the history table, the table name with blanks turned to underscores, and the
// event, e.g. "user_pas" on Update gives "tarikhche_user_pas_update". The array is indexed by the
// enum's value, so its order must match Insert, Update, Delete.
QString triggerName(const QString& table, Change change) {
    static const char* const kEvents[] = {"insert", "update", "delete"};
    return QStringLiteral("%1_%2_%3")
        .arg(kHistoryTable, QString(table).replace(QLatin1Char(' '), QLatin1Char('_')),
             QLatin1String(kEvents[int(change)]));
}

// The event keyword for CREATE TRIGGER, indexed by the enum's order just as in triggerName().
QLatin1String eventOf(Change change) {
    static const char* const kEvents[] = {"INSERT", "UPDATE", "DELETE"};
    return QLatin1String(kEvents[int(change)]);
}

// The PostgreSQL trigger function shared by a table's three triggers, e.g. "masolin" gives
// "tarikhche_masolin_sabt".
QString functionName(const QString& table) {
    return QStringLiteral("%1_%2_sabt")
        .arg(kHistoryTable, QString(table).replace(QLatin1Char(' '), QLatin1Char('_')));
}

// One column's value as the history keeps it: a secret only as a mark that it is there, a picture as its
// size in bytes, anything else as it stands.
QString recordedValue(Backend backend, const TrackedTable& tracked, const ColumnDef& column,
                      const QString& row) {
    // Qualifies the column with the row alias passed in (OLD or NEW), using the dialect's quoting.
    const QString value = row + QLatin1Char('.') + Dialect(backend).quote(column.name);
    // A secret column records only '*' when it holds a value and NULL when it holds none, so the
    // history shows that a value is present or changed but never the value itself.
    if (tracked.secretColumns.contains(column.name))
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE '*' END").arg(value);
    // On both engines the function returns the value's length in bytes, so the history stores a
    // number instead of the picture.
    if (column.type == ColumnType::Picture)
        return backend == Backend::PostgreSQL ? QStringLiteral("octet_length(%1)").arg(value)
                                              : QStringLiteral("length(%1)").arg(value);
    return value;
}

// The changed columns as a JSON object {"column": [old, new], ...}: an insert's values that are there, a
// delete's values that were there, an update's values that differ (letter case included).
QString changesExpression(Backend backend, const TrackedTable& tracked, Change change) {
    const Dialect dialect(backend);
    const bool postgres = backend == Backend::PostgreSQL;
    QStringList parts;
    // Each column contributes a CASE that yields either an empty string or a fragment
    // ',"name":[old,new]'; the fragments are then concatenated, so only the columns that qualify
    // appear.
    for (const ColumnDef& column : tableOf(tracked).columns) {
        const QString oldValue = QStringLiteral("OLD.") + dialect.quote(column.name);
        const QString newValue = QStringLiteral("NEW.") + dialect.quote(column.name);
        QString condition;
        switch (change) {
            case Change::Insert:
                // An insert lists only the columns that received a value, and a delete only the
                // columns that held one.
                condition = newValue + QStringLiteral(" IS NOT NULL");
                break;
            case Change::Delete:
                condition = oldValue + QStringLiteral(" IS NOT NULL");
                break;
            case Change::Update:
                // Both forms compare NULL with a value as different and NULL with NULL as equal.
                // On SQLite, COLLATE BINARY makes a change of letter case count even on a column
                // declared with a case-insensitive collation.
                condition = postgres ? QStringLiteral("%1 IS DISTINCT FROM %2").arg(oldValue, newValue)
                                     : QStringLiteral("%1 IS NOT %2 COLLATE BINARY").arg(oldValue, newValue);
                break;
        }
        // An insert has no old row and a delete has no new row, so that side of the pair is a JSON
        // null.
        const QString before = change == Change::Insert
                                   ? QStringLiteral("NULL")
                                   : recordedValue(backend, tracked, column, QStringLiteral("OLD"));
        const QString after = change == Change::Delete
                                  ? QStringLiteral("NULL")
                                  : recordedValue(backend, tracked, column, QStringLiteral("NEW"));
        QString name = column.name;
        // The column name is embedded inside a SQL string literal, so single quotes are doubled.
        name.replace(QLatin1Char('\''), QStringLiteral("''"));
        // to_json on a text value and json_quote both produce a quoted JSON string, so the key is
        // valid JSON whatever characters the column name contains.
        const QString pair =
            postgres
                ? QStringLiteral(
                      "',' || to_json(CAST('%1' AS text))::text || ':' || json_build_array(%2, %3)::text")
                      .arg(name, before, after)
                : QStringLiteral("',' || json_quote('%1') || ':' || json_array(%2, %3)")
                      .arg(name, before, after);
        parts << QStringLiteral("CASE WHEN %1 THEN %2 ELSE '' END").arg(condition, pair);
    }
    // substr(..., 2) drops the leading comma of the first fragment. Example: an update that
    // changes only sal from '04' to '05' yields ',"sal":["04","05"]', which becomes
    // '{"sal":["04","05"]}'. When no column qualifies the result is '{}', which both engines'
    // triggers test to skip writing a row.
    return QStringLiteral("'{' || substr(%1, 2) || '}'").arg(parts.join(QStringLiteral(" || ")));
}

// Casts the changed row's key to text, so kelid holds keys of any column type, such as user_pas's
// "user name".
QString keyExpression(Backend backend, const TrackedTable& tracked, const QString& row) {
    return QStringLiteral("CAST(%1.%2 AS %3)")
        .arg(row, Dialect(backend).quote(tracked.keyColumn),
             backend == Backend::PostgreSQL ? QStringLiteral("text") : QStringLiteral("TEXT"));
}

// The codes stored in amal, indexed by the enum's order.
const char* const kActions[] = {"I", "U", "D"};

// PostgreSQL: one function a table, called for each row. The program's sessions name their user, station and
// clock (HistoryActor); a session that names no station is a change made outside the program.
QStringList postgresTriggers(const TrackedTable& tracked) {
    const Dialect dialect(Backend::PostgreSQL);
    const QString table = dialect.quote(tracked.name);
    const QString function = dialect.quote(functionName(tracked.name));
    // Sets the function's three locals for one operation. A delete takes its key from OLD and the
    // others from NEW.
    auto branch = [&](Change change) {
        const QString row = change == Change::Delete ? QStringLiteral("OLD") : QStringLiteral("NEW");
        return QStringLiteral("changes := %1; row_key := %2; action := '%3';")
            .arg(changesExpression(Backend::PostgreSQL, tracked, change),
                 keyExpression(Backend::PostgreSQL, tracked, row), QLatin1String(kActions[int(change)]));
    };
    // current_setting with missing_ok true yields NULL when the setting was never made, and NULLIF
    // turns an empty setting into NULL too. A change that leaves changes at '{}', such as an
    // update that alters nothing, writes no row. The advisory lock is taken before the INSERT that
    // numbers the row. zaman adds the session's offset in seconds from dabir.saat, defaulting to
    // 0, to the server clock, and is NULL for outside changes. For outside changes karbar is the
    // login and istgah is the client address or 'local'. An AFTER row trigger's return value is
    // ignored, hence RETURN NULL.
    const QString body =
        QStringLiteral(
            "DECLARE changes text; row_key text; action text; "
            "station text := NULLIF(current_setting('dabir.istgah', true), ''); "
            "BEGIN "
            "IF TG_OP = 'INSERT' THEN %1 ELSIF TG_OP = 'UPDATE' THEN %2 ELSE %3 END IF; "
            "IF changes = '{}' THEN RETURN NULL; END IF; "
            "PERFORM pg_advisory_xact_lock(%4); "
            "INSERT INTO %5 (zaman, zaman_server, karbar, istgah, birooni, jadval, kelid, amal, taghirat) VALUES ("
            "CASE WHEN station IS NULL THEN NULL ELSE to_char(localtimestamp + make_interval(secs => "
            "COALESCE(NULLIF(current_setting('dabir.saat', true), ''), '0')::double precision), "
            "'YYYY-MM-DD HH24:MI:SS') END, "
            "to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS'), "
            "CASE WHEN station IS NULL THEN session_user::text ELSE current_setting('dabir.karbar', true) END, "
            "COALESCE(station, host(inet_client_addr()), 'local'), "
            "CASE WHEN station IS NULL THEN 1 ELSE 0 END, "
            "TG_TABLE_NAME, row_key, action, changes); "
            "RETURN NULL; "
            "END")
            .arg(branch(Change::Insert), branch(Change::Update), branch(Change::Delete),
                 QString::number(kChainLock), dialect.quote(kHistoryTable));
    QStringList statements{
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ %2 $$")
            .arg(function, body)};
    // Three triggers call one function, and the function dispatches on TG_OP.
    for (Change change : {Change::Insert, Change::Update, Change::Delete})
        statements << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %4()")
                          .arg(dialect.quote(triggerName(tracked.name, change)), eventOf(change), table,
                               function);
    return statements;
}

// SQLite: a trigger an event, which records the change as made outside the program; the program's own
// connections mark their rows as theirs (HistoryActor).
QStringList sqliteTriggers(const TrackedTable& tracked) {
    const Dialect dialect(Backend::SQLite);
    QStringList statements;
    for (Change change : {Change::Insert, Change::Update, Change::Delete}) {
        const QString row = change == Change::Delete ? QStringLiteral("OLD") : QStringLiteral("NEW");
        // The table name goes into jadval as a string literal here, whereas PostgreSQL reads
        // TG_TABLE_NAME, so quotes are doubled.
        QString table = tracked.name;
        table.replace(QLatin1Char('\''), QStringLiteral("''"));
        // The inner SELECT evaluates the change expression once as t, and the WHERE writes nothing
        // when t is '{}'. These rows carry only the engine's clock and birooni 1; user and station
        // are left to the connection's own TEMP trigger.
        statements << QStringLiteral(
                          "CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW BEGIN "
                          "INSERT INTO %4 (zaman_server, birooni, jadval, kelid, amal, taghirat) "
                          "SELECT datetime('now', 'localtime'), 1, '%5', %6, '%7', t FROM (SELECT %8 AS t) "
                          "WHERE t <> '{}'; END")
                          .arg(dialect.quote(triggerName(tracked.name, change)), eventOf(change),
                               dialect.quote(tracked.name), dialect.quote(kHistoryTable), table,
                               keyExpression(Backend::SQLite, tracked, row),
                               QLatin1String(kActions[int(change)]),
                               changesExpression(Backend::SQLite, tracked, change));
    }
    return statements;
}

}  // namespace

// A function-local static list, so the references and pointers handed out stay valid for the
// program's lifetime. user_pas is keyed by "user name" and its password is recorded only as a
// mark.
const QList<TrackedTable>& trackedTables() {
    static const QList<TrackedTable> tables{
        {QStringLiteral("name_varede"), QStringLiteral("ID"), {}},
        {QStringLiteral("pic_list"), QStringLiteral("ID"), {}},
        {QStringLiteral("goroh_havale"), QStringLiteral("ID"), {}},
        {QStringLiteral("list_vahed"), QStringLiteral("ID"), {}},
        {QStringLiteral("vahed_girande"), QStringLiteral("ID"), {}},
        {QStringLiteral("user_pas"), QStringLiteral("user name"), {QStringLiteral("password")}},
        {QStringLiteral("masolin"), QStringLiteral("ID"), {}},
    };
    return tables;
}

// Matches names case-insensitively and returns a pointer into the static list, or nullptr for an
// untracked table.
const TrackedTable* findTracked(const QString& table) {
    for (const TrackedTable& tracked : trackedTables())
        if (tracked.name.compare(table, Qt::CaseInsensitive) == 0)
            return &tracked;
    return nullptr;
}

// The column order here is what historyColumns() returns and what the seals hash, so reordering or
// inserting columns changes every seal computed afterwards.
schema::TableDef historyTableDef() {
    TableDef def;
    def.name = kHistoryTable;
    def.columns = {
        {QStringLiteral("ID"), ColumnType::Key, 0},
        {QStringLiteral("zaman"), ColumnType::Text, 19},         // the program's clock, empty outside it
        {QStringLiteral("zaman_server"), ColumnType::Text, 19},  // the engine's clock
        {QStringLiteral("karbar"), ColumnType::Text, 100},       // the user, or the database login outside
        {QStringLiteral("istgah"), ColumnType::Text, 100},       // the workstation, or the client's address
        {QStringLiteral("birooni"), ColumnType::Integer, 0},     // 1: made outside the program
        {QStringLiteral("jadval"), ColumnType::Text, 30},
        {QStringLiteral("kelid"), ColumnType::Text, 50},
        {QStringLiteral("amal"), ColumnType::Text, 1},  // I, U or D
        {QStringLiteral("taghirat"), ColumnType::Text, 0},
    };
    // The (jadval, kelid) index serves lookups of one row's changes in one table.
    def.indexes = {
        {QStringLiteral("tarikhche_jadval_kelid_idx"), {QStringLiteral("jadval"), QStringLiteral("kelid")}}};
    return def;
}

// Only the two columns are defined here; createStatements() builds the seal table's SQL itself.
schema::TableDef sealTableDef() {
    TableDef def;
    def.name = kSealTable;
    def.columns = {
        {QStringLiteral("radif"), ColumnType::Number, 0},  // the history row's ID
        {QStringLiteral("hash"), ColumnType::Text, 64},
    };
    return def;
}

QStringList historyColumns() {
    QStringList names;
    for (const ColumnDef& column : historyTableDef().columns) names << column.name;
    return names;
}

bool enginesKeepHistory(Backend backend) {
    return backend == Backend::PostgreSQL || backend == Backend::SQLite;
}

// Returns an empty list for engines without history triggers, so callers can run the result
// unconditionally.
QStringList triggerStatements(Backend backend) {
    QStringList statements;
    if (!enginesKeepHistory(backend))
        return statements;
    for (const TrackedTable& tracked : trackedTables())
        statements += backend == Backend::PostgreSQL ? postgresTriggers(tracked) : sqliteTriggers(tracked);
    return statements;
}

// On PostgreSQL, dropping the function with CASCADE also removes the three triggers that depend on
// it; SQLite triggers are dropped one by one by name.
QStringList dropTriggerStatements(Backend backend) {
    QStringList statements;
    if (!enginesKeepHistory(backend))
        return statements;
    const Dialect dialect(backend);
    for (const TrackedTable& tracked : trackedTables()) {
        if (backend == Backend::PostgreSQL) {
            statements << QStringLiteral("DROP FUNCTION IF EXISTS %1() CASCADE")
                              .arg(dialect.quote(functionName(tracked.name)));
        } else {
            for (Change change : {Change::Insert, Change::Update, Change::Delete})
                statements << QStringLiteral("DROP TRIGGER IF EXISTS %1")
                                  .arg(dialect.quote(triggerName(tracked.name, change)));
        }
    }
    // SQLite: this connection's own trigger that marks its history rows (HistoryActor) would mark rows
    // copied into the history as well; retellActor() makes it again.
    if (backend == Backend::SQLite)
        statements << QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(kActorTrigger);
    return statements;
}

// The seal table is written out by hand so that radif gets its PRIMARY KEY, and its hash column
// takes its SQL type from sealTableDef()'s second column. Order of output: the history table, then
// the seal table, then the triggers.
QStringList createStatements(Backend backend) {
    QStringList statements;
    if (!enginesKeepHistory(backend))
        return statements;
    const Dialect dialect(backend);
    statements += schema::createTableStatements(backend, historyTableDef());
    // The seal table's key keeps two workstations from sealing one row twice, and so from forking the chain.
    statements << QStringLiteral("CREATE TABLE %1 (radif %2 PRIMARY KEY, hash %3 NOT NULL)")
                      .arg(dialect.quote(kSealTable),
                           backend == Backend::PostgreSQL ? QStringLiteral("bigint")
                                                          : QStringLiteral("INTEGER"),
                           schema::columnTypeSql(backend, sealTableDef().columns[1]));
    statements += triggerStatements(backend);
    return statements;
}

// For each tracked table, the dialect counts the table's triggers that bear the three expected
// names. A missing count row, or a count different from three on any table, means the register
// does not keep history.
bool keepsHistory(const Connection& connection) {
    const Backend backend = connection.settings().backend;
    if (!enginesKeepHistory(backend))
        return false;
    for (const TrackedTable& tracked : trackedTables()) {
        QStringList names;
        for (Change change : {Change::Insert, Change::Update, Change::Delete})
            names << triggerName(tracked.name, change);
        const BoundSql lookup = connection.dialect().countTriggersOn(tracked.name, names, kSealTable);
        QSqlQuery found = connection.exec(lookup.sql, lookup.binds);
        if (!found.next() || found.value(0).toInt() != names.size())
            return false;
    }
    return true;
}

}  // namespace dabir::history
