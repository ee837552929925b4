#pragma once

#include "ui/AppContext.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <type_traits>

namespace dabir::ui::entry {

// Where a key sends the user: into another field, or into an action (a lookup, a save, a picker, a button's
// click). Built implicitly from a widget or from anything callable.
struct KeyTarget {
    KeyTarget() = default;
    KeyTarget(std::nullptr_t) {}
    KeyTarget(QWidget* widget) : widget(widget) {}
    template <typename Action,
              typename = std::enable_if_t<std::is_invocable_v<Action&> && !std::is_pointer_v<Action>>>
    KeyTarget(Action action) : action(std::move(action)) {}

    bool isSet() const { return widget || action; }

    QPointer<QWidget> widget;
    std::function<void()> action;
};

// One field's keys: Enter, Up, Down and F1, each a field to move to or an action; an unset key is left to
// the field itself.
struct KeyRow {
    KeyRow(QWidget* field, KeyTarget enter = {}, KeyTarget up = {}, KeyTarget down = {}, KeyTarget f1 = {})
        : field(field),
          enter(std::move(enter)),
          up(std::move(up)),
          down(std::move(down)),
          f1(std::move(f1)) {}

    QWidget* field = nullptr;
    KeyTarget enter;
    KeyTarget up;
    KeyTarget down;
    KeyTarget f1;
};

// The Enter / Up / Down / F1 keys of a window's entry fields, declared once per window as a table:
//
//     keys_ = new entry::KeyTable(context, this, {
//         {numberEdit, dateEdit, nullptr, dateEdit},
//         {dateEdit, [this] { dateField_->enter(); }, numberEdit, peyvastEdit},
//         {senderCode, [this] { lookUpSender(); }, peyvastEdit, subjectEdit, [this] { pickSender(); }},
//         {groupCode, [this] { lookUpGroup(); }, nameEdit, nullptr, [this] { pickGroup(); }},
//     });
//
// One event filter, owned by the window, watches the fields of the table. A key acts only while its field
// has the focus, and before the field's own handling: Enter (Return or the keypad's Enter) never reaches
// the field, so it never types a character or triggers the field's own Enter. Actions run under the error
// guard, so a failing lookup shows its error and leaves the window as it was.
class KeyTable : public QObject {
    Q_OBJECT
public:
    KeyTable(const AppContext& context, QWidget* window, std::initializer_list<KeyRow> rows);

    // Adds or replaces one field's row.
    void add(const KeyRow& row);
    const KeyRow* rowOf(const QWidget* field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fire(const KeyTarget& target);

    const AppContext& context_;
    QHash<const QObject*, KeyRow> rows_;
};

}  // namespace dabir::ui::entry
