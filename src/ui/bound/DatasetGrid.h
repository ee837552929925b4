#pragma once

#include "DatasetModel.h"

#include <QTableView>

namespace dabir::ui::bound {

class ChoiceDelegate;

// The grid of a table object: whole-row selection kept in step with the table's current row both ways
// (a click moves the table, which posts a pending change first; navigation moves the selection), column
// widths the user can drag, read-only unless made editable. Ctrl+Delete asks the platform's question and
// deletes the current row when the grid is editable.
class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    DatasetGrid(const AppContext& context, Dataset& table, QVector<GridColumn> columns,
                QWidget* parent = nullptr);

    DatasetModel* datasetModel() const { return model_; }
    Dataset& table() const { return model_->table(); }
    void setEditable(bool on);
    bool editable() const { return model_->editable(); }
    // Writes what an open cell editor holds into the table's row and closes the editor: what a window's
    // save does before it posts.
    void commitEdit();
    // Whether an open cell editor holds a text other than its cell's: typed work the table has not taken.
    bool hasUncommittedEdit() const;
    // Closes an open cell editor without writing what it holds.
    void discardEdit();

signals:
    void rowActivated();  // a double click on a row

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followTable();

    const AppContext& context_;
    DatasetModel* model_;
    ChoiceDelegate* delegate_;
    bool following_ = false;
};

}  // namespace dabir::ui::bound
