#pragma once

#include "DataError.h"

#include <QString>

class QSqlError;

namespace dabir::errors {

// Every refusal a clerk can meet, in one place: each builds a DataError whose text says in Persian what is
// wrong and what to do, and whose detail keeps the developer's or the engine's wording for the details part
// of the box and the error output.

// The caption a window gives the column in its label ("تاريخ نامه" for tarikh_name); empty when no window
// labels it. `table` may be empty: the caption most windows give the column then answers.
QString columnCaption(const QString& table, const QString& column);
// "جعبه «تاريخ نامه»" for a labelled column, a general wording naming no box otherwise.
QString boxName(const QString& table, const QString& column);
// Persian digits for a count or a position in a message.
QString persianNumber(qint64 number);

// --- what the engine refused ---

enum class EngineFailure {
    CannotConnect,     // no server at the address, the network or the server timed out, connection lost
    LoginRefused,      // wrong user or password of the connection
    DatabaseMissing,   // the server has no database of the configured name
    ReadOnly,          // the database or its file may only be read
    Locked,            // another session holds the database or the row; waiting ran out
    UniqueTaken,       // a unique key already holds the value
    PermissionDenied,  // the connection's account may not do this
    DiskFull,          // no room left for the database or its log
    Deadlock,          // the engine cancelled the statement to break a deadlock
    ValueTooLong,      // a value wider than its column, refused by the engine
    SchemaMismatch,    // a table or column the program expects is missing
    Other,
};

// Sorts an engine's error by its SQLSTATE (PostgreSQL), SQLite result code or text, or SQL Server number.
EngineFailure classify(const QSqlError& error);
QString engineFailureText(EngineFailure failure);
// The error for a failed statement or connection: its Persian text from classify(), the engine's own words
// (after `context`, when given) as the detail.
DataError engineError(const QString& context, const QSqlError& error);

// --- the table object ---

DataError valueTooLong(const QString& table, const QString& column, int width);
DataError notANumber(const QString& table, const QString& column, const QString& typed);
DataError notADateTime(const QString& table, const QString& column, const QString& typed);
DataError keyNotModifiable(const QString& table, const QString& column);
// Another workstation changed or deleted the row since this one read it.
DataError rowChangedOnUpdate();
DataError rowChangedOnDelete();
DataError emptyTable(const QString& table);
// The table is read-only for this user (the insert gate) or by the window.
DataError readOnlyTable(const QString& table);
// The database lacks a column a window reads.
DataError missingColumn(const QString& table, const QString& column);
DataError missingConnection(const QString& table);
DataError cannotCreateFile(const QString& path, const QString& reason);
// The platform's own file-open error, kept word for word.
DataError cannotOpenFile(const QString& path, const QString& reason);

// --- filters and searched values ---

enum class FilterFault {
    UnbalancedClose,
    UnexpectedAfterCondition,
    NestedTooDeep,
    NeverClosed,
    ExpectedCloseOrJoin,
    UnknownColumn,
    MissingCondition,
    ExpectedColumn,
    MissingOperator,
    NullNeedsEquality,
    NotAValue,
    MissingValue,
    LikeNeedsText,
    LikeNeedsPattern,
    NotANumber,
    NotADate,
    DateAgainstText,
    UnclosedQuote,
    UnclosedBracket,
    UnclosedDate,
    EmptyColumnName,
    EmptyDate,
    InvalidNumber,
    UnexpectedCharacter,
};

// A malformed filter text: `subject` is the piece of the text or the column the fault is about, `pos` the
// 0-based position, `developerWhat` the English wording kept for the detail.
DataError filterFault(FilterFault fault, const QString& subject, qsizetype pos, const QString& text,
                      const QString& developerWhat);
DataError filterTooLong(qsizetype length, qsizetype limit);
DataError searchValueWithApostrophe(const QString& typed);
DataError searchNumberMissing();
DataError searchNotANumber(const QString& typed);
// A code box whose text is not a whole number (the list editors' code search, renamed codes).
DataError codeNotWhole(const QString& typed);

// --- connection settings and the site's files ---

DataError providerUnknown(const QString& provider);
DataError connectionStringEmpty();
DataError connectionStringMalformed(const QString& near);
DataError connectionStringWithoutProvider();
DataError connectTimeoutInvalid(const QString& value, int longest);
DataError driverMissing(const QString& driver);
DataError databaseFileMissing(const QString& path);
DataError siteUnrecognised();
DataError settingsFileMalformed(const QString& file, const QString& developerWording);
DataError settingsFileWithoutProvider(const QString& file, const QString& section);
DataError settingsTimeoutInvalid(const QString& file, const QString& developerWording);
DataError contractsCatalogMissing(const QString& developerWording);
DataError settingsRowMissing(const QString& developerWording);

// --- pictures, letters, messages ---

DataError pictureUnreadable(const QString& path);
DataError storedPictureDamaged(const QString& developerWording);
DataError letterUnreadable(const QString& developerWording);
DataError messageGone(const QString& developerWording);

// --- what the program itself got wrong ---

// A fault of the program ("no window named X", a closed table asked for a value): one text for all, the
// developer's wording in the detail.
QString internalErrorText();
DataError internal(const QString& developerWording);

}  // namespace dabir::errors
