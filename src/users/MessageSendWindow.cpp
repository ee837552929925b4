#include "MessageSendWindow.h"

#include "MessageStore.h"
#include "NetworkUsersGrid.h"

#include "app/AppContext.h"
#include "app/Forms.h"
#include "app/LoginWindow.h"
#include "app/StartWindow.h"
#include "app/bound/DatasetGrid.h"
#include "data/Dataset.h"
#include "app/entry/RightAligned.h"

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

QLineEdit* stampBox(const QString& objectName, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    app::entry::alignRight(box);
    return box;
}

}  // namespace

MessageSendWindow::MessageSendWindow(app::AppContext& context, app::Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), forms_(forms), presence_(makePresenceTable(this)) {
    setObjectName(QStringLiteral("TForm19"));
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
    if (!event->spontaneous())
        context_.run([this] { startMessage(); });
}

void MessageSendWindow::startMessage() {
    presence_->close();
    presence_->setConnectionString(forms_.startWindow() ? forms_.startWindow()->connectionString() : QString());
    gauge_->setValue(0);
    text_->clear();
    text_->setFocus();
    presence_->open();
    const QTime now = context_.clock().now().time();
    stampTime_ = QTime(now.hour(), now.minute(), now.second());
    time_->setText(stampTime_.toString(QStringLiteral("HH:mm:ss")));
    date_->setText(forms_.startWindow() ? forms_.startWindow()->workDate() : QString());
    sender_->setText(forms_.loginWindow() ? forms_.loginWindow()->currentUserName() : QString());
}

void MessageSendWindow::send() {
    gauge_->setValue(100);
    const Recipient recipient = selectedRecipient(*presence_);
    MessageRow row;
    row.sender = sender_->text();
    row.text = text_->text();
    row.date = date_->text();
    row.time = stampTime_;
    row.recipient = recipient.user;
    row.recipientComputer = recipient.computer;
    row.alarm = Alarm::waiting;
    MessageStore::over(forms_.startWindow() ? forms_.startWindow()->connectionString() : QString()).add(row);
    hide();
}

void MessageSendWindow::back() {
    presence_->close();
    hide();
}

}  // namespace dabir::users
