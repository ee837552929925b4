#include "Dataset.h"

#include "DataError.h"
#include "ErrorTexts.h"
#include "entry/Digits.h"
#include "schema/Schema.h"

#include <QCollator>
#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>
#include <algorithm>

namespace dabir {

using schema::ColumnType;

struct Dataset::Column {
    QString name;  // spelling used by the database
    ColumnType type = ColumnType::Text;
    int width = 0;
};

struct Dataset::Row {
    QVariantList values;
    QVariantList original;  // values as read, for finding the row again
    QVector<bool> changed;  // sized only while the row is pending
    bool deleted = false;
};

struct Dataset::ViewQuery {
    QString where;  // empty: every row
    QVariantList binds;
    bool exact = true;  // the engine selects exactly the visible rows; otherwise they are also tested here
    std::optional<filter::NumberEquality> equality;  // the whole condition is one column equal to a number
};

namespace {

const QDate kZeroDate(1899, 12, 30);

// A view of up to this many rows is read whole, so that it holds the rows as they were when it was built.
// DABIR_WHOLE_VIEW_LIMIT changes it, to try large-view reading on small tables.
qint64 wholeViewLimit() {
    static const qint64 limit = [] {
        bool ok = false;
        const qint64 set = qEnvironmentVariable("DABIR_WHOLE_VIEW_LIMIT").toLongLong(&ok);
        return ok && set >= 0 ? set : qint64(2000);
    }();
    return limit;
}
// Keys of a large view are read this many positions at a time.
constexpr int kBlock = 200;
// Rows of a large view are read by the page of their position: a grid's screenful, and a record window's
// neighbours, without reading whole blocks of rows nobody shows.
constexpr int kPage = 50;
static_assert(kBlock % kPage == 0);
// Rows of a large view kept read; the store starts again empty when it would grow beyond.
constexpr size_t kCachedRows = 20000;

bool isNumeric(ColumnType t) {
    return t == ColumnType::Key || t == ColumnType::Integer || t == ColumnType::Number || t == ColumnType::Real;
}

filter::ValueKind kindOf(ColumnType t) {
    switch (t) {
        case ColumnType::Key:
        case ColumnType::Integer:
        case ColumnType::Number:
        case ColumnType::Real: return filter::ValueKind::Number;
        case ColumnType::DateTime: return filter::ValueKind::DateTime;
        case ColumnType::Text:
        case ColumnType::FixedText: return filter::ValueKind::Text;
        case ColumnType::Picture: return filter::ValueKind::Other;
    }
    return filter::ValueKind::Other;
}

ColumnType typeOfField(const QSqlField& field) {
    switch (field.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort: return ColumnType::Integer;
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return ColumnType::Number;
        case QMetaType::Double:
        case QMetaType::Float: return ColumnType::Real;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime: return ColumnType::DateTime;
        case QMetaType::QByteArray: return ColumnType::Picture;
        default: return ColumnType::Text;
    }
}

using entry::asciiDigits;

QDateTime parseDateTimeText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        QTime time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("H:mm"));
        if (time.isValid())
            dt = QDateTime(kZeroDate, time);
    }
    return dt;
}

// A value read from the engine, in the one representation the dataset keeps per type.
QVariant normalise(ColumnType type, const QVariant& raw) {
    if (!raw.isValid() || raw.isNull())
        return {};
    switch (type) {
        case ColumnType::Key:
        case ColumnType::Integer:
        case ColumnType::Number: {
            bool ok = false;
            const qlonglong whole = raw.toLongLong(&ok);
            if (ok)
                return whole;
            const double d = raw.toString().toDouble(&ok);
            if (ok)
                return d == static_cast<double>(static_cast<qlonglong>(d)) ? QVariant(static_cast<qlonglong>(d))
                                                                           : QVariant(d);
            return raw;
        }
        case ColumnType::Real: {
            bool ok = false;
            const double d = raw.toDouble(&ok);
            return ok ? QVariant(d) : raw;
        }
        case ColumnType::DateTime: {
            if (raw.metaType().id() == QMetaType::QDateTime)
                return raw.toDateTime();
            if (raw.metaType().id() == QMetaType::QTime)
                return QDateTime(kZeroDate, raw.toTime());
            if (raw.metaType().id() == QMetaType::QDate)
                return QDateTime(raw.toDate(), QTime(0, 0));
            const QDateTime dt = parseDateTimeText(raw.toString());
            return dt.isValid() ? QVariant(dt) : raw;
        }
        case ColumnType::Text:
        case ColumnType::FixedText: return raw.toString();
        case ColumnType::Picture: return raw.toByteArray();
    }
    return raw;
}

