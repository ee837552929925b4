#pragma once

#include "ConnectionString.h"

namespace dabir {

// How an engine hands back values from the row a statement wrote.
enum class ReturnedValues {
    OutputClause,   // SQL Server: "OUTPUT INSERTED.col" between the statement's head and its VALUES or WHERE
    ReturningList,  // "RETURNING col" at the end of the statement
    DriverLastId,   // the driver's lastInsertId() (inserts only)
};

// How a SELECT keeps only its first rows.
enum class FirstRows {
    TopAfterSelect,  // SELECT TOP (n) ... (every SQL Server version an older site may run)
    LimitAtEnd,      // ... LIMIT n
};

// How a page of an ordered SELECT is written after its ORDER BY.
enum class Paging {
    OffsetFetch,  // OFFSET o ROWS FETCH NEXT n ROWS ONLY
    LimitOffset,  // LIMIT n OFFSET o
};

// How text is folded for searching as the filter language folds it.
enum class TextFolding {
    RegisteredFunction,  // a function the connection adds on each session (SQLite)
    LowerAndTranslate,   // translate(LOWER(x), from, to)
    LowerAndReplace,     // LOWER(x) inside one REPLACE per folded character
};

// How the engine keeps a table's rows counted by the value of one column.
// How a column searched for words (the text of scanned pages) is indexed for finding the words that begin
// with what was typed.
enum class WordIndex {
    None,       // the search reads the column's rows
    FullText,   // a GIN index of the column's text search vector (PostgreSQL's "simple" configuration)
    Fts5Table,  // an FTS5 table of the column's words beside the table
};

enum class CountKeeping {
    None,               // the engine counts from its index quickly enough
    StatementTriggers,  // triggers once a statement over its transition tables, TRUNCATE included
    RowTriggers,        // triggers for each row
};

// The engine's type for each column type of the register's tables; "%1" stands for a text's width.
struct ColumnTypeNames {
    const char* key;
    const char* integer;
    const char* number;
    const char* text;
    const char* longText;  // text of no set width (a text column of width 0)
    const char* fixedText;
    const char* dateTime;
    const char* real;
    const char* picture;
};

// Everything that one engine does its own way, as data. Dialect writes the SQL from it; nothing outside the
// data layer asks which engine it talks to for the sake of SQL text.
struct EngineTraits {
    Backend backend;
    const char* name;      // as people read it: "SQL Server"
    const char* provider;  // the provider of a connection string that picks this engine
    const char* driver;    // the Qt SQL driver
    // The driver's connect options; %1, where it appears, is the connect timeout in seconds.
    const char* connectOptions;
    // Statements run on each new session, ended by nullptr.
    const char* const* sessionSetup;
    char quoteOpen;  // identifier quotes; a closing quote inside a name is doubled
    char quoteClose;

    FirstRows firstRows;
    Paging paging;
    ReturnedValues insertReturnsKey;
    ReturnedValues updateReturnsValues;
    // The hidden column that tells two rows with equal values apart, so that an UPDATE or DELETE of a table
    // without a key touches one of them; nullptr where "TOP (1)" does that.
    const char* rowAddress;
    // A collation under which text compares by code points; empty where LOWER() results already do.
    const char* codePointCollation;
    TextFolding folding;

    ColumnTypeNames types;
    // Whether quoted table names match only their exact spelling.
    bool quotedNamesMatchCase;
    // Whether the catalog look-ups below take a name as the engine parses it (quoted) or as stored.
    bool catalogTakesQuotedNames;
    // Counts the indexes named by the one bound value.
    const char* indexLookup;
    CountKeeping countKeeping;
    // Whether text searched for a part of it gets trigram indexes over its folded form.
    bool trigramSearchIndexes;
    WordIndex wordIndex;
    // Counts the enabled triggers of the table bound first among the names marked by %1, where the table
    // bound last exists.
    const char* triggerLookup;
    // Moves the identity counter of the table %2 past its highest key %1, binding the table's name as the
    // engine parses it and the key's name; nullptr where the counter follows keys written explicitly.
    const char* identityMove;
    // Statements that keep the planner from answering the next count from an index (ended by nullptr),
    // and the count of the table %1 that walks the table's own rows.
    const char* const* fullScanSetup;
    const char* fullScanCount;
};

// Every engine, in the order of Backend.
inline constexpr Backend kAllBackends[] = {Backend::SqlServer, Backend::PostgreSQL, Backend::SQLite};

// The one description of each engine.
const EngineTraits& traitsOf(Backend backend);

}  // namespace dabir
