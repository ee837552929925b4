#pragma once

#include "data/filter/Filter.h"
#include "data/schema/Schema.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class QSqlField;

namespace dabir::table {

// A column as the table object knows it: the spelling the database uses, its type and, for text, its width.
struct TableColumn {
    QString name;
    schema::ColumnType type = schema::ColumnType::Text;
    int width = 0;

    bool isText() const { return type == schema::ColumnType::Text || type == schema::ColumnType::FixedText; }
    // Largest text length the column takes, 0 when unbounded or not text.
    int maxLength() const { return isText() ? width : 0; }
    bool tooLong(const QVariant& value) const {
        return maxLength() > 0 && value.isValid() && value.toString().size() > width;
    }
};

// Values to and from a column's type. The table object keeps one representation per type: whole numbers as
// qlonglong, other numbers as double, date and time as QDateTime (a time alone on the zero date 1899/12/30),
// text as QString, pictures as QByteArray, NULL as an invalid QVariant.
class ValueCodec {
public:
    static const QDate& zeroDate();

    // A value as the engine gave it, in the kept representation.
    static QVariant fromEngine(schema::ColumnType type, const QVariant& raw);
    // A value a window sets, converted to the column's type: numbers and dates may come as text (Persian
    // digits allowed); empty text is NULL. Throws the data layer's error when the text is no such value.
    static QVariant toColumn(const QString& table, const TableColumn& column, const QVariant& value);
    // A value bound into a statement: NULL typed by the column, so that every driver binds it.
    static QVariant bindable(schema::ColumnType type, const QVariant& value);
    // A value as windows show it: dates as yyyy/MM/dd HH:mm:ss, a time alone as HH:mm:ss.
    static QString text(schema::ColumnType type, const QVariant& value);

    static bool same(schema::ColumnType type, const QVariant& a, const QVariant& b);
    // Order of two values; NULL comes first, text compares as the filter language compares it.
    static int compare(schema::ColumnType type, const QVariant& a, const QVariant& b);

    // Date and time text in the forms the engines and the windows write.
    static QDateTime parseDateTime(const QString& text);

    static bool isNumeric(schema::ColumnType type);
    static filter::ValueKind kindOf(schema::ColumnType type);
    // The type of a column the register's schema does not declare, from what the driver reports.
    static schema::ColumnType typeOfField(const QSqlField& field);
};

inline bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

}  // namespace dabir::table
