#include "LoginWindow.h"

#include "MainWindow.h"
#include "ShellForms.h"
#include "StartWindow.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/entry/Digits.h"
#include "data/filter/Filter.h"
#include "data/security/PasswordHash.h"
#include "login/SlidingNotice.h"
#include "main/ChangeMaker.h"
#include "platform/ComputerName.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>

namespace dabir::app {

namespace {

const QString kUserName = QStringLiteral("user name");
const QString kPassword = QStringLiteral("password");

QString noticeTitle() {
    return QStringLiteral("زاروک");
}

QString noticeText() {
    return QStringLiteral("جنين كاربري وجود ندارد");
}

// The brake's line of the notice: how many whole seconds, rounded up, before the next try, in Persian digits.
QString waitText(qint64 waitMs) {
    const QString seconds = dabir::entry::persianDigits(QString::number((waitMs + 999) / 1000));
    return QStringLiteral("پس از چند ورود نادرست: %1 ثانیه صبر کنید و دوباره وارد شوید").arg(seconds);
}

// The presence filter for one user, the value quoted as the filter language wants it: an apostrophe in the
// name is doubled, so the name can only ever be compared, never read as part of the expression.
QString presenceFilter(const QString& name) {
    return QStringLiteral("user = ") + dabir::filter::quotedLiteral(name);
}

// The decorative first page of the tab control: a drawn emblem, nothing to work with.
class EmblemPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(rect().topLeft(), rect().bottomRight());
        sky.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
        sky.setColorAt(1, QColor(0x9d, 0xc3, 0xe6));
        p.fillRect(rect(), sky);
        const int d = qMin(width(), height()) - 24;
        const QRectF ring(width() / 2.0 - d / 2.0, height() / 2.0 - d / 2.0, d, d);
        p.setPen(QPen(QColor(255, 255, 255, 200), 3));
        p.drawEllipse(ring);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawEllipse(ring.adjusted(d / 5.0, d / 5.0, -d / 5.0, -d / 5.0));
    }
};

}  // namespace

LoginWindow::LoginWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), forms_(forms), brake_(context.clock()) {
    setObjectName(ui::names::kLogin);
    setWindowTitle(QStringLiteral("زاروک") + QString(62, QLatin1Char(' ')) + QStringLiteral("F1 : راهنما"));
    setLayoutDirection(Qt::RightToLeft);

    users_ = new Dataset(QStringLiteral("user_pas"), this);
    users_->setObjectName(QStringLiteral("ADOTable1"));
    presence_ = new Dataset(QStringLiteral("user2"), this);
    presence_->setObjectName(QStringLiteral("ADOTable2"));
    context_.session().setUserRow(currentUserRow());
    context_.session().setAccounts(&accounts_);

    progressTimer_ = new QTimer(this);
    progressTimer_->setObjectName(QStringLiteral("Timer1"));
    progressTimer_->setInterval(1);
    connect(progressTimer_, &QTimer::timeout, this, context_.guard([this] { tick(); }));

    passwordTimer_ = new QTimer(this);
    passwordTimer_->setObjectName(QStringLiteral("PasswordCheckTimer"));
    passwordTimer_->setSingleShot(true);
    passwordTimer_->setInterval(kPasswordCheckDelayMs);
    connect(passwordTimer_, &QTimer::timeout, this, context_.guard([this] { checkPasswordFully(); }));

    namePauseTimer_ = new QTimer(this);
    namePauseTimer_->setObjectName(QStringLiteral("NamePauseTimer"));
    namePauseTimer_->setSingleShot(true);
    namePauseTimer_->setInterval(kNamePauseMs);
    connect(namePauseTimer_, &QTimer::timeout, this, context_.guard([this] { recogniseName(true); }));

    buildContent();
    buildMenu();
}

LoginWindow::~LoginWindow() {
    if (&context_.session().accounts() == &accounts_)
        context_.session().setAccounts(nullptr);
}

