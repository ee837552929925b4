/*
 * Keeps entry boxes in step with one table object's current row in both directions: the table's
 * scroll, open, close, state and value signals refresh the boxes through show, and typing reaches
 * the row through typed and write. The showing_ flag marks text the binding puts into a box
 * itself, so the box signals this raises are not written back. holds_ and showDue_ put refreshes
 * off while a Hold lives. Each Link records a box, its column, its format and whether typed text
 * has not reached the row yet, and byBox_ maps a box to its link for the event filter.
 */
#include "FieldBinding.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/entry/DisplayFormats.h"
#include "ui/AppContext.h"
#include "ui/entry/DateField.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <exception>

namespace dabir::ui::bound {

FieldBinding::FieldBinding(const AppContext& context, Dataset& table, QObject* parent)
    : QObject(parent), context_(context), table_(table) {
    auto showAll = [this] { reload(); };
    connect(&table_, &Dataset::afterScroll, this, showAll);
    // Column widths are known only once the table is open, so the limits are set again on each
    // open.
    connect(&table_, &Dataset::afterOpen, this, [this] {
        for (const Link& link : std::as_const(links_)) limitWidth(link);
        reload();
    });
    connect(&table_, &Dataset::afterClose, this, showAll);
    connect(&table_, &Dataset::stateChanged, this, showAll);
    connect(&table_, &Dataset::valueChanged, this, [this](const QString& column) { showColumn(column); });
}

void FieldBinding::add(QWidget* box, const QString& column, DisplayFormat format) {
    // The index stored here is the new link's position; links are never removed, so the indexes
    // captured by bind's lambdas stay valid.
    byBox_.insert(box, static_cast<int>(links_.size()));
    links_.push_back({box, column, format, false});
    box->installEventFilter(this);
    if (table_.isOpen())
        limitWidth(links_.back());
    show(links_.back());
}

// The column's width, known once the table is open, bounds what the box takes.
void FieldBinding::limitWidth(const Link& link) const {
    QLineEdit* line = qobject_cast<QLineEdit*>(link.box.data());
    if (auto* combo = qobject_cast<QComboBox*>(link.box.data()))
        line = combo->lineEdit();
    if (!line || qobject_cast<const ui::entry::DateTextValidator*>(line->validator()))
        return;
    const int width = table_.maxLength(link.column);
    // The limit only shrinks: a column of 40 characters cuts a box allowing 32767 down to 40, but
    // leaves a box already limited to 20 at 20; a width of 0 or less changes nothing.
    if (width > 0 && line->maxLength() > width)
        line->setMaxLength(width);
}

bool FieldBinding::hasPending() const {
    for (const Link& link : links_) {
        if (link.pending && link.box)
            return true;
    }
    return false;
}

void FieldBinding::bind(QLineEdit* box, const QString& column, DisplayFormat format) {
    // Taken before add appends the link, so it is that link's position.
    const int index = static_cast<int>(links_.size());
    add(box, column, format);
    // textChanged, not textEdited: what a date field's Enter writes into the box belongs in the row too.
    connect(box, &QLineEdit::textChanged, this, [this, index](const QString& text) {
        if (!showing_)
            typed(index, text);
    });
}

void FieldBinding::bind(QComboBox* box, const QString& column) {
    const int index = static_cast<int>(links_.size());
    add(box, column, DisplayFormat::Plain);
    // editTextChanged also fires when the box is filled from the row; `showing_` tells the two apart.
    connect(box, &QComboBox::editTextChanged, this, [this, index](const QString& text) {
        if (!showing_)
            typed(index, text);
    });
}

void FieldBinding::bind(QLabel* label, const QString& column, DisplayFormat format) {
    add(label, column, format);
}

QString FieldBinding::columnOf(const QWidget* box) const {
    const auto it = byBox_.constFind(box);
    return it == byBox_.cend() ? QString() : links_[*it].column;
}

void FieldBinding::typed(int index, const QString& text) {
    if (!table_.isOpen())
        return;  // a box of a closed table being emptied or filled by its window: no row to write to
    Link& link = links_[index];
    // Set before the write, which clears it only on success, so a rejected text stays pending for
    // focus-out or commit.
    link.pending = true;
    context_.run([&] {
        // A text the column cannot take yet (a half-typed number) waits for focus-out or commit.
        try {
            write(link, text);
        } catch (const DataError&) {
            // A closed or read-only table rethrows, so the guard reports the error at once instead
            // of waiting.
            if (!table_.isOpen() || table_.readOnly())
                throw;
        }
    });
}

void FieldBinding::write(Link& link, const QString& text) {
    if (!table_.isOpen())
        throw errors::internal(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(table_.tableName()));
    // Restored on both paths; a showing_ left set after a failure would block every later refresh
    // and every typed write.
    const bool wasShowing = showing_;
    showing_ = true;  // the row's own signals must not rewrite the box being typed in
    try {
        // Only Browse needs a mode change; a row already in edit or insert takes the value as it
        // is.
        if (table_.state() == Dataset::State::Browse) {
            if (table_.isEmpty())
                table_.append();
            else
                table_.edit();
        }
        table_.setValue(link.column, text);
    } catch (...) {
        showing_ = wasShowing;
        throw;
    }
    showing_ = wasShowing;
    link.pending = false;
}

void FieldBinding::commit() {
    for (Link& link : links_) {
        // The first failing write throws and ends the loop, leaving the later links pending.
        if (link.pending && link.box)
            write(link, boxText(link.box));
    }
}

FieldBinding::Hold::Hold(FieldBinding& binding)
    : binding_(binding), exceptionsAtStart_(std::uncaught_exceptions()) {
    ++binding_.holds_;
}

FieldBinding::Hold::~Hold() {
    // Only the outermost hold refreshes, and only if a refresh was asked for while it lived.
    if (--binding_.holds_ > 0 || !binding_.showDue_)
        return;
    binding_.showDue_ = false;
    if (std::uncaught_exceptions() > exceptionsAtStart_) {
        // A step failed and its error is on its way to the window; the boxes show what the table holds if it
        // can still be read, and a second error would only hide the first.
        try {
            binding_.reload();
        } catch (...) {
        }
        return;
    }
    // On a normal end a failing reload is reported by the error guard.
    binding_.context_.run([this] { binding_.reload(); });
}

void FieldBinding::reload() {
    if (holds_ > 0) {
        showDue_ = true;
        return;
    }
    // A refresh raised by write's own setValue would overwrite the box being typed in.
    if (showing_)
        return;
    for (Link& link : links_) show(link);
}

void FieldBinding::showColumn(const QString& column) {
    if (holds_ > 0) {
        showDue_ = true;
        return;
    }
    if (showing_)
        return;
    for (Link& link : links_) {
        if (link.column.compare(column, Qt::CaseInsensitive) == 0)
            show(link);
    }
}

QString FieldBinding::textFor(const Link& link) const {
    if (!table_.isOpen() || !table_.hasColumn(link.column))
        return {};
    switch (link.format) {
        case DisplayFormat::Amount:
            // A focused Amount line edit shows the raw text for typing; the grouped form is shown
            // otherwise.
            if (link.box && link.box->hasFocus() && qobject_cast<QLineEdit*>(link.box))
                return table_.text(link.column);
            return dabir::entry::formatAmount(table_.value(link.column));
        case DisplayFormat::TimeOfDay:
            return dabir::entry::formatTimeOfDay(table_.value(link.column));
        case DisplayFormat::Plain:
            break;
    }
    return table_.text(link.column);
}

void FieldBinding::show(Link& link) {
    if (!link.box)
        return;
    // Showing the row drops typed text that never reached it.
    link.pending = false;
    const bool wasShowing = showing_;
    showing_ = true;
    setBoxText(link.box, textFor(link));
    showing_ = wasShowing;
}

QString FieldBinding::boxText(const QWidget* box) {
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->currentText();
    if (auto* label = qobject_cast<const QLabel*>(box))
        return label->text();
    return {};
}

void FieldBinding::setBoxText(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        // Setting only on a difference avoids a needless textChanged; a label is always set.
        if (line->text() != text)
            line->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        if (combo->currentText() != text)
            combo->setEditText(text);
    } else if (auto* label = qobject_cast<QLabel*>(box)) {
        label->setText(text);
    }
}

bool FieldBinding::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto it = byBox_.constFind(watched);
        if (it != byBox_.cend()) {
            Link& link = links_[*it];
            // On focus-out the waiting text is written; if it fails, the guard shows the error and
            // the link stays pending.
            if (event->type() == QEvent::FocusOut && link.pending && link.box) {
                const QString text = boxText(link.box);
                context_.run([&] { write(link, text); });
            }
            // An Amount box switches between the plain and grouped form as focus comes and goes,
            // but not while typed text is pending, so that text is not lost.
            if (link.format == DisplayFormat::Amount && !link.pending)
                show(link);
        }
    }
    // The filter never consumes the event; the box still handles its own focus.
    return QObject::eventFilter(watched, event);
}

}  // namespace dabir::ui::bound
