#pragma once

#include <QChar>
#include <QObject>
#include <QString>

class QLineEdit;

namespace dabir::ui::entry {

// The Persian keyboard of a search box.
//
// A box that asks for Persian typing switches the user's keyboard to the Persian layout. On this platform
// the program cannot switch the desktop's keyboard layout (an input method belongs to the user's session),
// so such a box instead reads the keys of a Latin layout as the standard Persian layout (ISIRI 9147, the
// layout the desktop itself ships as "Persian") puts them: q gives ض, a gives ش, m gives پ, 1 gives ۱,
// Shift+c gives ژ, and so on. Keys with Ctrl or Alt, and characters that are not on a Latin key (a user
// whose desktop already types Persian), pass unchanged. Only the boxes that opt in are affected; every
// other box keeps the user's own layout.
class PersianKeyboard : public QObject {
    Q_OBJECT
public:
    // Makes `box` type Persian; the object lives as long as the box.
    static PersianKeyboard* attach(QLineEdit* box);

    // The Persian character a Latin key gives, or a null QChar when the key has none. `latin` is the
    // character the key types on a US layout (shifted where Shift is held).
    static QChar persianFor(QChar latin);
    // A whole Latin text read as keys of the Persian layout.
    static QString persianText(const QString& latin);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PersianKeyboard(QLineEdit* box);
    QLineEdit* box_;
};

}  // namespace dabir::ui::entry
