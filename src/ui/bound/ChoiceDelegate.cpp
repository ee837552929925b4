/*
 * Builds the grid's cell editors from the model's column list. A column with choices gets an
 * editable combo box; any other column gets the default editor, given its title, echo mode, mask
 * or width limit, Persian digit input and a trailing ellipsis action. Combo boxes and masked
 * editors pass their text through textOf in both directions. open_ tracks the most recently
 * created editor until destroyEditor clears it.
 */
#include "ChoiceDelegate.h"

#include "DatasetModel.h"

#include "data/Dataset.h"
#include "ui/entry/DigitInput.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace dabir::ui::bound {

ChoiceDelegate::ChoiceDelegate(const DatasetModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QStringList ChoiceDelegate::choicesOf(const QModelIndex& index) const {
    const auto& columns = model_.columns();
    // An out-of-range column has no choices, so createEditor falls back to the plain editor.
    if (!index.isValid() || index.column() < 0 || index.column() >= columns.size())
        return {};
    return columns[index.column()].choices;
}

const GridColumn* ChoiceDelegate::columnOf(const QModelIndex& index) const {
    const auto& columns = model_.columns();
    if (!index.isValid() || index.column() < 0 || index.column() >= columns.size())
        return nullptr;
    return &columns[index.column()];
}

// A cell of a text column takes no more characters than the column holds. A sealed column stores what its
// seal makes of the typed text, not the text, and keeps no such limit.
void ChoiceDelegate::limitWidth(QLineEdit& line, const QModelIndex& index) const {
    const GridColumn* column = columnOf(index);
    // With no open table there is no width to ask for. The width check below treats zero or less
    // as no known limit and leaves the editor unlimited.
    if (!column || column->seal || !model_.table().isOpen())
        return;
    const int width = model_.table().maxLength(column->column);
    if (width > 0)
        line.setMaxLength(width);
}

// The mask and the end button a column asks for.
void ChoiceDelegate::dressLineEditor(QLineEdit& line, const QModelIndex& index) const {
    const GridColumn* column = columnOf(index);
    if (!column)
        return;
    // The column title names the editor for screen readers.
    line.setAccessibleName(column->title);
    // A secret's cell shows what is typed as dots, as the login window's password box does.
    if (column->seal)
        line.setEchoMode(QLineEdit::Password);
    // A mask fixes the editor's length itself, so the table's width applies only when there is no
    // mask.
    if (!column->inputMask.isEmpty())
        line.setInputMask(column->inputMask);
    else
        limitWidth(line, index);
    // A masked cell takes Persian digits through its mask; the model keeps them as ASCII digits.
    if (column->asciiDigits && column->inputMask.isEmpty())
        ui::entry::acceptPersianDigits(&line);
    // The end button is a 16-pixel icon of three dots in the palette's text colour, centred at x
    // 3.5, 7.5 and 11.5 on the line y 11.5.
    if (column->button) {
        QPixmap dots(16, 16);
        dots.fill(Qt::transparent);
        QPainter painter(&dots);
        painter.setPen(Qt::NoPen);
        painter.setBrush(line.palette().color(QPalette::Text));
        for (int x : {3, 7, 11}) painter.drawEllipse(QPointF(x + 0.5, 11.5), 1.3, 1.3);
        painter.end();
        // The line edit is the connection's context, so the column's handler is disconnected when
        // the editor is destroyed.
        QAction* action = line.addAction(QIcon(dots), QLineEdit::TrailingPosition);
        action->setObjectName(QStringLiteral("EllipsisButton"));
        connect(action, &QAction::triggered, &line, column->button);
    }
}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const QStringList choices = choicesOf(index);
    QWidget* editor = nullptr;
    // An empty list covers both a column without choices and an index outside the column list.
    if (choices.isEmpty()) {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            dressLineEditor(*line, index);
    } else {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("ChoiceEditor"));
        // Editable so that any text can be typed; NoInsert keeps typed text out of the drop-down
        // list.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(choices);
        // The model's horizontal header returns the column title, so the box gets the same name a
        // line editor would.
        box->setAccessibleName(model_.headerData(index.column(), Qt::Horizontal).toString());
        // The width limit goes on the combo box's own line edit.
        limitWidth(*box->lineEdit(), index);
        editor = box;
    }
    // Remembering the newest editor lets DatasetGrid commit or discard it before a save.
    open_ = editor;
    return editor;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        // An exact, case-sensitive match selects that item. setEditText then writes the cell's
        // text into the box whether or not it matched, so a text outside the list is kept.
        const int at = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0)
            box->setCurrentIndex(at);
        box->setEditText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

QString ChoiceDelegate::textOf(const QWidget* editor) {
    if (const auto* box = qobject_cast<const QComboBox*>(editor))
        return box->currentText();
    const auto* line = qobject_cast<const QLineEdit*>(editor);
    if (!line)
        return {};
    if (line->inputMask().isEmpty())
        return line->text();
    // A masked editor that was never touched still reads back as its separators, such as the
    // slashes of a date mask. Only when at least one letter or digit is present is the text kept;
    // otherwise the result is an empty string.
    const bool typed =
        std::any_of(line->text().cbegin(), line->text().cend(), [](QChar c) { return c.isLetterOrNumber(); });
    return typed ? line->text() : QString();
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    const auto* line = qobject_cast<const QLineEdit*>(editor);
    // Combo boxes and masked editors store textOf's result, so an untouched mask stores nothing.
    // Plain line editors take the default path.
    if (qobject_cast<QComboBox*>(editor) || (line && !line->inputMask().isEmpty())) {
        model->setData(index, textOf(editor), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void ChoiceDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // open_ is cleared only when it still points at this editor, so closing an older editor does
    // not lose a newer one that is open.
    if (open_ == editor)
        open_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

}  // namespace dabir::ui::bound
