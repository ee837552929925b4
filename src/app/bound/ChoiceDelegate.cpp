/*
 * An item delegate that edits cells whose model column lists choices in an editable combo box, and
 * uses the default editor for every other cell. It remembers the editor currently open, set on
 * creation and cleared only when that same editor is destroyed.
 */
#include "ChoiceDelegate.h"

#include "DatasetModel.h"

#include <QComboBox>

namespace dabir::app::bound {

ChoiceDelegate::ChoiceDelegate(const DatasetModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// An invalid index or a column past the model's list gives no choices, which means the default
// editor.
QStringList ChoiceDelegate::choicesOf(const QModelIndex& index) const {
    const auto& columns = model_.columns();
    if (!index.isValid() || index.column() < 0 || index.column() >= columns.size())
        return {};
    return columns[index.column()].choices;
}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const QStringList choices = choicesOf(index);
    QWidget* editor = nullptr;
    if (choices.isEmpty()) {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    } else {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("ChoiceEditor"));
        // Editable with NoInsert: the clerk may type a text outside the list, and it is written to
        // the model without being added to the box.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(choices);
        box->setAccessibleName(model_.headerData(index.column(), Qt::Horizontal).toString());
        editor = box;
    }
    // Overwritten by each new editor.
    open_ = editor;
    return editor;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        // Selects the entry only on an exact, case-sensitive match; "abc" does not select "ABC".
        // The edit text is then set to the cell's text either way, so a value outside the list
        // still shows unchanged.
        const int at = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0)
            box->setCurrentIndex(at);
        box->setEditText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // On an editable box this is the typed text, chosen or not.
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void ChoiceDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // A late destroy of an older editor leaves the record of a newer one in place.
    if (open_ == editor)
        open_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

}  // namespace dabir::app::bound
