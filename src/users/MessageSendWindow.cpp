/*
 * Composes one message and writes it to the message table with the alarm that makes the
 * recipient's poll pick it up. Each non-spontaneous show restamps the sender, work date and time,
 * clears the text and reopens the presence table user2; the grid over that table chooses the
 * recipient. send reads the selected row and writes the message, back closes the table, and both
 * hide the window.
 */
#include "MessageSendWindow.h"

#include "MessageStore.h"
#include "NetworkUsersGrid.h"

#include "data/Dataset.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/bound/DatasetGrid.h"
#include "ui/entry/RightAligned.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dabir::users {

namespace {

// Read-only: the stamps come from the session and the clock, never from typing.
QLineEdit* stampBox(const QString& objectName, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    ui::entry::alignRight(box);
    return box;
}

}  // namespace

MessageSendWindow::MessageSendWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), forms_(forms), presence_(makePresenceTable(this)) {
    setObjectName(ui::names::kMessageSend);
    setWindowTitle(QStringLiteral("ارسال پيام"));
    setLayoutDirection(Qt::RightToLeft);
    buildContent();
}

void MessageSendWindow::buildContent() {
    sender_ = stampBox(QStringLiteral("SenderBox"), this);
    date_ = stampBox(QStringLiteral("DateBox"), this);
    time_ = stampBox(QStringLiteral("TimeBox"), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("TextBox"));
    text_->setMaxLength(kTextLength);
    grid_ = makePresenceGrid(context_, *presence_, this);

    auto* form = new QFormLayout;
    auto addRow = [this, form](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        field->setAccessibleName(caption);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("فرستنده :"), sender_);
    addRow(QStringLiteral("تاريخ :"), date_);
    addRow(QStringLiteral("ساعت :"), time_);
    addRow(QStringLiteral("متن پيام :"), text_);
    addRow(QStringLiteral("گيرنده :"), grid_);

    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->setRange(0, 100);
    gauge_->setValue(0);

    send_ = new QPushButton(QStringLiteral("ارسال پيام"), this);
    send_->setObjectName(QStringLiteral("SendButton"));
    back_ = new QPushButton(QStringLiteral("بازگشت"), this);
    back_->setObjectName(QStringLiteral("BackButton"));
    connect(send_, &QPushButton::clicked, this, context_.guard([this] { send(); }));
    connect(back_, &QPushButton::clicked, this, context_.guard([this] { back(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(send_);
    buttons->addWidget(back_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(gauge_);
    layout->addLayout(buttons);
    resize(560, 420);
}

void MessageSendWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a show the program asks for starts a new message; a spontaneous show from the window
    // system, such as a restore from minimized, keeps the draft.
    if (!event->spontaneous())
        context_.run([this] { startMessage(); });
}

void MessageSendWindow::startMessage() {
    // Closed before the connection string is set, so a changed session connection takes effect and
    // the rows are read again on open.
    presence_->close();
    presence_->setConnectionString(context_.session().connectionString());
    gauge_->setValue(0);
    text_->clear();
    text_->setFocus();
    presence_->open();
    const QTime now = context_.clock().now().time();
    // Milliseconds are dropped: a clock reading of 14:05:09.731 stamps 14:05:09, the same value
    // shown in the box and written by send.
    stampTime_ = QTime(now.hour(), now.minute(), now.second());
    time_->setText(stampTime_.toString(QStringLiteral("HH:mm:ss")));
    date_->setText(context_.session().workDate());
    sender_->setText(context_.session().userName());
}

void MessageSendWindow::send() {
    gauge_->setValue(100);
    // With the table closed or empty this gives null user and computer texts, which textValue in
    // MessageStore binds as NULL.
    const Recipient recipient = selectedRecipient(*presence_);
    MessageRow row;
    row.sender = sender_->text();
    row.text = text_->text();
    row.date = date_->text();
    row.time = stampTime_;
    row.recipient = recipient.user;
    row.recipientComputer = recipient.computer;
    // Alarm::waiting is the state the recipient's poll looks for; the row keeps it until that poll
    // marks it delivered.
    row.alarm = Alarm::waiting;
    MessageStore::over(context_.session().connectionString()).add(row);
    hide();
}

void MessageSendWindow::back() {
    presence_->close();
    hide();
}

}  // namespace dabir::users
