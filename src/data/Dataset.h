#pragma once

#include "Connection.h"
#include "filter/Filter.h"
#include "table/RowStore.h"
#include "table/TableShape.h"
#include "table/ViewRules.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

namespace dabir {

// The table object every window works through: a table opened by name over a connection, its declared
// columns read into a client-side cursor, with filter, sort, master/detail, locate, navigation and
// editing. Changes reach the database when the cursor leaves the row or on refresh (post() does it
// explicitly where a procedure says "post"). A new row that nothing was written into since it was begun is
// never stored: leaving it, posting it or beginning another drops it (values a master link puts into it do
// not count as written).
//
// Filters and master links go to the engine as parameterised SQL whenever the engine selects exactly what
// the filter language would; otherwise rows are tested here. A small view is read whole. A large one in the
// table's key order (a register of many letters) is counted by the engine and its keys and rows are read
// in blocks as they are reached, so opening it costs the same at a thousand rows and at a million. It is
// counted only when its size or a position is asked for: a view built and left again at once (a new row
// begun with the filter off) costs no count. A view of one value of a column the engine keeps counted (the
// letters of one kind) reads that count instead of counting.
//
// The pieces, in table/: TableShape (what opening learns of the table), ValueCodec (values to and from a
// column's type), ViewRules (filter, master link and sort), RowStore with WholeStore and KeyedStore (the
// view's rows), RowReader and SqlWriter (the statements). This class is the cursor over them: navigation,
// the pending row and the state.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    // KeyOnly: an update finds its row by the key alone. KeyAndChanged (the default): the key plus the
    // values read of the changed columns, so a post fails when another workstation changed them meanwhile.
    enum class UpdateCriteria { KeyOnly, KeyAndChanged };

    explicit Dataset(const QString& tableName, QObject* parent = nullptr);
    ~Dataset() override;

    const QString& tableName() const { return table_; }

    // Connection: either a shared one (one connection per window) or the dataset's own, made from a
    // connection-string text. Assigning the string already in use to an open dataset changes nothing;
    // another string closes it.
    void setConnection(std::shared_ptr<Connection> connection);
    void setConnectionString(const QString& connectionString);
    QString connectionString() const;
    std::shared_ptr<Connection> connection() const { return connection_; }

    // Columns the window binds, in order; empty means every column of the table. Open fails with the
    // data layer's error when one is missing from the table.
    void setColumns(const QStringList& columns);
    QStringList columnNames() const;
    bool hasColumn(const QString& name) const;

    void open();
    void close();  // drops a pending insert or edit
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // Filter in the criteria language; applied when filtered is on. Empty text shows all rows.
    void setFilter(const QString& text);
    const QString& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // Shows only the rows linked to a row of another table that holds every one of some words (see
    // table::LinkedWords; no words: no such condition). It takes effect with the next filter, setFiltered or
    // refresh, so that a window changing both reads the view once.
    void setLinkedWords(std::optional<table::LinkedWords> linked) { linkedWords_ = std::move(linked); }

    // "col1, col2 DESC"; empty for the table's own order.
    void setSort(const QString& order);
    const QString& sort() const { return sortText_; }
    // How text columns order in a sort: letter case folded and by code point (the default), or in Persian
    // alphabetical order (پ after ب, ک and گ after ق, ی last), what lists of names are sorted by.
    enum class TextOrder { CodePoint, Persian };
    void setTextOrder(TextOrder order);
    TextOrder textOrder() const { return textOrder_; }

    // Restricts rows to those whose detail columns equal the master's current values (names joined by ";").
    void setMaster(Dataset* master, const QString& masterColumns, const QString& detailColumns);

    void setReadOnly(bool on) { readOnly_ = on; }
    bool readOnly() const { return readOnly_; }
    void setUpdateCriteria(UpdateCriteria criteria) { criteria_ = criteria; }
    UpdateCriteria updateCriteria() const { return criteria_; }

    // Navigation over the visible rows. Leaving a row posts its pending change first.
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const;
    int recordCount() const;
    // Whether the view knows its size; a large view is counted when first asked. Until then the rows it
    // surely holds (those known when it was built), which is what a grid shows before it is scrolled further.
    bool isCounted() const { return !store_ || store_->isCounted(); }
    int recordCountSoFar() const;
    int recNo() const;  // 1-based; 0 when there is no current row
    void setRecNo(int recNo);

    struct LocateOptions {
        bool caseInsensitive = false;
        bool partialKey = false;
    };
    // First visible row whose columns (names joined by ";") equal the values; unfound leaves the row.
    bool locate(const QString& columns, const QVariantList& values, LocateOptions options);
    bool locate(const QString& columns, const QVariantList& values) { return locate(columns, values, {}); }
    bool locate(const QString& column, const QVariant& value) {
        return locate(column, QVariantList{value}, {});
    }

