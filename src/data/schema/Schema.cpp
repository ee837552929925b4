/*
 * Describes the register database as data and turns it into SQL for each backend. Small helpers
 * build column, index and table definitions, and each table list is built once on first use and
 * then shared read-only. createCatalogStatements walks the register tables, and for each one
 * createTableStatements emits, in order: the table, its plain indexes, trigram search indexes, a
 * full-text word index, and a kept per-value count table with its triggers. Each of the extra sets
 * is empty where the backend's traits or the table's fields do not call for it.
 * keptCountRebuildStatements drops and recreates the count machinery, then refills it from the
 * rows.
 */
#include "Schema.h"

#include "../Dialect.h"

namespace dabir::schema {

namespace {

ColumnDef key(const char* name) {
    return {QString::fromUtf8(name), ColumnType::Key, 0};
}
ColumnDef integer(const char* name) {
    return {QString::fromUtf8(name), ColumnType::Integer, 0};
}
ColumnDef number(const char* name) {
    return {QString::fromUtf8(name), ColumnType::Number, 0};
}
// A positive width selects the backend's sized text type. A width of 0 selects its long text type
// instead (see columnTypeSql), as pic_matn's matn columns do.
ColumnDef text(const char* name, int width) {
    return {QString::fromUtf8(name), ColumnType::Text, width};
}
// The width is used only if the backend's fixed text type name carries a %1 for columnTypeSql to
// fill.
ColumnDef fixedText(const char* name, int width) {
    return {QString::fromUtf8(name), ColumnType::FixedText, width};
}
ColumnDef dateTime(const char* name) {
    return {QString::fromUtf8(name), ColumnType::DateTime, 0};
}
ColumnDef real(const char* name) {
    return {QString::fromUtf8(name), ColumnType::Real, 0};
}
ColumnDef picture(const char* name) {
    return {QString::fromUtf8(name), ColumnType::Picture, 0};
}

// "<table>_<col>_<col>_idx": index names are global to a schema on PostgreSQL and SQLite.
IndexDef index(const QString& table, const QStringList& columns) {
    // Example: table "user_pas" with column "user name" gives "user_pas_user_name_idx". Spaces
    // become underscores and the whole name is lowercased, while the index keeps the columns' own
    // spelling.
    QString name = table;
    for (const QString& column : columns)
        name += QLatin1Char('_') + QString(column).replace(QLatin1Char(' '), QLatin1Char('_'));
    return {(name + QStringLiteral("_idx")).toLower(), columns};
}

// Index names are derived from the table name, so each index list entry becomes one IndexDef in
// the given order.
TableDef table(const char* name, QList<ColumnDef> columns, const QList<QStringList>& indexes = {}) {
    TableDef def;
    def.name = QString::fromUtf8(name);
    def.columns = std::move(columns);
    // Example: name_varede with {noe_name, ID} yields the index "name_varede_noe_name_id_idx".
    for (const QStringList& indexColumns : indexes) def.indexes.append(index(def.name, indexColumns));
    return def;
}

// The three coded reference lists share one shape: identity, the user's code, the title.
TableDef referenceList(const char* name) {
    // Each list gets one index on cod, named "<list>_cod_idx", for example "goroh_havale_cod_idx".
    return table(name, {key("ID"), integer("cod"), text("onvan", 200)}, {{QStringLiteral("cod")}});
}

// The extra fields are set through tables.last() straight after each append, so they must stay
// next to the append they belong to. createCatalogStatements creates the tables in this order.
QList<TableDef> buildRegisterTables() {
    QList<TableDef> tables;

    tables.append(
        table("name_varede",
              {
                  key("ID"),
                  number("shomare_andikator"),
                  text("shomare_name", 30),
                  text("tarikh_name", 8),
                  text("atf_sadere", 50),
                  text("peyvast", 150),
                  number("cod_vahed"),
                  text("onvan_vahed", 150),
                  text("mozoe", 150),
                  text("shohrat_nam", 150),
                  number("cod_goroh"),
                  text("onvan_goroh", 150),
                  number("mablagh"),
                  text("user_sabt", 50),
                  text("date_sabt", 50),
                  dateTime("time_sabt"),
                  number("noe_name"),
                  number("cod_girande"),
                  text("onvan_girande", 150),
                  text("gharardad", 20),
                  text("sal", 4),
                  text("mostamar_baz", 10),
                  text("agha_khanom", 10),
                  text("ebtal_sodor", 10),
                  text("sh_bime", 20),
                  text("agha_khanom_2", 10),
                  text("name_2", 30),
                  text("elat", 50),
                  text("bazgasht_name", 20),
                  text("bazgasht_tarikh", 20),
                  text("sh_name_2", 20),
                  text("t_name", 20),
                  text("bank_name", 150),
              },
              // With the key, so that the engine counts and pages one kind of letter from the index alone.
              {{QStringLiteral("noe_name"), QStringLiteral("ID")},
               {QStringLiteral("sal"), QStringLiteral("shomare_andikator")}}));
    // searchIndexNames pairs these with index names by position, so on backends with trigram
    // indexes each column gets its own GIN index over its folded text.
    tables.last().searchedColumns = {QStringLiteral("shohrat_nam"), QStringLiteral("mozoe")};
    // keepsCounts and keptCountStatements give this table a "name_varede_counts" table holding one
    // row per non-null noe_name value.
    tables.last().countedColumn = QStringLiteral("noe_name");

    // All three share the referenceList shape, each with an index on cod.
    tables.append(referenceList("goroh_havale"));
    tables.append(referenceList("list_vahed"));
    tables.append(referenceList("vahed_girande"));

    // No index list is given, so only the CREATE TABLE statement is produced for this table.
    tables.append(table("masolin", {
                                       key("ID"),
                                       text("nam_dasgah1", 50),
                                       text("nam_dasgah2", 50),
                                       text("modirkol1", 50),
                                       text("modirkol2", 50),
                                       text("masol1", 50),
                                       text("masol2", 50),
                                       text("zihsab1", 50),
                                       text("zihsab2", 50),
                                       text("sal", 50),
                                       text("date", 50),
                                       text("programing", 50),
                                       text("t", 255),
                                       text("t2", 255),
                                       text("t3", 255),
                                       text("t4", 255),
                                       text("atbar", 50),
                                       text("takhsis", 50),
                                       text("daryafti", 50),
                                       text("pardakhti", 50),
                                       text("mande", 50),
                                       text("tankha", 50),
                                       text("shahrstan", 255),
                                       picture("image"),
                                       picture("im"),
                                       number("total"),
                                       text("total_roz", 50),
                                       picture("image2"),
                                       text("r1", 50),
                                       text("r2", 50),
                                       text("r3", 50),
                                       text("r4", 50),
                                       text("r5", 50),
                                       text("r6", 50),
                                       text("r1_1", 50),
                                       text("r2_2", 50),
                                       text("r3_3", 50),
                                       text("r4_4", 50),
                                       text("r5_5", 50),
                                       text("r6_6", 50),
                                       text("adres", 150),
                                   }));

    // Uses the same (sal, shomare_andikator) column pair as name_varede's second index, under its
    // own table-prefixed index name.
    tables.append(table("pic_list",
                        {
                            key("ID"),
                            number("shomare_andikator"),
                            text("shomare_name", 30),
                            text("tarikh_name", 8),
                            text("sal", 4),
                            picture("pic"),
                            number("pic_number"),
                        },
                        {{QStringLiteral("sal"), QStringLiteral("shomare_andikator")}}));

    // The text read from each stored page picture, beside it: as read, and folded for searching. One row per
    // picture row (pic_id), found by the letter as the pictures are.
    tables.append(
        table("pic_matn",
              {
                  key("ID"),
                  number("pic_id"),
                  text("sal", 4),
                  number("shomare_andikator"),
                  text("matn", 0),
                  text("matn_folded", 0),
              },
              {{QStringLiteral("sal"), QStringLiteral("shomare_andikator")}, {QStringLiteral("pic_id")}}));
    // wordIndexStatements builds the full-text index over this column, and on the FTS5 path it
    // uses the table's key column ID as the rowid.
    tables.last().wordsColumn = QStringLiteral("matn_folded");
    // Among the tables built here, this is the only one with the flag set.
    tables.last().addedByUpgrade = true;

    // This table has no Key column, so keyColumn() returns an empty string for it. Dialect::quote
    // receives the spaced name "user name" as it is.
    tables.append(table("user_pas",
                        {
                            text("user name", 50),
                            // Wider than the 50 characters the users window allows for a typed password:
                            // the column holds an argon2id hash string of about a hundred characters.
                            text("password", 255),
                            text("delet", 50),
                            text("insert", 50),
                            text("read", 50),
                            text("all", 50),
                            text("shahrstan", 50),
                            text("tabe", 50),
                            text("Semat", 50),
                            text("image", 250),
                            text("color", 50),
                        },
                        {{QStringLiteral("user name")}}));

    // This table also has no Key column.
    tables.append(table("user2",
                        {
                            text("user", 50),
                            text("password", 50),
                            text("date_sabt", 50),
                            dateTime("time_sabt"),
                            text("computer-name", 50),
                            text("vahed", 50),
                        },
                        {{QStringLiteral("user")}}));

    // Every workstation polls the waiting messages twice a second.
    tables.append(
        table("Message",
              {
                  text("user", 50),
                  text("computer", 50),
                  text("text", 50),
                  text("data", 50),
                  dateTime("time"),
                  text("sendto_user", 50),
                  text("sendto_comp", 50),
                  text("alarm", 50),
                  text("vahed", 50),
                  key("ID"),
              },
              // The poll looks up one clerk's waiting messages among everyone's delivered ones.
              {{QStringLiteral("alarm")}, {QStringLiteral("sendto_user"), QStringLiteral("alarm")}}));

    // date_sabt is fixed text of width 10, unlike name_varede's date_sabt, which is variable text
    // of width 50.
    tables.append(table("tankha_varizi", {
                                             key("ID"),
                                             text("tarikh", 8),
                                             text("nam_shahrestan", 50),
                                             text("shomare_chek", 50),
                                             number("tankha_varizi"),
                                             number("tasvie_tankha"),
                                             number("mande"),
                                             text("user_sabt", 50),
                                             fixedText("date_sabt", 10),
                                             dateTime("time_sabt"),
                                             real("sh_fehrest"),
                                         }));

    // The key is spelled "id" here. TableDef::column and findTable match names case-insensitively,
    // so lookups by "ID" still find it.
    tables.append(table("hesab_shahrstan", {
                                               key("id"),
                                               text("name_shahrstan", 50),
                                               text("shomare_hesab", 300),
                                               text("shobe", 100),
                                               text("user_sabt", 50),
                                               dateTime("time_sabt"),
                                               fixedText("data_sabt", 10),
                                               number("mablagh"),
                                           }));

    // t_vorod at width 900 is the widest sized text column in the register tables.
    tables.append(table("etelaat_esterdadi", {
                                                 key("id"),
                                                 number("sh_mosalsal"),
                                                 text("t_vorod", 900),
                                                 real("sh_fehrest"),
                                                 text("nam_shahrstan", 50),
                                                 number("mablagh"),
                                                 text("manb", 50),
                                                 text("name_zinaf", 50),
                                                 text("sh_hoze_maliyat", 50),
                                                 text("sh_barg_esterdad", 50),
                                                 text("tarikh", 50),
                                                 text("user_sabt", 50),
                                                 fixedText("data_sabt", 10),
                                                 dateTime("time_sabt"),
                                                 number("cod_momayez"),
                                             }));

    // No index list is given, so this table gets only its CREATE TABLE statement.
    tables.append(table("daryaft_pardakht", {
                                                key("id"),
                                                text("shomare_hesab", 50),
                                                text("onvan_chek", 250),
                                                text("tarikh", 8),
                                                text("fish_varizi", 50),
                                                text("shomare_chek", 50),
                                                number("mablagh_varizi"),
                                                number("mablagh_chek"),
                                                text("sharh", 300),
                                                number("shomare_sanad"),
                                                text("tik", 50),
                                            }));

    return tables;
}

// Kept apart from registerTables, so createCatalogStatements does not create it. findTable still
// returns it.
TableDef buildContractsTable() {
    return table("gharardadha", {
                                    key("ID"),
                                    text("barname", 50),
                                    text("proje", 50),
                                    text("manb", 50),
                                    text("onvan_barname", 150),
                                    text("onvan_proje", 150),
                                    text("onvan_manb", 150),
                                    text("sharkat", 50),
                                    text("onvan_sharkat", 50),
                                    text("paymankar", 50),
                                    text("onvan_paymankar", 50),
                                    text("adres", 500),
                                    text("vagozari", 50),
                                    text("onvan_vagozari", 50),
                                    text("payman", 50),
                                    text("onvan_payman", 50),
                                    text("shahrestan", 50),
                                    text("onvan_shahrestan", 50),
                                    text("modate_ajra", 50),
                                    text("minos", 50),
                                    text("polos", 50),
                                    text("or", 50),
                                    text("sal", 50),
                                    text("zemanatname", 50),
                                    text("onvan_zemanatname", 50),
                                    text("nazer", 50),
                                    text("onvan_nazer", 50),
                                    text("rotbe", 50),
                                    text("vazeyat_proje", 50),
                                    text("onvan_vazeyat_proje", 50),
                                    text("shomare_vazyat", 50),
                                    text("garardad", 50),
                                    text("t_vazyat", 50),
                                    text("t_garardad", 50),
                                    number("jam_kol1"),
                                    number("m_1peyman"),
                                    number("azafekar"),
                                    text("k_g", 50),
                                    text("garardad2", 50),
                                    text("garardad3", 50),
                                    text("t_garardad2", 50),
                                    text("t_garardad3", 50),
                                    number("m_1peyman2"),
                                    number("m_1peyman3"),
                                    number("azafekar2"),
                                    number("azafekar3"),
                                    number("jam_kol2"),
                                    number("jam_kol3"),
                                    number("jam_kol"),
                                    text("user_sabt", 50),
                                    text("date_sabt", 50),
                                    dateTime("time_sabt"),
                                    text("t", 50),
                                    text("t1", 50),
                                    text("t2", 50),
                                    number("chek"),
                                });
}

}  // namespace

// Returns the first column whose name matches case-insensitively, or nullptr. The pointer refers
// into columns, and for the static tables it stays valid for the rest of the program.
const ColumnDef* TableDef::column(const QString& name) const {
    for (const ColumnDef& c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// Returns the first Key-typed column's name. For tables without one, such as user_pas, user2 and
// the three tables added after Message, it returns an empty string.
QString TableDef::keyColumn() const {
    for (const ColumnDef& c : columns) {
        if (c.type == ColumnType::Key)
            return c.name;
    }
    return {};
}

// A function-local static is initialised once, on the first call, and C++11 makes that
// initialisation thread-safe. Later calls return the same list, so references and pointers into it
// stay valid.
const QList<TableDef>& registerTables() {
    static const QList<TableDef> tables = buildRegisterTables();
    return tables;
}

const TableDef& contractsTable() {
    static const TableDef contracts = buildContractsTable();
    return contracts;
}

// Register tables are searched first, then the contracts table. The comparison ignores case, so
// "NAME_VAREDE" also matches name_varede.
const TableDef* findTable(const QString& name) {
    for (const TableDef& t : registerTables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    if (contractsTable().name.compare(name, Qt::CaseInsensitive) == 0)
        return &contractsTable();
    return nullptr;
}

// Maps the column kind to the backend's type name from its traits. If that name contains %1, the
// column width is substituted. For example, a text type written with %1 becomes that type with 30
// in its place for shomare_name, while a name without %1 is returned unchanged.
QString columnTypeSql(Backend backend, const ColumnDef& column) {
    const ColumnTypeNames& types = traitsOf(backend).types;
    const char* type = nullptr;
    switch (column.type) {
        case ColumnType::Key:
            type = types.key;
            break;
        case ColumnType::Integer:
            type = types.integer;
            break;
        case ColumnType::Number:
            type = types.number;
            break;
        case ColumnType::Text:
            // A Text column with width 0 falls back to the long text type.
            type = column.width > 0 ? types.text : types.longText;
            break;
        case ColumnType::FixedText:
            type = types.fixedText;
            break;
        case ColumnType::DateTime:
            type = types.dateTime;
            break;
        case ColumnType::Real:
            type = types.real;
            break;
        case ColumnType::Picture:
            type = types.picture;
            break;
    }
    const QString name = QString::fromLatin1(type);
    return name.contains(QLatin1String("%1")) ? name.arg(column.width) : name;
}

// The CREATE TABLE statement must come first, because every index, virtual table and trigger after
// it names the table. The extra groups add nothing where the backend or table does not use them.
QStringList createTableStatements(Backend backend, const TableDef& table) {
    const Dialect dialect(backend);
    QStringList columns;
    for (const ColumnDef& column : table.columns)
        columns.append(dialect.quote(column.name) + QLatin1Char(' ') + columnTypeSql(backend, column));

    QStringList statements;
    statements.append(QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(dialect.quote(table.name), columns.join(QStringLiteral(", "))));
    for (const IndexDef& index : table.indexes)
        statements.append(createIndexStatement(backend, table, index));
    statements += searchIndexStatements(backend, table);
    statements += wordIndexStatements(backend, table);
    statements += keptCountStatements(backend, table);
    return statements;
}

// Only register tables are emitted here; contractsTable() is not part of this list.
QStringList createCatalogStatements(Backend backend) {
    // Text columns carry their collation themselves (NOCASE on SQLite, Persian_100_CI_AS on SQL Server), so
    // the catalog needs no set-up of its own beyond its tables.
    QStringList statements;
    for (const TableDef& table : registerTables()) statements += createTableStatements(backend, table);
    return statements;
}

// The index name is quoted like the table and columns, so the name built by index() reaches the
// database exactly as stored.
QString createIndexStatement(Backend backend, const TableDef& table, const IndexDef& index) {
    const Dialect dialect(backend);
    QStringList quoted;
    for (const QString& column : index.columns) quoted.append(dialect.quote(column));
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(dialect.quote(index.name), dialect.quote(table.name), quoted.join(QStringLiteral(", ")));
}

// Produces names in searchedColumns order, for example "name_varede_shohrat_nam_trgm_idx". Returns
// an empty list when the backend's traits do not enable trigram indexes.
QStringList searchIndexNames(Backend backend, const TableDef& table) {
    QStringList names;
    if (traitsOf(backend).trigramSearchIndexes)
        for (const QString& column : table.searchedColumns)
            names << QStringLiteral("%1_%2_trgm_idx").arg(table.name, column).toLower();
    return names;
}

// names[i] belongs to searchedColumns[i] because searchIndexNames builds them in that same order.
// The work is wrapped in one DO block, so a missing extension or privilege is raised as a notice
// rather than failing the catalog.
QStringList searchIndexStatements(Backend backend, const TableDef& table) {
    const QStringList names = searchIndexNames(backend, table);
    if (names.isEmpty())
        return {};
    // Trigram indexes over the text folded for searching serve the searches' folded LIKE '%...%' (the
    // expression must be the one the data layer writes). pg_trgm ships with the server and is a trusted
    // extension; where it cannot be had the register works without the indexes.
    const Dialect dialect(backend);
    // IF NOT EXISTS on both the extension and the indexes lets the block run again over a database
    // that already has them.
    QString body = QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm; ");
    for (int i = 0; i < names.size(); ++i)
        body += QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((%3) gin_trgm_ops); ")
                    .arg(dialect.quote(names[i]), dialect.quote(table.name),
                         dialect.foldedText(dialect.quote(table.searchedColumns[i])));
    // body ends with "; ", so it joins EXCEPTION cleanly. The lone % before SQLERRM is a PL/pgSQL
    // placeholder rather than a Qt one, so arg() leaves it alone.
    return {QStringLiteral("DO $$ BEGIN %1EXCEPTION WHEN undefined_file OR insufficient_privilege THEN "
                           "RAISE NOTICE 'searching text without trigram indexes: %', SQLERRM; END $$")
                .arg(body)};
}

// The name depends on the backend's word index kind. For pic_matn, an FTS5 table gives
// "pic_matn_fts" and a full-text index gives "pic_matn_matn_folded_fts_idx". It is empty if the
// table has no wordsColumn or the backend has no word index.
QString wordIndexName(Backend backend, const TableDef& table) {
    if (table.wordsColumn.isEmpty())
        return {};
    switch (traitsOf(backend).wordIndex) {
        case WordIndex::Fts5Table:
            return (table.name + QStringLiteral("_fts")).toLower();
        case WordIndex::FullText:
            return QStringLiteral("%1_%2_fts_idx").arg(table.name, table.wordsColumn).toLower();
        case WordIndex::None:
            break;
    }
    return {};
}

// An empty name means no word index, which returns nothing. Otherwise the result is either one GIN
// index or, on the FTS5 path, a virtual table, three triggers and a fill.
QStringList wordIndexStatements(Backend backend, const TableDef& table) {
    const QString name = wordIndexName(backend, table);
    if (name.isEmpty())
        return {};
    const Dialect dialect(backend);
    const QString t = dialect.quote(table.name);
    const QString column = dialect.quote(table.wordsColumn);
    // The "simple" configuration keeps every word as it is written (no stemming, no stop words): the text is
    // folded before it is stored. Its parser reads Persian letters as letters whatever the server's locale.
    if (traitsOf(backend).wordIndex == WordIndex::FullText)
        return {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin (to_tsvector('simple', %3))")
                    .arg(dialect.quote(name), t, column)};
    // An FTS5 table of the words of the table's own rows (it keeps no copy of the text), kept by triggers and
    // filled from the rows already there.
    const QString fts = dialect.quote(name);
    // This becomes the FTS5 rowid, so a table with a wordsColumn needs a Key column for the
    // triggers and the content link to refer to.
    const QString key = dialect.quote(table.keyColumn());
    const QString trigger = QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN %4 END");
    // Adds the new row's words under its key.
    const QString add =
        QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (NEW.%3, NEW.%2);").arg(fts, column, key);
    // With external content, FTS5 removes an entry only through the 'delete' command given the old
    // values, since it keeps no copy of the text to look them up from.
    const QString remove = QStringLiteral("INSERT INTO %1(%1, rowid, %2) VALUES ('delete', OLD.%3, OLD.%2);")
                               .arg(fts, column, key);
    // The update trigger runs remove before add, so the old words are dropped before the new ones
    // go in. The closing 'rebuild' indexes rows that existed before the table was created.
    return {
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content=%3, content_rowid=%4, "
                       "tokenize='unicode61')")
            .arg(fts, column, t, key),
        trigger.arg(dialect.quote(name + QStringLiteral("_insert")), QStringLiteral("INSERT"), t, add),
        trigger.arg(dialect.quote(name + QStringLiteral("_delete")), QStringLiteral("DELETE"), t, remove),
        trigger.arg(dialect.quote(name + QStringLiteral("_update")), QStringLiteral("UPDATE"), t,
                    remove + add),
        QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(fts),
    };
}

// For example, "name_varede_counts". The trigger and function names are built from this same name.
QString keptCountsTable(const TableDef& table) {
    return (table.name + QStringLiteral("_counts")).toLower();
}

namespace {

// For example, "name_varede_counts_keep", the trigger function on PostgreSQL.
QString keptCountFunction(const TableDef& table) {
    return keptCountsTable(table) + QStringLiteral("_keep");
}

// PostgreSQL adds each statement's tally by value: inserts and deletes once a statement (an import or a purge
// of many rows costs one pass), updates per row whose value changed. Values are upserted in their order, so
// that two writers of several values take the rows' locks in the same order.
QStringList postgresKeptCounts(const TableDef& table, const ColumnDef& counted) {
    // The counts table is keyed by the counted value and has one bigint n per value. NULL values
    // are never counted. A value whose count drops to 0 keeps its row with n = 0.
    const Dialect dialect(Backend::PostgreSQL);
    const QString counts = dialect.quote(keptCountsTable(table));
    const QString source = dialect.quote(table.name);
    const QString value = dialect.quote(counted.name);
    const QString keep = dialect.quote(keptCountFunction(table));
    // Multi-argument arg() fills only %1 and %2 here, leaving %3 to become the lowest placeholder
    // for each later arg() with a SELECT.
    const QString upsert =
        QStringLiteral("INSERT INTO %1 AS c (%2, n) %3 ON CONFLICT (%2) DO UPDATE SET n = c.n + EXCLUDED.n;")
            .arg(counts, value);
    // Takes the counted value (%1), the amount (%2) and the transition table (%3). For example, a
    // DELETE of three rows with noe_name 2 and one row with 5 upserts (2, -3) and (5, -1).
    const QString tally =
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IS NOT NULL GROUP BY %1 ORDER BY %1");
    // A TRUNCATE empties the counts. The ELSE branch is the row-level UPDATE: a change from 2 to 5
    // upserts (2, -1) and then (5, 1), and a NULL side is dropped. AFTER trigger return values are
    // ignored, so RETURN NULL is enough.
    const QString body =
        QStringLiteral(
            "BEGIN "
            "IF TG_OP = 'TRUNCATE' THEN DELETE FROM %1; "
            "ELSIF TG_OP = 'INSERT' THEN %2 "
            "ELSIF TG_OP = 'DELETE' THEN %3 "
            "ELSE %4 "
            "END IF; "
            "RETURN NULL; "
            "END")
            .arg(counts, upsert.arg(tally.arg(value, QStringLiteral("COUNT(*)"), QStringLiteral("new_rows"))),
                 upsert.arg(tally.arg(value, QStringLiteral("-COUNT(*)"), QStringLiteral("old_rows"))),
                 upsert.arg(QStringLiteral("SELECT v, d FROM (VALUES (OLD.%1, -1), (NEW.%1, 1)) AS m (v, d) "
                                           "WHERE v IS NOT NULL ORDER BY v")
                                .arg(value)));
    // The transition tables named in REFERENCING are what new_rows and old_rows refer to in the
    // function body.
    const QString trigger = QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 %4 EXECUTE FUNCTION %5()");
    // Indexes 0 to 3 rely on keptCountTriggers listing insert, delete, update and truncate in that
    // order. On PostgreSQL all four are kept.
    const QStringList names = keptCountTriggers(Backend::PostgreSQL, table);
    return {
        QStringLiteral("CREATE TABLE %1 (%2 %3 PRIMARY KEY, n bigint NOT NULL)")
            .arg(counts, value, columnTypeSql(Backend::PostgreSQL, counted)),
        QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ %2 $$").arg(keep, body),
        trigger.arg(dialect.quote(names[0]), QStringLiteral("INSERT"), source,
                    QStringLiteral("REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT"), keep),
        trigger.arg(dialect.quote(names[1]), QStringLiteral("DELETE"), source,
                    QStringLiteral("REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT"), keep),
        trigger.arg(dialect.quote(names[2]), QStringLiteral("UPDATE OF %1").arg(value), source,
                    QStringLiteral("FOR EACH ROW WHEN (OLD.%1 IS DISTINCT FROM NEW.%1)").arg(value), keep),
        trigger.arg(dialect.quote(names[3]), QStringLiteral("TRUNCATE"), source,
                    QStringLiteral("FOR EACH STATEMENT"), keep),
    };
}

// SQLite's triggers run for each row, inside the writer's own transaction (one writer at a time).
QStringList sqliteKeptCounts(const TableDef& table, const ColumnDef& counted) {
    // Each row change adjusts its value's count by one. Because the WHEN clauses skip NULLs, NULL
    // values never enter the table.
    const Dialect dialect(Backend::SQLite);
    const QString counts = dialect.quote(keptCountsTable(table));
    const QString source = dialect.quote(table.name);
    const QString value = dialect.quote(counted.name);
    // The INSERT ... SELECT with WHERE inserts nothing when the new value is NULL. The first
    // appearance of a value creates its row with n = 1, and later ones increment it.
    const QString add = QStringLiteral(
                            "INSERT INTO %1 (%2, n) SELECT NEW.%2, 1 WHERE NEW.%2 IS NOT NULL "
                            "ON CONFLICT (%2) DO UPDATE SET n = n + 1;")
                            .arg(counts, value);
    // Only decrements a row that exists. If OLD is NULL, the WHERE matches no row.
    const QString take = QStringLiteral("UPDATE %1 SET n = n - 1 WHERE %2 = OLD.%2;").arg(counts, value);
    // Each trigger fires only when its WHEN condition holds. For UPDATE, IS NOT also treats a
    // change to or from NULL as a change.
    const QString trigger =
        QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END");
    // Three names, because the truncate entry is removed for backends without statement triggers.
    const QStringList names = keptCountTriggers(Backend::SQLite, table);
    return {
        QStringLiteral("CREATE TABLE %1 (%2 %3 PRIMARY KEY, n INTEGER NOT NULL)")
            .arg(counts, value, columnTypeSql(Backend::SQLite, counted)),
        trigger.arg(dialect.quote(names[0]), QStringLiteral("INSERT"), source,
                    QStringLiteral("NEW.%1 IS NOT NULL").arg(value), add),
        trigger.arg(dialect.quote(names[1]), QStringLiteral("DELETE"), source,
                    QStringLiteral("OLD.%1 IS NOT NULL").arg(value), take),
        trigger.arg(dialect.quote(names[2]), QStringLiteral("UPDATE OF %1").arg(value), source,
                    QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(value), take + QLatin1Char(' ') + add),
    };
}

}  // namespace

// All three conditions must hold: the backend keeps counts, the table names a counted column, and
// that column exists in the table. Among the tables built here, only name_varede sets
// countedColumn.
bool keepsCounts(Backend backend, const TableDef& table) {
    return traitsOf(backend).countKeeping != CountKeeping::None && !table.countedColumn.isEmpty() &&
           table.column(table.countedColumn);
}

QStringList keptCountStatements(Backend backend, const TableDef& table) {
    if (!keepsCounts(backend, table))
        return {};
    // keepsCounts has already confirmed the column exists, so this lookup is not null.
    const ColumnDef& counted = *table.column(table.countedColumn);
    // StatementTriggers selects the PostgreSQL form. Any other kind that keepsCounts lets through
    // gets the SQLite per-row form.
    return traitsOf(backend).countKeeping == CountKeeping::StatementTriggers
               ? postgresKeptCounts(table, counted)
               : sqliteKeptCounts(table, counted);
}

// The names follow a fixed order that both generators index into, for example
// "name_varede_counts_insert" through "name_varede_counts_truncate".
QStringList keptCountTriggers(Backend backend, const TableDef& table) {
    QStringList names;
    for (const char* event : {"insert", "delete", "update", "truncate"})
        names << keptCountsTable(table) + QLatin1Char('_') + QLatin1String(event);
    if (traitsOf(backend).countKeeping != CountKeeping::StatementTriggers)
        names.removeLast();  // only statement triggers see TRUNCATE
    return names;
}

// Drops the count table and its triggers, recreates them, then refills the counts with one GROUP
// BY. The triggers are in place again before the fill.
QStringList keptCountRebuildStatements(Backend backend, const TableDef& table) {
    if (!keepsCounts(backend, table))
        return {};
    const Dialect dialect(backend);
    const QString source = dialect.quote(table.name);
    const QString counts = dialect.quote(keptCountsTable(table));
    const QString value = dialect.quote(table.column(table.countedColumn)->name);
    QStringList statements;
    if (traitsOf(backend).countKeeping == CountKeeping::StatementTriggers) {
        // SHARE mode blocks writers to the source table but not readers until the transaction
        // ends, so no change lands between the recount and the new triggers. PostgreSQL accepts
        // LOCK TABLE only inside a transaction block. CASCADE also drops the four triggers that
        // call the function.
        statements << QStringLiteral("LOCK TABLE %1 IN SHARE MODE").arg(source)
                   << QStringLiteral("DROP FUNCTION IF EXISTS %1() CASCADE")
                          .arg(dialect.quote(keptCountFunction(table)));
    } else {
        // SQLite holds other writers off from the first change of the transaction on.
        for (const QString& trigger : keptCountTriggers(backend, table))
            statements << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(dialect.quote(trigger));
    }
    // This is dropped after the triggers on both paths, so no trigger is left writing to a missing
    // table.
    statements << QStringLiteral("DROP TABLE IF EXISTS %1").arg(counts);
    statements += keptCountStatements(backend, table);
    // Like the triggers, the fill skips NULL values, so the rebuilt counts match what the triggers
    // would have kept.
    statements << QStringLiteral(
                      "INSERT INTO %1 (%2, n) SELECT %2, COUNT(*) FROM %3 WHERE %2 IS NOT NULL GROUP BY %2")
                      .arg(counts, value, source);
    return statements;
}

}  // namespace dabir::schema
