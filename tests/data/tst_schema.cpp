/*
 * Checks the table descriptions the data layer builds from, and the SQL it emits for them.
 * findTable must return each TableDef with its declared column order, names, types and widths.
 * registerTables together with contractsTable must pass a set of consistency rules.
 * createTableStatements must produce CREATE TABLE text, then CREATE INDEX text, in the spelling of
 * SQLite, PostgreSQL or SQL Server. createCatalogStatements must equal the per-table statements of
 * registerTables concatenated in that order, without the contracts table. Most slots pair a _data
 * table with a check that looks a table up by name and compares fields or substrings of the
 * generated statements.
 */
#include "data/schema/Schema.h"

#include <QSet>
#include <QTest>

using namespace dabir;
using namespace dabir::schema;

// Slots are only declared here. Their definitions follow, each _data function just before the slot
// that reads its rows.
class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void tableShapes_data();
    void tableShapes();
    void columnsAsDeclared_data();
    void columnsAsDeclared();
    void descriptionIsConsistent();
    void findTableIgnoresCase_data();
    void findTableIgnoresCase();
    void sqlServerColumns_data();
    void sqlServerColumns();
    void sqlServerWholeTable();
    void dialectTypes_data();
    void dialectTypes();
    void indexesAreQuotedAndPlain_data();
    void indexesAreQuotedAndPlain();
    void catalogCoversEveryTable_data();
    void catalogCoversEveryTable();
};

// Rows give the column count, the key column's name, and the names of the first and last columns.
// An empty key means the table has no Key column. Key names are compared exactly, so "ID" and "id"
// are distinct expectations.
void TestSchema::tableShapes_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");

    QTest::newRow("letters") << "name_varede" << 33 << "ID"
                             << "ID"
                             << "bank_name";
    QTest::newRow("groups") << "goroh_havale" << 3 << "ID"
                            << "ID"
                            << "onvan";
    QTest::newRow("units") << "list_vahed" << 3 << "ID"
                           << "ID"
                           << "onvan";
    QTest::newRow("companies") << "vahed_girande" << 3 << "ID"
                               << "ID"
                               << "onvan";
    QTest::newRow("settings") << "masolin" << 41 << "ID"
                              << "ID"
                              << "adres";
    QTest::newRow("images") << "pic_list" << 7 << "ID"
                            << "ID"
                            << "pic_number";
    // user_pas and user2 have no Key column, so keyColumn() must return an empty string rather
    // than a first column.
    QTest::newRow("users: no key") << "user_pas" << 11 << ""
                                   << "user name"
                                   << "color";
    QTest::newRow("presence: no key") << "user2" << 6 << ""
                                      << "user"
                                      << "vahed";
    // The key of Message is its last column. sqlServerColumns checks that the IDENTITY clause
    // lands at the end of its CREATE TABLE for that reason.
    QTest::newRow("messages: key last") << "Message" << 10 << "ID"
                                        << "user"
                                        << "ID";
    QTest::newRow("petty cash") << "tankha_varizi" << 11 << "ID"
                                << "ID"
                                << "sh_fehrest";
    QTest::newRow("accounts: lower-case key") << "hesab_shahrstan" << 8 << "id"
                                              << "id"
                                              << "mablagh";
    QTest::newRow("refunds") << "etelaat_esterdadi" << 15 << "id"
                             << "id"
                             << "cod_momayez";
    QTest::newRow("bank book") << "daryaft_pardakht" << 11 << "id"
                               << "id"
                               << "tik";
    QTest::newRow("contracts") << "gharardadha" << 56 << "ID"
                               << "ID"
                               << "chek";
}

// def is verified before it is dereferenced; QVERIFY returns from the slot on failure. name is
// compared exactly, so findTable must hand back the declared spelling.
void TestSchema::tableShapes() {
    QFETCH(QString, table);
    QFETCH(int, columns);
    QFETCH(QString, key);
    QFETCH(QString, first);
    QFETCH(QString, last);

    const TableDef* def = findTable(table);
    QVERIFY(def);
    QCOMPARE(def->name, table);
    QCOMPARE(def->columns.size(), columns);
    QCOMPARE(def->keyColumn(), key);
    QCOMPARE(def->columns.first().name, first);
    QCOMPARE(def->columns.last().name, last);
}