bool sameValue(ColumnType type, const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    switch (type) {
        case ColumnType::Text:
        case ColumnType::FixedText: return a.toString() == b.toString();
        case ColumnType::Picture: return a.toByteArray() == b.toByteArray();
        case ColumnType::DateTime: return a.toDateTime() == b.toDateTime();
        default: return a.toDouble() == b.toDouble();
    }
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

int compareValues(ColumnType type, const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);  // NULL sorts first
    switch (type) {
        case ColumnType::Text:
        case ColumnType::FixedText: return filter::compareText(a.toString(), b.toString());
        case ColumnType::DateTime: {
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case ColumnType::Picture: return 0;
        default: {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
    }
}

QStringList splitNames(const QString& names) {
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'))) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// A value bound into a statement: the dataset's representation, with time-only values on the zero date.
QVariant bindable(ColumnType type, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        switch (type) {
            case ColumnType::Text:
            case ColumnType::FixedText: return QVariant(QMetaType::fromType<QString>());
            case ColumnType::Picture: return QVariant(QMetaType::fromType<QByteArray>());
            case ColumnType::DateTime: return QVariant(QMetaType::fromType<QDateTime>());
            case ColumnType::Real: return QVariant(QMetaType::fromType<double>());
            default: return QVariant(QMetaType::fromType<qlonglong>());
        }
    }
    return v;
}

}  // namespace

Dataset::Dataset(const QString& tableName, QObject* parent) : QObject(parent), table_(tableName) {
    if (const schema::TableDef* def = schema::findTable(tableName))
        table_ = def->name;
}

Dataset::~Dataset() = default;

void Dataset::setConnection(std::shared_ptr<Connection> connection) {
    if (connection_ == connection && connection)
        return;
    close();
    connection_ = std::move(connection);
    connectionString_ = connection_ ? connection_->connectionString() : QString();
}

void Dataset::setConnectionString(const QString& connectionString) {
    if (connectionString_ == connectionString && (connection_ || !isOpen()))
        return;
    close();
    connectionString_ = connectionString;
    connection_.reset();
}

QString Dataset::connectionString() const { return connectionString_; }

void Dataset::setColumns(const QStringList& columns) {
    if (isOpen())
        throw errors::internal(QStringLiteral("%1: cannot change the columns of an open table").arg(table_));
    declared_ = columns;
}

QStringList Dataset::columnNames() const {
    QStringList names;
    for (int i = 0; i < visibleColumns_; ++i)
        names << columns_[i].name;
    return names;
}

bool Dataset::hasColumn(const QString& name) const { return columnIndex(name) >= 0 && columnIndex(name) < visibleColumns_; }

int Dataset::columnIndex(const QString& name) const {
    const QString n = name.trimmed();
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Dataset::columnIndexOrThrow(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0)
        throw errors::internal(QStringLiteral("%1: Field '%2' not found").arg(table_, name));
    return i;
}

void Dataset::requireOpen(const char* what) const {
    if (state_ == State::Inactive)
        throw errors::internal(QStringLiteral("%1: Cannot perform %2 on a closed dataset").arg(table_, QLatin1String(what)));
}

void Dataset::requireEditing(const char* what) const {
    requireOpen(what);
    if (state_ != State::Edit && state_ != State::Insert)
        throw errors::internal(QStringLiteral("%1: Dataset not in edit or insert mode").arg(table_));
}

void Dataset::requireWritable(const char* what) const {
    requireOpen(what);
    if (readOnly_)
        throw errors::readOnlyTable(table_);
}

void Dataset::setState(State s) {
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

void Dataset::open() {
    if (isOpen())
        return;
    if (!connection_) {
        if (connectionString_.isEmpty())
            throw errors::missingConnection(table_);
        connection_ = Connection::shared(connectionString_);
    }
    connection_->ensureOpen();

    // Learn the table's real column names and types: declared names match without regard to letter case.
    const QSqlRecord probe =
        connection_->exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(connection_->q(table_))).record();
    const schema::TableDef* def = schema::findTable(table_);
    auto makeColumn = [&](const QSqlField& field) {
        Column c;
        c.name = field.name();
        if (def) {
            if (const schema::ColumnDef* cd = def->column(c.name)) {
                c.type = cd->type;
                c.width = cd->width;
                return c;
            }
        }
        c.type = typeOfField(field);
        c.width = field.length() > 0 && c.type == ColumnType::Text ? field.length() : 0;
        return c;
    };
    QVector<Column> columns;
    if (declared_.isEmpty()) {
        for (int i = 0; i < probe.count(); ++i)
            columns << makeColumn(probe.field(i));
    } else {
        for (const QString& name : declared_) {
            const int at = probe.indexOf(name.trimmed());
            int found = at;
            if (found < 0)
                for (int i = 0; i < probe.count(); ++i)
                    if (probe.fieldName(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                        found = i;
            if (found < 0)
                throw errors::missingColumn(table_, name.trimmed());
            columns << makeColumn(probe.field(found));
        }
    }
    const int visible = columns.size();
    int key = -1;
    const QString keyName = def ? def->keyColumn() : QString();
    if (!keyName.isEmpty()) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(keyName, Qt::CaseInsensitive) == 0)
                key = i;
        if (key < 0 && probe.indexOf(keyName) >= 0) {
            columns << makeColumn(probe.field(probe.indexOf(keyName)));
            key = columns.size() - 1;
        }
    }
    columns_ = columns;
    visibleColumns_ = visible;
    keyColumn_ = key;

    try {
        filter_ = parseFilter(filtered_ ? filterText_ : QString());
        sortKeys_ = sortKeysOf(sortText_);
        fetchView();
    } catch (...) {
        dropSparse();
        columns_.clear();
        visibleColumns_ = 0;
        keyColumn_ = -1;
        throw;
    }
    state_ = State::Browse;
    emit stateChanged();
    rebuildView();
    emit afterOpen();
}

// Whether the engine compares a column's stored values as the dataset does: padded fixed text, dates and
// pictures are kept in forms of their own per engine, so conditions on them are tested here.
static bool comparedAlike(ColumnType type) {
    return type != ColumnType::FixedText && type != ColumnType::DateTime && type != ColumnType::Picture;
}

std::optional<Dataset::ViewQuery> Dataset::viewQuery() const {
    ViewQuery query;
    QStringList parts;
    if (master_) {
        if (!master_->isOpen() || master_->recordCount() == 0)
            return std::nullopt;
        for (int i = 0; i < masterColumnNames_.size(); ++i) {
            const QVariant value = master_->value(masterColumnNames_[i]);
            if (!value.isValid() || value.isNull())
                return std::nullopt;  // a NULL master value links no row
            const int d = columnIndexOrThrow(detailColumnNames_[i]);
            const Column& c = columns_[d];
            if (!comparedAlike(c.type)) {
                query.exact = false;
                continue;
            }
            if (isNumeric(c.type)) {
                bool ok = false;
                const double number = asciiDigits(value.toString().trimmed()).toDouble(&ok);
                if (!ok)
                    return std::nullopt;  // no number equals a master value that is not one
                parts << connection_->q(c.name) + QStringLiteral(" = ?");
                query.binds << number;
            } else {
                parts << QStringLiteral("LOWER(%1) = LOWER(?)").arg(connection_->q(c.name));
                query.binds << value.toString();
            }
        }
    }
    if (filtered_ && !filter_.isEmpty()) {
        if (filter_.translatable([this](qsizetype i) { return comparedAlike(columns_[int(i)].type); })) {
            const Dialect& dialect = connection_->dialect();
            const filter::SqlWhere where = filter_.toSql([this](const QString& name) { return connection_->q(name); },
                                                         dialect.codePointCollation(),
                                                         [&dialect](const QString& e) { return dialect.foldedText(e); });
            parts << QLatin1Char('(') + where.text + QLatin1Char(')');
            query.binds << where.binds;
            if (!master_)
                query.equality = filter_.numberEquality();
        } else {
            query.exact = false;
        }
    }
    query.where = parts.join(QStringLiteral(" AND "));
    return query;
}

// Reads what the view needs: the rows themselves for a small or sorted view, or a view that has the engine
// tested by the filter, or only the count and highest key for a large one in key order.
void Dataset::fetchView() {
    dropSparse();
    pending_.reset();
    const std::optional<ViewQuery> query = viewQuery();
    if (!query) {
        rows_.clear();
        view_.clear();
        keysAscending_ = true;
        return;
    }
    if (keyColumn_ >= 0 && query->exact && sortKeys_.isEmpty()) {
        // Keys first: a large view stops after the limit without reading any row, a small one reads its rows
        // by key, so a filter the engine must scan for is scanned once either way.
        const QString keyName = connection_->q(columns_[keyColumn_].name);
        const QString table = connection_->q(table_);
        const QString where = query->where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + query->where;
        QSqlQuery keyQuery = connection_->exec(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1").arg(keyName, table, where) +
                                                   connection_->dialect().limitOffset(static_cast<int>(wholeViewLimit()) + 1, 0),
                                               query->binds);
        QVector<qint64> keys;
        while (keyQuery.next())
            keys << keyQuery.value(0).toLongLong();
        if (keyQuery.lastError().isValid())
            throwSqlError(table_, keyQuery.lastError());
        if (keys.size() <= wholeViewLimit()) {
            readRowsByKey(keys);
            return;
        }
        // The highest key bounds the view: rows another workstation adds later stay out of it until it is built
        // again. The view is counted under that bound when its size is first asked for.
        // Read down the key from the end, which stops at the first row the condition takes, where MAX() over a
        // condition no index answers would scan the table.
        QSqlQuery highest = connection_->exec(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1 DESC").arg(keyName, table, where) +
                                                  connection_->dialect().limitOffset(1, 0),
                                              query->binds);
        const bool any = highest.next();
        if (highest.lastError().isValid())
            throwSqlError(table_, highest.lastError());
        rows_.clear();
        view_.clear();
        sparse_ = true;
        serverCount_ = 0;
        countKnown_ = !any;  // every row removed since its keys were read: an empty view
        knownRows_ = any ? static_cast<int>(keys.size()) : 0;
        serverMaxKey_ = any ? highest.value(0).toLongLong() : 0;
        sparseWhere_ = query->where;
        sparseBinds_ = query->binds;
        if (query->equality) {
            const schema::TableDef* def = schema::findTable(table_);
            if (def && columns_[int(query->equality->column)].name.compare(def->countedColumn, Qt::CaseInsensitive) == 0 &&
                connection_->keepsCounts(*def))
                keptCountValue_ = query->equality->value;
        }
        return;
    }
    readRows(query->where, query->binds);
}

void Dataset::readRows(const QString& where, const QVariantList& binds) {
    QStringList names;
    for (const Column& c : columns_)
        names << connection_->q(c.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), connection_->q(table_));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (keyColumn_ >= 0)
        sql += QStringLiteral(" ORDER BY ") + connection_->q(columns_[keyColumn_].name);
    QSqlQuery query = connection_->exec(sql, binds);
    QVector<Row> rows;
    while (query.next())
        rows.push_back(rowOf(query));
    if (query.lastError().isValid())
        throwSqlError(table_, query.lastError());
    rows_ = std::move(rows);
    keysAscending_ = true;
    if (keyColumn_ >= 0)
        for (int r = 1; r < rows_.size() && keysAscending_; ++r)
            keysAscending_ = rows_[r - 1].values[keyColumn_].toLongLong() < rows_[r].values[keyColumn_].toLongLong();
}

