// The SQL text each engine gets for every statement whose text differs between engines, SQL Server's
// included: no SQL Server runs here, so its statements are checked as text. The names are the register's
// awkward ones (blanks, hyphens, reserved words, letter case) that every engine must take quoted.
#include "data/Dialect.h"
#include "data/entry/LetterCounter.h"
#include "users/MessageStatements.h"

#include <QTest>
#include <functional>

using namespace dabir;

namespace {

// Each name goes through the dialect's own quoting, so the expected texts show each engine's rule.
// SQL Server uses brackets and doubles a closing bracket. PostgreSQL and SQLite use double quotes
// and double an inner double quote.
QString q(const Dialect& d, const char* name) {
    return d.quote(QString::fromUtf8(name));
}

// A statement and its bound values as one line; "none" where the engine needs no statement.
QString shown(const BoundSql& statement) {
    // An empty statement means the engine runs nothing for this operation. Printing "none" lets
    // the expected text say so, as in SQL Server's trigger and identity rows.
    if (statement.sql.isEmpty())
        return QStringLiteral("none");
    // Each bind is printed with toString, in bind order. For example, SQL "A = ?" with binds 1 and
    // x reads "A = ? | 1, x".
    QStringList binds;
    for (const QVariant& bind : statement.binds) binds << bind.toString();
    // A statement without binds shows its SQL alone, with no trailing separator. This keeps rows
    // such as SQL Server's index lookup comparable as plain text.
    return binds.isEmpty() ? statement.sql
                           : statement.sql + QStringLiteral(" | ") + binds.join(QStringLiteral(", "));
}

// One operation that writes SQL, with its expected text for each engine as UTF-8. The name labels
// the test rows, and statementPerEngine_data picks the expected field that matches each backend.
struct Operation {
    const char* name;
    // Turns a dialect into the single line that is compared. Writers that return several
    // statements or binds flatten them into that line themselves.
    std::function<QString(const Dialect&)> write;
    const char* sqlServer;
    const char* postgres;
    const char* sqlite;
};

// Both the data function and the test function index this list by position. The stored int is only
// meaningful because the list is built once and never changes.
const QList<Operation>& operations() {
    static const QList<Operation> list{
        {"engine name and driver",
         [](const Dialect& d) { return d.name() + QStringLiteral(" | ") + d.driverName(); },
         "SQL Server | QODBC", "PostgreSQL | QPSQL", "SQLite | QSQLITE"},
        {"connect options and session set-up",
         [](const Dialect& d) {
             return (QStringList{d.connectOptions(7)} + d.sessionSetup()).join(QStringLiteral(" | "));
         },
         "SQL_ATTR_LOGIN_TIMEOUT=7", "connect_timeout=7",
         "QSQLITE_BUSY_TIMEOUT=10000 | PRAGMA foreign_keys = OFF"},
        {"awkward names",
         [](const Dialect& d) {
             QStringList quoted;
             // The last name holds both a closing bracket and a double quote. It checks that each
             // engine doubles only its own closing character and leaves the other one as it is.
             for (const char* name : {"user name", "computer-name", "user", "Message", "date", "all", "read",
                                      "insert", "a]b\"c"})
                 quoted << q(d, name);
             return quoted.join(QStringLiteral(", "));
         },
         "[user name], [computer-name], [user], [Message], [date], [all], [read], [insert], [a]]b\"c]",
         "\"user name\", \"computer-name\", \"user\", \"Message\", \"date\", \"all\", \"read\", \"insert\", "
         "\"a]b\"\"c\"",
         "\"user name\", \"computer-name\", \"user\", \"Message\", \"date\", \"all\", \"read\", \"insert\", "
         "\"a]b\"\"c\""},
        {"first rows",
         [](const Dialect& d) {
             // The table is passed unquoted and comes out quoted, so selectFirstRows quotes it
             // itself. The where and order clauses arrive already quoted. SQL Server puts the
             // count as TOP (5) after SELECT, while the other two append LIMIT 5 after ORDER BY.
             return d.selectFirstRows(5, q(d, "user") + QStringLiteral(", ") + q(d, "computer-name"),
                                      QStringLiteral("user2"), q(d, "date_sabt") + QStringLiteral(" = ?"),
                                      q(d, "time_sabt") + QStringLiteral(" DESC"));
         },
         "SELECT TOP (5) [user], [computer-name] FROM [user2] WHERE [date_sabt] = ? ORDER BY [time_sabt] "
         "DESC",
         "SELECT \"user\", \"computer-name\" FROM \"user2\" WHERE \"date_sabt\" = ? ORDER BY \"time_sabt\" "
         "DESC LIMIT 5",
         "SELECT \"user\", \"computer-name\" FROM \"user2\" WHERE \"date_sabt\" = ? ORDER BY \"time_sabt\" "
         "DESC LIMIT 5"},
        {"first rows of a whole table",
         [](const Dialect& d) {
             // An empty where clause drops WHERE entirely on every engine. It does not leave an
             // empty "WHERE".
             return d.selectFirstRows(1000, q(d, "ID"), QStringLiteral("name_varede"), QString(), q(d, "ID"));
         },
         "SELECT TOP (1000) [ID] FROM [name_varede] ORDER BY [ID]",
         "SELECT \"ID\" FROM \"name_varede\" ORDER BY \"ID\" LIMIT 1000",
         "SELECT \"ID\" FROM \"name_varede\" ORDER BY \"ID\" LIMIT 1000"},
        {"page after order",
         [](const Dialect& d) { return QStringLiteral("ORDER BY ") + q(d, "date") + d.limitOffset(20, 40); },
         "ORDER BY [date] OFFSET 40 ROWS FETCH NEXT 20 ROWS ONLY", "ORDER BY \"date\" LIMIT 20 OFFSET 40",
         "ORDER BY \"date\" LIMIT 20 OFFSET 40"},
        {"insert returning key",
         [](const Dialect& d) {
             // Two hooks sit on either side of VALUES. The output clause goes before it for SQL
             // Server's OUTPUT INSERTED, and the returning suffix goes after it for PostgreSQL's
             // RETURNING. The SQLite row expects neither, so this statement returns no key there.
             return QStringLiteral("INSERT INTO %1 (%2)%3 VALUES (?)%4")
                 .arg(q(d, "Message"), q(d, "user"), d.insertOutputClause(QStringLiteral("ID")),
                      d.insertReturningSuffix(QStringLiteral("ID")));
         },
         "INSERT INTO [Message] ([user]) OUTPUT INSERTED.[ID] VALUES (?)",
         "INSERT INTO \"Message\" (\"user\") VALUES (?) RETURNING \"ID\"",
         "INSERT INTO \"Message\" (\"user\") VALUES (?)"},
        {"insert into a table without key",
         [](const Dialect& d) {
             // With an empty key name, both hooks give nothing on every engine. The statement is
             // then the same plain insert everywhere apart from quoting.
             return QStringLiteral("INSERT INTO %1 (%2)%3 VALUES (?)%4")
                 .arg(q(d, "user_pas"), q(d, "user name"), d.insertOutputClause(QString()),
                      d.insertReturningSuffix(QString()));
         },
         "INSERT INTO [user_pas] ([user name]) VALUES (?)",
         "INSERT INTO \"user_pas\" (\"user name\") VALUES (?)",
         "INSERT INTO \"user_pas\" (\"user name\") VALUES (?)"},
        {"update one of equal rows",
         [](const Dialect& d) {
             // Changes exactly one row among rows that the condition cannot tell apart. SQL Server
             // uses UPDATE TOP (1). The others pick one physical row id (ctid, rowid) in a
             // subquery with LIMIT 1 and update only that row.
             return d.updateOneRow(QStringLiteral("user_pas"), q(d, "read") + QStringLiteral(" = ?"),
                                   q(d, "user name") + QStringLiteral(" = ?"));
         },
         "UPDATE TOP (1) [user_pas] SET [read] = ? WHERE [user name] = ?",
         "UPDATE \"user_pas\" SET \"read\" = ? WHERE ctid = (SELECT ctid FROM \"user_pas\" WHERE \"user "
         "name\" = ? LIMIT 1)",
         "UPDATE \"user_pas\" SET \"read\" = ? WHERE rowid = (SELECT rowid FROM \"user_pas\" WHERE \"user "
         "name\" = ? LIMIT 1)"},
        {"delete one of equal rows",
         [](const Dialect& d) {
             // Same single-row rule as updateOneRow: TOP (1) on SQL Server, and a ctid or rowid
             // subquery with LIMIT 1 elsewhere.
             return d.deleteOneRow(QStringLiteral("user_pas"), q(d, "insert") + QStringLiteral(" IS NULL"));
         },
         "DELETE TOP (1) FROM [user_pas] WHERE [insert] IS NULL",
         "DELETE FROM \"user_pas\" WHERE ctid = (SELECT ctid FROM \"user_pas\" WHERE \"insert\" IS NULL "
         "LIMIT 1)",
         "DELETE FROM \"user_pas\" WHERE rowid = (SELECT rowid FROM \"user_pas\" WHERE \"insert\" IS NULL "
         "LIMIT 1)"},
        {"letter counter", [](const Dialect& d) { return entry::indicatorCounterStatement(d); },
         "UPDATE [masolin] SET [total] = CASE WHEN [total] IS NULL OR [total] = 999999999 THEN 1 ELSE "
         "[total] + 1 END OUTPUT inserted.[total] WHERE [ID] = ?",
         "UPDATE \"masolin\" SET \"total\" = CASE WHEN \"total\" IS NULL OR \"total\" = 999999999 THEN 1 "
         "ELSE \"total\" + 1 END WHERE \"ID\" = ? RETURNING \"total\"",
         "UPDATE \"masolin\" SET \"total\" = CASE WHEN \"total\" IS NULL OR \"total\" = 999999999 THEN 1 "
         "ELSE \"total\" + 1 END WHERE \"ID\" = ? RETURNING \"total\""},
        {"message waiting", [](const Dialect& d) { return users::MessageStatements(d).firstWaiting(); },
         "SELECT TOP (1) [ID], [alarm] FROM [Message] WHERE [sendto_user] = ? AND ([alarm] = ? OR [alarm] = "
         "?) ORDER BY [ID] + 0",
         "SELECT \"ID\", \"alarm\" FROM \"Message\" WHERE \"sendto_user\" = ? AND (\"alarm\" = ? OR "
         "\"alarm\" = ?) ORDER BY \"ID\" + 0 LIMIT 1",
         "SELECT \"ID\", \"alarm\" FROM \"Message\" WHERE \"sendto_user\" = ? AND (\"alarm\" = ? OR "
         "\"alarm\" = ?) ORDER BY \"ID\" + 0 LIMIT 1"},
        {"message read", [](const Dialect& d) { return users::MessageStatements(d).read(); },
         "SELECT [user], [text], [data], [time], [sendto_user], [sendto_comp], [alarm] FROM [Message] WHERE "
         "[ID] = ?",
         "SELECT \"user\", \"text\", \"data\", \"time\", \"sendto_user\", \"sendto_comp\", \"alarm\" FROM "
         "\"Message\" WHERE \"ID\" = ?",
         "SELECT \"user\", \"text\", \"data\", \"time\", \"sendto_user\", \"sendto_comp\", \"alarm\" FROM "
         "\"Message\" WHERE \"ID\" = ?"},
        {"message alarm change", [](const Dialect& d) { return users::MessageStatements(d).changeAlarm(); },
         "UPDATE [Message] SET [alarm] = ? WHERE [ID] = ? AND [alarm] = ?",
         "UPDATE \"Message\" SET \"alarm\" = ? WHERE \"ID\" = ? AND \"alarm\" = ?",
         "UPDATE \"Message\" SET \"alarm\" = ? WHERE \"ID\" = ? AND \"alarm\" = ?"},
        {"message added", [](const Dialect& d) { return users::MessageStatements(d).add(); },
         "INSERT INTO [Message] ([user], [text], [data], [time], [sendto_user], [sendto_comp], [alarm]) "
         "VALUES (?, ?, ?, ?, ?, ?, ?)",
         "INSERT INTO \"Message\" (\"user\", \"text\", \"data\", \"time\", \"sendto_user\", \"sendto_comp\", "
         "\"alarm\") VALUES (?, ?, ?, ?, ?, ?, ?)",
         "INSERT INTO \"Message\" (\"user\", \"text\", \"data\", \"time\", \"sendto_user\", \"sendto_comp\", "
         "\"alarm\") VALUES (?, ?, ?, ?, ?, ?, ?)"},
        {"index looked up",
         [](const Dialect& d) {
             // PostgreSQL binds the index name quoted and resolves it with to_regclass, so letter
             // case is kept. SQLite binds it raw and compares with COLLATE NOCASE. SQL Server
             // binds it raw against sys.indexes.
             return shown(d.countIndexesNamed(QStringLiteral("user_pas_user_name_idx")));
         },
         "SELECT COUNT(*) FROM sys.indexes WHERE name = ? | user_pas_user_name_idx",
         "SELECT COUNT(*) FROM pg_class WHERE relkind = 'i' AND oid = to_regclass(?) | "
         "\"user_pas_user_name_idx\"",
         "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE | "
         "user_pas_user_name_idx"},
        {"count triggers looked up",
         [](const Dialect& d) {
             // SQL Server gets no statement. The other two bind the table, each trigger name in
             // order, and then a further name that must also exist. PostgreSQL quotes the table
             // and that name but not the trigger names, and it skips disabled triggers.
             return shown(d.countTriggersOn(
                 QStringLiteral("name_varede"),
                 {QStringLiteral("name_varede_counts_insert"), QStringLiteral("name_varede_counts_delete")},
                 QStringLiteral("name_varede_counts")));
         },
         "none",
         "SELECT COUNT(*) FROM pg_trigger WHERE tgrelid = to_regclass(?) AND tgname IN (?, ?) AND tgenabled "
         "<> 'D' AND to_regclass(?) IS NOT NULL | \"name_varede\", name_varede_counts_insert, "
         "name_varede_counts_delete, \"name_varede_counts\"",
         "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE AND name "
         "IN (?, ?) AND EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?) | "
         "name_varede, name_varede_counts_insert, name_varede_counts_delete, name_varede_counts"},
        {"identity moved past copied keys",
         [](const Dialect& d) {
             // Only PostgreSQL gets a statement. setval with false makes the next generated value
             // exactly MAX+1: a highest ID of 41 gives 42 next, and an empty table gives 1 through
             // COALESCE.
             return shown(d.moveIdentityPastKeys(QStringLiteral("Message"), QStringLiteral("ID")));
         },
         "none",
         "SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(\"ID\"), 0) + 1, false) FROM \"Message\" "
         "| \"Message\", ID",
         "none"},
        {"rows counted without an index",
         [](const Dialect& d) {
             // Returns a list of statements, joined with "; " here only for comparison. PostgreSQL
             // needs three SET statements before its count, while the others need one statement
             // each.
             return d.countRowsWithoutIndex(QStringLiteral("user")).join(QStringLiteral("; "));
         },
         "SELECT COUNT(*) FROM [user] WITH (INDEX(0))",
         "SET enable_indexscan = off; SET enable_indexonlyscan = off; SET enable_bitmapscan = off; SELECT "
         "COUNT(*) FROM \"user\"",
         "SELECT COUNT(*) FROM \"user\" NOT INDEXED WHERE rowid IS NOT NULL"},
        {"code-point collation", [](const Dialect& d) { return d.codePointCollation(); },
         "Latin1_General_100_BIN2", "\"C\"", ""},
    };
    return list;
}

}  // namespace

