#pragma once

#include "FieldBinding.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace dabir::ui::bound {

// One grid column: the table column it shows, its title, its display format, and for an editable grid the
// texts its drop-down offers (empty: a plain text cell).
//
// A column with a `seal` is secret (a password): the grid never reads its stored text out. A cell holding a
// value shows kSecretMask, editing starts from an empty box that shows the typing as dots, and a typed text
// reaches the row as what `seal` makes of it (a hash); an empty text leaves the stored value as it was.
struct GridColumn {
    QString column;
    QString title;
    DisplayFormat format = DisplayFormat::Plain;
    QStringList choices = {};
    std::function<QString(const QString& typed)> seal = {};
    // A plain cell's editor: an input mask in Qt's notation (empty: none), and an action behind a small
    // button at the editor's end (empty: no button).
    QString inputMask = {};
    std::function<void()> button = {};
    // A cell of digits (a number, a date, a cheque number): Persian and Arabic-Indic digits typed into it
    // are kept as the ASCII digits 0..9.
    bool asciiDigits = false;
};

// A table object seen as a grid model: one grid row per visible row, in the table's order, read on demand
// (a grid over a million letters reads only the rows it paints). A large view not counted yet shows the rows
// it surely holds; the rest follow, counted, when the grid is scrolled to its end. Editing a cell moves the
// table to that row, puts it into edit and writes the value, under the error guard.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // What a secret column's cell shows for a stored value, whatever its length.
    static inline const QString kSecretMask = QStringLiteral("********");

    DatasetModel(const AppContext& context, Dataset& table, QVector<GridColumn> columns,
                 QObject* parent = nullptr);

    void setEditable(bool on);
    bool editable() const { return editable_; }
    const QVector<GridColumn>& columns() const { return columns_; }
    Dataset& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void rowsReset();
    void currentValueChanged();

    const AppContext& context_;
    Dataset& table_;
    QVector<GridColumn> columns_;
    bool editable_ = false;
    int rows_ = 0;
};

}  // namespace dabir::ui::bound
