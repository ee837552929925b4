#include "KeyTable.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace dabir::ui::entry {

KeyTable::KeyTable(const AppContext& context, QWidget* window, std::initializer_list<KeyRow> rows)
    : QObject(window), context_(context) {
    for (const KeyRow& row : rows) add(row);
}

void KeyTable::add(const KeyRow& row) {
    if (!row.field)
        return;
    rows_.insert(row.field, row);
    row.field->installEventFilter(this);
    // An editable drop-down hands its keys to its line edit; watch that too.
    if (auto* combo = qobject_cast<QComboBox*>(row.field); combo && combo->lineEdit()) {
        rows_.insert(combo->lineEdit(), row);
        combo->lineEdit()->installEventFilter(this);
        connect(combo->lineEdit(), &QObject::destroyed, this, [this](QObject* gone) { rows_.remove(gone); });
    }
    connect(row.field, &QObject::destroyed, this, [this](QObject* gone) { rows_.remove(gone); });
}

const KeyRow* KeyTable::rowOf(const QWidget* field) const {
    const auto it = rows_.constFind(field);
    return it == rows_.constEnd() ? nullptr : &it.value();
}

bool KeyTable::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    // A shortcut of the window must not take F1 or Enter away from a field that owns them.
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (!press && !override)
        return QObject::eventFilter(watched, event);
    const auto it = rows_.constFind(watched);
    if (it == rows_.constEnd())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return QObject::eventFilter(watched, event);

    const KeyRow& row = it.value();
    const KeyTarget* target = nullptr;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            target = &row.enter;
            break;
        case Qt::Key_Up:
            target = &row.up;
            break;
        case Qt::Key_Down:
            target = &row.down;
            break;
        case Qt::Key_F1:
            target = &row.f1;
            break;
        default:
            break;
    }
    if (!target || !target->isSet())
        return QObject::eventFilter(watched, event);
    if (override) {
        event->accept();  // deliver it as a key press to the field, where this filter handles it
        return true;
    }
    const KeyTarget copy = *target;  // the action may change the table
    fire(copy);
    return true;
}

void KeyTable::fire(const KeyTarget& target) {
    if (target.widget) {
        target.widget->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (target.action)
        context_.run(target.action);
}

}  // namespace dabir::ui::entry
