#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace dabir::platform {

// Every message box, input box and file dialog the windows show goes through here, so that tests can see
// what a person would have read and answer for them.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Button { None, Ok, Yes, No, Save, Discard, Stay };
    // Which buttons a box offers. NoButtons is a box closed only with its window's close box. SaveDiscardStay
    // is the question asked before typed work would be dropped: keep it, drop it, or stay where one was.
    enum class Buttons { Ok, YesNo, Yes, NoButtons, SaveDiscardStay };

    struct Box {
        Icon icon = Icon::Warning;
        QString title;
        QString text;
        Buttons buttons = Buttons::Ok;
        // The button Enter presses; None for the box's first one (Ok, Yes, Save).
        Button defaultButton = Button::None;
        // What lies behind the text for whoever looks into it (an engine's own words); the box offers it as
        // its details part. Empty for none.
        QString details{};
    };

    virtual ~Prompter() = default;

    // Shows a modal box and returns the button pressed (Button::None when the box was closed otherwise).
    virtual Button show(const Box& box) = 0;
    // Modal input box; std::nullopt when cancelled.
    virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                         const QString& defaultText) = 0;
    // Modal open-file dialog; empty when cancelled. `filter` as in "تصویرها (*.jpg *.bmp)".
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
    // Modal save-file dialog; empty when cancelled. `folder` may name a suggested file inside it.
    virtual QString saveFile(const QString& title, const QString& folder, const QString& filter) = 0;
    // Modal input box for a secret (a password, an access code): the box starts empty and shows what is
    // typed as dots. std::nullopt when cancelled.
    virtual std::optional<QString> inputSecret(const QString& title, const QString& prompt) = 0;
    // Modal choice of one of `items`, `current` chosen at first; the index chosen, std::nullopt when
    // cancelled.
    virtual std::optional<int> choose(const QString& title, const QString& prompt, const QStringList& items,
                                      int current) = 0;

    // Shorthands, each taking the text first and then the title; an empty title stands for the application's
    // title.
    void warning(const QString& text, const QString& title = {});
    void information(const QString& text, const QString& title = {});
    // `details` goes behind the box's details button (the engine's own words under a Persian text).
    void error(const QString& text, const QString& title = {}, const QString& details = {});
    // A warning with Yes and No; true for Yes.
    bool question(const QString& text, const QString& title = {});
    // A question whose Yes deletes or destroys something: No is the default, so a reflex Enter keeps it.
    // True only for Yes.
    bool confirmDelete(const QString& text, const QString& title = {});
    // Asked before typed work would be dropped: Save, Discard or Stay (also for a box closed otherwise).
    // Save is the default.
    Button askToKeep(const QString& text, const QString& title = {});
    // An input box whose cancel gives the default text back.
    QString inputBox(const QString& title, const QString& prompt, const QString& defaultText);

    static QString applicationTitle();
};

// Real right-to-left dialogs over the active window.
class DialogPrompter : public Prompter {
public:
    Button show(const Box& box) override;
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 const QString& defaultText) override;
    std::optional<QString> inputSecret(const QString& title, const QString& prompt) override;
    std::optional<int> choose(const QString& title, const QString& prompt, const QStringList& items,
                              int current) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override;

private:
    static QWidget* parentWindow();
    static std::optional<QString> ask(const QString& title, const QString& prompt, const QString& defaultText,
                                      bool secret);
};

// For tests: records every box, input and dialog in order and answers from queues. With an empty queue a
// box answers as Enter would: with its default button, or its first one (Ok, Yes, Save; None for a box
// without buttons); an input box with its default text (a secret's box with an empty text), a choice with
// the item chosen at first, a file dialog with a cancel.
class ScriptedPrompter : public Prompter {
public:
    enum class Kind { Box, Input, OpenFile, SaveFile, Choice };
    struct Shown {
        Kind kind = Kind::Box;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        Button defaultButton = Button::None;  // as the box asked for it
        QString title;
        QString text;         // the box's text, the input box's prompt or the dialog's filter
        QString defaultText;  // the input box's default text or the dialog's folder
        bool masked = false;  // an input box that showed what was typed as dots
        QString details{};    // the box's details part
        QStringList items{};  // the items a choice offered
        int current = -1;     // the item a choice had chosen at first
    };

    Button show(const Box& box) override;
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 const QString& defaultText) override;
    std::optional<QString> inputSecret(const QString& title, const QString& prompt) override;
    std::optional<int> choose(const QString& title, const QString& prompt, const QStringList& items,
                              int current) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override;

    void queueButton(Button button) { buttons_.append(button); }
    void queueInput(std::optional<QString> answer) { inputs_.append(std::move(answer)); }
    void queueChoice(std::optional<int> index) { choices_.append(index); }
    void queueFile(const QString& path) { files_.append(path); }
    void queueSaveFile(const QString& path) { saveFiles_.append(path); }

    const QList<Shown>& shown() const { return shown_; }
    // The texts of the boxes shown, in order (inputs and dialogs left out).
    QStringList boxTexts() const;
    QStringList titles() const;
    void clear() { shown_.clear(); }

private:
    QList<Shown> shown_;
    QList<Button> buttons_;
    QList<std::optional<QString>> inputs_;
    QList<std::optional<int>> choices_;
    QStringList files_;
    QStringList saveFiles_;
};

}  // namespace dabir::platform
