#include "reports/preview/PreviewViewer.h"

#include "reports/preview/InputDialogWindow.h"
#include "reports/preview/PreviewWindow.h"

#include <QApplication>
#include <QWidget>
#include <map>

namespace dabir::reports {

namespace {

// The window the preview opens over: the active one, if any is showing.
QWidget* activeWindow() {
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

// One dialog window per template's input dialog, made empty at its first showing and kept while the viewer
// lives, so that a second run of the same template offers what was typed the first time, and only that.
QString dialogKey(const InputDialog& dialog) {
    QString key = dialog.owner + QLatin1Char('\n') + dialog.caption;
    for (const DialogField& field : dialog.fields)
        key += QLatin1Char('\n') + field.name + QLatin1Char('\t') + field.label;
    return key;
}

class PreviewViewer : public Viewer {
public:
    explicit PreviewViewer(platform::Prompter& prompter) : prompter_(prompter) {}

    std::optional<QMap<QString, QString>> askDialog(const InputDialog& dialog) override {
        auto& window = dialogs_[dialogKey(dialog)];
        if (!window)
            window = std::make_unique<InputDialogWindow>(dialog);
        return window->ask();
    }

    void show(const Document& document) override {
        PreviewWindow window(document, prompter_, activeWindow());
        window.exec();
    }

private:
    platform::Prompter& prompter_;
    // Without a parent: a kept dialog must not go down with the window that first showed it.
    std::map<QString, std::unique_ptr<InputDialogWindow>> dialogs_;
};

}  // namespace

std::unique_ptr<Viewer> makePreviewViewer(platform::Prompter& prompter) {
    return std::make_unique<PreviewViewer>(prompter);
}

}  // namespace dabir::reports