// The rows of these keys (in key order) as the whole view's rows, read a block of keys at a time.
void Dataset::readRowsByKey(const QVector<qint64>& keys) {
    QVector<Row> rows;
    rows.reserve(keys.size());
    for (int from = 0; from < keys.size(); from += kBlock) {
        QVariantList some;
        for (int i = from; i < std::min<int>(from + kBlock, keys.size()); ++i)
            some << keys[i];
        QSqlQuery query = selectByKeys(some);
        while (query.next())
            rows.push_back(rowOf(query));
        if (query.lastError().isValid())
            throwSqlError(table_, query.lastError());
    }
    rows_ = std::move(rows);
    keysAscending_ = true;
}

// The declared columns of the rows with these keys, in key order.
QSqlQuery Dataset::selectByKeys(const QVariantList& keys) const {
    QStringList names, marks;
    for (const Column& c : columns_)
        names << connection_->q(c.name);
    for (int i = 0; i < keys.size(); ++i)
        marks << QStringLiteral("?");
    return connection_->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4) ORDER BY %3")
                                 .arg(names.join(QStringLiteral(", ")), connection_->q(table_),
                                      connection_->q(columns_[keyColumn_].name), marks.join(QStringLiteral(", "))),
                             keys);
}

// The row a query stands on, in the dataset's representation.
Dataset::Row Dataset::rowOf(const QSqlQuery& query) const {
    Row row;
    row.values.reserve(columns_.size());
    for (int i = 0; i < columns_.size(); ++i)
        row.values << normalise(columns_[i].type, query.value(i));
    row.original = row.values;
    return row;
}

void Dataset::dropSparse() {
    sparse_ = false;
    serverCount_ = 0;
    countKnown_ = true;
    knownRows_ = 0;
    currentKey_.reset();
    serverMaxKey_ = 0;
    sparseWhere_.clear();
    sparseBinds_.clear();
    keptCountValue_.clear();
    tail_.clear();
    blocks_.clear();
    cache_.clear();
}

int Dataset::viewSize() const {
    return sparse_ ? serverCount() + static_cast<int>(tail_.size()) : static_cast<int>(view_.size());
}

// The engine's rows of a sparse view, counted at the first question.
int Dataset::serverCount() const {
    if (countKnown_)
        return serverCount_;
    QSqlQuery count;
    if (keptCountValue_.isValid()) {
        // The engine keeps the value's rows counted as they are written. Those beyond the bound, added since the
        // view was built, are few and counted by key; one statement reads both, in one snapshot.
        const schema::TableDef* def = schema::findTable(table_);
        try {
            count = connection_->exec(QStringLiteral("SELECT COALESCE((SELECT n FROM %1 WHERE %2 = ?), 0) - "
                                                     "(SELECT COUNT(*) FROM %3 WHERE %4 AND %5 > ?)")
                                          .arg(connection_->q(schema::keptCountsTable(*def)),
                                               connection_->q(def->countedColumn), connection_->q(table_), sparseWhere_,
                                               connection_->q(columns_[keyColumn_].name)),
                                      QVariantList{keptCountValue_} + sparseBinds_ + QVariantList{serverMaxKey_});
        } catch (const DataError&) {
            // The counts went since they were found (a register restored from a backup made before them): the
            // engine counts, and the connection looks for them again. A server gone fails that count too.
            connection_->forgetKeptCounts();
            keptCountValue_.clear();
        }
    }
    if (!keptCountValue_.isValid()) {
        QVariantList binds;
        const QString where = sparseWhere(binds);
        count = connection_->exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(connection_->q(table_), where),
                                  binds);
    }
    if (!count.next())
        throwSqlError(table_, count.lastError());
    serverCount_ = static_cast<int>(count.value(0).toLongLong());
    countKnown_ = true;
    return serverCount_;
}

// These answer without counting a sparse view where its rows known at building are enough.
bool Dataset::viewEmpty() const { return sparse_ && !countKnown_ && knownRows_ > 0 ? false : viewSize() == 0; }

bool Dataset::inView(int position) const {
    return position >= 0 && ((sparse_ && !countKnown_ && position < knownRows_) || position < viewSize());
}

bool Dataset::inServerPart(int position) const { return (!countKnown_ && position < knownRows_) || position < serverCount(); }

bool Dataset::isEmpty() const { return state_ != State::Insert && (!isOpen() || viewEmpty()); }