// A data-driven test that produces one row for each operation and engine. With 20 operations and 3
// engines, that makes 60 rows.
class EngineSqlTest : public QObject {
    Q_OBJECT

private slots:
    // Each row stores the operation's position in operations() rather than the Operation itself.
    // The writer is looked up again at run time.
    void statementPerEngine_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("expected");
        for (int i = 0; i < operations().size(); ++i) {
            const Operation& op = operations()[i];
            // Pairs each backend with the expected field of the same engine. A wrong pairing here
            // would compare one engine's SQL with another engine's text.
            const std::pair<Backend, const char*> engines[] = {{Backend::SqlServer, op.sqlServer},
                                                               {Backend::PostgreSQL, op.postgres},
                                                               {Backend::SQLite, op.sqlite}};
            // Row names read "operation / engine", using backendName, so a failure names both.
            for (const auto& [backend, expected] : engines)
                QTest::addRow("%s / %s", op.name, qPrintable(backendName(backend)))
                    << i << backend << QString::fromUtf8(expected);
        }
    }
    // Builds a fresh Dialect from the backend for each row. Any state a dialect keeps cannot carry
    // over between rows.
    void statementPerEngine() {
        QFETCH(int, operation);
        QFETCH(Backend, backend);
        QFETCH(QString, expected);
        // QCOMPARE on QString prints both texts when they differ, which shows the exact character
        // where an engine's SQL drifted.
        QCOMPARE(operations()[operation].write(Dialect(backend)), expected);
    }
};

// QTEST_GUILESS_MAIN gives the test a QCoreApplication with no GUI, enough for Qt's string and
// variant types.
QTEST_GUILESS_MAIN(EngineSqlTest)
#include "tst_enginesql.moc"
