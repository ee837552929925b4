/*
 * Builds a modal right-to-left dialog from an InputDialog, with one box per field in field order,
 * kept in boxes_ at the same positions as the fields. showEvent puts the focus on the template's
 * chosen box, and the event filter turns Enter into a move to the next box. values() reads the
 * boxes back by field name. ask() runs the dialog and returns those values only when it was
 * accepted.
 */
#include "reports/preview/InputDialogWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabir::reports {

namespace {

const QString kAccept = QStringLiteral("قبول");
const QString kCancel = QStringLiteral("انصراف");

}  // namespace

// The names come in year order, so index 0, which the constructor selects, is the first month.
QStringList InputDialogWindow::monthNames() {
    return {
        QStringLiteral("فروردين"), QStringLiteral("ارديبهشت"), QStringLiteral("خرداد"),
        QStringLiteral("تير"),     QStringLiteral("مرداد"),    QStringLiteral("شهريور"),
        QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
        QStringLiteral("دي"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند"),
    };
}

InputDialogWindow::InputDialogWindow(const InputDialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
    setObjectName(QStringLiteral("InputDialogWindow"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(dialog.caption);
    setAccessibleName(dialog.caption);

    auto* form = new QFormLayout;
    int edits = 0;
    int lists = 0;
    // Each kind numbers its own boxes: fields Edit, MonthList, Edit are named Edit1, ComboBox1,
    // Edit2.
    for (const DialogField& field : dialog.fields) {
        QWidget* box = nullptr;
        if (field.kind == DialogField::Kind::MonthList) {
            auto* list = new QComboBox(this);
            list->setObjectName(QStringLiteral("ComboBox%1").arg(++lists));
            list->addItems(monthNames());
            list->setCurrentIndex(0);
            box = list;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("Edit%1").arg(++edits));
            box = edit;
        }
        box->setAccessibleName(field.label);
        // The filter lets eventFilter see this box's keys, and the buddy lets the label's shortcut
        // move the focus to the box.
        box->installEventFilter(this);
        auto* label = new QLabel(field.label, this);
        label->setBuddy(box);
        form->addRow(label, box);
        // Boxes are appended in field order, because values() and showEvent find a box by its
        // field's position.
        boxes_.append(box);
    }

    accept_ = new QPushButton(kAccept, this);
    accept_->setObjectName(QStringLiteral("acceptButton"));
    cancel_ = new QPushButton(kCancel, this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // Enter in a box moves on (see eventFilter); only a focused button answers Enter.
    accept_->setAutoDefault(true);
    cancel_->setAutoDefault(true);
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(accept_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

std::optional<QMap<QString, QString>> InputDialogWindow::ask() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return values();
}

QMap<QString, QString> InputDialogWindow::values() const {
    QMap<QString, QString> out;
    for (int i = 0; i < boxes_.size(); ++i) {
        const QString& name = dialog_.fields.at(i).name;
        // When a field name appears twice, the later box's value is kept, since insert replaces
        // the earlier one.
        if (const auto* list = qobject_cast<const QComboBox*>(boxes_.at(i)))
            out.insert(name, list->currentText());
        else if (const auto* edit = qobject_cast<const QLineEdit*>(boxes_.at(i)))
            out.insert(name, edit->text());
    }
    return out;
}

void InputDialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An initialFocus outside the boxes falls back to the first box, and with no fields at all to
    // the accept button.
    QWidget* first = boxes_.value(dialog_.initialFocus, boxes_.value(0, accept_));
    first->setFocus(Qt::OtherFocusReason);
    // Selecting the text lets typing replace a value kept from an earlier run.
    if (auto* edit = qobject_cast<QLineEdit*>(first))
        edit->selectAll();
}

bool InputDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int index = boxes_.indexOf(static_cast<QWidget*>(watched));
        // Only Enter or Return on one of the boxes is taken here. Returning true stops the dialog
        // from treating it as accept, while other keys and other watched objects go on to QDialog.
        if (index >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            QWidget* next = index + 1 < boxes_.size() ? boxes_.at(index + 1) : accept_;
            next->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(next))
                edit->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace dabir::reports