// position is the zero-based index into TableDef::columns. width is 0 for types that carry no
// size.
void TestSchema::columnsAsDeclared_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("position");
    QTest::addColumn<ColumnType>("type");
    QTest::addColumn<int>("width");

    // Odd spellings kept exactly.
    QTest::newRow("blank in name") << "user_pas"
                                   << "user name" << 0 << ColumnType::Text << 50;
    QTest::newRow("hyphen in name") << "user2"
                                    << "computer-name" << 4 << ColumnType::Text << 50;
    // The same field is spelled differently across tables, and each spelling is checked in its own
    // table. A lookup must never borrow another table's spelling.
    QTest::newRow("data_sabt of accounts") << "hesab_shahrstan"
                                           << "data_sabt" << 6 << ColumnType::FixedText << 10;
    QTest::newRow("data_sabt of refunds") << "etelaat_esterdadi"
                                          << "data_sabt" << 12 << ColumnType::FixedText << 10;
    QTest::newRow("date_sabt of petty cash") << "tankha_varizi"
                                             << "date_sabt" << 8 << ColumnType::FixedText << 10;
    QTest::newRow("nam_shahrestan") << "tankha_varizi"
                                    << "nam_shahrestan" << 2 << ColumnType::Text << 50;
    QTest::newRow("name_shahrstan") << "hesab_shahrstan"
                                    << "name_shahrstan" << 1 << ColumnType::Text << 50;
    QTest::newRow("nam_shahrstan") << "etelaat_esterdadi"
                                   << "nam_shahrstan" << 4 << ColumnType::Text << 50;
    QTest::newRow("Semat capital") << "user_pas"
                                   << "Semat" << 8 << ColumnType::Text << 50;
    // Widest declared width wins.
    QTest::newRow("group title 200") << "goroh_havale"
                                     << "onvan" << 2 << ColumnType::Text << 200;
    // Integer columns carry width 0 even when their neighbours are sized text.
    QTest::newRow("unit code integer") << "list_vahed"
                                       << "cod" << 1 << ColumnType::Integer << 0;
    QTest::newRow("user picture 250") << "user_pas"
                                      << "image" << 9 << ColumnType::Text << 250;
    QTest::newRow("report parameter 255") << "masolin"
                                          << "t3" << 14 << ColumnType::Text << 255;
    QTest::newRow("settings unit 255") << "masolin"
                                       << "shahrstan" << 22 << ColumnType::Text << 255;
    QTest::newRow("entry date 900") << "etelaat_esterdadi"
                                    << "t_vorod" << 2 << ColumnType::Text << 900;
    // A hash string does not fit the 50 characters of a typed password.
    QTest::newRow("password hash 255") << "user_pas"
                                       << "password" << 1 << ColumnType::Text << 255;
    // Types.
    QTest::newRow("indicator number") << "name_varede"
                                      << "shomare_andikator" << 1 << ColumnType::Number << 0;
    // tarikh_name's width of 8 is the limit the letter-date refusal in tst_refusals exceeds.
    QTest::newRow("letter year text 4") << "name_varede"
                                        << "sal" << 20 << ColumnType::Text << 4;
    QTest::newRow("letter date text 8") << "name_varede"
                                        << "tarikh_name" << 3 << ColumnType::Text << 8;
    // DateTime, Number, Picture and Real all carry width 0, as the consistency rule in
    // descriptionIsConsistent demands.
    QTest::newRow("registration time") << "name_varede"
                                       << "time_sabt" << 15 << ColumnType::DateTime << 0;
    QTest::newRow("counter") << "masolin"
                             << "total" << 25 << ColumnType::Number << 0;
    QTest::newRow("logo") << "masolin"
                          << "image" << 23 << ColumnType::Picture << 0;
    QTest::newRow("page picture") << "pic_list"
                                  << "pic" << 5 << ColumnType::Picture << 0;
    QTest::newRow("list number real") << "etelaat_esterdadi"
                                      << "sh_fehrest" << 3 << ColumnType::Real << 0;
    QTest::newRow("contract address 500") << "gharardadha"
                                          << "adres" << 11 << ColumnType::Text << 500;
    QTest::newRow("contract 'or'") << "gharardadha"
                                   << "or" << 21 << ColumnType::Text << 50;
    QTest::newRow("contract time") << "gharardadha"
                                   << "time_sabt" << 51 << ColumnType::DateTime << 0;
}

