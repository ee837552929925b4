#pragma once

#include "data/filter/Filter.h"
#include "data/filter/FilterLexer.h"

#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

namespace dabir::filter {

using QuoteName = std::function<QString(const QString&)>;
using ColumnAccepted = std::function<bool(qsizetype)>;
using FoldExpression = std::function<QString(const QString&)>;

// How conditions are written as SQL for one engine.
struct SqlStyle {
    QuoteName quote;
    QString orderingCollation;  // appended to text comparisons by order (<, >, ...) when not empty
    FoldExpression fold;        // an SQL expression's text folded as TextFold.h folds it
};

// One node of a parsed filter. Leaves hold a resolved column index and a literal already converted to the
// column's kind, so testing a row does no parsing and, for text held as QString, no allocation.
class Node {
public:
    virtual ~Node() = default;
    virtual bool matches(const QVariantList& row) const = 0;
    virtual void appendSql(SqlWhere& out, const SqlStyle& style) const = 0;
    // Whether the engine gives exactly the rows matches() accepts, with the columns `ok` accepts by index.
    virtual bool translatable(const ColumnAccepted& ok) const = 0;
    virtual bool isCompound() const { return false; }
    virtual std::optional<NumberEquality> numberEquality() const { return std::nullopt; }
};

namespace detail {

using NodePtr = std::unique_ptr<const Node>;

NodePtr makeLogic(bool isAnd, std::vector<NodePtr> children);
// `column = null` (isNull) or `column <> null`.
NodePtr makeNullTest(qsizetype index, const QString& column, bool isNull);
// `integral` is set when the literal is a whole number that fits 64 bits; it is then compared exactly.
NodePtr makeNumberCompare(qsizetype index, const QString& column, CompareOp op, double value,
                          std::optional<qint64> integral);
NodePtr makeTextCompare(qsizetype index, const QString& column, CompareOp op, const QString& value);
NodePtr makeDateCompare(qsizetype index, const QString& column, CompareOp op, qint64 key);
NodePtr makeLike(qsizetype index, const QString& column, const QString& pattern);

// A wall-clock date and time as milliseconds from the start of the Julian day count; the time zone is
// ignored, so values read back from any engine compare the way they were written.
qint64 dateTimeKey(const QDate& date, const QTime& time);
// yyyy-mm-dd, yyyy/mm/dd or mm/dd/yyyy, each optionally followed by a blank or T and hh:mm[:ss[.zzz]];
// or a time alone, which falls on the zero date 1899-12-30.
std::optional<qint64> parseDateTimeKey(QStringView text);
// An optional sign, digits, an optional decimal point and digits; blanks around are allowed.
bool parseNumber(QStringView text, double& value, std::optional<qint64>& integral);

}  // namespace detail
}  // namespace dabir::filter
