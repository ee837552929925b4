#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace dabir::admin {

struct CsvRecord {
    int line = 0;  // the line of the file the record starts on, counted from 1
    QStringList fields;

    bool operator==(const CsvRecord&) const = default;
};

// How much of a file load-csv takes: rows of a few registers, far below any of these. A file beyond one is
// refused as soon as it passes it, before the rest is read.
struct CsvLimits {
    qsizetype longestField = 64 * 1024;      // characters
    qsizetype longestRecord = 1024 * 1024;   // characters, line breaks inside quoted fields included
    qint64 largestFile = 128 * 1024 * 1024;  // bytes
    qsizetype mostRecords = 1000 * 1000;
};

// Splits comma-separated text into records: records end at CRLF, LF or CR; a field in double quotes may hold
// commas, line breaks and "" for one quote. Lines with nothing on them are skipped. Throws DataError naming
// the line for a quote left open, text after a closing quote, a quote inside an unquoted field, a NUL
// character (no column keeps one) or a field, record or number of records beyond `limits`.
QList<CsvRecord> parseCsv(const QString& text, const CsvLimits& limits = {});

// Reads a UTF-8 file piece by piece into records as parseCsv splits them, dropping a byte-order mark.
// Throws DataError as parseCsv does, and when the file cannot be read, is not UTF-8 or is larger than
// limits.largestFile.
QList<CsvRecord> readCsvFile(const QString& path, const CsvLimits& limits = {});

// The start of a field or name that a message quotes: at most 40 characters, with "..." when cut.
QString excerpt(const QString& text);

}  // namespace dabir::admin
