/*
 * Translates the keys typed into an opted-in QLineEdit from a US layout to the Persian layout. A
 * static table, built once, maps each US key character to its Persian character, and persianFor
 * and persianText read it. attach installs one filter object per box, parented to the box. The
 * filter swaps the text of each plain key press for the mapped character by sending the box a new
 * key event, so the box's own key handling does the typing.
 */
#include "PersianKeyboard.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>

namespace dabir::ui::entry {

namespace {

// US key character -> the character of the standard Persian layout on the same key.
const QHash<QChar, QChar>& layout() {
    // Built on the first call only; a function-local static is initialized once, even when several
    // threads call at the same time.
    static const QHash<QChar, QChar> map = [] {
        const struct {
            char16_t latin;
            char16_t persian;
        } keys[] = {
            // digit row
            {u'1', 0x06F1},
            {u'2', 0x06F2},
            {u'3', 0x06F3},
            {u'4', 0x06F4},
            {u'5', 0x06F5},
            {u'6', 0x06F6},
            {u'7', 0x06F7},
            {u'8', 0x06F8},
            {u'9', 0x06F9},
            {u'0', 0x06F0},
            {u'@', 0x066C},
            {u'#', 0x066B},
            {u'$', 0xFDFC},
            {u'%', 0x066A},
            {u'^', 0x00D7},
            {u'&', 0x060C},
            {u'(', u')'},
            {u')', u'('},
            {u'_', 0x0640},
            // top row
            {u'q', 0x0636},
            {u'w', 0x0635},
            {u'e', 0x062B},
            {u'r', 0x0642},
            {u't', 0x0641},
            {u'y', 0x063A},
            {u'u', 0x0639},
            {u'i', 0x0647},
            {u'o', 0x062E},
            {u'p', 0x062D},
            {u'[', 0x062C},
            {u']', 0x0686},
            {u'{', u'}'},
            {u'}', u'{'},
            {u'O', u']'},
            {u'P', u'['},
            {u'Q', 0x0652},
            {u'W', 0x064C},
            {u'E', 0x064D},
            {u'R', 0x064B},
            {u'T', 0x064F},
            {u'Y', 0x0650},
            {u'U', 0x064E},
            {u'I', 0x0651},
            // home row
            {u'a', 0x0634},
            {u's', 0x0633},
            {u'd', 0x06CC},
            {u'f', 0x0628},
            {u'g', 0x0644},
            {u'h', 0x0627},
            {u'j', 0x062A},
            {u'k', 0x0646},
            {u'l', 0x0645},
            {u';', 0x06A9},
            {u'\'', 0x06AF},
            {u'A', 0x0624},
            {u'S', 0x0626},
            {u'D', 0x064A},
            {u'F', 0x0625},
            {u'G', 0x0623},
            {u'H', 0x0622},
            {u'J', 0x0629},
            {u'K', 0x00BB},
            {u'L', 0x00AB},
            {u'"', 0x061B},
            // bottom row
            {u'z', 0x0638},
            {u'x', 0x0637},
            {u'c', 0x0632},
            {u'v', 0x0631},
            {u'b', 0x0630},
            {u'n', 0x062F},
            {u'm', 0x067E},
            {u',', 0x0648},
            {u'?', 0x061F},
            {u'Z', 0x0643},
            {u'C', 0x0698},
            {u'M', 0x0621},
            {u'<', u'>'},
            {u'>', u'<'},
        };
        QHash<QChar, QChar> m;
        // Each entry becomes one QHash entry; a key listed twice would keep only its last
        // character.
        for (const auto& k : keys) m.insert(QChar(k.latin), QChar(k.persian));
        return m;
    }();
    return map;
}

}  // namespace

// The box is the QObject parent, so Qt deletes this object with the box, and box_ stays valid for
// the object's whole life.
PersianKeyboard::PersianKeyboard(QLineEdit* box) : QObject(box), box_(box) {
    box->installEventFilter(this);
}

PersianKeyboard* PersianKeyboard::attach(QLineEdit* box) {
    if (!box)
        return nullptr;
    // Direct children only: a second attach on the same box returns the filter already installed
    // instead of adding another.
    if (auto* existing = box->findChild<PersianKeyboard*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new PersianKeyboard(box);
}

QChar PersianKeyboard::persianFor(QChar latin) {
    // Characters without an entry, such as !, give a null QChar.
    return layout().value(latin, QChar());
}

QString PersianKeyboard::persianText(const QString& latin) {
    // Works on a copy: each character with an entry is replaced in place and the rest are kept, so
    // "a!" changes only its a.
    QString out = latin;
    for (QChar& c : out) {
        const QChar p = persianFor(c);
        if (!p.isNull())
            c = p;
    }
    return out;
}

bool PersianKeyboard::eventFilter(QObject* watched, QEvent* event) {
    // Other objects, and every event but a key press, go to the base filter, which lets them
    // through.
    if (watched != box_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift is not in this mask, so shifted keys such as Q still map, while Ctrl, Alt and Meta
    // chords reach the box untouched.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    // Keys with no text (arrows, Backspace) or with several characters, and any key on a read-only
    // box, keep their own handling.
    if (text.size() != 1 || box_->isReadOnly())
        return false;
    const QChar persian = persianFor(text.front());
    if (persian.isNull())
        return false;
    // Typed as the box would type it, so undo, the selection, maxLength and textEdited behave as usual.
    QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), QString(persian), key->isAutoRepeat(),
                    ushort(key->count()));
    QCoreApplication::sendEvent(box_, &typed);  // comes back here with a Persian text and passes
    // True swallows the original Latin key press, so it is never typed alongside its Persian
    // character.
    return true;
}

}  // namespace dabir::ui::entry