// position is checked against the size first, so at() is never reached out of range. The final
// comparison is by address: column() must find the name in upper case and return the very
// ColumnDef stored in the table.
void TestSchema::columnsAsDeclared() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, position);
    QFETCH(ColumnType, type);
    QFETCH(int, width);

    const TableDef* def = findTable(table);
    QVERIFY(def);
    QVERIFY(position < def->columns.size());
    const ColumnDef& c = def->columns.at(position);
    QCOMPARE(c.name, column);
    QCOMPARE(c.type, type);
    QCOMPARE(c.width, width);
    QCOMPARE(def->column(column.toUpper()), &c);
}

// Gathers every described table, contracts included, and checks them together. Table names must be
// unique ignoring case, and column names unique within a table ignoring case. FixedText needs a
// positive width. Text may have any width, 0 meaning long text. Every other type must have width
// 0. A table may have at most one Key column. Index names must be unique across all tables, and
// each index may name only columns its table has.
void TestSchema::descriptionIsConsistent() {
    QList<const TableDef*> all;
    for (const TableDef& t : registerTables()) all.append(&t);
    all.append(&contractsTable());

    // indexNames lives outside the table loop because index names must not repeat even between
    // tables. They are compared exactly, while table names are compared in lower case.
    QSet<QString> tableNames, indexNames;
    for (const TableDef* t : all) {
        QVERIFY2(!tableNames.contains(t->name.toLower()), qPrintable(t->name));
        tableNames.insert(t->name.toLower());

        QSet<QString> columnNames;
        int keys = 0;
        for (const ColumnDef& c : t->columns) {
            const QString where = t->name + QLatin1Char('.') + c.name;
            QVERIFY2(!columnNames.contains(c.name.toLower()), qPrintable(where + " twice"));
            columnNames.insert(c.name.toLower());
            // Text without a width is long text (the text read from a page).
            const bool sized = c.type == ColumnType::FixedText;
            // For example, FixedText of width 10 passes, Text of width 0 or 900 passes, Integer of
            // width 0 passes, and Number of width 5 fails.
            QVERIFY2(sized ? c.width > 0 : c.type == ColumnType::Text || c.width == 0,
                     qPrintable(where + " width"));
            // The comparison yields a bool, so this adds 1 for each Key column and 0 for any
            // other.
            keys += c.type == ColumnType::Key;
        }
        QVERIFY2(keys <= 1, qPrintable(t->name));

        for (const IndexDef& index : t->indexes) {
            QVERIFY2(!indexNames.contains(index.name), qPrintable(index.name));
            indexNames.insert(index.name);
            for (const QString& column : index.columns)
                QVERIFY2(t->column(column), qPrintable(index.name + ": " + column));
        }
    }
    // The contracts live in a catalog of their own.
    for (const TableDef& t : registerTables()) QVERIFY(t.name != contractsTable().name);
    // The register holds exactly 14 tables. The table count changes this number.
    QCOMPARE(registerTables().size(), 14);
}