    void append();  // posts a pending change, then an empty row in insert state
    void edit();    // current row into edit state
    void post();    // writes the pending insert or edit
    // Posts, filters by `text` with filtering on (as setFilter and setFiltered(true) would), and stands on
    // the row of `key` where the filtered view holds it, else on its first row: the view is read once, and
    // of its rows only the one it stands on.
    void filterStandingOn(const QString& text, const QVariant& key);
    void cancel();  // drops the pending change
    // Whether a value was written into the pending row since it was begun (edit or append).
    bool isModified() const { return pending_ && modified_; }
    void remove();  // deletes the current row in the database at once
    void
    refresh();  // posts a pending change, then re-reads all rows, staying on the same row if it still exists

    // Column access on the current row (or the pending one). Reading gives NULL as an invalid QVariant and
    // text() as empty; setting needs edit or insert state and converts to the column's type.
    QVariant value(const QString& column) const;
    QString text(const QString& column) const;
    // The current row's value as the table holds it, before any pending change (NULL for a row being
    // inserted): what a refused entry goes back to.
    QVariant storedValue(const QString& column) const;
    // The same for any visible row (0-based position in the current order), without moving the cursor:
    // what grids read. The current row reads its pending values; a row being inserted is read at the
    // position after the last visible row.
    QVariant valueAt(int position, const QString& column) const;
    QString textAt(int position, const QString& column) const;
    bool isNull(const QString& column) const { return !value(column).isValid() || value(column).isNull(); }
    void setValue(const QString& column, const QVariant& value);
    void clearValue(const QString& column) { setValue(column, QVariant()); }

    // Picture columns: the bytes of a picture file as read from disk.
    void loadFromFile(const QString& column, const QString& path);
    void saveToFile(const QString& column, const QString& path) const;

    // Largest text length a column takes, 0 when unbounded or not text.
    int maxLength(const QString& column) const;

signals:
    void afterOpen();
    void afterClose();
    void afterScroll();  // the current row changed (navigation, filter, refresh)
    void stateChanged();
    void afterPost();
    void afterDelete();
    void valueChanged(const QString& column);
    void viewChanged();  // the set or order of visible rows changed (open, close, filter, sort, refresh,
                         // a row posted as new or deleted)

private:
    void requireOpen(const char* what) const;
    void requireEditing(const char* what) const;
    void requireWritable(const char* what) const;
    int columnIndex(const QString& name) const;  // -1 when unknown
    int columnIndexOrThrow(const QString& name) const;
    const table::StoredRow* currentRow() const;
    const table::StoredRow* storedCurrentRow() const;
    const table::StoredRow* rowAt(int position) const;
    QString textOf(int column, const QVariant& value) const;
    table::MasterLink masterLink() const;
    table::ViewRules viewRules() const;
    void fetchView();
    void reloadView(std::optional<qint64> stayOnKey = std::nullopt);
    void rebuildView(std::optional<qint64> stayOnKey = std::nullopt);
    int viewSize() const;
    bool viewEmpty() const;
    bool inView(int position) const;
    int currentPosition() const;
    std::optional<qint64> currentKey() const;
    void dropView();
    void applyFilter(const QString& text, bool on, std::optional<qint64> stayOnKey = std::nullopt);
    void postIfEditing();
    bool dropUntouchedInsert();
    void setCurrent(int index);
    void onMasterScrolled();
    void setState(State s);
    void checkWidths(const table::StoredRow& row) const;
    void insertRow();
    void updateRow();
    table::StoredRow readAgain(const table::StoredRow& written, const QVariant& key) const;
    table::StoredRow writtenRow(const table::StoredRow& written, QVector<table::StoredRow> returned) const;

    QString table_;
    QString connectionString_;
    std::shared_ptr<Connection> connection_;
    QStringList declared_;
    table::TableShape shape_;                   // the open table's columns; empty while closed
    std::unique_ptr<table::RowReader> reader_;  // over connection_ and shape_, while open
    // The query of the last view found small enough to read whole, and read so.
    struct SmallView {
        QString where;
        QVariantList binds;
    };
    std::optional<SmallView> lastSmallView_;
    // The view's rows, while open. The public readers are const for the windows; what they read through the
    // store may come from the engine on the way (a keyed store reads rows as they are reached and keeps
    // them).
    std::unique_ptr<table::RowStore> store_;

    // The cursor: a position in the view, or, in a store that finds positions through the engine, a row kept
    // current by its key only, whose position is counted when it is asked for. Resolving that position is
    // what the const readers may do, hence mutable.
    mutable int current_ = -1;
    mutable std::optional<qint64> currentKey_;
    std::unique_ptr<table::StoredRow> pending_;  // the row being inserted or edited
    bool bof_ = true;
    bool eof_ = true;

    QString filterText_;
    filter::Filter filter_;  // the filter in force: empty while filtering is off
    std::optional<table::LinkedWords> linkedWords_;
    bool filtered_ = false;
    QString sortText_;
    QVector<table::SortKey> sortKeys_;
    TextOrder textOrder_ = TextOrder::CodePoint;
    bool modified_ = false;

    Dataset* master_ = nullptr;
    QStringList masterColumnNames_;
    QStringList detailColumnNames_;

    State state_ = State::Inactive;
    bool readOnly_ = false;
    UpdateCriteria criteria_ = UpdateCriteria::KeyAndChanged;
};

}  // namespace dabir
