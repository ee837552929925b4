#pragma once

#include "../ConnectionString.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace dabir::schema {

// Column types of the register's tables (the engine's type per dialect comes from the DDL writer).
enum class ColumnType {
    Key,        // whole-number identity, primary key, assigned by the engine
    Integer,    // int
    Number,     // decimal(18,0): codes, indicator numbers, amounts
    Text,       // Unicode text of at most `width` characters
    FixedText,  // char(width), padded with blanks by the engine
    DateTime,
    Real,     // float
    Picture,  // bytes of a picture file
};

struct ColumnDef {
    QString name;  // exact spelling, blanks and hyphens included
    ColumnType type = ColumnType::Text;
    int width = 0;  // Text and FixedText only
};

// A plain (not unique) index that keeps a frequent filter or lookup quick on a large register.
struct IndexDef {
    QString name;
    QStringList columns;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;
    // Text columns searched for a part of their text (Like '*...*'); PostgreSQL keeps a trigram index on
    // each.
    QStringList searchedColumns;
    // A column whose rows the engine keeps counted by value as they are written (keptCountStatements), so
    // that the rows of one value are counted without reading them all: the letters' kind. Empty: none.
    QString countedColumn;
    // A long text column searched for the words it holds (the text of scanned pages), by their beginnings:
    // an FTS5 table of its words on SQLite (kept by triggers), a full-text index on PostgreSQL. Empty: none.
    QString wordsColumn;
    // A table this version adds to registers made before it: upgrade creates it where it is missing.
    bool addedByUpgrade = false;

    const ColumnDef* column(const QString& name) const;  // without regard to letter case
    QString keyColumn() const;                           // empty when the table has none
};

// Every table of the register's own catalog, in a stable order.
const QList<TableDef>& registerTables();
// The contracts table, which lives in a catalog of its own on another server.
const TableDef& contractsTable();
// Looks a table up by name in either list, without regard to letter case; nullptr when unknown.
const TableDef* findTable(const QString& name);

// The engine's type for a column ("nvarchar(150) COLLATE Persian_100_CI_AS", "bytea", ...).
QString columnTypeSql(Backend backend, const ColumnDef& column);
// The statements that create a table (and its indexes) on an engine.
QStringList createTableStatements(Backend backend, const TableDef& table);
// The statements that create the whole register catalog on an engine, collation set-up included.
QStringList createCatalogStatements(Backend backend);
// One of a table's plain indexes.
QString createIndexStatement(Backend backend, const TableDef& table, const IndexDef& index);
// The trigram indexes of a table's searched columns on PostgreSQL (none on other engines), and the statement
// that makes those missing where the server offers pg_trgm.
QStringList searchIndexNames(Backend backend, const TableDef& table);
QStringList searchIndexStatements(Backend backend, const TableDef& table);

// The index of a table's words column, by name (a table on SQLite, an index on PostgreSQL; none on SQL
// Server), and the statements that make it.
QString wordIndexName(Backend backend, const TableDef& table);
QStringList wordIndexStatements(Backend backend, const TableDef& table);

// The table in which the engine keeps a table's rows counted by the value of its counted column.
QString keptCountsTable(const TableDef& table);
// Whether an engine made by this version keeps a table's rows counted: a table with a counted column, on
// PostgreSQL or SQLite (SQL Server counts its index).
bool keepsCounts(Backend backend, const TableDef& table);
// The statements that create that table, empty, and the triggers that keep it (none where it keeps no
// counts).
QStringList keptCountStatements(Backend backend, const TableDef& table);
// The names of the triggers that keep those counts.
QStringList keptCountTriggers(Backend backend, const TableDef& table);
// The same for a table that already holds rows, run in one transaction: its writers are held off, what an
// earlier attempt left is dropped, and the rows there are counted.
QStringList keptCountRebuildStatements(Backend backend, const TableDef& table);

}  // namespace dabir::schema
