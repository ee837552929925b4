#include "MenuCaption.h"

#include <QAction>
#include <QList>
#include <QMenu>

namespace dabir::platform {

namespace {

bool joinsNext(QChar c) {
    const QChar::JoiningType type = c.joiningType();
    return type == QChar::Joining_Dual || type == QChar::Joining_Causing || type == QChar::Joining_Left;
}

bool joinsPrevious(QChar c) {
    const QChar::JoiningType type = c.joiningType();
    return type == QChar::Joining_Dual || type == QChar::Joining_Causing || type == QChar::Joining_Right;
}

// The position of the single marker in `caption` ("&&" is not one), or -1.
qsizetype markerAt(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// True when the letter at `at` in `text` is drawn joined to a neighbour, so that a marker on it splits a
// word.
bool joinsNeighbour(const QString& text, qsizetype at) {
    const QChar c = text[at];
    const bool withPrevious = at > 0 && joinsNext(text[at - 1]) && joinsPrevious(c);
    const bool withNext = at + 1 < text.size() && joinsNext(c) && joinsPrevious(text[at + 1]);
    return withPrevious || withNext;
}

bool isWordStart(const QString& text, qsizetype at) {
    // Letters only: Qt measures a right-to-left caption whose marker stands on a digit too narrow, and
    // elides it.
    return text[at].isLetter() && (at == 0 || text[at - 1].isSpace());
}

}  // namespace

QString wholeWordMnemonic(const QString& caption, QSet<QChar>* taken) {
    const qsizetype marker = markerAt(caption);
    if (marker < 0)
        return caption;
    QString plain = caption;
    plain.remove(marker, 1);

    auto usable = [&](qsizetype at) {
        return !joinsNeighbour(plain, at) && !(taken && taken->contains(plain[at].toCaseFolded()));
    };
    QList<qsizetype> order;
    if (plain[marker].isLetter())
        order.append(marker);
    for (qsizetype i = marker + 1; i < plain.size(); ++i)
        if (isWordStart(plain, i))
            order.append(i);
    for (qsizetype i = 0; i < marker; ++i)
        if (isWordStart(plain, i))
            order.append(i);
    for (qsizetype at : order) {
        if (!usable(at))
            continue;
        if (taken)
            taken->insert(plain[at].toCaseFolded());
        return plain.insert(at, QLatin1Char('&'));
    }
    return plain;
}

void keepWordsWhole(QMenu& menu) {
    QSet<QChar> taken;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator())
            action->setText(wholeWordMnemonic(action->text(), &taken));
        if (QMenu* sub = action->menu())
            keepWordsWhole(*sub);
    }
}

}  // namespace dabir::platform
