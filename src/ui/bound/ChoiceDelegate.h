#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;

namespace dabir::ui::bound {

class DatasetModel;
struct GridColumn;

// The cell editors of a grid over a table object. A column with choices edits in a drop-down of its texts,
// open for typing another text as well (the column itself takes any text); every other column keeps the
// plain editor, with the input mask and end button its column may ask for. It remembers the editor that is
// open, so the grid can write it into the row before a save.
class ChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ChoiceDelegate(const DatasetModel& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The cell editor now open; nullptr when none is.
    QWidget* openEditor() const { return open_; }
    // The text a drop-down or line editor of this delegate hands to its cell: a mask left without a single
    // character typed holds nothing, not its separators. Empty for any other editor.
    static QString textOf(const QWidget* editor);

private:
    const GridColumn* columnOf(const QModelIndex& index) const;
    void dressLineEditor(QLineEdit& line, const QModelIndex& index) const;
    void limitWidth(QLineEdit& line, const QModelIndex& index) const;
    QStringList choicesOf(const QModelIndex& index) const;

    const DatasetModel& model_;
    mutable QPointer<QWidget> open_;
};

}  // namespace dabir::ui::bound
