#pragma once

#include <QWidget>

class QLineEdit;

namespace dabir::app {

class AppContext;
class Forms;

// The login window (TForm10): the user-name box Edit1 and the password box Edit2, which later hold the
// current user for the rest of the run.
class LoginWindow : public QWidget {
    Q_OBJECT
public:
    LoginWindow(AppContext& context, Forms& forms, QWidget* parent = nullptr);

    QLineEdit* userNameBox() const { return userName_; }
    QLineEdit* passwordBox() const { return password_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& context_;
    Forms& forms_;
    QLineEdit* userName_;
    QLineEdit* password_;
};

}  // namespace dabir::app