// The view's condition for the engine's part of a sparse view: its own condition and the key bound.
QString Dataset::sparseWhere(QVariantList& binds) const {
    binds = sparseBinds_;
    binds << serverMaxKey_;
    const QString bound = connection_->q(columns_[keyColumn_].name) + QStringLiteral(" <= ?");
    return sparseWhere_.isEmpty() ? bound : sparseWhere_ + QStringLiteral(" AND ") + bound;
}

// The keys at positions block * kBlock onwards. A neighbouring block already read lets the engine start
// from its key; otherwise the block is counted from the nearer end.
const QVector<qint64>& Dataset::blockOf(int block) const {
    if (auto found = blocks_.find(block); found != blocks_.end())
        return found->second;
    const int first = block * kBlock;
    const bool nearStart = !countKnown_ && first + kBlock <= knownRows_;
    const int wanted = nearStart ? kBlock : std::min(kBlock, serverCount() - first);
    QVariantList binds;
    const QString where = sparseWhere(binds);
    const QString key = connection_->q(columns_[keyColumn_].name);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(key, connection_->q(table_), where);
    bool reversed = false;
    const auto before = blocks_.find(block - 1);
    const auto after = blocks_.find(block + 1);
    if (before != blocks_.end() && before->second.size() == kBlock) {
        sql += QStringLiteral(" AND %1 > ? ORDER BY %1").arg(key) + connection_->dialect().limitOffset(wanted, 0);
        binds << before->second.back();
    } else if (after != blocks_.end() && !after->second.isEmpty()) {
        sql += QStringLiteral(" AND %1 < ? ORDER BY %1 DESC").arg(key) + connection_->dialect().limitOffset(wanted, 0);
        binds << after->second.front();
        reversed = true;
    } else if (!nearStart && first + wanted > serverCount_ / 2) {
        sql += QStringLiteral(" ORDER BY %1 DESC").arg(key) +
               connection_->dialect().limitOffset(wanted, serverCount_ - first - wanted);
        reversed = true;
    } else {
        sql += QStringLiteral(" ORDER BY %1").arg(key) + connection_->dialect().limitOffset(wanted, first);
    }
    QSqlQuery query = connection_->exec(sql, binds);
    QVector<qint64> keys;
    keys.reserve(wanted);
    while (query.next())
        keys << query.value(0).toLongLong();
    if (query.lastError().isValid())
        throwSqlError(table_, query.lastError());
    if (reversed)
        std::reverse(keys.begin(), keys.end());
    return blocks_.emplace(block, std::move(keys)).first->second;
}

std::optional<qint64> Dataset::keyAt(int position) const {
    if (!inView(position))
        return std::nullopt;
    if (!inServerPart(position))
        return tail_[position - serverCount()];
    const QVector<qint64>& keys = blockOf(position / kBlock);
    const int at = position % kBlock;
    if (at >= keys.size())
        return std::nullopt;  // rows removed by another workstation since the view was counted
    return keys[at];
}

// The row at a position of a sparse view, reading the rows of its page when it is not yet read; nullptr
// when another workstation removed it meanwhile.
const Dataset::Row* Dataset::fetchRow(int position) const {
    const std::optional<qint64> key = keyAt(position);
    if (!key)
        return nullptr;
    if (auto found = cache_.find(*key); found != cache_.end())
        return &found->second;
    QVariantList wanted;
    if (!inServerPart(position)) {
        wanted << *key;
    } else {
        const QVector<qint64>& keys = blockOf(position / kBlock);
        const int first = position % kBlock / kPage * kPage;
        for (int i = first; i < std::min<int>(first + kPage, keys.size()); ++i)
            if (cache_.find(keys[i]) == cache_.end())
                wanted << keys[i];
    }
    if (cache_.size() + wanted.size() > kCachedRows)
        cache_.clear();
    QSqlQuery query = selectByKeys(wanted);
    while (query.next()) {
        Row row = rowOf(query);
        const qint64 k = row.values[keyColumn_].toLongLong();
        cache_[k] = std::move(row);
    }
    if (query.lastError().isValid())
        throwSqlError(table_, query.lastError());
    const auto found = cache_.find(*key);
    return found == cache_.end() ? nullptr : &found->second;
}

int Dataset::positionOfKey(const QVariant& key) const {
    bool ok = false;
    const qint64 wanted = key.toLongLong(&ok);
    if (!ok)
        return -1;
    if (sparse_) {
        for (int t = 0; t < tail_.size(); ++t)
            if (tail_[t] == wanted)
                return serverCount() + t;
        if (wanted > serverMaxKey_)
            return -1;
        for (const auto& [block, keys] : blocks_) {
            const auto at = std::lower_bound(keys.cbegin(), keys.cend(), wanted);
            if (at != keys.cend() && *at == wanted)
                return block * kBlock + static_cast<int>(at - keys.cbegin());
        }
        if (!engineHasKey(wanted))
            return -1;
        // Its position is the number of the view's rows before it, counted from the nearer end by key.
        QVariantList binds;
        const QString where = sparseWhere(binds);
        const QString keyName = connection_->q(columns_[keyColumn_].name);
        const QString table = connection_->q(table_);
        const bool fromEnd = wanted > serverMaxKey_ / 2;
        QSqlQuery count = connection_->exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3 %4 ?")
                                                .arg(table, where, keyName, fromEnd ? QStringLiteral(">") : QStringLiteral("<")),
                                            binds + QVariantList{wanted});
        if (!count.next())
            return -1;
        const qint64 position = fromEnd ? serverCount() - 1 - count.value(0).toLongLong() : count.value(0).toLongLong();
        return position >= 0 && position < serverCount() ? static_cast<int>(position) : -1;
    }
    int row = -1;
    if (keysAscending_) {
        const auto at = std::lower_bound(rows_.cbegin(), rows_.cend(), wanted, [this](const Row& r, qint64 k) {
            return r.values[keyColumn_].toLongLong() < k;
        });
        if (at != rows_.cend() && at->values[keyColumn_].toLongLong() == wanted)
            row = static_cast<int>(at - rows_.cbegin());
    } else {
        for (int r = 0; r < rows_.size() && row < 0; ++r)
            if (rows_[r].values[keyColumn_].toLongLong() == wanted)
                row = r;
    }
    if (row < 0 || rows_[row].deleted)
        return -1;
    const auto at = std::find(view_.cbegin(), view_.cend(), row);
    return at == view_.cend() ? -1 : static_cast<int>(at - view_.cbegin());
}

// Whether the engine's part of a sparse view holds the key.
bool Dataset::engineHasKey(qint64 key) const {
    QVariantList binds;
    const QString where = sparseWhere(binds);
    QSqlQuery found = connection_->exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3 = ?")
                                            .arg(connection_->q(table_), where, connection_->q(columns_[keyColumn_].name)),
                                        binds + QVariantList{key});
    if (!found.next())
        throwSqlError(table_, found.lastError());
    return found.value(0).toLongLong() > 0;
}

