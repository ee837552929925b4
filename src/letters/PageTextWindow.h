#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace dabir::ui {
class AppContext;
}

namespace dabir::letters {

class PageReading;

// The text read from a letter's scanned page, to read and copy from; read afresh at each showing.
class PageTextWindow : public QDialog {
    Q_OBJECT
public:
    PageTextWindow(ui::AppContext& context, QWidget* parent = nullptr);

    // Shows the text of the letter's page modal; a letter whose page has no text read says why instead (in
    // line to be read, not read, or a register that keeps no texts).
    void showFor(const QString& year, const QString& indicator, const PageReading* reading);

    QPlainTextEdit* textBox() const { return text_; }

private:
    ui::AppContext& context_;
    QLabel* heading_;
    QPlainTextEdit* text_;
};

}  // namespace dabir::letters
