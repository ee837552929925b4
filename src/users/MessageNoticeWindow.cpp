/*
 * Shows one incoming message: its sender, work date, time and text, read by ID from the message
 * table. The constructor builds the labels and buttons, then creates the MessagePoll that calls
 * announce. The window is the poll's parent, so the poll lives as long as the window. announce
 * fills the labels from a fresh read and shows the window without blocking. reply and back both
 * hide it, and reply then opens the send-message window looked up through Forms.
 */
#include "MessageNoticeWindow.h"

#include "MessagePoll.h"
#include "MessageStore.h"

#include "data/DataError.h"
#include "data/ErrorTexts.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/WindowShow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace dabir::users {

namespace {

// Value labels are bold, dark blue and selectable by mouse, each with its own object name.
QLabel* valueLabel(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #1f3b8a;"));
    return label;
}

}  // namespace

MessageNoticeWindow::MessageNoticeWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), forms_(forms) {
    setObjectName(ui::names::kMessageNotice);
    setWindowTitle(QStringLiteral("پيام جديد"));
    setLayoutDirection(Qt::RightToLeft);
    buildContent();

    // Parented to this window, so Qt deletes the poll with it; the poll keeps a reference back to
    // this window for announce.
    poll_ = new MessagePoll(context_, *this, this);
}

void MessageNoticeWindow::buildContent() {
    auto* byCaption = new QLabel(QStringLiteral("پيام توسط :"), this);
    sender_ = valueLabel(QStringLiteral("SenderLabel"), this);
    auto* dateCaption = new QLabel(QStringLiteral("در تاريخ :"), this);
    date_ = valueLabel(QStringLiteral("DateLabel"), this);
    auto* timeCaption = new QLabel(QStringLiteral("در ساعت :"), this);
    time_ = valueLabel(QStringLiteral("TimeLabel"), this);
    auto* sent = new QLabel(QStringLiteral("ارسال شده"), this);
    // Each value label takes its caption as its accessible name, so a screen reader says which
    // value it reads.
    sender_->setAccessibleName(byCaption->text());
    date_->setAccessibleName(dateCaption->text());
    time_->setAccessibleName(timeCaption->text());

    auto* line = new QHBoxLayout;
    for (QLabel* label : {byCaption, sender_, dateCaption, date_, timeCaption, time_, sent})
        line->addWidget(label);
    line->addStretch(1);

    auto* textCaption = new QLabel(QStringLiteral("متن پيام :"), this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Memo1"));
    text_->setReadOnly(true);
    // The message reads from the right, whatever its first letter.
    QTextOption option = text_->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    // AlignAbsolute keeps the text on the right edge; without it, AlignRight in this right-to-left
    // window would mean the left edge.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    text_->document()->setDefaultTextOption(option);
    // Four text lines tall: with a line spacing of 16 pixels the box is fixed at 64 pixels,
    // whatever the message length.
    text_->setFixedHeight(text_->fontMetrics().lineSpacing() * 4);
    textCaption->setBuddy(text_);
    text_->setAccessibleName(textCaption->text());

    reply_ = new QPushButton(QStringLiteral("پاسخ دادن"), this);
    reply_->setObjectName(QStringLiteral("ReplyButton"));
    back_ = new QPushButton(QStringLiteral("بازگشت"), this);
    back_->setObjectName(QStringLiteral("BackButton"));
    connect(reply_, &QPushButton::clicked, this, context_.guard([this] { reply(); }));
    connect(back_, &QPushButton::clicked, this, context_.guard([this] { back(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(reply_);
    buttons->addWidget(back_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(textCaption);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

void MessageNoticeWindow::announce(qint64 id) {
    const QString connection = context_.session().connectionString();
    const auto row = MessageStore::over(connection).read(id);
    if (!row)
        throw errors::messageGone(QStringLiteral("Message %1 is no longer in the table").arg(id));
    shownId_ = id;
    sender_->setText(row->sender);
    date_->setText(row->date);
    // An invalid time, from a NULL or unreadable column, shows as an empty label.
    time_->setText(row->time.isValid() ? row->time.toString(QStringLiteral("HH:mm:ss")) : QString());
    text_->setPlainText(row->text);
    ui::showModeless(this);
}

QString MessageNoticeWindow::senderText() const {
    return sender_->text();
}
QString MessageNoticeWindow::dateText() const {
    return date_->text();
}
QString MessageNoticeWindow::timeText() const {
    return time_->text();
}
QString MessageNoticeWindow::messageText() const {
    return text_->toPlainText();
}

void MessageNoticeWindow::reply() {
    // Hidden first, so the notice no longer shows over the modal send window; once hidden,
    // isVisible is false and the poll may announce the next waiting message.
    hide();
    QWidget* send = forms_.window(ui::names::kMessageSend);
    // A missing send window is an internal error; the notice is already hidden by then.
    if (!send)
        throw errors::internal(QStringLiteral("No window named TForm19"));
    ui::showModal(send);
}

void MessageNoticeWindow::back() {
    hide();
}

}  // namespace dabir::users
