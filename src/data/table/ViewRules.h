#pragma once

#include "StoredRow.h"
#include "TableShape.h"

#include "data/filter/Filter.h"

#include <optional>

namespace dabir {
class Connection;
}

namespace dabir::table {

struct SortKey {
    int column;
    bool descending;
};

// A detail view's link to its master's current row.
struct MasterLink {
    bool present = false;       // the view is a detail
    bool linksNothing = false;  // the master is closed or has no rows
    QVariantList values;        // the master's current values, one per detail column
    QVector<int> detailColumns;
};

// Rows linked, by equal values of `columns` (named alike in both tables), to a row of the table `table` whose
// words column holds words beginning with every one of `words` (folded, as pages::searchWords makes them).
// Only the engine selects by it: rows it did not select are never shown.
struct LinkedWords {
    QString table;
    QStringList columns;
    QStringList words;
};

// The condition the engine selects a view's rows by.
struct ViewQuery {
    QString where;  // empty: every row
    QVariantList binds;
    bool exact = true;  // the engine selects exactly the visible rows; otherwise they are also tested here
    std::optional<filter::NumberEquality> equality;  // the whole condition is one column equal to a number
};

// Which rows a view shows and in what order: the filter, the master link and the sort. Filters and links go
// to the engine as parameterised SQL whenever the engine selects exactly what the filter language would;
// what the engine cannot select alike is tested here, and a sort orders here.
struct ViewRules {
    enum class TextOrder { CodePoint, Persian };

    filter::Filter filter;  // the filter in force (empty when filtering is off)
    QVector<SortKey> sort;
    TextOrder textOrder = TextOrder::CodePoint;
    MasterLink master;
    std::optional<LinkedWords> linkedWords;

    // The engine's condition; nullopt when the master links no row.
    std::optional<ViewQuery> query(const Connection& connection, const TableShape& shape) const;
    // Positions in rows of the visible ones, in the view's order.
    QVector<int> arrange(const QVector<StoredRow>& rows, const TableShape& shape) const;

    static filter::Filter parseFilter(const QString& text, const TableShape& shape);
    // "col1, col2 DESC"; a sort led by the key going up is the order every view has, and gives no keys.
    static QVector<SortKey> parseSort(const QString& order, const TableShape& shape);
};

}  // namespace dabir::table
