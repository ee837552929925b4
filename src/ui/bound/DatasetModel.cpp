/*
 * Presents an open table as a flat Qt model whose row count grows on demand. rows_ starts at what
 * the table has counted so far, and fetchMore raises it to the full count when the view asks. A
 * view change resets the model; a state change resets it only when the shown row count moved and
 * otherwise repaints the current row; a value change repaints the current row. Reads go by row
 * index through textAt and valueAt. Writes first move the table to the row and put it into edit,
 * then set the value.
 */
#include "DatasetModel.h"

#include "data/Dataset.h"
#include "data/entry/Digits.h"
#include "data/entry/DisplayFormats.h"
#include "ui/AppContext.h"

namespace dabir::ui::bound {

namespace {

int visibleRows(const Dataset& table) {
    if (!table.isOpen())
        return 0;
    // A row being inserted is shown after the stored ones: 10 records in insert mode give 11 rows.
    return table.recordCount() + (table.state() == Dataset::State::Insert ? 1 : 0);
}

// The rows a grid shows without counting a large view: a row being inserted needs the count.
int rowsSoFar(const Dataset& table) {
    if (!table.isOpen())
        return 0;
    return table.state() == Dataset::State::Insert ? visibleRows(table) : table.recordCountSoFar();
}

}  // namespace

DatasetModel::DatasetModel(const AppContext& context, Dataset& table, QVector<GridColumn> columns,
                           QObject* parent)
    : QAbstractTableModel(parent), context_(context), table_(table), columns_(std::move(columns)) {
    rows_ = rowsSoFar(table_);
    connect(&table_, &Dataset::viewChanged, this, &DatasetModel::rowsReset);
    connect(&table_, &Dataset::stateChanged, this, [this] {
        // A state change that alters the shown row count, such as entering insert mode, needs a
        // reset; any other state change only repaints the current row.
        if (rowsSoFar(table_) != rows_)
            rowsReset();
        else
            currentValueChanged();
    });
    connect(&table_, &Dataset::valueChanged, this, &DatasetModel::currentValueChanged);
}

void DatasetModel::setEditable(bool on) {
    // Flags depend on editable_, so every cell is reported changed to make views read them again.
    if (editable_ == on)
        return;
    editable_ = on;
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

void DatasetModel::rowsReset() {
    beginResetModel();
    rows_ = rowsSoFar(table_);
    endResetModel();
}

void DatasetModel::currentValueChanged() {
    if (!table_.isOpen() || rows_ == 0)
        return;
    // recNo counts from 1. A current record beyond the rows listed so far is not repainted.
    const int row = table_.recNo() - 1;
    if (row >= 0 && row < rows_)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    // More rows are offered while the table is uncounted, or while it is counted and holds more
    // rows than are listed.
    return !parent.isValid() && table_.isOpen() && (!table_.isCounted() || rows_ < visibleRows(table_));
}

// The grid reached its last row: the view is counted and its other rows are offered.
void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    // total starts at rows_, so a failed count adds no rows.
    int total = rows_;
    if (!context_.run([&] { total = visibleRows(table_); }) || total <= rows_)
        return;
    // Rows are appended after the old end: 50 listed and 120 counted insert rows 50 to 119.
    beginInsertRows(QModelIndex(), rows_, total - 1);
    rows_ = total;
    endInsertRows();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || !table_.isOpen())
        return {};
    const GridColumn& c = columns_[index.column()];
    // A sealed column never shows its stored value. The display shows the mask only when something
    // is stored, and the editor starts empty.
    if (c.seal) {
        if (role == Qt::DisplayRole)
            return table_.textAt(index.row(), c.column).isEmpty() ? QString() : kSecretMask;
        return role == Qt::EditRole ? QVariant(QString()) : QVariant();
    }
    if (role == Qt::DisplayRole) {
        // Amounts and times are formatted from the raw value; plain columns show the stored text.
        switch (c.format) {
            case DisplayFormat::Amount:
                return entry::formatAmount(table_.valueAt(index.row(), c.column));
            case DisplayFormat::TimeOfDay:
                return entry::formatTimeOfDay(table_.valueAt(index.row(), c.column));
            case DisplayFormat::Plain:
                return table_.textAt(index.row(), c.column);
        }
    }
    // Editing always starts from the stored text, not from its formatted form.
    if (role == Qt::EditRole)
        return table_.textAt(index.row(), c.column);
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns_.size() ? QVariant(columns_[section].title) : QVariant();
    // Vertical headers number the rows from 1.
    return section + 1;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A read-only table keeps every cell read-only, even in an editable grid.
    if (index.isValid() && editable_ && !table_.readOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !editable_)
        return false;
    const GridColumn& c = columns_[index.column()];
    // Persian digits typed into such a column are stored as ASCII digits.
    const QString typed = c.asciiDigits ? dabir::entry::asciiDigits(value.toString()) : value.toString();
    // An empty entry in a sealed column keeps what is stored: it reports success without touching
    // the table.
    if (c.seal && typed.isEmpty())
        return true;
    // The result is whether run finished without error; the seal runs inside it, so a failing seal
    // is reported like a table error.
    return context_.run([&] {
        const QString stored = c.seal ? c.seal(typed) : typed;
        // The insert row has no record number to move to. Any other row moves the table first, and
        // a failed move stops the write.
        if (table_.state() != Dataset::State::Insert || index.row() != table_.recordCount()) {
            if (table_.recNo() != index.row() + 1)
                table_.setRecNo(index.row() + 1);
        }
        // Only a browsing table is put into edit; in insert or edit state the value goes straight
        // into the pending row.
        if (table_.state() == Dataset::State::Browse)
            table_.edit();
        table_.setValue(c.column, stored);
    });
}

}  // namespace dabir::ui::bound
