#include "ViewRules.h"

#include "data/Connection.h"
#include "data/ErrorTexts.h"
#include "data/entry/Digits.h"
#include "data/schema/Schema.h"

#include <QCollator>
#include <QSqlQuery>
#include <algorithm>

namespace dabir::table {

using schema::ColumnType;

namespace {

// Whether the engine compares a column's stored values as the table object does: padded fixed text, dates
// and pictures are kept in forms of their own per engine, so conditions on them are tested here.
bool comparedAlike(ColumnType type) {
    return type != ColumnType::FixedText && type != ColumnType::DateTime && type != ColumnType::Picture;
}

// Persian alphabetical order; made once, the sorts of the GUI thread share it.
const QCollator& persianCollator() {
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Persian, QLocale::Iran));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// The most rows linked by words that a view names by their keys.
constexpr int kMostNamedKeys = 1000;

// The keys of the rows a linked-words condition selects, where the words' index is the engine's and they
// are few. An engine estimates the pages a word begins on at a fixed share, whatever the word: given the
// condition itself, a statement ordered by the key may walk every row in key order to find one rare word's
// letter. Named by their keys, the rows are found by key in every statement of the view. Nothing when they
// are more (a word on many pages), or where the engine has no index of words.
std::optional<QList<qint64>> fewLinkedKeys(const Connection& connection, const TableShape& shape,
                                           const BoundSql& condition) {
    if (!shape.hasKey() || connection.dialect().traits().wordIndex == WordIndex::None)
        return std::nullopt;
    // Unordered, so that the engine starts from the pages and stops at the limit.
    QSqlQuery found =
        connection.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT %4")
                            .arg(connection.q(shape.key().name), connection.q(shape.table()), condition.sql)
                            .arg(kMostNamedKeys + 1),
                        condition.binds);
    QList<qint64> keys;
    while (found.next()) keys << found.value(0).toLongLong();
    if (keys.size() > kMostNamedKeys)
        return std::nullopt;
    return keys;
}

// "ID IN (4, 17, 230)", or a condition no row meets for no key. The keys are the engine's own numbers.
QString namedKeys(const Connection& connection, const TableShape& shape, const QList<qint64>& keys) {
    if (keys.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList numbers;
    numbers.reserve(keys.size());
    for (const qint64 key : keys) numbers << QString::number(key);
    return QStringLiteral("%1 IN (%2)")
        .arg(connection.q(shape.key().name), numbers.join(QStringLiteral(", ")));
}

}  // namespace

std::optional<ViewQuery> ViewRules::query(const Connection& connection, const TableShape& shape) const {
    ViewQuery out;
    QStringList parts;
    if (master.present) {
        if (master.linksNothing)
            return std::nullopt;
        for (qsizetype i = 0; i < master.values.size(); ++i) {
            const QVariant& value = master.values[i];
            if (isNullValue(value))
                return std::nullopt;  // a NULL master value links no row
            const TableColumn& c = shape.column(master.detailColumns[i]);
            if (!comparedAlike(c.type)) {
                out.exact = false;
                continue;
            }
            if (ValueCodec::isNumeric(c.type)) {
                bool ok = false;
                const double number = entry::asciiDigits(value.toString().trimmed()).toDouble(&ok);
                if (!ok)
                    return std::nullopt;  // no number equals a master value that is not one
                parts << connection.q(c.name) + QStringLiteral(" = ?");
                out.binds << number;
            } else {
                parts << QStringLiteral("LOWER(%1) = LOWER(?)").arg(connection.q(c.name));
                out.binds << value.toString();
            }
        }
    }
    if (!filter.isEmpty()) {
        if (filter.translatable([&shape](qsizetype i) { return comparedAlike(shape.column(int(i)).type); })) {
            const Dialect& dialect = connection.dialect();
            const filter::SqlWhere where = filter.toSql(
                [&connection](const QString& name) { return connection.q(name); },
                dialect.codePointCollation(), [&dialect](const QString& e) { return dialect.foldedText(e); });
            parts << QLatin1Char('(') + where.text + QLatin1Char(')');
            out.binds << where.binds;
            if (!master.present)
                out.equality = filter.numberEquality();
        } else {
            out.exact = false;
        }
    }
    if (linkedWords && !linkedWords->words.isEmpty()) {
        const schema::TableDef* linked = schema::findTable(linkedWords->table);
        if (!linked || linked->wordsColumn.isEmpty())
            throw errors::missingColumn(linkedWords->table, QStringLiteral("words"));
        const BoundSql condition = connection.dialect().linkedWordsCondition(
            shape.table(), *linked, linkedWords->columns, linkedWords->words);
        if (const std::optional<QList<qint64>> keys = fewLinkedKeys(connection, shape, condition)) {
            parts << namedKeys(connection, shape, *keys);
        } else {
            parts << condition.sql;
            out.binds << condition.binds;
        }
        out.equality.reset();  // a count kept by value counts more than the linked rows
    }
    out.where = parts.join(QStringLiteral(" AND "));
    return out;
}

QVector<int> ViewRules::arrange(const QVector<StoredRow>& rows, const TableShape& shape) const {
    QVector<int> view;
    if (master.present && master.linksNothing)
        return view;
    view.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const StoredRow& row = rows[r];
        if (row.deleted)
            continue;
        if (!filter.isEmpty() && !filter.matches(row.values))
            continue;
        bool linked = true;
        for (qsizetype i = 0; i < master.detailColumns.size() && linked; ++i) {
            const int d = master.detailColumns[i];
            linked = !isNullValue(master.values[i]) &&
                     ValueCodec::compare(shape.column(d).type, row.values[d], master.values[i]) == 0;
        }
        if (linked)
            view.push_back(r);
    }
    if (!sort.isEmpty()) {
        const bool persian = textOrder == TextOrder::Persian;
        std::stable_sort(view.begin(), view.end(), [&](int a, int b) {
            for (const SortKey& k : sort) {
                const TableColumn& column = shape.column(k.column);
                const QVariant& x = rows[a].values[k.column];
                const QVariant& y = rows[b].values[k.column];
                const int c = persian && column.isText() && !isNullValue(x) && !isNullValue(y)
                                  ? persianCollator().compare(x.toString(), y.toString())
                                  : ValueCodec::compare(column.type, x, y);
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    return view;
}

filter::Filter ViewRules::parseFilter(const QString& text, const TableShape& shape) {
    QList<filter::FilterColumn> filterColumns;
    for (const TableColumn& c : shape.columns())
        filterColumns << filter::FilterColumn{c.name, ValueCodec::kindOf(c.type)};
    return filter::Filter::parse(text, filterColumns);
}

QVector<SortKey> ViewRules::parseSort(const QString& order, const TableShape& shape) {
    QVector<SortKey> keys;
    for (const QString& piece : order.split(QLatin1Char(','))) {
        QString p = piece.trimmed();
        if (p.isEmpty())
            continue;
        bool descending = false;
        if (p.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            descending = true;
            p.chop(5);
        } else if (p.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            p.chop(4);
        }
        p = p.trimmed();
        if (p.startsWith(QLatin1Char('[')) && p.endsWith(QLatin1Char(']')))
            p = p.mid(1, p.size() - 2);
        keys << SortKey{shape.indexOrThrow(p), descending};
    }
    // Keys are unique: a sort led by the key going up is the order every view already has, and leaves a large
    // view to the engine.
    if (shape.hasKey() && !keys.isEmpty() && keys.front().column == shape.keyIndex() &&
        !keys.front().descending)
        keys.clear();
    return keys;
}

}  // namespace dabir::table
