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

// Splits comma-separated text into records: records end at CRLF, LF or CR; a field in double quotes may hold
// commas, line breaks and "" for one quote. Lines with nothing on them are skipped. Throws DataError naming
// the line for a quote left open, text after a closing quote or a quote inside an unquoted field.
QList<CsvRecord> parseCsv(const QString& text);

// Reads a UTF-8 file, dropping a byte-order mark. Throws DataError when it cannot be read or is not UTF-8.
QString readCsvFile(const QString& path);

}  // namespace dabir::admin