// found is the declared spelling of the table. An empty found means findTable must return null,
// both for an unknown name and for an empty one.
void TestSchema::findTableIgnoresCase_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found");

    QTest::newRow("exact") << "name_varede"
                           << "name_varede";
    QTest::newRow("upper") << "NAME_VAREDE"
                           << "name_varede";
    QTest::newRow("lower message") << "message"
                                   << "Message";
    QTest::newRow("contracts") << "Gharardadha"
                               << "gharardadha";
    QTest::newRow("unknown") << "name_sadere"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSchema::findTableIgnoresCase() {
    QFETCH(QString, asked);
    QFETCH(QString, found);
    const TableDef* def = findTable(asked);
    // A null result becomes an empty QString, so "not found" can be compared in the same column as
    // a name.
    QCOMPARE(def ? def->name : QString(), found);
}

// Each fragment carries its neighbouring punctuation to pin its place. A leading "(" marks the
// first column, a trailing ")" the last, and ", " any column in between. Text becomes nvarchar
// with the Persian_100_CI_AS collation, while FixedText becomes char with no collation. Every name
// is bracketed, including insert and names with a blank or a hyphen.
void TestSchema::sqlServerColumns_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fragment");

    QTest::newRow("user name") << "user_pas"
                               << "[user name] nvarchar(50) COLLATE Persian_100_CI_AS, ";
    QTest::newRow("insert is quoted") << "user_pas"
                                      << "[insert] nvarchar(50) COLLATE Persian_100_CI_AS, ";
    QTest::newRow("hash width") << "user_pas"
                                << "[password] nvarchar(255) COLLATE Persian_100_CI_AS, ";
    QTest::newRow("computer-name") << "user2"
                                   << "[computer-name] nvarchar(50) COLLATE Persian_100_CI_AS, ";
    QTest::newRow("clock time") << "user2"
                                << "[time_sabt] datetime, ";
    QTest::newRow("identity") << "name_varede"
                              << "([ID] int IDENTITY(1,1) PRIMARY KEY, ";
    QTest::newRow("number") << "name_varede"
                            << "[shomare_andikator] decimal(18,0), ";
    QTest::newRow("title 150") << "name_varede"
                               << "[onvan_vahed] nvarchar(150) COLLATE Persian_100_CI_AS, ";
    QTest::newRow("last column") << "name_varede"
                                 << "[bank_name] nvarchar(150) COLLATE Persian_100_CI_AS)";
    QTest::newRow("reference code") << "goroh_havale"
                                    << "[cod] int, ";
    QTest::newRow("reference title") << "goroh_havale"
                                     << "[onvan] nvarchar(200) COLLATE Persian_100_CI_AS)";
    QTest::newRow("key of Message last") << "Message"
                                         << "[ID] int IDENTITY(1,1) PRIMARY KEY)";
    QTest::newRow("fixed text, no collation") << "tankha_varizi"
                                              << "[date_sabt] char(10), ";
    QTest::newRow("real") << "tankha_varizi"
                          << "[sh_fehrest] float)";
    QTest::newRow("picture") << "pic_list"
                             << "[pic] varbinary(max), ";
    QTest::newRow("lower-case key") << "hesab_shahrstan"
                                    << "([id] int IDENTITY(1,1) PRIMARY KEY, ";
    QTest::newRow("wide text") << "etelaat_esterdadi"
                               << "[t_vorod] nvarchar(900) COLLATE Persian_100_CI_AS, ";
}

void TestSchema::sqlServerColumns() {
    QFETCH(QString, table);
    QFETCH(QString, fragment);
    // findTable's result is dereferenced directly, so each row must name a described table. The
    // CREATE TABLE is expected first in the list.
    const QStringList statements = createTableStatements(Backend::SqlServer, *findTable(table));
    QVERIFY(!statements.isEmpty());
    QVERIFY2(statements.first().startsWith(QStringLiteral("CREATE TABLE [%1] (").arg(table)),
             qPrintable(statements.first()));
    QVERIFY2(statements.first().contains(fragment), qPrintable(statements.first()));
}

