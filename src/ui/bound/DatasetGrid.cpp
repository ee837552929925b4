/*
 * Binds a table view to a DatasetModel and a ChoiceDelegate over one table and keeps the view's
 * current index and the table's record number in step. followTable moves the selection when the
 * table scrolls or the model resets; currentChanged moves the table when the user picks a row. The
 * following_ flag stops each side from driving the other back. Cells open for editing only after
 * setEditable(true), and table calls that can fail go through the context's run.
 */
#include "DatasetGrid.h"

#include "ChoiceDelegate.h"

#include "data/Dataset.h"
#include "ui/AppContext.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace dabir::ui::bound {

DatasetGrid::DatasetGrid(const AppContext& context, Dataset& table, QVector<GridColumn> columns,
                         QWidget* parent)
    : QTableView(parent),
      context_(context),
      model_(new DatasetModel(context, table, std::move(columns), this)),
      delegate_(new ChoiceDelegate(*model_, this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Read-only until setEditable turns the triggers on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    // Fixed row heights keep a grid over a million rows as quick as one over ten.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Six pixels above the font height: a 16-pixel font gives rows 22 pixels high.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    // A table scroll and a model reset both re-select the table's row, since a reset drops the
    // view's current index.
    connect(&table, &Dataset::afterScroll, this, &DatasetGrid::followTable);
    connect(model_, &QAbstractItemModel::modelReset, this, &DatasetGrid::followTable);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit rowActivated(); });
    // Selects the table's row at once if the table is already open.
    followTable();
}

void DatasetGrid::setEditable(bool on) {
    model_->setEditable(on);
    // A double click, the platform edit key or any typed key opens the cell editor.
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void DatasetGrid::commitEdit() {
    if (QWidget* editor = delegate_->openEditor()) {
        // commitData runs the delegate's setModelData before the editor closes, so the row holds
        // the typed text.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool DatasetGrid::hasUncommittedEdit() const {
    QWidget* editor = delegate_->openEditor();
    // Only text editors are compared; any other editor, or none at all, counts as nothing pending.
    if (!qobject_cast<QComboBox*>(editor) && !qobject_cast<QLineEdit*>(editor))
        return false;
    const QModelIndex cell = currentIndex();
    // The editor is compared with the current cell's edit text, so an editor opened and left
    // unchanged is not reported.
    return ChoiceDelegate::textOf(editor) !=
           (cell.isValid() ? cell.data(Qt::EditRole).toString() : QString());
}

void DatasetGrid::discardEdit() {
    // RevertModelCache closes the editor without writing anything, so the row keeps its values.
    if (QWidget* editor = delegate_->openEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DatasetGrid::followTable() {
    Dataset& t = table();
    // An empty model has no row to select.
    if (!t.isOpen() || model_->rowCount() == 0)
        return;
    // In insert mode the new row sits one past the stored rows: 5 stored rows put it at index 5.
    // Otherwise recNo counts from 1, so record 3 is row 2.
    const int row = t.state() == Dataset::State::Insert ? t.recordCount() : t.recNo() - 1;
    // Fetching counts the view, so a row beyond those listed so far can still be selected.
    if (row >= model_->rowCount() && model_->canFetchMore({}))
        model_->fetchMore({});  // the table went beyond the rows shown so far
    if (row < 0 || row >= model_->rowCount())
        return;
    // following_ tells currentChanged that this move came from the table, so it does not move the
    // table again.
    following_ = true;
    // Keeps the user's column, or column 0 when there is no current cell.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(model_->index(row, column));
    following_ = false;
}

void DatasetGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid())
        return;
    Dataset& t = table();
    // The row being inserted has no record to move to.
    if (!t.isOpen() || (t.state() == Dataset::State::Insert && current.row() == t.recordCount()))
        return;
    // The table is already on this row, so there is nothing to move.
    if (t.recNo() == current.row() + 1)
        return;
    const bool moved = context_.run([&] { t.setRecNo(current.row() + 1); });
    if (!moved)
        followTable();  // a refused post keeps the table, and so the grid, on its row
}

void DatasetGrid::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Delete is handled here and never passed to the view, even when nothing is deleted.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        Dataset& t = table();
        // With nothing to delete or no right to delete, the key is dropped without a message.
        if (!editable() || t.readOnly() || !t.isOpen() || t.isEmpty())
            return;
        // The row is removed only when the prompter's delete question is confirmed, and a failure
        // is reported through run.
        if (context_.prompter().confirmDelete(QStringLiteral("رکورد جاری حذف شود؟")))
            context_.run([&] { t.remove(); });
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace dabir::ui::bound
