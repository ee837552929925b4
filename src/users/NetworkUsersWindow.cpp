/*
 * Lists the logins in the presence table user2 and acts on the selected row. Refresh reopens the
 * table, disconnect writes a notice row for that user, send message opens the send window, and a
 * context menu deletes the row. Every button and the menu action run through context_.guard, and
 * the Enter and Esc shortcuts click the refresh and exit buttons. The table is reopened on each
 * non-spontaneous show and closed on leave.
 */
#include "NetworkUsersWindow.h"

#include "MessageStore.h"
#include "NetworkUsersGrid.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "platform/MenuCaption.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/WindowShow.h"
#include "ui/bound/DatasetGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dabir::users {

NetworkUsersWindow::NetworkUsersWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), forms_(forms), presence_(makePresenceTable(this)) {
    setObjectName(ui::names::kNetworkUsers);
    setWindowTitle(QStringLiteral("ليست كاربران متصل به شبكه"));
    setLayoutDirection(Qt::RightToLeft);
    buildContent();
    // After buildContent, because buildMenu attaches the context menu to grid_, which is null
    // until buildContent creates it.
    buildMenu();
}

void NetworkUsersWindow::buildContent() {
    grid_ = makePresenceGrid(context_, *presence_, this);
    grid_->setAccessibleName(windowTitle());

    // The auto parameter lets each lambda keep its own type when it is passed to context_.guard.
    auto button = [this](const QString& caption, const QString& objectName, auto handler) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(objectName);
        connect(b, &QPushButton::clicked, this, context_.guard(handler));
        return b;
    };
    refresh_ = button(QStringLiteral("بروز رساني"), QStringLiteral("RefreshButton"), [this] { refresh(); });
    disconnect_ =
        button(QStringLiteral("قطع اتصال"), QStringLiteral("DisconnectButton"), [this] { disconnectUser(); });
    send_ = button(QStringLiteral("ارسال پيام"), QStringLiteral("SendButton"), [this] { sendMessage(); });
    exit_ = button(QStringLiteral("خروج"), QStringLiteral("ExitButton"), [this] { leave(); });

    // Enter presses the refresh button and Esc the exit button, wherever the focus is in the window.
    auto* enter = new QAction(this);
    // Covers both the main Return key and the keypad Enter key.
    enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    enter->setShortcutContext(Qt::WindowShortcut);
    // Connected to click rather than to refresh, so the shortcut takes the same guarded path as a
    // mouse press.
    connect(enter, &QAction::triggered, refresh_, &QPushButton::click);
    addAction(enter);
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, exit_, &QPushButton::click);
    addAction(escape);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {refresh_, disconnect_, send_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(exit_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(620, 360);
}

void NetworkUsersWindow::buildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* remove = menu_->addAction(QStringLiteral("&حذف ركورد"));
    remove->setObjectName(QStringLiteral("DeleteRecord"));
    connect(remove, &QAction::triggered, this, context_.guard([this] { deleteRow(); }));
    platform::keepWordsWhole(*menu_);
    for (QWidget* target : {static_cast<QWidget*>(this), static_cast<QWidget*>(grid_)}) {
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu opens at the click point, mapped from the clicked widget to screen coordinates.
        connect(target, &QWidget::customContextMenuRequested, this,
                [this, target](const QPoint& at) { menu_->popup(target->mapToGlobal(at)); });
    }
}

void NetworkUsersWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show from the window system leaves the table as it is; only a show the program
    // asks for reopens it.
    if (!event->spontaneous())
        context_.run([this] { openTables(); });
}

QString NetworkUsersWindow::connectionString() const {
    return context_.session().connectionString();
}

QWidget* NetworkUsersWindow::windowNamed(const QString& objectName) const {
    QWidget* window = forms_.window(objectName);
    // Throws instead of returning null, so callers use the window without checking.
    if (!window)
        throw errors::internal(QStringLiteral("No window named %1").arg(objectName));
    return window;
}

void NetworkUsersWindow::openTables() {
    // Close, set, open: the table is read again over the session's current connection string.
    presence_->close();
    presence_->setConnectionString(connectionString());
    presence_->open();
}

void NetworkUsersWindow::refresh() {
    ui::showModeless(windowNamed(ui::names::kCompanies));
    openTables();
}

void NetworkUsersWindow::disconnectUser() {
    const Recipient recipient = selectedRecipient(*presence_);
    const QDateTime now = context_.clock().now();
    MessageRow notice;
    notice.sender = context_.session().userName();
    // Full clock time here; MessageStore::add drops its milliseconds when it writes the row.
    notice.time = now.time();
    // The date is today's date in the system locale's short format, not the session's work date
    // used for messages.
    notice.date = QLocale::system().toString(now.date(), QLocale::ShortFormat);
    notice.alarm = Alarm::notice;
    notice.recipient = recipient.user;
    notice.recipientComputer = recipient.computer;
    MessageStore::over(connectionString()).add(notice);

    QWidget* companies = windowNamed(ui::names::kCompanies);
    companies->setWindowTitle(QStringLiteral("ارسال اخطار"));
    ui::showModal(companies);
    // Set after showModal, so the warning caption is the one shown while the companies window is
    // displayed for the notice.
    companies->setWindowTitle(QStringLiteral("بروز رساني"));
}

void NetworkUsersWindow::sendMessage() {
    ui::showModal(windowNamed(ui::names::kMessageSend));
}

void NetworkUsersWindow::deleteRow() {
    // Nothing is removed unless the prompt is confirmed.
    if (!context_.prompter().confirmDelete(QStringLiteral("آيا رکورد فعلي حذف شود ؟")))
        return;
    presence_->remove();
}

void NetworkUsersWindow::leave() {
    presence_->close();
    hide();
}

}  // namespace dabir::users
