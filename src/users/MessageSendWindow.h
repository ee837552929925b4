#pragma once

#include <QTime>
#include <QWidget>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
class Forms;
namespace bound {
class DatasetGrid;
}
}  // namespace dabir::ui

namespace dabir::users {

// The send-message window (TForm19): a new message stamped with the sender, the work date and the time the
// window was shown, its text, and the recipient chosen from the presence rows of user2. Sending writes the
// row waiting for the recipient's poll; leaving writes nothing.
class MessageSendWindow : public QWidget {
    Q_OBJECT
public:
    // Width of the text column of the message table.
    static constexpr int kTextLength = 50;

    MessageSendWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);

    Dataset* presenceTable() const { return presence_; }
    ui::bound::DatasetGrid* recipientGrid() const { return grid_; }
    QLineEdit* textBox() const { return text_; }
    QLineEdit* senderBox() const { return sender_; }
    QLineEdit* dateBox() const { return date_; }
    QLineEdit* timeBox() const { return time_; }
    QProgressBar* gauge() const { return gauge_; }

    // "ارسال پيام": writes the message for the selected presence row and closes the window.
    void send();
    // "بازگشت": closes the tables and the window; nothing is written.
    void back();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContent();
    void startMessage();

    ui::AppContext& context_;
    ui::Forms& forms_;
    Dataset* presence_;
    ui::bound::DatasetGrid* grid_ = nullptr;
    QLineEdit* sender_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* time_ = nullptr;
    QLineEdit* text_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* back_ = nullptr;
    QTime stampTime_;
};

}  // namespace dabir::users