// Pins the full output for user2. It has no key, so there is no IDENTITY. Its date_sabt is plain
// Text of width 50, not char(10). One index statement follows the table, its name built from the
// table and column names.
void TestSchema::sqlServerWholeTable() {
    const QStringList statements =
        createTableStatements(Backend::SqlServer, *findTable(QStringLiteral("user2")));
    QCOMPARE(statements,
             QStringList({
                 QStringLiteral("CREATE TABLE [user2] ([user] nvarchar(50) COLLATE Persian_100_CI_AS, "
                                "[password] nvarchar(50) COLLATE Persian_100_CI_AS, "
                                "[date_sabt] nvarchar(50) COLLATE Persian_100_CI_AS, "
                                "[time_sabt] datetime, "
                                "[computer-name] nvarchar(50) COLLATE Persian_100_CI_AS, "
                                "[vahed] nvarchar(50) COLLATE Persian_100_CI_AS)"),
                 QStringLiteral("CREATE INDEX [user2_user_idx] ON [user2] ([user])"),
             }));
}

// SQLite quotes names with double quotes, makes the key INTEGER PRIMARY KEY AUTOINCREMENT, and
// folds case on all text with COLLATE NOCASE, fixed width included. PostgreSQL uses an identity
// column, maps types to its own names such as bytea and double precision, and quotes reserved
// words such as read and all.
void TestSchema::dialectTypes_data() {
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fragment");

    QTest::newRow("sqlite key") << Backend::SQLite << "name_varede"
                                << "(\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, ";
    QTest::newRow("sqlite text folds case") << Backend::SQLite << "user_pas"
                                            << "\"user name\" VARCHAR(50) COLLATE NOCASE, ";
    QTest::newRow("sqlite fixed text") << Backend::SQLite << "hesab_shahrstan"
                                       << "\"data_sabt\" CHAR(10) COLLATE NOCASE, ";
    QTest::newRow("sqlite number") << Backend::SQLite << "hesab_shahrstan"
                                   << "\"mablagh\" DECIMAL(18,0))";
    QTest::newRow("sqlite integer") << Backend::SQLite << "list_vahed"
                                    << "\"cod\" INTEGER, ";
    QTest::newRow("sqlite time") << Backend::SQLite << "Message"
                                 << "\"time\" DATETIME, ";
    QTest::newRow("sqlite real") << Backend::SQLite << "etelaat_esterdadi"
                                 << "\"sh_fehrest\" REAL, ";
    QTest::newRow("sqlite picture") << Backend::SQLite << "masolin"
                                    << "\"image\" BLOB, ";

    QTest::newRow("pg key") << Backend::PostgreSQL << "Message"
                            << "\"ID\" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY)";
    // Whatever the row name says, the expected PostgreSQL text carries no COLLATE clause, which
    // the check in dialectTypes enforces for every PostgreSQL table.
    QTest::newRow("pg text keeps collation") << Backend::PostgreSQL << "user2"
                                             << "\"computer-name\" varchar(50), ";
    QTest::newRow("pg fixed text") << Backend::PostgreSQL << "tankha_varizi"
                                   << "\"date_sabt\" char(10), ";
    QTest::newRow("pg number") << Backend::PostgreSQL << "masolin"
                               << "\"total\" numeric(18,0), ";
    QTest::newRow("pg integer") << Backend::PostgreSQL << "vahed_girande"
                                << "\"cod\" integer, ";
    QTest::newRow("pg time") << Backend::PostgreSQL << "user2"
                             << "\"time_sabt\" timestamp, ";
    QTest::newRow("pg real") << Backend::PostgreSQL << "tankha_varizi"
                             << "\"sh_fehrest\" double precision)";
    QTest::newRow("pg picture") << Backend::PostgreSQL << "pic_list"
                                << "\"pic\" bytea, ";
    QTest::newRow("pg reserved words quoted") << Backend::PostgreSQL << "user_pas"
                                              << "\"read\" varchar(50), \"all\" varchar(50), ";
}

