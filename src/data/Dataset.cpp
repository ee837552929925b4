/*
 * Shows one database table as a view with a cursor. Opening goes through a shared Connection,
 * reads the table's shape, and keeps the visible rows in a RowStore that matches the filter, sort
 * and master link in force. The cursor is current_, or currentKey_ when only the row's key is
 * known. edit and append copy a row into pending_, setValue writes into that copy, and post sends
 * an INSERT or UPDATE through SqlWriter and puts the engine's row back into the store. Moving,
 * filtering and sorting first post any pending edit, and signals report each change of state, view
 * or cursor.
 */
#include "Dataset.h"

#include "DataError.h"
#include "ErrorTexts.h"
#include "entry/Digits.h"
#include "table/SqlWriter.h"

#include <QFile>
#include <algorithm>

namespace dabir {

using schema::ColumnType;
using table::StoredRow;
using table::ValueCodec;

namespace {

// Splits a ';'-separated name list, trims each name and skips empty pieces, so "a; ;b;" gives two
// names.
QStringList splitNames(const QString& names) {
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'))) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

}  // namespace

// The table name is kept in TableShape's canonical form, so later comparisons do not depend on how
// the caller wrote it.
Dataset::Dataset(const QString& tableName, QObject* parent)
    : QObject(parent), table_(table::TableShape::canonicalName(tableName)) {}

Dataset::~Dataset() = default;

void Dataset::setConnection(std::shared_ptr<Connection> connection) {
    // Setting the same live connection again does nothing. Any other value closes the view first
    // and takes its connection string from the new connection, or an empty one for null.
    if (connection_ == connection && connection)
        return;
    close();
    connection_ = std::move(connection);
    connectionString_ = connection_ ? connection_->connectionString() : QString();
}

void Dataset::setConnectionString(const QString& connectionString) {
    // Skips only when the text is unchanged and a connection is held or the view is closed.
    // Otherwise the view closes and the connection is dropped, to be made from the text at the
    // next open.
    if (connectionString_ == connectionString && (connection_ || !isOpen()))
        return;
    close();
    connectionString_ = connectionString;
    connection_.reset();
}

QString Dataset::connectionString() const {
    return connectionString_;
}

void Dataset::setColumns(const QStringList& columns) {
    // open reads the shape from the declared columns, so they can only change while the view is
    // closed.
    if (isOpen())
        throw errors::internal(QStringLiteral("%1: cannot change the columns of an open table").arg(table_));
    declared_ = columns;
}

QStringList Dataset::columnNames() const {
    QStringList names;
    for (int i = 0; i < shape_.visibleCount(); ++i) names << shape_.column(i).name;
    return names;
}

bool Dataset::hasColumn(const QString& name) const {
    const int i = columnIndex(name);
    // Columns at or past visibleCount are found by columnIndex but are not reported as present
    // here.
    return i >= 0 && i < shape_.visibleCount();
}

int Dataset::columnIndex(const QString& name) const {
    return shape_.indexOf(name);
}

int Dataset::columnIndexOrThrow(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0)
        throw errors::internal(QStringLiteral("%1: Field '%2' not found").arg(table_, name));
    return i;
}

void Dataset::requireOpen(const char* what) const {
    if (state_ == State::Inactive)
        throw errors::internal(
            QStringLiteral("%1: Cannot perform %2 on a closed dataset").arg(table_, QLatin1String(what)));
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
    // When no connection was set, one is made or shared from the string. The connection is then
    // reopened if the server dropped it, and the shape and reader are built before filter and sort
    // are parsed, since both are checked against the shape.
    if (!connection_) {
        if (connectionString_.isEmpty())
            throw errors::missingConnection(table_);
        connection_ = Connection::shared(connectionString_);
    }
    connection_->ensureOpen();
    shape_ = table::TableShape::read(*connection_, table_, declared_);
    reader_ = std::make_unique<table::RowReader>(*connection_, shape_);
    // A malformed filter or sort, or a failed read, drops the shape and reader again, so the view
    // stays closed; the state turns to Browse only after the rows are in.
    try {
        // The filter text counts only while filtered_ is on; otherwise an empty filter is parsed.
        filter_ = table::ViewRules::parseFilter(filtered_ ? filterText_ : QString(), shape_);
        sortKeys_ = table::ViewRules::parseSort(sortText_, shape_);
        fetchView();
    } catch (...) {
        dropView();
        throw;
    }
    // The state becomes Browse before rebuildView runs, so handlers of its viewChanged and
    // afterScroll see an open view.
    state_ = State::Browse;
    emit stateChanged();
    rebuildView();
    emit afterOpen();
}

// The table's pieces go, back to a closed table.
void Dataset::dropView() {
    store_.reset();
    reader_.reset();
    shape_ = table::TableShape();
}

table::MasterLink Dataset::masterLink() const {
    table::MasterLink link;
    // With no master the link is not present, and a closed or empty master gives a link that links
    // nothing. Otherwise each master column's current value pairs with the detail column at the
    // same place in the list.
    if (!master_)
        return link;
    link.present = true;
    if (!master_->isOpen() || master_->recordCount() == 0) {
        link.linksNothing = true;
        return link;
    }
    for (int i = 0; i < masterColumnNames_.size(); ++i) {
        link.values << master_->value(masterColumnNames_[i]);
        link.detailColumns << columnIndexOrThrow(detailColumnNames_[i]);
    }
    return link;
}

table::ViewRules Dataset::viewRules() const {
    table::ViewRules rules;
    rules.filter = filter_;
    rules.sort = sortKeys_;
    rules.textOrder = textOrder_ == TextOrder::Persian ? table::ViewRules::TextOrder::Persian
                                                       : table::ViewRules::TextOrder::CodePoint;
    rules.master = masterLink();
    rules.linkedWords = linkedWords_;
    return rules;
}

// Reads the view's rows into the store that fits it.
void Dataset::fetchView() {
    // Any pending edit and any key-only cursor are dropped first, because the store they refer to
    // is replaced.
    pending_.reset();
    currentKey_.reset();
    const table::ViewRules rules = viewRules();
    // The new store replaces the old one only once read: a failed read leaves the view as it was. A view
    // read again under the query that found it small is read whole at once.
    const std::optional<table::ViewQuery> query = rules.query(*connection_, shape_);
    // readWhole is true only when the last read was small and the new query has the same WHERE
    // text and binds, such as a refresh of an unchanged filtered view.
    const bool readWhole = query && lastSmallView_ && lastSmallView_->where == query->where &&
                           lastSmallView_->binds == query->binds;
    bool small = false;
    store_ = table::RowStore::open(*reader_, query, !sortKeys_.isEmpty(), readWhole, &small);
    // RowStore::open reports whether the result was small; a small result remembers its query and
    // any other result forgets it.
    if (small)
        lastSmallView_ = SmallView{query->where, query->binds};
    else
        lastSmallView_.reset();
}

void Dataset::close() {
    // Closing an already closed view does nothing. Otherwise any unposted edit is thrown away
    // without being written, and the state, view and close signals follow in that order.
    if (state_ == State::Inactive)
        return;
    pending_.reset();
    dropView();
    current_ = -1;
    currentKey_.reset();
    bof_ = eof_ = true;
    setState(State::Inactive);
    emit viewChanged();
    emit afterClose();
}

int Dataset::viewSize() const {
    return store_ ? store_->size() : 0;
}
bool Dataset::viewEmpty() const {
    return !store_ || store_->isEmpty();
}
bool Dataset::inView(int position) const {
    return store_ && store_->contains(position);
}

bool Dataset::isEmpty() const {
    // A view in Insert is never empty, because the new row counts even when no stored rows do.
    return state_ != State::Insert && (!isOpen() || viewEmpty());
}

void Dataset::setFilter(const QString& text) {
    // While the view is closed only the text is kept. When it is open, applyFilter may throw
    // before filterText_ is assigned, so the old text stays.
    if (isOpen())
        applyFilter(text, filtered_);
    filterText_ = text;
}

void Dataset::setFiltered(bool on) {
    if (filtered_ == on)
        return;
    // filtered_ changes only after applyFilter returns, so a bad filter text leaves filtering as
    // it was.
    if (isOpen())
        applyFilter(filterText_, on);
    filtered_ = on;
}

// Parses first, so a malformed text leaves the filter in force and the rows as they were.
void Dataset::applyFilter(const QString& text, bool on, std::optional<qint64> stayOnKey) {
    // A failing post throws here, before the filter changes.
    postIfEditing();
    filter::Filter parsed = table::ViewRules::parseFilter(on ? text : QString(), shape_);
    // When filtering was off and stays off, the rows read do not change and only the arrangement
    // is redone; every other case reads the rows again.
    const bool sameRows = !on && !filtered_;  // a filter text changed while filtering is off
    filter_ = std::move(parsed);
    filtered_ = on;
    if (sameRows)
        rebuildView();
    else
        reloadView(stayOnKey);
}

// A sort given before the table opens takes effect when it opens.
void Dataset::setSort(const QString& order) {
    QVector<table::SortKey> keys;
    // The order is parsed before any post, so a bad order throws with nothing posted and the old
    // sort kept. While the view is closed the keys stay empty, and open parses sortText_.
    if (isOpen()) {
        keys = table::ViewRules::parseSort(order, shape_);
        postIfEditing();
    }
    sortText_ = order;
    sortKeys_ = keys;
    if (isOpen()) {
        // A store that cannot arrange rows itself is read again to sort; one that can is
        // rearranged in place. Both keep the current row by its key.
        if (!keys.isEmpty() && !store_->arrangesHere())
            reloadView(currentKey());  // a sorted view is read whole and ordered here
        else
            rebuildView(currentKey());
    }
}

void Dataset::setTextOrder(TextOrder order) {
    // Only a sorted view depends on the text order, so an unsorted open view is not rebuilt.
    if (textOrder_ == order)
        return;
    textOrder_ = order;
    if (isOpen() && !sortKeys_.isEmpty()) {
        postIfEditing();
        rebuildView(currentKey());
    }
}

void Dataset::setMaster(Dataset* master, const QString& masterColumns, const QString& detailColumns) {
    // Signals from the previous master are cut before the new master is connected. The new
    // master's scroll, open and close all reload this view, and its destruction clears the
    // pointer.
    if (master_)
        disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    masterColumnNames_ = splitNames(masterColumns);
    detailColumnNames_ = splitNames(detailColumns);
    // Names pair by position, so "A;B" with "X;Y" links A to X and B to Y.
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
    // A pending edit in this detail view is posted before its rows change with the master; if that
    // post throws, the view is not reloaded.
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    reloadView();
}

void Dataset::reloadView(std::optional<qint64> stayOnKey) {
    fetchView();
    rebuildView(stayOnKey);
}

std::optional<qint64> Dataset::currentKey() const {
    // The key-only cursor wins. Otherwise the key is read from the row at current_, and there is
    // none when the table has no key or the cursor is outside the view.
    if (currentKey_)
        return currentKey_;
    if (!shape_.hasKey() || !inView(current_))
        return std::nullopt;
    return store_->keyAt(current_);
}

// Arranges the view and places the cursor on the row kept (by its key) or the first. The row it stands on is
// read now, in either store: its values as read are those of the view's building.
void Dataset::rebuildView(std::optional<qint64> stayOnKey) {
    if (store_->arrangesHere())
        store_->arrange(viewRules());
    current_ = viewEmpty() ? -1 : 0;
    currentKey_.reset();
    // A kept key is used only if the store still holds it. A store with positions in memory gives
    // its position now, any other store keeps only the key, and failing both the cursor rests on
    // the first row, or -1 in an empty view.
    if (stayOnKey && shape_.hasKey() && store_->holdsKey(*stayOnKey)) {
        if (store_->positionsInMemory())
            current_ = store_->positionOfKey(*stayOnKey);
        else
            currentKey_ = *stayOnKey;  // its position is counted when it is asked for
    }
    storedCurrentRow();
    // bof_ is set to true even when the kept row is not the first.
    bof_ = true;
    eof_ = viewEmpty();
    emit viewChanged();
    emit afterScroll();
}

int Dataset::recordCount() const {
    return isOpen() ? viewSize() : 0;
}

int Dataset::recordCountSoFar() const {
    if (!isOpen())
        return 0;
    return store_->sizeSoFar();
}

int Dataset::recNo() const {
    if (!isOpen())
        return 0;
    // During an insert the new row is numbered one past the last: 12 stored rows give 13.
    // Otherwise numbers count from 1, and no current row gives 0.
    if (state_ == State::Insert)
        return recordCount() + 1;
    const int at = currentPosition();
    return at < 0 ? 0 : at + 1;
}

// The current position, counted now when the current row is known by its key only (a row that another
// workstation removed meanwhile gives way to the first).
int Dataset::currentPosition() const {
    // This turns the key-only cursor into a position; current_ and currentKey_ must be mutable so
    // that a const read can do it.
    if (currentKey_) {
        const int at = store_->positionOfKey(*currentKey_);
        currentKey_.reset();
        current_ = at >= 0 ? at : (viewEmpty() ? -1 : 0);
    }
    return current_;
}

void Dataset::setCurrent(int index) {
    // Every cursor move goes through here. It clears the key-only cursor and emits afterScroll,
    // while callers set bof_ and eof_ themselves.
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
    // Returns whether the row was dropped, so post can stop there.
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
    // In an empty view current_ becomes -1, and both bof_ and eof_ are true.
    bof_ = viewSize() == 0;
    setCurrent(viewSize() - 1);
}

void Dataset::next() {
    requireOpen("next");
    postIfEditing();
    const int at = currentPosition();
    // At the last row the cursor stays and only eof_ turns true: with 3 rows at position 2, next
    // leaves it at 2.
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
    // At the first row the cursor stays and only bof_ turns true.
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
    // recNo counts from 1. A number outside the view is ignored, and neither the cursor nor the
    // flags move.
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
    // A search on the key column alone goes straight to the store by key. The value is trimmed,
    // passed through entry::asciiDigits and must read as a whole number, or nothing is found.
    if (names.size() == 1 && shape_.hasKey() && columnIndexOrThrow(names[0]) == shape_.keyIndex() &&
        values[0].isValid()) {
        bool whole = false;
        const qint64 key = entry::asciiDigits(values[0].toString().trimmed()).toLongLong(&whole);
        if (!whole)
            return false;
        const int pos = store_->positionOfKey(key);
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
        const table::TableColumn& c = shape_.column(idx.back());
        QVariant v = values[i];
        // Search values are first brought to the column's form. Numeric columns take a double, and
        // a text that is not a number finds nothing; date-time values go through
        // ValueCodec::fromEngine.
        if (v.isValid() && !v.isNull() && ValueCodec::isNumeric(c.type)) {
            bool ok = false;
            const double d = entry::asciiDigits(v.toString().trimmed()).toDouble(&ok);
            if (!ok)
                return false;
            v = d;
        } else if (v.isValid() && !v.isNull() && c.type == ColumnType::DateTime) {
            v = ValueCodec::fromEngine(ColumnType::DateTime, v);
        }
        wanted << v;
    }
    // Any other search scans the rows from the first, and the first row that matches every column
    // wins.
    for (int pos = 0; pos < viewSize(); ++pos) {
        const StoredRow* found = rowAt(pos);
        if (!found)
            continue;
        const StoredRow& row = *found;
        bool all = true;
        for (int i = 0; i < idx.size() && all; ++i) {
            const table::TableColumn& c = shape_.column(idx[i]);
            const QVariant& have = row.values[idx[i]];
            const QVariant& want = wanted[i];
            const bool haveNull = table::isNullValue(have);
            // An empty string on the searched side counts as null, so locating "" finds rows
            // holding null, and null matches only null.
            const bool wantNull = table::isNullValue(want) ||
                                  (want.metaType().id() == QMetaType::QString && want.toString().isEmpty());
            if (haveNull || wantNull) {
                all = haveNull && wantNull;
                continue;
            }
            if (c.isText()) {
                const QString h = have.toString(), w = want.toString();
                const Qt::CaseSensitivity cs =
                    options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // partialKey matches a text that begins with the value, so "Ab" finds "Abc".
                all = options.partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else {
                all = ValueCodec::same(c.type, have, want);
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

const StoredRow* Dataset::currentRow() const {
    // While the view is editing or inserting, the pending copy is the current row, so reads see
    // unposted values.
    if (pending_)
        return pending_.get();
    return storedCurrentRow();
}

const StoredRow* Dataset::storedCurrentRow() const {
    if (!store_)
        return nullptr;
    if (currentKey_)
        return store_->rowOfKey(*currentKey_);
    return rowAt(current_);
}

void Dataset::append() {
    // After any pending edit is posted, builds a blank row as wide as the shape, with every value
    // null and no column marked changed.
    requireWritable("append");
    postIfEditing();
    auto row = std::make_unique<StoredRow>();
    const int n = shape_.size();
    for (int i = 0; i < n; ++i) row->values << QVariant();
    row->original = row->values;
    row->changed = QVector<bool>(n, false);
    // With an open, non-empty master, the detail columns take the master's current values and are
    // marked changed, so the INSERT writes them. modified_ stays false, so a row holding only
    // those values is still dropped on post.
    if (master_ && master_->isOpen() && master_->recordCount() > 0) {
        for (int i = 0; i < masterColumnNames_.size(); ++i) {
            const int d = columnIndexOrThrow(detailColumnNames_[i]);
            row->values[d] =
                ValueCodec::toColumn(table_, shape_.column(d), master_->value(masterColumnNames_[i]));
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
    // Calling edit while already editing or inserting does nothing.
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (!currentKey_ && !inView(current_))
        throw errors::emptyTable(table_);
    const StoredRow* row = storedCurrentRow();
    // A key-only cursor whose row the store no longer holds throws as a row changed by someone
    // else.
    if (!row)
        throw errors::rowChangedOnUpdate();
    // The copy starts with no column marked changed; setValue marks the columns it writes.
    pending_ = std::make_unique<StoredRow>(*row);
    pending_->changed = QVector<bool>(shape_.size(), false);
    modified_ = false;
    setState(State::Edit);
}

void Dataset::cancel() {
    // Discards the pending copy without writing anything; the stored row was never touched.
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    pending_.reset();
    setState(State::Browse);
    emit afterScroll();
}

void Dataset::checkWidths(const StoredRow& row) const {
    // Only the columns written in this edit are checked, so a stored value that is already too
    // long does not block an unrelated change.
    for (int i = 0; i < shape_.size(); ++i) {
        const table::TableColumn& c = shape_.column(i);
        if (row.changed[i] && c.tooLong(row.values[i]))
            throw errors::valueTooLong(table_, c.name, c.width);
    }
}

void Dataset::post() {
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    // The steps run in order: an untouched insert is dropped, widths are checked, and the row is
    // written. pending_ is discarded only after a successful write, so a throw leaves the view in
    // Edit or Insert with the values kept.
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

// The row an INSERT or UPDATE handed back, which becomes its values as read; the written values stand when
// none came back.
StoredRow Dataset::writtenRow(const StoredRow& written, QVector<StoredRow> returned) const {
    // Only the first returned row is used.
    StoredRow stored = returned.isEmpty() ? written : std::move(returned.front());
    stored.original = stored.values;
    stored.changed = QVector<bool>(shape_.size(), false);
    return stored;
}

// A row as the engine holds it after this view wrote it (defaults and triggers included), which becomes its
// values as read; the written values stand when it cannot be read.
StoredRow Dataset::readAgain(const StoredRow& written, const QVariant& key) const {
    StoredRow stored = written;
    // Without a key the written values stand. With a key the row is read again; if that read finds
    // nothing, only the key column is set from the key the engine gave.
    if (key.isValid()) {
        if (std::optional<StoredRow> reread = reader_->readKey(key))
            stored = std::move(*reread);
        else
            stored.values[shape_.keyIndex()] = ValueCodec::fromEngine(shape_.key().type, key);
    }
    stored.original = stored.values;
    stored.changed = QVector<bool>(shape_.size(), false);
    return stored;
}

void Dataset::insertRow() {
    const table::SqlWriter writer(connection_->dialect(), shape_);
    const table::SqlWriter::Statement insert = writer.insert(*pending_);
    QSqlQuery query = connection_->exec(insert.sql, insert.binds);
    StoredRow stored;
    if (insert.returnsRow) {
        stored = writtenRow(*pending_, reader_->readAll(query));
    } else {
        QVariant key;
        // The new key is the first column of a result the INSERT returned, or else the driver's
        // last insert id.
        if (shape_.hasKey())
            key = query.isSelect() && query.next() ? query.value(0) : query.lastInsertId();
        stored = readAgain(*pending_, key);
    }
    const std::optional<qint64> storedKey =
        shape_.hasKey() ? std::optional<qint64>(stored.values[shape_.keyIndex()].toLongLong()) : std::nullopt;
    // A store that knows positions places the new row and gives its position; otherwise the cursor
    // holds the key until a position is asked for.
    if (const std::optional<int> position = store_->added(std::move(stored))) {
        current_ = *position;
        currentKey_.reset();
    } else {
        currentKey_ = storedKey;  // a view not counted yet keeps the new row by its key
    }
    eof_ = false;
}

void Dataset::updateRow() {
    const table::SqlWriter writer(connection_->dialect(), shape_);
    const std::optional<table::SqlWriter::Statement> update = writer.update(
        *pending_, criteria_ == UpdateCriteria::KeyAndChanged ? table::SqlWriter::UpdateRule::KeyAndChanged
                                                              : table::SqlWriter::UpdateRule::KeyOnly);
    // Getting no statement means there is nothing to write, and the edit posts without touching
    // the engine.
    if (!update)
        return;
    if (update->returnsRow) {
        QSqlQuery query = connection_->exec(update->sql, update->binds);
        QVector<StoredRow> written = reader_->readAll(query);
        // A returned-row update that hands back no row, or a plain one that changes no row, throws
        // as a changed row, and the edit stays pending.
        if (written.isEmpty())
            throw errors::rowChangedOnUpdate();
        store_->replaced(current_, writtenRow(*pending_, std::move(written)));
        return;
    }
    if (connection_->execute(update->sql, update->binds) == 0)
        throw errors::rowChangedOnUpdate();
    // The row is read again by its key as first read, since setValue never changes the key column.
    const QVariant key = shape_.hasKey() ? pending_->original[shape_.keyIndex()] : QVariant();
    store_->replaced(current_, readAgain(*pending_, key));
}

void Dataset::remove() {
    requireWritable("delete");
    // Deleting during an insert only cancels the new row. An edit in progress is cancelled rather
    // than posted before the stored row is deleted.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    if (!inView(currentPosition()))
        throw errors::emptyTable(table_);
    const StoredRow* found = rowAt(current_);
    if (!found)
        throw errors::rowChangedOnDelete();
    const table::SqlWriter::Statement remove =
        table::SqlWriter(connection_->dialect(), shape_).remove(*found);
    if (connection_->execute(remove.sql, remove.binds) == 0)
        throw errors::rowChangedOnDelete();
    store_->removed(current_);
    // The cursor keeps its position, which now holds the next row, or moves to the new last row:
    // with 5 rows, deleting position 4 leaves it at 3.
    if (!inView(current_))
        current_ = viewSize() - 1;
    eof_ = viewEmpty();
    bof_ = viewEmpty() || current_ == 0;
    emit viewChanged();
    emit afterDelete();
    emit afterScroll();
}

void Dataset::filterStandingOn(const QString& text, const QVariant& key) {
    // Turns filtering on with this text. It keeps the cursor on the row with this key when the key
    // reads as a whole number and the row is still in the filtered view.
    if (isOpen()) {
        bool whole = false;
        const qint64 k = key.toLongLong(&whole);
        applyFilter(text, true, whole ? std::optional<qint64>(k) : std::nullopt);
    }
    filterText_ = text;
    filtered_ = true;
}

void Dataset::refresh() {
    requireOpen("refresh");
    postIfEditing();
    // The current row is kept by its key. Without a key the old position is kept, clamped to the
    // new last row: position 7 in a view shrunk to 5 rows goes to 4.
    const std::optional<qint64> key = currentKey();
    const int position = currentKey_ ? -1 : current_;
    reloadView(key);
    if (!key && position >= 0 && !viewEmpty())
        setCurrent(std::min(position, viewSize() - 1));
}

QVariant Dataset::value(const QString& column) const {
    requireOpen("read");
    const int i = columnIndexOrThrow(column);
    const StoredRow* row = currentRow();
    if (!row)
        return {};
    return row->values[i];
}

QVariant Dataset::storedValue(const QString& column) const {
    requireOpen("read");
    const int i = columnIndexOrThrow(column);
    // Gives the value as last read: nothing during an insert, and the original value during an
    // edit.
    if (state_ == State::Insert)
        return {};
    if (state_ == State::Edit && pending_)
        return pending_->original.value(i);  // the row as it was read when the edit began
    const StoredRow* row = currentRow();
    return row ? row->values[i] : QVariant();
}

QString Dataset::text(const QString& column) const {
    requireOpen("read");
    const int i = columnIndexOrThrow(column);
    const StoredRow* row = currentRow();
    return row ? textOf(i, row->values[i]) : QString();
}

const StoredRow* Dataset::rowAt(int position) const {
    // The pending row stands at the current position during an edit, and one past the last
    // position during an insert, so anything reading those positions sees unposted values.
    if (pending_ && ((state_ == State::Edit && position == currentPosition()) ||
                     (state_ == State::Insert && position == viewSize())))
        return pending_.get();
    if (!inView(position))
        return nullptr;
    return store_->rowAt(position);
}

QVariant Dataset::valueAt(int position, const QString& column) const {
    requireOpen("read");
    const int i = columnIndexOrThrow(column);
    const StoredRow* row = rowAt(position);
    return row ? row->values[i] : QVariant();
}

QString Dataset::textAt(int position, const QString& column) const {
    requireOpen("read");
    const int i = columnIndexOrThrow(column);
    const StoredRow* row = rowAt(position);
    return row ? textOf(i, row->values[i]) : QString();
}

QString Dataset::textOf(int i, const QVariant& v) const {
    return ValueCodec::text(shape_.column(i).type, v);
}

void Dataset::setValue(const QString& column, const QVariant& value) {
    requireEditing("set");
    const int i = columnIndexOrThrow(column);
    const table::TableColumn& c = shape_.column(i);
    // Writes only into the pending copy. The key column is refused, and the value is converted to
    // the column's type and its width checked before it is stored; modified_ then keeps post from
    // dropping a new row.
    if (i == shape_.keyIndex())
        throw errors::keyNotModifiable(table_, c.name);
    const QVariant converted = ValueCodec::toColumn(table_, c, value);
    if (c.tooLong(converted))
        throw errors::valueTooLong(table_, c.name, c.width);
    pending_->values[i] = converted;
    pending_->changed[i] = true;
    modified_ = true;
    emit valueChanged(c.name);
}

void Dataset::loadFromFile(const QString& column, const QString& path) {
    // The whole file is read into memory and stored as bytes through setValue, so the view must be
    // editing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw errors::cannotOpenFile(path, file.errorString());
    const QByteArray bytes = file.readAll();
    setValue(column, bytes);
}

void Dataset::saveToFile(const QString& column, const QString& path) const {
    const QByteArray bytes = value(column).toByteArray();
    QFile file(path);
    // A write that stores fewer bytes than asked fails the same way as a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw errors::cannotCreateFile(path, file.errorString());
}

int Dataset::maxLength(const QString& column) const {
    const int i = columnIndex(column);
    // An unknown column gives 0 instead of throwing.
    return i < 0 ? 0 : shape_.column(i).maxLength();
}

}  // namespace dabir