void LoginWindow::buildContent() {
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(new EmblemPage(pages), QStringLiteral("زاروک"));
    pages->addTab(new QWidget(pages), QStringLiteral("تنظيمات"));
    pages->setFixedHeight(150);

    userName_ = new QLineEdit(this);
    userName_->setObjectName(QStringLiteral("Edit1"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("Edit2"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setLayoutDirection(Qt::LeftToRight);

    auto* userLabel = new QLabel(QStringLiteral(": نام کاربر"), this);
    userLabel->setBuddy(userName_);
    auto* passwordLabel = new QLabel(QStringLiteral(": رمز عبور"), this);
    passwordLabel->setBuddy(password_);
    userName_->setAccessibleName(userLabel->text());
    password_->setAccessibleName(passwordLabel->text());

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(10);

    accept_ = new QPushButton(QStringLiteral("Enter قبول"), this);
    accept_->setObjectName(QStringLiteral("acceptButton"));
    exit_ = new QPushButton(QStringLiteral("Esc خروج"), this);
    exit_->setObjectName(QStringLiteral("exitButton"));
    for (QPushButton* button : {accept_, exit_}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(110);
        // The buttons light up under the mouse.
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: #e8eef5; border: 1px solid #7a8ca3; padding: 5px 12px; }"
            "QPushButton:hover { background: #2f6fb3; color: white; }"));
    }
    connect(accept_, &QPushButton::clicked, this, [this] { login(); });
    connect(exit_, &QPushButton::clicked, this, [this] { leave(); });

    auto* version = new QLabel(QStringLiteral("Version 2.4"), this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    version->setLayoutDirection(Qt::LeftToRight);

    auto* fields = new QGridLayout;
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(userName_, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(password_, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(accept_);
    buttons->addStretch(1);
    buttons->addWidget(version);
    buttons->addStretch(1);
    buttons->addWidget(exit_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(fields);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    setFixedSize(430, 330);

    // The session's user is the name in the box, whoever reads it.
    connect(userName_, &QLineEdit::textChanged, this,
            [this](const QString& name) { context_.session().setUserName(name); });
    connect(userName_, &QLineEdit::textChanged, this, context_.guard([this] { userNameChanged(); }));
    connect(password_, &QLineEdit::textChanged, this, context_.guard([this] { passwordChanged(); }));
    setTextColour(userName_, kUnrecognisedColour);
    setTextColour(password_, kUnrecognisedColour);
}

void LoginWindow::buildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const QString& caption, const QList<QKeySequence>& keys, auto handler) {
        auto* action = new QAction(caption, this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        menu_->addAction(action);
        addAction(action);  // the keys work whether the menu is open or not
        return action;
    };
    // The editing items act on the user-name box wherever the focus is.
    add(QStringLiteral("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { userName_->undo(); });
    add(QStringLiteral("&Cut"), {QKeySequence(Qt::CTRL | Qt::Key_X)}, [this] { userName_->cut(); });
    add(QStringLiteral("&Copy"), {QKeySequence(Qt::CTRL | Qt::Key_C)}, [this] { userName_->copy(); });
    add(QStringLiteral("&Past"), {QKeySequence(Qt::CTRL | Qt::Key_V)}, [this] { userName_->paste(); });
    menu_->addSeparator();
    add(QStringLiteral("ورود"), {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
        [this] { enterPressed(); });
    add(QStringLiteral("راهنما "), {QKeySequence(Qt::Key_F1)}, [] {});
    add(QStringLiteral("خروج"), {QKeySequence(Qt::Key_Escape)}, [this] { leave(); });

    for (QWidget* target :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(userName_), static_cast<QWidget*>(password_)}) {
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(target, &QWidget::customContextMenuRequested, this,
                [this, target](const QPoint& at) { menu_->popup(target->mapToGlobal(at)); });
    }
    userName_->installEventFilter(this);
    password_->installEventFilter(this);
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
    // Tab, a click elsewhere: a name still waiting for the typing to pause is taken as it stands.
    if (watched == userName_ && event->type() == QEvent::FocusOut && namePauseTimer_->isActive())
        context_.run([this] { recogniseName(false); });
    // The boxes would claim these keys for themselves; the window's menu items own them here.
    if (event->type() == QEvent::ShortcutOverride && (watched == userName_ || watched == password_)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* action : actions()) {
            if (action->shortcuts().contains(pressed))
                return true;  // not accepted: the shortcut goes to the window's item
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString LoginWindow::currentUserName() const {
    return userName_->text();
}

QString LoginWindow::currentPassword() const {
    return password_->text();
}

void LoginWindow::setBuiltinSignedIn(bool builtin) {
    builtinSignedIn_ = builtin;
    context_.session().setUserRow(currentUserRow());
    context_.session().setAdministrator(false);
}

bool LoginWindow::currentUserIsAdministrator() const {
    return accounts_.isAdministrator(currentUserName(), currentPassword());
}

void LoginWindow::setTextColour(QLineEdit* box, const QColor& colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

void LoginWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    context_.run([this] { runShowSequence(); });
    // For timing the start-up from outside: with DABIR_REPORT_READY set, a line says the window is up, with
    // the round trips to the server and the statements it took ("ready 12 20").
    if (qEnvironmentVariableIsSet("DABIR_REPORT_READY"))
        std::fprintf(stderr, "ready %lld %lld\n", Connection::roundTripsByAll(),
                     Connection::statementsSentByAll());
}

void LoginWindow::runShowSequence() {
    // Shown again: whoever was signed in has left.
    signOut();
    state_ = State::Waiting;
    setBuiltinSignedIn(false);
    progressTimer_->stop();
    reopenTables();
    clearBoxes();
    deleteNamelessUsers();
    computerName_ = platform::computerName();
}

void LoginWindow::prepareForNextUser() {
    context_.run([this] {
        signOut();
        state_ = State::Waiting;
        setBuiltinSignedIn(false);
        progressTimer_->stop();
        clearBoxes();
        reopenTables();
    });
}

void LoginWindow::reopenTables() {
    accounts_ = ui::AccountSettings::load();
    memo_.clear();
    const QString connectionString = context_.session().connectionString();
    for (Dataset* table : {users_, presence_}) {
        table->close();
        table->setFiltered(false);
        table->setFilter(QString());
        table->setConnectionString(connectionString);
        table->open();
    }
}

void LoginWindow::clearBoxes() {
    userName_->setFocus();
    activateWindow();
    {
        // Emptying the boxes is no typing: it neither recognises nor checks anything.
        const QSignalBlocker nameBlocker(userName_);
        const QSignalBlocker passwordBlocker(password_);
        userName_->clear();
        password_->clear();
    }
    passwordTimer_->stop();
    namePauseTimer_->stop();
    wrongGuess_.clear();
    setTextColour(userName_, kUnrecognisedColour);
    setTextColour(password_, kUnrecognisedColour);
    progressValue_ = 0;
    progress_->setValue(0);
}

void LoginWindow::deleteNamelessUsers() {
    users_->first();
    while (!users_->eof()) {
        if (users_->text(kUserName).isEmpty())
            users_->remove();  // the next row becomes current
        else
            users_->next();
    }
    users_->first();
}

void LoginWindow::userNameChanged() {
    namePauseTimer_->stop();
    const QString name = userName_->text();
    const bool inTable = users_->isOpen() && users_->locate(kUserName, name);
    const bool builtin = name == accounts_.builtinUser();
    setTextColour(userName_, kUnrecognisedColour);
    if (!inTable && !builtin)
        return;
    if (beginsLongerName(name)) {
        namePauseTimer_->start();
        return;
    }
    recogniseName(true);
}

bool LoginWindow::beginsLongerName(const QString& name) const {
    auto longer = [&name](const QString& other) {
        return other.size() > name.size() && other.startsWith(name);
    };
    if (!accounts_.builtinUser().isEmpty() && longer(accounts_.builtinUser()))
        return true;
    if (!users_->isOpen())
        return false;
    const int rows = users_->recordCount();
    for (int i = 0; i < rows; ++i) {
        if (longer(users_->textAt(i, kUserName)))
            return true;
    }
    return false;
}

void LoginWindow::recogniseName(bool moveFocus) {
    namePauseTimer_->stop();
    setTextColour(userName_, kRecognisedColour);
    if (moveFocus)
        password_->setFocus();
}

void LoginWindow::enterPressed() {
    // Enter on a name still waiting for a pause takes the name; the next Enter logs in.
    if (namePauseTimer_->isActive()) {
        context_.run([this] { recogniseName(true); });
        return;
    }
    login();
}

void LoginWindow::deletePresenceRows(const QString& name) {
    presence_->setFiltered(true);
    presence_->setFilter(presenceFilter(name));
    try {
        while (!presence_->isEmpty()) {
            presence_->first();
            presence_->remove();
        }
    } catch (...) {
        presence_->setFilter(QString());
        presence_->setFiltered(false);
        throw;
    }
    presence_->setFilter(QString());
    presence_->setFiltered(false);
}

std::optional<bool> LoginWindow::locateUser(const QString& name, const QString& typed, bool mayHash) {
    if (!users_->isOpen())
        return false;
    const int home = users_->recNo();
    bool unknown = false;
    for (users_->first(); !users_->eof(); users_->next()) {
        if (users_->text(kUserName) != name)
            continue;
        const std::optional<bool> match = memo_.check(users_->text(kPassword), typed, mayHash);
        if (!match)
            unknown = true;
        else if (*match)
            return true;
    }
    if (home > 0)
        users_->setRecNo(home);
    if (unknown)
        return std::nullopt;
    return false;
}

std::optional<bool> LoginWindow::passwordMatches(bool mayHash) {
    const QString typed = password_->text();
    const std::optional<bool> row = locateUser(userName_->text(), typed, mayHash);
    if (row && *row)
        return true;
    const std::optional<bool> builtin =
        accounts_.check(ui::AccountSettings::Secret::BuiltinPassword, typed, mayHash);
    if (builtin && *builtin)
        return true;
    if (!row || !builtin)
        return std::nullopt;
    return false;
}

void LoginWindow::passwordChanged() {
    passwordTimer_->stop();
    const QString typed = password_->text();
    if (!wrongGuess_.isEmpty() && !typed.startsWith(wrongGuess_)) {
        wrongGuess_.clear();
        brake_.failed();
    }
    setTextColour(password_, kUnrecognisedColour);
    // While the brake holds, the box tells nothing: its colour would answer guesses as Enter would.
    if (brake_.waitLeftMs() > 0)
        return;
    // Plain texts and answers already known colour the box at once; a hash still to be checked waits until
    // the typing pauses, so no keystroke waits for the hash function.
    const std::optional<bool> match = passwordMatches(false);
    if (!match) {
        passwordTimer_->start();
        return;
    }
    showCheck(typed, *match);
}

void LoginWindow::checkPasswordFully() {
    if (brake_.waitLeftMs() > 0)
        return;
    showCheck(password_->text(), passwordMatches(true).value_or(false));
}

void LoginWindow::showCheck(const QString& typed, bool match) {
    setTextColour(password_, match ? kRecognisedColour : kUnrecognisedColour);
    wrongGuess_ = match ? QString() : typed;
}

void LoginWindow::showNotice(const QString& text) {
    // Made at its first use: creating the window makes no other top-level window.
    if (!notice_)
        notice_ = new login::SlidingNotice(this);
    notice_->popUp(noticeTitle(), text);
}

void LoginWindow::login() {
    context_.run([this] { acceptLogin(); });
}

void LoginWindow::acceptLogin() {
    if (state_ != State::Waiting || !isVisible())
        return;
    namePauseTimer_->stop();
    const QString name = userName_->text();
    const QString typed = password_->text();
    if (const qint64 wait = brake_.waitLeftMs(); wait > 0) {
        showNotice(waitText(wait));
        return;
    }
    if (accounts_.isRefusedPassword(typed))
        return;

    const bool builtin = accounts_.isBuiltinAccount(name, typed);
    if (!builtin) {
        if (!locateUser(name, typed, true).value_or(false)) {
            wrongGuess_.clear();
            brake_.failed();
            const qint64 wait = brake_.waitLeftMs();
            showNotice(wait > 0 ? noticeText() + u'\n' + waitText(wait) : noticeText());
            return;
        }
    }
    // From here on the changes are the user's, in the register's history.
    nameChangeMaker(context_, builtin ? administratorName() : name);
    if (!builtin) {
        // A password kept as plain text by an older site: now that it has been typed, keep only its hash.
        if (!security::looksLikePasswordHash(users_->text(kPassword))) {
            const QString hash = security::hashPassword(typed);
            users_->edit();
            try {
                users_->setValue(kPassword, hash);
                users_->post();
            } catch (...) {
                users_->cancel();
                throw;
            }
        }
    }

    brake_.accepted();
    wrongGuess_.clear();
    computerName_ = platform::computerName();
    const QDateTime now = context_.clock().now();
    const QTime time(now.time().hour(), now.time().minute(), now.time().second());
    const QString workDate = context_.session().workDate();

    // Only now, with the password accepted: the user's earlier rows go, on every workstation, as they stand
    // now. For the built-in account, the administrator's rows.
    presence_->refresh();
    deletePresenceRows(builtin ? administratorName() : name);
    presence_->append();
    try {
        if (builtin) {
            // The built-in account signs in as the administrator; the users table stays where it was.
            const QSignalBlocker blocker(userName_);
            userName_->setText(administratorName());
            setTextColour(userName_, kRecognisedColour);
        }
        presence_->setValue(QStringLiteral("user"), userName_->text());
        // The typed password is not recorded: the presence table is readable by every workstation.
        presence_->clearValue(kPassword);
        presence_->setValue(QStringLiteral("date_sabt"), workDate);
        // A time of day with the zero date, as a time text stored into a date-time column has always been.
        presence_->setValue(QStringLiteral("time_sabt"), QDateTime(QDate(1899, 12, 30), time));
        presence_->setValue(QStringLiteral("computer-name"), computerName_);
        // The unit is the user's own; the built-in account has none (the users table may stand on anyone's
        // row).
        if (builtin)
            presence_->clearValue(QStringLiteral("vahed"));
        else
            presence_->setValue(QStringLiteral("vahed"), users_->text(QStringLiteral("shahrstan")));
        presence_->post();
    } catch (...) {
        presence_->cancel();
        throw;
    }
    ownPresence_ = PresenceRow{userName_->text(), computerName_, workDate, time};

    setBuiltinSignedIn(builtin);
    context_.session().setAdministrator(currentUserIsAdministrator());
    state_ = State::Accepted;
    progressTimer_->start();
}

void LoginWindow::tick() {
    if (progressValue_ < 100) {
        progressValue_ += kProgressStep;
        progress_->setValue(qMin(progressValue_, 100));
    }
    if (progressValue_ >= 100) {
        progressTimer_->stop();
        hide();
        state_ = State::Hidden;
        ShellWindows(forms_).mainWindow()->show();
    }
}

void LoginWindow::signOut() {
    if (!ownPresence_)
        return;
    const PresenceRow own = *std::exchange(ownPresence_, std::nullopt);
    if (!presence_->isOpen())
        return;
    // Read anew: another workstation may have removed the row (the same user signed in there) or written
    // rows of its own since. Only the row this login wrote goes.
    presence_->setFilter(QString());
    presence_->setFiltered(false);
    presence_->refresh();
    presence_->first();
    while (!presence_->eof()) {
        const bool ours = presence_->text(QStringLiteral("user")) == own.user &&
                          presence_->text(QStringLiteral("computer-name")) == own.computer &&
                          presence_->text(QStringLiteral("date_sabt")) == own.workDate &&
                          presence_->value(QStringLiteral("time_sabt")).toDateTime().time() == own.time;
        if (ours)
            presence_->remove();  // the next row becomes current
        else
            presence_->next();
    }
}

void LoginWindow::leave() {
    context_.run([this] { signOut(); });
    QCoreApplication::quit();
}

void LoginWindow::closeEvent(QCloseEvent* event) {
    // Closing the login window ends the program at once, without a question.
    event->accept();
    leave();
}

}  // namespace dabir::app