// Only the first statement, the CREATE TABLE, is inspected here. The two checks below hold for
// every row, not just the fragment the row names.
void TestSchema::dialectTypes() {
    QFETCH(Backend, backend);
    QFETCH(QString, table);
    QFETCH(QString, fragment);
    const QString create = createTableStatements(backend, *findTable(table)).first();
    QVERIFY2(create.contains(fragment), qPrintable(create));
    // No engine's DDL carries another engine's spelling.
    QVERIFY(!create.contains(QLatin1Char('[')) || backend == Backend::SqlServer);
    QVERIFY(!create.contains(QLatin1String("COLLATE")) || backend != Backend::PostgreSQL);
}

// The expected names follow one pattern: table, then each indexed column lower-cased with blanks
// turned to "_", joined by "_", then "_idx". For example, columns noe_name and ID give
// name_varede_noe_name_id_idx, and "user name" gives user_pas_user_name_idx.
void TestSchema::indexesAreQuotedAndPlain_data() {
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("statement");

    QTest::newRow("letters by kind")
        << Backend::PostgreSQL << "name_varede"
        << "CREATE INDEX \"name_varede_noe_name_id_idx\" ON \"name_varede\" (\"noe_name\", \"ID\")";
    QTest::newRow("letters by identity")
        << Backend::SQLite << "name_varede"
        << "CREATE INDEX \"name_varede_sal_shomare_andikator_idx\" ON \"name_varede\" "
           "(\"sal\", \"shomare_andikator\")";
    QTest::newRow("pictures by letter") << Backend::SqlServer << "pic_list"
                                        << "CREATE INDEX [pic_list_sal_shomare_andikator_idx] ON [pic_list] "
                                           "([sal], [shomare_andikator])";
    QTest::newRow("group codes") << Backend::SqlServer << "goroh_havale"
                                 << "CREATE INDEX [goroh_havale_cod_idx] ON [goroh_havale] ([cod])";
    QTest::newRow("unit codes") << Backend::SQLite << "list_vahed"
                                << "CREATE INDEX \"list_vahed_cod_idx\" ON \"list_vahed\" (\"cod\")";
    QTest::newRow("company codes") << Backend::PostgreSQL << "vahed_girande"
                                   << "CREATE INDEX \"vahed_girande_cod_idx\" ON \"vahed_girande\" (\"cod\")";
    QTest::newRow("blank in indexed column")
        << Backend::SqlServer << "user_pas"
        << "CREATE INDEX [user_pas_user_name_idx] ON [user_pas] ([user name])";
}

void TestSchema::indexesAreQuotedAndPlain() {
    QFETCH(Backend, backend);
    QFETCH(QString, table);
    QFETCH(QString, statement);
    const QStringList statements = createTableStatements(backend, *findTable(table));
    // The statement must match one list entry in full, quotes and spacing included. On failure,
    // the whole list is printed one statement per line.
    QVERIFY2(statements.contains(statement), qPrintable(statements.join(QLatin1Char('\n'))));
    // The register keeps codes unique itself; a unique index would refuse rows the windows allow.
    for (const QString& s : statements) QVERIFY(!s.contains(QLatin1String("UNIQUE")));
}

// One row per backend, so the catalog comparison below runs in every dialect.
void TestSchema::catalogCoversEveryTable_data() {
    QTest::addColumn<Backend>("backend");
    QTest::newRow("sqlite") << Backend::SQLite;
    QTest::newRow("pgsql") << Backend::PostgreSQL;
    QTest::newRow("sqlserver") << Backend::SqlServer;
}

// The comparison is order-sensitive. The catalog must list registerTables in order, each table
// followed by its own indexes, exactly as createTableStatements gives them.
void TestSchema::catalogCoversEveryTable() {
    QFETCH(Backend, backend);
    const QStringList catalog = createCatalogStatements(backend);
    QStringList expected;
    for (const TableDef& t : registerTables()) expected += createTableStatements(backend, t);
    QCOMPARE(catalog, expected);
    // The contracts table is not part of the register's catalog.
    for (const QString& statement : catalog) QVERIFY(!statement.contains(QLatin1String("gharardadha")));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