void Dataset::close() {
    if (state_ == State::Inactive)
        return;
    pending_.reset();
    rows_.clear();
    view_.clear();
    dropSparse();
    current_ = -1;
    bof_ = eof_ = true;
    columns_.clear();
    visibleColumns_ = 0;
    keyColumn_ = -1;
    setState(State::Inactive);
    emit viewChanged();
    emit afterClose();
}

void Dataset::setFilter(const QString& text) {
    if (isOpen())
        applyFilter(text, filtered_);
    filterText_ = text;
}

void Dataset::setFiltered(bool on) {
    if (filtered_ == on)
        return;
    if (isOpen())
        applyFilter(filterText_, on);
    filtered_ = on;
}

// Parses first, so a malformed text leaves the filter in force and the rows as they were.
void Dataset::applyFilter(const QString& text, bool on) {
    postIfEditing();
    filter::Filter parsed = parseFilter(on ? text : QString());
    const bool sameRows = !on && !filtered_;  // a filter text changed while filtering is off
    filter_ = std::move(parsed);
    filtered_ = on;
    if (sameRows)
        rebuildView();
    else
        reloadView();
}

filter::Filter Dataset::parseFilter(const QString& text) const {
    QList<filter::FilterColumn> filterColumns;
    for (const Column& c : columns_)
        filterColumns << filter::FilterColumn{c.name, kindOf(c.type)};
    return filter::Filter::parse(text, filterColumns);
}

QVector<Dataset::SortKey> Dataset::sortKeysOf(const QString& order) const {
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
        keys << SortKey{columnIndexOrThrow(p), descending};
    }
    // Keys are unique: a sort led by the key going up is the order every view already has, and leaves a large
    // view to the engine.
    if (keyColumn_ >= 0 && !keys.isEmpty() && keys.front().column == keyColumn_ && !keys.front().descending)
        keys.clear();
    return keys;
}

// A sort given before the table opens takes effect when it opens.
void Dataset::setSort(const QString& order) {
    QVector<SortKey> keys;
    if (isOpen()) {
        keys = sortKeysOf(order);
        postIfEditing();
    }
    sortText_ = order;
    sortKeys_ = keys;
    if (isOpen()) {
        if (!keys.isEmpty() && sparse_)
            reloadView(currentKey());  // a sorted view is read whole and ordered here
        else
            rebuildView(currentKey());
    }
}

void Dataset::setTextOrder(TextOrder order) {
    if (textOrder_ == order)
        return;
    textOrder_ = order;
    if (isOpen() && !sortKeys_.isEmpty()) {
        postIfEditing();
        rebuildView(currentKey());
    }
}

void Dataset::setMaster(Dataset* master, const QString& masterColumns, const QString& detailColumns) {
    if (master_)
        disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    masterColumnNames_ = splitNames(masterColumns);
    detailColumnNames_ = splitNames(detailColumns);
    if (masterColumnNames_.size() != detailColumnNames_.size())
        throw errors::internal(QStringLiteral("%1: master and detail columns do not pair up").arg(table_));
    if (master_) {
        connect(master_, &Dataset::afterScroll, this, &Dataset::onMasterScrolled);
        connect(master_, &Dataset::afterOpen, this, &Dataset::onMasterScrolled);
        connect(master_, &Dataset::afterClose, this, &Dataset::onMasterScrolled);
        connect(master_, &QObject::destroyed, this, [this] { master_ = nullptr; });
    }
    if (isOpen())
        reloadView();
}

void Dataset::onMasterScrolled() {
    if (!isOpen())
        return;
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    reloadView();
}

void Dataset::reloadView(std::optional<qint64> stayOnKey) {
    fetchView();
    rebuildView(stayOnKey);
}

