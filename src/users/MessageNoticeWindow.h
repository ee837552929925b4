#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dabir::ui {
class AppContext;
class Forms;
}  // namespace dabir::ui

namespace dabir::users {

class MessagePoll;

// The new-message window (TForm20): who sent the message the poll found, when, and its text, with a reply
// button that opens the send-message window. The window owns the poll; the catalog has it hear the main
// window's ticks.
class MessageNoticeWindow : public QWidget {
    Q_OBJECT
public:
    MessageNoticeWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);

    // Reads the message with this ID and shows the window without waiting (modal while another window is
    // modal, so that it takes input over a letter window). Throws the data layer's error when the row cannot
    // be read; the window then stays as it was.
    void announce(qint64 id);
    qint64 shownMessageId() const { return shownId_; }

    MessagePoll* poll() const { return poll_; }
    QString senderText() const;
    QString dateText() const;
    QString timeText() const;
    QString messageText() const;

    // "پاسخ دادن": closes the window and opens the send-message window, modal.
    void reply();
    // "بازگشت": closes the window.
    void back();

private:
    void buildContent();

    ui::AppContext& context_;
    ui::Forms& forms_;
    MessagePoll* poll_;
    qint64 shownId_ = 0;
    QLabel* sender_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* time_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* reply_ = nullptr;
    QPushButton* back_ = nullptr;
};

}  // namespace dabir::users
