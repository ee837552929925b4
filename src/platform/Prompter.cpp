/*
 * Builds the shorthand questions on the single abstract show call, and provides real Qt dialogs
 * and a scripted recorder for tests. Each shorthand fills a Box with an icon, a title, buttons and
 * a default button, and reads the answer back as a Button or a bool. DialogPrompter parents every
 * dialog to the visible active window and lays it out right to left. It turns Qt's results into
 * Button values, std::nullopt or an empty path. ScriptedPrompter appends a Shown record for every
 * call, then answers from the matching queue, or, when that queue is empty, as Enter would.
 */
#include "Prompter.h"

#include "FileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace dabir::platform {

QString Prompter::applicationTitle() {
    return QStringLiteral("زاروک");
}

namespace {

// Every shorthand passes its title through here, so a caller giving {} gets the application's
// title.
QString titleOr(const QString& title) {
    return title.isEmpty() ? Prompter::applicationTitle() : title;
}

}  // namespace

void Prompter::warning(const QString& text, const QString& title) {
    show({Icon::Warning, titleOr(title), text, Buttons::Ok});
}

void Prompter::information(const QString& text, const QString& title) {
    show({Icon::Information, titleOr(title), text, Buttons::Ok});
}

void Prompter::error(const QString& text, const QString& title, const QString& details) {
    show({Icon::Error, titleOr(title), text, Buttons::Ok, Button::None, details});
}

// No default button is given, so DialogPrompter makes Yes the Enter button and an empty
// ScriptedPrompter queue answers Yes.
bool Prompter::question(const QString& text, const QString& title) {
    return show({Icon::Warning, titleOr(title), text, Buttons::YesNo}) == Button::Yes;
}

// This is the same box as question except that No is the default: Enter or an empty script queue
// gives false, so a test must queue Yes to see a deletion.
bool Prompter::confirmDelete(const QString& text, const QString& title) {
    return show({Icon::Warning, titleOr(title), text, Buttons::YesNo, Button::No}) == Button::Yes;
}

Prompter::Button Prompter::askToKeep(const QString& text, const QString& title) {
    const Button answer =
        show({Icon::Question, titleOr(title), text, Buttons::SaveDiscardStay, Button::Save});
    // Every other answer, including None from a box closed without a button, counts as Stay, so
    // callers handle only three outcomes.
    return answer == Button::Save || answer == Button::Discard ? answer : Button::Stay;
}

QString Prompter::inputBox(const QString& title, const QString& prompt, const QString& defaultText) {
    // A cancel (std::nullopt) becomes defaultText, so the caller cannot tell a cancel from
    // accepting the default unchanged.
    return input(title, prompt, defaultText).value_or(defaultText);
}

// --- DialogPrompter ---

QWidget* DialogPrompter::parentWindow() {
    QWidget* active = QApplication::activeWindow();
    // A hidden or missing active window gives a null parent, and the dialog then opens as a
    // top-level window.
    return active && active->isVisible() ? active : nullptr;
}