std::optional<qint64> Dataset::currentKey() const {
    if (currentKey_)
        return currentKey_;
    if (keyColumn_ < 0 || !inView(current_))
        return std::nullopt;
    if (sparse_)
        return keyAt(current_);
    const QVariant& v = rows_[view_[current_]].values[keyColumn_];
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

void Dataset::rebuildView(std::optional<qint64> stayOnKey) {
    if (sparse_) {
        // A row kept current is kept by its key; its position is counted when it is asked for.
        current_ = viewEmpty() ? -1 : 0;
        currentKey_.reset();
        if (stayOnKey && (std::find(tail_.cbegin(), tail_.cend(), *stayOnKey) != tail_.cend() ||
                          (*stayOnKey <= serverMaxKey_ && engineHasKey(*stayOnKey))))
            currentKey_ = *stayOnKey;
        bof_ = true;
        eof_ = viewEmpty();
        emit viewChanged();
        emit afterScroll();
        return;
    }
    view_.clear();
    QVariantList masterValues;
    QVector<int> detailIdx;
    bool masterEmpty = false;
    if (master_) {
        if (!master_->isOpen() || master_->recordCount() == 0) {
            masterEmpty = true;
        } else {
            for (int i = 0; i < masterColumnNames_.size(); ++i) {
                masterValues << master_->value(masterColumnNames_[i]);
                detailIdx << columnIndexOrThrow(detailColumnNames_[i]);
            }
        }
    }
    if (!masterEmpty) {
        const bool useFilter = filtered_ && !filter_.isEmpty();
        view_.reserve(rows_.size());
        for (int r = 0; r < rows_.size(); ++r) {
            const Row& row = rows_[r];
            if (row.deleted)
                continue;
            if (useFilter && !filter_.matches(row.values))
                continue;
            bool linked = true;
            for (int i = 0; i < detailIdx.size() && linked; ++i)
                linked = compareValues(columns_[detailIdx[i]].type, row.values[detailIdx[i]], masterValues[i]) == 0 &&
                         !(!masterValues[i].isValid() || masterValues[i].isNull());
            if (linked)
                view_.push_back(r);
        }
    }
    if (!sortKeys_.isEmpty()) {
        const bool persian = textOrder_ == TextOrder::Persian;
        std::stable_sort(view_.begin(), view_.end(), [this, persian](int a, int b) {
            for (const SortKey& k : sortKeys_) {
                const ColumnType type = columns_[k.column].type;
                const QVariant& x = rows_[a].values[k.column];
                const QVariant& y = rows_[b].values[k.column];
                const bool text = type == ColumnType::Text || type == ColumnType::FixedText;
                const int c = persian && text && !x.isNull() && !y.isNull() && x.isValid() && y.isValid()
                                  ? persianCollator().compare(x.toString(), y.toString())
                                  : compareValues(type, x, y);
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    int target = view_.isEmpty() ? -1 : 0;
    if (stayOnKey && keyColumn_ >= 0) {
        for (int i = 0; i < view_.size(); ++i)
            if (rows_[view_[i]].values[keyColumn_].toLongLong() == *stayOnKey) {
                target = i;
                break;
            }
    }
    current_ = target;
    currentKey_.reset();
    bof_ = true;
    eof_ = view_.isEmpty();
    emit viewChanged();
    emit afterScroll();
}

int Dataset::recordCount() const { return isOpen() ? viewSize() : 0; }

int Dataset::recordCountSoFar() const {
    if (!isOpen())
        return 0;
    return isCounted() ? viewSize() : knownRows_;
}

int Dataset::recNo() const {
    if (!isOpen())
        return 0;
    if (state_ == State::Insert)
        return recordCount() + 1;
    const int at = currentPosition();
    return at < 0 ? 0 : at + 1;
}

// The current position, counted now when the current row is known by its key only (a row that another
// workstation removed meanwhile gives way to the first).
int Dataset::currentPosition() const {
    if (currentKey_) {
        const int at = positionOfKey(*currentKey_);
        currentKey_.reset();
        current_ = at >= 0 ? at : (viewEmpty() ? -1 : 0);
    }
    return current_;
}

void Dataset::setCurrent(int index) {
    current_ = index;
    currentKey_.reset();
    emit afterScroll();
}

void Dataset::postIfEditing() {
    if (state_ == State::Edit || state_ == State::Insert)
        post();
}

// A new row nothing was written into is dropped rather than stored.
bool Dataset::dropUntouchedInsert() {
    if (state_ != State::Insert || modified_)
        return false;
    cancel();
    return true;
}

void Dataset::first() {
    requireOpen("first");
    postIfEditing();
    bof_ = true;
    eof_ = viewEmpty();
    setCurrent(viewEmpty() ? -1 : 0);
}

void Dataset::last() {
    requireOpen("last");
    postIfEditing();
    eof_ = true;
    bof_ = viewSize() == 0;
    setCurrent(viewSize() - 1);
}

void Dataset::next() {
    requireOpen("next");
    postIfEditing();
    const int at = currentPosition();
    if (inView(at + 1)) {
        bof_ = false;
        eof_ = false;
        setCurrent(at + 1);
    } else {
        eof_ = true;
    }
}

void Dataset::prior() {
    requireOpen("prior");
    postIfEditing();
    const int at = currentPosition();
    if (at > 0) {
        bof_ = false;
        eof_ = false;
        setCurrent(at - 1);
    } else {
        bof_ = true;
    }
}

void Dataset::setRecNo(int recNo) {
    requireOpen("setRecNo");
    postIfEditing();
    if (recNo < 1 || !inView(recNo - 1))
        return;
    bof_ = recNo == 1;
    eof_ = false;
    setCurrent(recNo - 1);
}

bool Dataset::locate(const QString& columns, const QVariantList& values, LocateOptions options) {
    requireOpen("locate");
    postIfEditing();
    const QStringList names = splitNames(columns);
    if (names.size() != values.size())
        throw errors::internal(QStringLiteral("%1: locate needs one value per column").arg(table_));
    if (names.size() == 1 && keyColumn_ >= 0 && columnIndexOrThrow(names[0]) == keyColumn_ && values[0].isValid()) {
        bool whole = false;
        asciiDigits(values[0].toString().trimmed()).toLongLong(&whole);
        if (!whole)
            return false;
        const int pos = positionOfKey(asciiDigits(values[0].toString().trimmed()).toLongLong());
        if (pos < 0)
            return false;
        bof_ = pos == 0;
        eof_ = false;
        setCurrent(pos);
        return true;
    }
    QVector<int> idx;
    QVariantList wanted;
    for (int i = 0; i < names.size(); ++i) {
        idx << columnIndexOrThrow(names[i]);
        const Column& c = columns_[idx.back()];
        QVariant v = values[i];
        if (v.isValid() && !v.isNull() && isNumeric(c.type)) {
            bool ok = false;
            const double d = asciiDigits(v.toString().trimmed()).toDouble(&ok);
            if (!ok)
                return false;
            v = d;
        } else if (v.isValid() && !v.isNull() && c.type == ColumnType::DateTime) {
            v = normalise(ColumnType::DateTime, v);
        }
        wanted << v;
    }
    for (int pos = 0; pos < viewSize(); ++pos) {
        const Row* found = rowAt(pos);
        if (!found)
            continue;
        const Row& row = *found;
        bool all = true;
        for (int i = 0; i < idx.size() && all; ++i) {
            const Column& c = columns_[idx[i]];
            const QVariant& have = row.values[idx[i]];
            const QVariant& want = wanted[i];
            const bool haveNull = !have.isValid() || have.isNull();
            const bool wantNull = !want.isValid() || want.isNull() ||
                                  (want.metaType().id() == QMetaType::QString && want.toString().isEmpty());
            if (haveNull || wantNull) {
                all = haveNull && wantNull;
                continue;
            }
            if (c.type == ColumnType::Text || c.type == ColumnType::FixedText) {
                const QString h = have.toString(), w = want.toString();
                const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                all = options.partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else {
                all = sameValue(c.type, have, want);
            }
        }
        if (all) {
            bof_ = pos == 0;
            eof_ = false;
            setCurrent(pos);
            return true;
        }
    }
    return false;
}

const Dataset::Row* Dataset::currentRow() const {
    if (pending_)
        return pending_.get();
    return storedCurrentRow();
}

const Dataset::Row* Dataset::storedCurrentRow() const {
    if (currentKey_)
        return rowOfKey(*currentKey_);
    return rowAt(current_);
}

// A row of a sparse view by its key, read alone when it is not kept yet.
const Dataset::Row* Dataset::rowOfKey(qint64 key) const {
    if (auto found = cache_.find(key); found != cache_.end())
        return &found->second;
    if (cache_.size() + 1 > kCachedRows)
        cache_.clear();
    QSqlQuery query = selectByKeys({key});
    if (query.next())
        cache_[key] = rowOf(query);
    if (query.lastError().isValid())
        throwSqlError(table_, query.lastError());
    const auto found = cache_.find(key);
    return found == cache_.end() ? nullptr : &found->second;
}

Dataset::Row* Dataset::currentRow() { return const_cast<Row*>(std::as_const(*this).currentRow()); }

void Dataset::append() {
    requireWritable("append");
    postIfEditing();
    auto row = std::make_unique<Row>();
    const int n = columns_.size();
    for (int i = 0; i < n; ++i)
        row->values << QVariant();
    row->original = row->values;
    row->changed = QVector<bool>(n, false);
    if (master_ && master_->isOpen() && master_->recordCount() > 0) {
        for (int i = 0; i < masterColumnNames_.size(); ++i) {
            const int d = columnIndexOrThrow(detailColumnNames_[i]);
            row->values[d] = convertForColumn(columns_[d], master_->value(masterColumnNames_[i]));
            row->changed[d] = true;
        }
    }
    pending_ = std::move(row);
    modified_ = false;
    setState(State::Insert);
    emit afterScroll();
}

void Dataset::edit() {
    requireWritable("edit");
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (!currentKey_ && !inView(current_))
        throw errors::emptyTable(table_);
    const Row* row = storedCurrentRow();
    if (!row)
        throw errors::rowChangedOnUpdate();
    pending_ = std::make_unique<Row>(*row);
    pending_->changed = QVector<bool>(columns_.size(), false);
    modified_ = false;
    setState(State::Edit);
}

void Dataset::cancel() {
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    pending_.reset();
    setState(State::Browse);
    emit afterScroll();
}

void Dataset::checkWidths(const Row& row) const {
    for (int i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        if ((c.type == ColumnType::Text || c.type == ColumnType::FixedText) && c.width > 0 && row.changed[i] &&
            row.values[i].isValid() && row.values[i].toString().size() > c.width)
            throw errors::valueTooLong(table_, c.name, c.width);
    }
}

void Dataset::post() {
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    if (dropUntouchedInsert())
        return;
    checkWidths(*pending_);
    const bool inserting = state_ == State::Insert;
    if (inserting)
        insertRow();
    else
        updateRow();
    pending_.reset();
    setState(State::Browse);
    if (inserting)
        emit viewChanged();
    emit afterPost();
    emit afterScroll();
}

std::optional<Dataset::Row> Dataset::rereadRow(const QVariant& key) const {
    QStringList names;
    for (const Column& c : columns_)
        names << connection_->q(c.name);
    QSqlQuery query = connection_->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                            .arg(names.join(QStringLiteral(", ")), connection_->q(table_),
                                                 connection_->q(columns_[keyColumn_].name)),
                                        {key});
    if (!query.next())
        return std::nullopt;
    Row row;
    for (int i = 0; i < columns_.size(); ++i)
        row.values << normalise(columns_[i].type, query.value(i));
    row.original = row.values;
    row.changed = QVector<bool>(columns_.size(), false);
    return row;
}

void Dataset::insertRow() {
    Row& row = *pending_;
    QStringList names, marks;
    QVariantList binds;
    for (int i = 0; i < columns_.size(); ++i) {
        if (i == keyColumn_ || !row.changed[i] || !row.values[i].isValid())
            continue;
        names << connection_->q(columns_[i].name);
        marks << QStringLiteral("?");
        binds << bindable(columns_[i].type, row.values[i]);
    }
    const QString keyName = keyColumn_ >= 0 ? columns_[keyColumn_].name : QString();
    const Dialect& d = connection_->dialect();
    QString sql;
    if (names.isEmpty())
        sql = QStringLiteral("INSERT INTO %1%2 DEFAULT VALUES").arg(connection_->q(table_), d.insertOutputClause(keyName));
    else
        sql = QStringLiteral("INSERT INTO %1 (%2)%3 VALUES (%4)")
                  .arg(connection_->q(table_), names.join(QStringLiteral(", ")), d.insertOutputClause(keyName),
                       marks.join(QStringLiteral(", ")));
    sql += d.insertReturningSuffix(keyName);
    QSqlQuery query = connection_->exec(sql, binds);
    Row stored = row;
    if (keyColumn_ >= 0) {
        QVariant key;
        if (query.isSelect() && query.next())
            key = query.value(0);
        else
            key = query.lastInsertId();
        if (key.isValid()) {
            if (auto reread = rereadRow(key))
                stored = *reread;
            else
                stored.values[keyColumn_] = normalise(columns_[keyColumn_].type, key);
        }
    }
    stored.original = stored.values;
    stored.changed = QVector<bool>(columns_.size(), false);
    if (sparse_) {
        // A sparse view always has a key: the new row follows the engine's rows until the view is built again.
        const qint64 key = stored.values[keyColumn_].toLongLong();
        cache_[key] = std::move(stored);
        tail_.push_back(key);
        if (countKnown_) {
            current_ = viewSize() - 1;
            currentKey_.reset();
        } else {
            currentKey_ = key;
        }
        eof_ = false;
        return;
    }
    if (keyColumn_ >= 0) {
        const qint64 key = stored.values[keyColumn_].toLongLong();
        if (keysAscending_ && !rows_.isEmpty() && rows_.back().values[keyColumn_].toLongLong() >= key)
            keysAscending_ = false;
    }
    rows_.push_back(std::move(stored));
    view_.push_back(static_cast<int>(rows_.size()) - 1);
    current_ = static_cast<int>(view_.size()) - 1;
    eof_ = false;
}

QString Dataset::whereForRow(const Row& row, const QVector<int>& extraColumns, QVariantList& binds) const {
    QStringList parts;
    auto condition = [&](int i) {
        const QVariant& old = row.original[i];
        if (!old.isValid() || old.isNull()) {
            parts << connection_->q(columns_[i].name) + QStringLiteral(" IS NULL");
        } else {
            parts << connection_->q(columns_[i].name) + QStringLiteral(" = ?");
            binds << bindable(columns_[i].type, old);
        }
    };
    if (keyColumn_ >= 0) {
        condition(keyColumn_);
        for (int i : extraColumns)
            if (i != keyColumn_ && columns_[i].type != ColumnType::Picture)
                condition(i);
    } else {
        // Without a key the row is found by every value read (pictures excepted).
        for (int i = 0; i < columns_.size(); ++i)
            if (columns_[i].type != ColumnType::Picture)
                condition(i);
    }
    return parts.join(QStringLiteral(" AND "));
}

void Dataset::updateRow() {
    Row& row = *pending_;
    QStringList sets;
    QVariantList binds;
    QVector<int> changedColumns;
    for (int i = 0; i < columns_.size(); ++i) {
        if (!row.changed[i] || i == keyColumn_)
            continue;
        if (sameValue(columns_[i].type, row.values[i], row.original[i]))
            continue;
        changedColumns << i;
        sets << connection_->q(columns_[i].name) + QStringLiteral(" = ?");
        binds << bindable(columns_[i].type, row.values[i]);
    }
    if (changedColumns.isEmpty())
        return;
    const QVector<int> criteria = criteria_ == UpdateCriteria::KeyAndChanged ? changedColumns : QVector<int>{};
    const QString where = whereForRow(row, criteria, binds);
    QString sql;
    if (keyColumn_ >= 0)
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(connection_->q(table_), sets.join(QStringLiteral(", ")), where);
    else
        sql = connection_->dialect().updateOneRow(table_, sets.join(QStringLiteral(", ")), where);
    const int affected = connection_->execute(sql, binds);
    if (affected == 0)
        throw errors::rowChangedOnUpdate();
    Row stored = row;
    if (keyColumn_ >= 0) {
        if (auto reread = rereadRow(row.original[keyColumn_]))
            stored = *reread;
    }
    stored.original = stored.values;
    stored.changed = QVector<bool>(columns_.size(), false);
    if (sparse_)
        cache_[row.original[keyColumn_].toLongLong()] = std::move(stored);
    else
        rows_[view_[current_]] = std::move(stored);
}

void Dataset::remove() {
    requireWritable("delete");
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    if (!inView(currentPosition()))
        throw errors::emptyTable(table_);
    const Row* found = rowAt(current_);
    if (!found)
        throw errors::rowChangedOnDelete();
    const Row row = *found;
    QVariantList binds;
    const QString where = whereForRow(row, {}, binds);
    const QString sql = keyColumn_ >= 0
                            ? QStringLiteral("DELETE FROM %1 WHERE %2").arg(connection_->q(table_), where)
                            : connection_->dialect().deleteOneRow(table_, where);
    const int affected = connection_->execute(sql, binds);
    if (affected == 0)
        throw errors::rowChangedOnDelete();
    if (sparse_) {
        cache_.erase(row.values[keyColumn_].toLongLong());
        if (!inServerPart(current_)) {
            tail_.remove(current_ - serverCount());
        } else {
            // Blocks from the removed position on are read again when reached; the engine no longer has the row
            // (a view not counted yet counts it without the row).
            if (countKnown_)
                --serverCount_;
            else
                --knownRows_;
            for (auto it = blocks_.begin(); it != blocks_.end();)
                it = it->first >= current_ / kBlock ? blocks_.erase(it) : std::next(it);
        }
    } else {
        rows_[view_[current_]].deleted = true;
        view_.remove(current_);
    }
    if (!inView(current_))
        current_ = viewSize() - 1;
    eof_ = viewEmpty();
    bof_ = viewEmpty() || current_ == 0;
    emit viewChanged();
    emit afterDelete();
    emit afterScroll();
}

void Dataset::refresh() {
    requireOpen("refresh");
    postIfEditing();
    const std::optional<qint64> key = currentKey();
    const int position = currentKey_ ? -1 : current_;
    reloadView(key);
    if (!key && position >= 0 && !viewEmpty())
        setCurrent(std::min(position, viewSize() - 1));
}

QVariant Dataset::value(const QString& column) const {
    requireOpen("read");
    const int i = columnIndexOrThrow(column);
    const Row* row = currentRow();
    if (!row)
        return {};
    return row->values[i];
}

QVariant Dataset::storedValue(const QString& column) const {
    requireOpen("read");
    const int i = columnIndexOrThrow(column);
    if (state_ == State::Insert)
        return {};
    if (state_ == State::Edit && pending_)
        return pending_->original.value(i);  // the row as it was read when the edit began
    const Row* row = currentRow();
    return row ? row->values[i] : QVariant();
}

QString Dataset::text(const QString& column) const {
    requireOpen("read");
    const int i = columnIndexOrThrow(column);
    const Row* row = currentRow();
    return row ? textOf(i, row->values[i]) : QString();
}

const Dataset::Row* Dataset::rowAt(int position) const {
    if (pending_ && ((state_ == State::Edit && position == currentPosition()) ||
                     (state_ == State::Insert && position == viewSize())))
        return pending_.get();
    if (!inView(position))
        return nullptr;
    if (sparse_)
        return fetchRow(position);
    return &rows_[view_[position]];
}

QVariant Dataset::valueAt(int position, const QString& column) const {
    requireOpen("read");
    const int i = columnIndexOrThrow(column);
    const Row* row = rowAt(position);
    return row ? row->values[i] : QVariant();
}

QString Dataset::textAt(int position, const QString& column) const {
    requireOpen("read");
    const int i = columnIndexOrThrow(column);
    const Row* row = rowAt(position);
    return row ? textOf(i, row->values[i]) : QString();
}

QString Dataset::textOf(int i, const QVariant& v) const {
    if (!v.isValid() || v.isNull())
        return {};
    switch (columns_[i].type) {
        case ColumnType::DateTime: {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid())
                return v.toString();
            if (dt.date() == kZeroDate)
                return dt.time().toString(QStringLiteral("HH:mm:ss"));
            return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        }
        case ColumnType::Real: return QString::number(v.toDouble(), 'g', 15);
        case ColumnType::Picture: return QStringLiteral("(GRAPHIC)");
        default: return v.toString();
    }
}

QVariant Dataset::convertForColumn(const Column& column, const QVariant& value) const {
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.type) {
        case ColumnType::Key:
        case ColumnType::Integer:
        case ColumnType::Number:
        case ColumnType::Real: {
            const int id = value.metaType().id();
            if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::ULongLong)
                return column.type == ColumnType::Real ? QVariant(value.toDouble()) : QVariant(value.toLongLong());
            if (id == QMetaType::Double || id == QMetaType::Float)
                return normalise(column.type, value);
            const QString t = asciiDigits(value.toString().trimmed());
            if (t.isEmpty())
                return {};
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (!ok)
                throw errors::notANumber(table_, column.name, value.toString());
            if (column.type == ColumnType::Real)
                return d;
            const qlonglong whole = t.toLongLong(&ok);
            return ok ? QVariant(whole) : normalise(column.type, d);
        }
        case ColumnType::DateTime: {
            const int id = value.metaType().id();
            if (id == QMetaType::QDateTime || id == QMetaType::QTime || id == QMetaType::QDate)
                return normalise(ColumnType::DateTime, value);
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return {};
            const QDateTime dt = parseDateTimeText(t);
            if (!dt.isValid())
                throw errors::notADateTime(table_, column.name, t);
            return dt;
        }
        case ColumnType::Text:
        case ColumnType::FixedText: {
            const QString t = value.toString();
            if (t.isEmpty())
                return {};
            return t;
        }
        case ColumnType::Picture: {
            const QByteArray b = value.toByteArray();
            if (b.isEmpty())
                return {};
            return b;
        }
    }
    return value;
}

void Dataset::setValue(const QString& column, const QVariant& value) {
    requireEditing("set");
    const int i = columnIndexOrThrow(column);
    const Column& c = columns_[i];
    if (i == keyColumn_)
        throw errors::keyNotModifiable(table_, c.name);
    const QVariant converted = convertForColumn(c, value);
    if ((c.type == ColumnType::Text || c.type == ColumnType::FixedText) && c.width > 0 && converted.isValid() &&
        converted.toString().size() > c.width)
        throw errors::valueTooLong(table_, c.name, c.width);
    pending_->values[i] = converted;
    pending_->changed[i] = true;
    modified_ = true;
    emit valueChanged(c.name);
}

void Dataset::loadFromFile(const QString& column, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw errors::cannotOpenFile(path, file.errorString());
    const QByteArray bytes = file.readAll();
    setValue(column, bytes);
}

void Dataset::saveToFile(const QString& column, const QString& path) const {
    const QByteArray bytes = value(column).toByteArray();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw errors::cannotCreateFile(path, file.errorString());
}

int Dataset::maxLength(const QString& column) const {
    const int i = columnIndex(column);
    if (i < 0)
        return 0;
    const Column& c = columns_[i];
    return (c.type == ColumnType::Text || c.type == ColumnType::FixedText) ? c.width : 0;
}

}  // namespace dabir
