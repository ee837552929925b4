#include "LoginWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dabir::app {

LoginWindow::LoginWindow(AppContext& context, Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), forms_(forms) {
    setObjectName(QStringLiteral("TForm10"));
    setWindowTitle(QStringLiteral("زاروک") + QString(62, QLatin1Char(' ')) + QStringLiteral("F1 : راهنما"));

    userName_ = new QLineEdit(this);
    userName_->setObjectName(QStringLiteral("Edit1"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("Edit2"));
    password_->setEchoMode(QLineEdit::Password);

    auto* userLabel = new QLabel(QStringLiteral(": نام کاربر"), this);
    userLabel->setBuddy(userName_);
    auto* passwordLabel = new QLabel(QStringLiteral(": رمز عبور"), this);
    passwordLabel->setBuddy(password_);
    userName_->setAccessibleName(userLabel->text());
    password_->setAccessibleName(passwordLabel->text());

    auto* version = new QLabel(QStringLiteral("Version 2.4"), this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    version->setLayoutDirection(Qt::LeftToRight);

    auto* fields = new QGridLayout;
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(userName_, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(password_, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addWidget(version, 0, Qt::AlignLeft);
}

void LoginWindow::closeEvent(QCloseEvent* event) {
    // Closing the login window ends the program at once.
    event->accept();
    QCoreApplication::quit();
}

}  // namespace dabir::app