namespace {

QMessageBox::Icon messageIcon(Prompter::Icon icon) {
    switch (icon) {
        case Prompter::Icon::None:
            return QMessageBox::NoIcon;
        case Prompter::Icon::Information:
            return QMessageBox::Information;
        case Prompter::Icon::Warning:
            return QMessageBox::Warning;
        case Prompter::Icon::Error:
            return QMessageBox::Critical;
        case Prompter::Icon::Question:
            return QMessageBox::Question;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::NoIcon;
}

QStyle::StandardPixmap stylePixmap(Prompter::Icon icon) {
    switch (icon) {
        case Prompter::Icon::Error:
            return QStyle::SP_MessageBoxCritical;
        case Prompter::Icon::Information:
            return QStyle::SP_MessageBoxInformation;
        case Prompter::Icon::Question:
            return QStyle::SP_MessageBoxQuestion;
        case Prompter::Icon::None:
        case Prompter::Icon::Warning:
            break;
    }
    // Warning and None share the warning picture; showButtonlessBox asks for a picture only when
    // the icon is not None.
    return QStyle::SP_MessageBoxWarning;
}

// A box without buttons: only its close box dismisses it. QMessageBox always adds an OK button, so this one
// is built by hand.
void showButtonlessBox(QWidget* parent, const Prompter::Box& box) {
    // The dialog lives on the stack and runs through exec, so it and the widgets parented to it
    // are destroyed when this returns.
    QDialog dialog(parent);
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setWindowTitle(box.title);
    auto* layout = new QHBoxLayout(&dialog);
    if (box.icon != Prompter::Icon::None) {
        auto* picture = new QLabel(&dialog);
        // The picture takes the style's message-box icon size, so it matches the icons QMessageBox
        // draws.
        const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
        picture->setPixmap(
            dialog.style()->standardIcon(stylePixmap(box.icon), nullptr, &dialog).pixmap(size));
        picture->setAlignment(Qt::AlignTop);
        layout->addWidget(picture);
    }
    auto* label = new QLabel(box.text, &dialog);
    label->setWordWrap(true);
    // Selectable, so the text can be copied out with the mouse.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label, 1);
    dialog.exec();
}

}  // namespace

Prompter::Button DialogPrompter::show(const Box& box) {
    QWidget* parent = parentWindow();
    // No QMessageBox is built for this case, and no button was pressed, so the answer is always
    // None.
    if (box.buttons == Buttons::NoButtons) {
        showButtonlessBox(parent, box);
        return Button::None;
    }
    // The box starts with no buttons; each case below adds its own.
    QMessageBox message(messageIcon(box.icon), box.title, box.text, QMessageBox::NoButton, parent);
    message.setLayoutDirection(Qt::RightToLeft);
    if (!box.details.isEmpty())
        message.setDetailedText(box.details);
    // The buttons speak Persian whether or not Qt's own translation is installed.
    auto caption = [&message](QMessageBox::StandardButton button, const QString& text) {
        if (QAbstractButton* b = message.button(button))
            b->setText(text);
    };
    switch (box.buttons) {
        case Buttons::Ok:
            message.setStandardButtons(QMessageBox::Ok);
            caption(QMessageBox::Ok, QStringLiteral("تأیید"));
            break;
        case Buttons::YesNo:
            message.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Only an explicit No makes No the Enter button; None or any other value gives Yes.
            message.setDefaultButton(box.defaultButton == Button::No ? QMessageBox::No : QMessageBox::Yes);
            // Esc and the close box answer No.
            message.setEscapeButton(QMessageBox::No);
            caption(QMessageBox::Yes, QStringLiteral("بله"));
            caption(QMessageBox::No, QStringLiteral("خیر"));
            break;
        case Buttons::Yes:
            message.setStandardButtons(QMessageBox::Yes);
            caption(QMessageBox::Yes, QStringLiteral("بله"));
            break;
        // Custom buttons make exec's return value meaningless here, so the pressed button is
        // compared by identity and this case returns on its own instead of falling through to the
        // switch below.
        case Buttons::SaveDiscardStay: {
            // The captions say what each answer does; Esc and the close box stay.
            QPushButton* save = message.addButton(QStringLiteral("ثبت"), QMessageBox::AcceptRole);
            QPushButton* discard =
                message.addButton(QStringLiteral("ثبت نشود"), QMessageBox::DestructiveRole);
            QPushButton* stay = message.addButton(QStringLiteral("بازگشت به پنجره"), QMessageBox::RejectRole);
            switch (box.defaultButton) {
                case Button::Discard:
                    message.setDefaultButton(discard);
                    break;
                case Button::Stay:
                    message.setDefaultButton(stay);
                    break;
                // None, Save and any other value make Save the Enter button.
                default:
                    message.setDefaultButton(save);
                    break;
            }
            // Esc and the close box press Stay, so a box closed that way returns Stay.
            message.setEscapeButton(stay);
            message.exec();
            if (message.clickedButton() == save)
                return Button::Save;
            if (message.clickedButton() == discard)
                return Button::Discard;
            return Button::Stay;
        }
        // Handled before the QMessageBox was built; never reaches here.
        case Buttons::NoButtons:
            break;
    }
    // With standard buttons, exec returns the pressed StandardButton; any other result maps to
    // None.
    switch (message.exec()) {
        case QMessageBox::Ok:
            return Button::Ok;
        case QMessageBox::Yes:
            return Button::Yes;
        case QMessageBox::No:
            return Button::No;
        default:
            return Button::None;
    }
}

std::optional<QString> DialogPrompter::input(const QString& title, const QString& prompt,
                                             const QString& defaultText) {
    return ask(title, prompt, defaultText, false);
}

std::optional<QString> DialogPrompter::inputSecret(const QString& title, const QString& prompt) {
    // A secret never has a default, so the box always starts empty.
    return ask(title, prompt, QString(), true);
}

std::optional<QString> DialogPrompter::ask(const QString& title, const QString& prompt,
                                           const QString& defaultText, bool secret) {
    QInputDialog dialog(parentWindow());
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setInputMode(QInputDialog::TextInput);
    if (secret)
        dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // Cancel or the close box gives std::nullopt; OK gives the text, which may be empty.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// The items as a drop-down list, right to left, the current one chosen; Esc cancels.
std::optional<int> DialogPrompter::choose(const QString& title, const QString& prompt,
                                          const QStringList& items, int current) {
    // An empty list is refused before any dialog opens; qBound below also needs at least one item.
    if (items.isEmpty())
        return std::nullopt;
    QInputDialog dialog(parentWindow());
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setOkButtonText(QStringLiteral("تأیید"));
    dialog.setCancelButtonText(QStringLiteral("انصراف"));
    // By index, not by text: two items may read alike.
    auto* list = dialog.findChild<QComboBox*>();
    // The combo is QInputDialog's own child; if it is not found, nothing is asked.
    if (!list)
        return std::nullopt;
    // An out-of-range start is clamped: -1 becomes 0, and 9 with three items becomes 2.
    list->setCurrentIndex(qBound(0, current, int(items.size()) - 1));
    if (dialog.exec() != QDialog::Accepted || list->currentIndex() < 0)
        return std::nullopt;
    return list->currentIndex();
}

QString DialogPrompter::openFile(const QString& title, const QString& folder, const QString& filter) {
    QFileDialog dialog(parentWindow(), title, folder, filter);
    prepareFileDialog(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A cancel, or an accept with no file chosen, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogPrompter::saveFile(const QString& title, const QString& folder, const QString& filter) {
    QFileDialog dialog(parentWindow(), title, folder, filter);
    prepareFileDialog(dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    // AnyFile lets the person type a name that does not exist yet.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// --- ScriptedPrompter ---

Prompter::Button ScriptedPrompter::show(const Box& box) {
    // The record is made before answering, so shown() also lists boxes whose answer came from the
    // queue.
    shown_.append(
        {Kind::Box, box.icon, box.buttons, box.defaultButton, box.title, box.text, {}, false, box.details});
    // A queued answer wins over every default and is returned as is, even for a button the box
    // does not offer.
    if (!buttons_.isEmpty())
        return buttons_.takeFirst();
    // An explicit default, such as the No from confirmDelete, wins for any box with buttons.
    if (box.defaultButton != Button::None && box.buttons != Buttons::NoButtons)
        return box.defaultButton;
    switch (box.buttons) {
        case Buttons::Ok:
            return Button::Ok;
        case Buttons::YesNo:
        case Buttons::Yes:
            return Button::Yes;
        case Buttons::SaveDiscardStay:
            return Button::Save;
        case Buttons::NoButtons:
            break;
    }
    return Button::None;
}

std::optional<QString> ScriptedPrompter::input(const QString& title, const QString& prompt,
                                               const QString& defaultText) {
    // The prompt goes into text and the default into defaultText, as Shown documents.
    shown_.append({Kind::Input, Icon::None, Buttons::Ok, Button::None, title, prompt, defaultText});
    if (!inputs_.isEmpty())
        return inputs_.takeFirst();
    // With an empty queue the default comes back, as pressing OK would give.
    return defaultText;
}

std::optional<QString> ScriptedPrompter::inputSecret(const QString& title, const QString& prompt) {
    // The default text is recorded empty and masked is set, which is how a test tells a secret
    // from an input box.
    Shown shown{Kind::Input, Icon::None, Buttons::Ok, Button::None, title, prompt, {}};
    shown.masked = true;
    shown_.append(shown);
    if (!inputs_.isEmpty())
        return inputs_.takeFirst();
    // With an empty queue the answer is an empty string, not std::nullopt.
    return QString();
}

std::optional<int> ScriptedPrompter::choose(const QString& title, const QString& prompt,
                                            const QStringList& items, int current) {
    // defaultText records the text of the first chosen item; QList::value gives an empty string
    // when current is out of range.
    Shown shown{Kind::Choice, Icon::None, Buttons::Ok, Button::None, title, prompt, items.value(current)};
    shown.items = items;
    shown.current = current;
    shown_.append(shown);
    if (!choices_.isEmpty())
        return choices_.takeFirst();
    // An empty queue answers with current only when it is in range; otherwise it gives
    // std::nullopt, with no clamping.
    if (current >= 0 && current < items.size())
        return current;
    return std::nullopt;
}

QString ScriptedPrompter::openFile(const QString& title, const QString& folder, const QString& filter) {
    // The filter is recorded in text and the folder in defaultText.
    shown_.append({Kind::OpenFile, Icon::None, Buttons::Ok, Button::None, title, filter, folder});
    // Open and save answers come from separate queues, so a queued open path is never used by
    // saveFile.
    if (!files_.isEmpty())
        return files_.takeFirst();
    return {};
}

QString ScriptedPrompter::saveFile(const QString& title, const QString& folder, const QString& filter) {
    shown_.append({Kind::SaveFile, Icon::None, Buttons::Ok, Button::None, title, filter, folder});
    if (!saveFiles_.isEmpty())
        return saveFiles_.takeFirst();
    return {};
}

// Only Box entries are kept, so input boxes, choices and file dialogs do not shift the positions a
// test checks.
QStringList ScriptedPrompter::boxTexts() const {
    QStringList texts;
    for (const Shown& s : shown_) {
        if (s.kind == Kind::Box)
            texts.append(s.text);
    }
    return texts;
}

// Only boxes' titles are kept, in the order shown; the titles of inputs and dialogs are left out.
QStringList ScriptedPrompter::titles() const {
    QStringList texts;
    for (const Shown& s : shown_) {
        if (s.kind == Kind::Box)
            texts.append(s.title);
    }
    return texts;
}

}  // namespace dabir::platform
