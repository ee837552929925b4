/*
 * Builds the frameless full-screen main window: a top bar, a menu bar, a side bar of collapsible
 * category panels, a background picture panel and a five-panel status bar. Each program-initiated
 * show points its three tables (Message, user2, masolin) at the session's connection, reloads the
 * background and the status texts and starts the timers. The current user is never copied here;
 * name, password, user row and administrator test are asked of the login window through
 * ShellWindows(forms_) on each use. Side-bar entries and menu actions open windows that Forms
 * finds by object name, some after an insert gate, and leaving or switching user first settles
 * unsaved work and then signs the login window out.
 */
#include "MainWindow.h"

#include "main/HistorySealer.h"

#include "LoginWindow.h"
#include "ShellForms.h"
#include "StartWindow.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/security/PasswordHash.h"
#include "data/site/SiteConfig.h"
#include "main/CategoryPanel.h"
#include "main/InsertGate.h"
#include "main/MonitorPower.h"
#include "platform/MenuCaption.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/HandOvers.h"
#include "ui/WindowNames.h"
#include "ui/WindowShow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace dabir::app {

namespace {

// Highest number stepPicture reaches: pressing next at 36 keeps 36 and loads "36.jpg" again.
constexpr int kLastPicture = 36;

// A stored password matches when it is the hash of the typed text; a row from an older site may still hold
// the plain text.
bool storedPasswordMatches(const QString& stored, const QString& typed) {
    // The stored text decides which comparison runs: a hash goes through verifyPassword, anything
    // else is compared as plain text, so an empty stored password only matches an empty typed one.
    if (security::looksLikePasswordHash(stored))
        return security::verifyPassword(stored, typed);
    return stored == typed;
}

// Writes one column of the current user row. A post the database refuses drops the change, so it cannot be
// posted later by whatever moves the table next.
void postToUserRow(Dataset& users, const QString& column, const QVariant& value) {
    // edit() must come before setValue; on any throw the row is cancelled and the same exception
    // goes on to the caller, so the caller's error handling still sees it.
    users.edit();
    try {
        users.setValue(column, value);
        users.post();
    } catch (...) {
        users.cancel();
        throw;
    }
}

// Picture paths come from site files written with either separator.
QString localPath(QString path) {
    // For example "data\Image\3.jpg" becomes "data/Image/3.jpg"; forward slashes are left alone.
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The corner and picture buttons show a sign ("X", "<"); a screen reader and a tooltip say what they do.
void nameButton(QAbstractButton* button, const QString& name) {
    button->setAccessibleName(name);
    button->setToolTip(name);
}

}  // namespace

// Entries open windows through opener_ and endProgram ends through quitter_; these start as
// openNormally and a plain QCoreApplication::quit().
MainWindow::MainWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      context_(context),
      forms_(forms),
      opener_(&MainWindow::openNormally),
      quitter_([] { QCoreApplication::quit(); }) {
    setObjectName(ui::names::kMain);
    setWindowTitle(QStringLiteral("دبيرخانه ذيحسابي"));
    setWindowState(Qt::WindowFullScreen);

    messages_ = new Dataset(QStringLiteral("Message"), this);
    messages_->setObjectName(QStringLiteral("ADOTable1"));
    // Only rows whose alarm is 'y' or 'msg' stay visible in this table.
    messages_->setFilter(QStringLiteral("alarm = 'y' or alarm = 'msg'"));
    messages_->setFiltered(true);
    presence_ = new Dataset(QStringLiteral("user2"), this);
    presence_->setObjectName(QStringLiteral("ADOTable2"));
    settings_ = new Dataset(QStringLiteral("masolin"), this);
    settings_->setObjectName(QStringLiteral("ADOTable3"));

    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("Timer1"));
    // A quarter-second tick keeps the shown seconds within about 250 ms of the clock.
    clockTimer_->setInterval(250);
    connect(clockTimer_, &QTimer::timeout, this, context_.guard([this] { tick(); }));
    pollTimer_ = new QTimer(this);
    pollTimer_->setObjectName(QStringLiteral("Timer70"));
    // Checks for messages every half second once the show sequence starts the timer.
    pollTimer_->setInterval(500);
    connect(pollTimer_, &QTimer::timeout, this, &MainWindow::messagePollDue);
    sealer_ = new HistorySealer(context_, this);

    buildContent();
    buildActions();
}

void MainWindow::buildContent() {
    // The rules match object names (TopBar, SideBar, PanelHeader, PanelBody, PictureButtons);
    // renaming one of those objects drops its styling.
    setStyleSheet(QStringLiteral(
        "#TopBar { background: #1f3b5a; }"
        "#TopBar QLabel { color: white; }"
        "#TopBar QToolButton { color: white; background: transparent; border: none; font-weight: bold; }"
        "#TopBar QToolButton:hover { background: #b03030; }"
        "#SideBar { background: #e9eef5; }"
        "#PanelHeader { background: #3d6a99; color: white; font-weight: bold; padding: 6px; border: none; }"
        "#PanelHeader:checked { background: #27507a; }"
        "#PanelBody QPushButton { text-align: left; padding: 4px 10px; border: none; }"
        "#PanelBody QPushButton:hover { background: #ffd97a; color: #202020; }"
        "#PictureButtons QPushButton { min-width: 28px; }"));

    // Top bar: the two small buttons at the right end, the title in the middle, the year at the left.
    auto* topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("TopBar"));
    topBar->setAutoFillBackground(true);
    auto* minimise = new QToolButton(topBar);
    minimise->setObjectName(QStringLiteral("MinimizeButton"));
    minimise->setText(QStringLiteral("_"));
    nameButton(minimise, QStringLiteral("کوچک کردن پنجره"));
    connect(minimise, &QToolButton::clicked, this, context_.guard([this] { showMinimized(); }));
    auto* leave = new QToolButton(topBar);
    leave->setObjectName(QStringLiteral("LeaveButton"));
    leave->setText(QStringLiteral("X"));
    nameButton(leave, QStringLiteral("خروج از برنامه"));
    connect(leave, &QToolButton::clicked, this, context_.guard([this] { leaveWithQuestion(); }));

    titleLabel_ = new QLabel(topBar);
    titleLabel_->setObjectName(QStringLiteral("AdvSmoothLabel1"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont titleFont = titleLabel_->font();
    // Doubles the default point size, e.g. 9 pt becomes 18 pt.
    titleFont.setPointSize(titleFont.pointSize() * 2);
    titleFont.setBold(true);
    titleLabel_->setFont(titleFont);

    yearLabel_ = new QLabel(topBar);
    yearLabel_->setObjectName(QStringLiteral("Label3"));
    QFont yearFont = yearLabel_->font();
    yearFont.setPointSize(yearFont.pointSize() + 3);
    yearFont.setBold(true);
    yearLabel_->setFont(yearFont);

    auto* top = new QHBoxLayout(topBar);
    top->setContentsMargins(6, 4, 12, 4);
    top->addWidget(minimise);
    top->addWidget(leave);
    top->addWidget(titleLabel_, 1);
    top->addWidget(yearLabel_);

    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("ActionMenu"));

    // Picture panel: the background picture with the next and previous buttons over its bottom right corner.
    auto* picturePanel = new QWidget(this);
    picturePanel->setObjectName(QStringLiteral("PicturePanel"));
    picture_ = new QLabel(picturePanel);
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setScaledContents(true);
    // Ignored size policy keeps a large pixmap from forcing the window bigger; the label takes
    // whatever size the panel gives it.
    picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop | Qt::AlignAbsolute);

    auto* buttons = new QWidget(picturePanel);
    buttons->setObjectName(QStringLiteral("PictureButtons"));
    auto* previous = new QPushButton(QStringLiteral("<"), buttons);
    previous->setObjectName(QStringLiteral("PreviousPictureButton"));
    nameButton(previous, QStringLiteral("تصویر زمینه قبلی"));
    auto* next = new QPushButton(QStringLiteral(">"), buttons);
    next->setObjectName(QStringLiteral("NextPictureButton"));
    nameButton(next, QStringLiteral("تصویر زمینه بعدی"));
    connect(previous, &QPushButton::clicked, this, context_.guard([this] { previousPicture(); }));
    connect(next, &QPushButton::clicked, this, context_.guard([this] { nextPicture(); }));
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(next);
    buttonRow->addWidget(previous);

    auto* pictureGrid = new QGridLayout(picturePanel);
    pictureGrid->setContentsMargins(0, 0, 0, 0);
    pictureGrid->addWidget(picture_, 0, 0);
    // The buttons share cell (0, 0) with the picture and are aligned to its bottom right, so they
    // float over the picture rather than below it.
    pictureGrid->addWidget(buttons, 0, 0, Qt::AlignBottom | Qt::AlignRight | Qt::AlignAbsolute);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildSideBar());
    body->addWidget(picturePanel, 1);

    // Status bar of five panels.
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // One stretch share for panel 0 (the help hint) and two for each of the unit, clock, date and
    // user-name panels that runShowSequence and tick fill.
    const int stretches[] = {1, 2, 2, 2, 2};
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        status->addPermanentWidget(panel, stretches[i]);
        statusPanels_.push_back(panel);
    }
    statusPanels_[0]->setText(QStringLiteral("F1  : راهنما"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    layout->addWidget(menuBar_);
    layout->addLayout(body, 1);
    layout->addWidget(status);
}

CategoryPanel* MainWindow::addPanel(const QString& caption) {
    auto* panel = new CategoryPanel(caption);
    // Names count from 1 in the order panels are added: the first is "CategoryPanel1".
    panel->setObjectName(QStringLiteral("CategoryPanel%1").arg(panels_.size() + 1));
    // Opening any panel collapses every other one in panels_, so at most one list is expanded at a
    // time.
    connect(panel, &CategoryPanel::opened, this, [this, panel] { collapseOthers(panel); });
    panels_.push_back(panel);
    return panel;
}

void MainWindow::connectEntry(QPushButton* button, std::function<void()> effect) {
    // An empty std::function leaves the button unconnected, which is how the "nothing" entries
    // below stay inert.
    if (!effect)
        return;  // an entry without an effect
    connect(button, &QPushButton::clicked, this, context_.guard(std::move(effect)));
}

QWidget* MainWindow::buildSideBar() {
    // Each call makes an effect that captures the window name and opens it modeless; modal does
    // the same for modal windows.
    auto modeless = [this](const QString& name) { return [this, name] { openWindow(name, false); }; };
    auto modal = [this](const QString& name) { return [this, name] { openWindow(name, true); }; };
    const std::function<void()> nothing;

    CategoryPanel* basics = addPanel(QStringLiteral("اطلاعات اوليه"));
    connectEntry(basics->addEntry(QStringLiteral("جدول موضوع مكاتبه")), modeless(ui::names::kSubjectGroups));
    connectEntry(basics->addEntry(QStringLiteral("فرستنده/گیرنده")), modeless(ui::names::kUnits));
    connectEntry(basics->addEntry(QStringLiteral("شرکت ها / اشخاص")), modeless(ui::names::kCompanies));

    CategoryPanel* entry = addPanel(QStringLiteral("ورود اطلاعات"));
    connectEntry(entry->addEntry(QStringLiteral("نامه هاي وارده")), modal(ui::names::kIncomingLetters));
    connectEntry(entry->addEntry(QStringLiteral("نامه هاي صادره")), modal(ui::names::kOutgoingLetters));
    connectEntry(entry->addEntry(QStringLiteral("نامه هاي داخلي")), nothing);

    CategoryPanel* tools = addPanel(QStringLiteral("امکانات"));
    connectEntry(tools->addEntry(QStringLiteral("مشخصات مسئولين")), modeless(ui::names::kOfficials));
    connectEntry(tools->addEntry(QStringLiteral("معرفي كاربران")), [this] { usersAndPassword(); });
    connectEntry(tools->addEntry(QStringLiteral("تغيير سال مالي")), nothing);
    connectEntry(tools->addEntry(QStringLiteral("تصوير پس زمينه")), modal(ui::names::kBackground));
    // The presence rows, where a user is sent a message or a disconnect notice.
    connectEntry(tools->addEntry(QStringLiteral("ليست كاربران متصل به شبكه")),
                 modeless(ui::names::kNetworkUsers));

    CategoryPanel* help = addPanel(QStringLiteral("راهنماي برنامه"));
    connectEntry(help->addEntry(QStringLiteral("مشخصات سيستم")), nothing);
    connectEntry(help->addEntry(QStringLiteral("راهنماي يزنامه")), nothing);
    connectEntry(help->addEntry(QStringLiteral("درباره برنامه")), modal(ui::names::kAbout));

    CategoryPanel* leaving = addPanel(QStringLiteral("خروج از برنامه"));
    connectEntry(leaving->addEntry(QStringLiteral("خاموشي موقت")), [this] { monitorOff(); });
    connectEntry(leaving->addEntry(QStringLiteral("كاربر جديد")), [this] { switchUser(); });
    connectEntry(leaving->addEntry(QStringLiteral("خروج كامل از برنامه")), [this] { leaveWithQuestion(); });

    // The toolbox is built outside addPanel, so it is not in panels_: collapseOthers and
    // collapseAll never touch it, and with a non-checkable header it stays expanded.
    toolbox_ = new CategoryPanel(QStringLiteral("جعبه ابزار"));
    toolbox_->setObjectName(QStringLiteral("Toolbox"));
    toolbox_->setExpanded(true);
    toolbox_->header()->setCheckable(false);
    connectEntry(toolbox_->addEntry(QStringLiteral("جستجو")), modeless(ui::names::kRecordSearch));
    connectEntry(toolbox_->addEntry(QStringLiteral("خروج از برنامه")), [this] { leaveWithQuestion(); });
    connectEntry(toolbox_->addEntry(QStringLiteral("تصوير زمينه")), modal(ui::names::kBackground));
    connectEntry(toolbox_->addEntry(QStringLiteral("معرفي كاربران")), [this] { usersAndPassword(); });

    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    // Only the category panels go into the scroll area; the toolbox sits below it, outside the
    // scrolling part.
    for (CategoryPanel* panel : panels_) column->addWidget(panel);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("PanelGroup"));
    scroll->setWidget(group);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("SideBar"));
    side->setAutoFillBackground(true);
    side->setFixedWidth(230);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(scroll, 1);
    sideLayout->addWidget(toolbox_);
    return side;
}

void MainWindow::buildActions() {
    QMenu* menu = menuBar_->addMenu(QStringLiteral("امکانات"));
    menu->setObjectName(QStringLiteral("ActionList"));
    // Each action goes into both the menu and the window itself, so its shortcut works while the
    // window has focus; an action given no effect is left unconnected.
    auto add = [this, menu](const char* name, const QString& caption, std::function<void()> effect) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        menu->addAction(action);
        addAction(action);
        if (effect)
            connect(action, &QAction::triggered, this, context_.guard(std::move(effect)));
        return action;
    };
    // Menu entries built with this run the insert gate on the target window before opening it.
    auto gated = [this](const QString& window, bool modal) {
        return [this, window, modal] { gateAndOpen(window, modal); };
    };
    auto modal = [this](const QString& name) { return [this, name] { openWindow(name, true); }; };

    add("a_fosol", QStringLiteral("&معرفي شهرستان ها"), gated(ui::names::kSubjectPicker, false));
    add("a_sarfasl", QStringLiteral("&شماره حساب شهرستان ها"), gated(ui::names::kCompaniesPicker, false));
    add("v_sabt", QStringLiteral("&ورود اطلاعات استردادي"), gated(ui::names::kSubjectGroups, true));
    add("v_sabt_asnad", QStringLiteral("تنخواه واگذاري و تسويه استردادي"),
        gated(ui::names::kPettyCash, true));
    add("v_tozie", QStringLiteral("ثبت درآمد ماهانه شهرستانها"), gated(ui::names::kOfficials, true));
    menu->addSeparator();
    add("r1", QStringLiteral("1- &درخواست استرداد از خزانه"), modal(ui::names::kTreasuryRequest));
    add("r2", QStringLiteral("2- &اعلام ريز استردادي شهرستان ها"), modal(ui::names::kRefundTownships));
    add("r3", QStringLiteral("3-  &نماينده حواله ارسالي به شهرستان ها"), modal(ui::names::kUnitsPicker));
    add("r6", QStringLiteral("6- &بيلان كار"), modal(ui::names::kDataEntryBalance));
    // r6 and r8 both open the same data-entry balance window.
    add("r8", QStringLiteral("8- بيلان كار"), modal(ui::names::kDataEntryBalance));
    // The bank ledger, which the menu always named but never opened.
    add("v_daryaft", QStringLiteral("دريافت و پرداخت"),
        [this] { openWindow(ui::names::kBankLedger, false); });
    // Entries without an effect are shown but disabled.
    add("a_manb", QStringLiteral("&معرفي منابع استردادي"), {})->setEnabled(false);
    add("r4", QStringLiteral("4- &حواله توسط بانك"), {})->setEnabled(false);
    menu->addSeparator();
    add("kh_user", QStringLiteral("كاربر جديد"), [this] { switchUser(); });
    add("kh_stanby", QStringLiteral("خاموشي موقت"), [this] { monitorOff(); });
    QAction* leave = add("kh_off", QStringLiteral("خارج از برنامه"), [this] { leaveWithQuestion(); });
    // Escape asks to leave the program whenever any widget of this window has focus, because the
    // action was added to the window.
    leave->setShortcut(QKeySequence(Qt::Key_Escape));
    leave->setShortcutContext(Qt::WindowShortcut);
    platform::keepWordsWhole(*menu);
}

// --- current user
// -------------------------------------------------------------------------------------------

QString MainWindow::currentUserName() const {
    // No login window gives an empty name; otherwise the name is read anew on every call, so a
    // user switch shows up at once.
    return ShellWindows(forms_).loginWindow() ? ShellWindows(forms_).loginWindow()->currentUserName()
                                              : QString();
}

QString MainWindow::currentPassword() const {
    return ShellWindows(forms_).loginWindow() ? ShellWindows(forms_).loginWindow()->currentPassword()
                                              : QString();
}

// nullptr both when there is no login window and when the built-in account is signed in, since
// that account has no row; callers must check before reading columns.
Dataset* MainWindow::currentUserTable() const {
    return ShellWindows(forms_).loginWindow() ? ShellWindows(forms_).loginWindow()->currentUserRow()
                                              : nullptr;
}

// The administrator's name alone is not enough: a user may be given that name; the built-in password goes
// with it.
bool MainWindow::isAdministrator() const {
    return ShellWindows(forms_).loginWindow() &&
           ShellWindows(forms_).loginWindow()->currentUserIsAdministrator();
}

const ui::AccountSettings& MainWindow::accounts() const {
    // The session's account settings, not the login window's copy.
    return context_.session().accounts();
}

// --- show sequence
// ------------------------------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event) {
    // Cover the whole screen even where no window manager honours the full-screen state.
    if (const QScreen* s = screen())
        setGeometry(s->geometry());
    QWidget::showEvent(event);
    // Only a show the program asked for runs the sequence; a spontaneous one, such as the window
    // system restoring a minimised window, does not reload tables or picture.
    if (!event->spontaneous()) {
        ending_ = false;  // shown again: the program did not end after all
        runShowSequence();
    }
}

void MainWindow::runShowSequence() {
    context_.run([this] {
        // The picture prefix is read once; if the file is missing or empty the prefix stays empty
        // and the read is tried again on the next show.
        if (picturePrefix_.isEmpty()) {
            QFile file(QStringLiteral("data/image.txt"));
            if (file.open(QIODevice::ReadOnly))
                picturePrefix_ = QString::fromUtf8(site::readBounded(file));
        }
        const QString connection = context_.session().connectionString();
        // Each table is closed before its connection string changes and reopened only after the
        // background is chosen, so the new connection is used on open.
        for (Dataset* table : {messages_, presence_, settings_}) {
            table->close();
            table->setConnectionString(connection);
        }
        collapseAll();
        loadBackground();
        for (Dataset* table : {messages_, presence_, settings_}) table->open();
        // The year comes from the first masolin row's "sal" column.
        settings_->first();
        yearLabel_->setText(QStringLiteral(" سال ") + settings_->text(QStringLiteral("sal")));
        clockTimer_->start();
        pollTimer_->start();
        sealer_->start();
        // One tick straight away so the clock panel is filled before the timer's first 250 ms
        // pass.
        tick();

        // The administrator gets the central unit; any other user gets the row's "shahrstan", and
        // a user without a row (the built-in account) gets an empty unit.
        QString unit = isAdministrator() ? QStringLiteral("واحد مركزي") : QString();
        if (!isAdministrator()) {
            if (Dataset* users = currentUserTable(); users && users->isOpen())
                unit = users->text(QStringLiteral("shahrstan"));
        }
        statusPanels_[1]->setText(QStringLiteral(" واحد : ") + unit);
        statusPanels_[3]->setText(QStringLiteral(" تاريخ :  ") + context_.session().workDate());
        statusPanels_[4]->setText(QStringLiteral(" نام کاربر :  ") + currentUserName());
    });
}

void MainWindow::loadBackground() {
    QString path;
    // The administrator or anyone holding the built-in password sees the fixed first picture;
    // other users see their row's "image" path; with no row the path stays empty and the panel is
    // cleared.
    if (isAdministrator() || accounts().isBuiltinPassword(currentPassword())) {
        path = QStringLiteral("data/Image/1.jpg");
    } else if (Dataset* users = currentUserTable(); users && users->isOpen()) {
        path = users->text(QStringLiteral("image"));
    }
    // A picture that cannot be read leaves the panel empty; the rest of the show goes on.
    if (path.isEmpty() || !loadPicture(path))
        clearPicture();
}

void MainWindow::tick() {
    const QTime now = context_.clock().now().time();
    statusPanels_[2]->setText(QStringLiteral(" ساعت :  ") + now.toString(QStringLiteral("hh:mm:ss")));
}

QString MainWindow::statusText(int panel) const {
    // Out-of-range panel numbers return an empty string; valid ones are 0 to 4.
    if (panel < 0 || panel >= static_cast<int>(statusPanels_.size()))
        return {};
    return statusPanels_[static_cast<size_t>(panel)]->text();
}

void MainWindow::collapseOthers(CategoryPanel* kept) {
    for (CategoryPanel* panel : panels_) {
        if (panel != kept)
            panel->setExpanded(false);
    }
}

void MainWindow::collapseAll() {
    // nullptr equals no panel, so every panel in panels_ collapses.
    collapseOthers(nullptr);
}

// --- picture
// ------------------------------------------------------------------------------------------------

bool MainWindow::loadPicture(const QString& path) {
    QImageReader reader(localPath(path));
    const QImage image = reader.read();
    // An unreadable file returns false and leaves the pixmap that was already shown.
    if (image.isNull())
        return false;
    picture_->setPixmap(QPixmap::fromImage(image));
    return true;
}

void MainWindow::clearPicture() {
    picture_->clear();
}

bool MainWindow::hasPicture() const {
    return !picture_->pixmap().isNull();
}

void MainWindow::setPictureStretched(bool stretched) {
    // The label keeps filling the panel; at natural size the picture sits in its top left corner.
    picture_->setScaledContents(stretched);
}

bool MainWindow::pictureStretched() const {
    return picture_->hasScaledContents();
}

void MainWindow::storeUserPicture(const QString& path) {
    // Without an open, non-empty user row (the built-in account, for instance) the chosen picture
    // is not stored.
    Dataset* users = currentUserTable();
    if (!users || !users->isOpen() || users->isEmpty())
        return;
    // The name is kept so the table can be moved back to the same user's row after the post,
    // keeping the table on the current user's row for later readers.
    const QString name = users->text(QStringLiteral("user name"));
    postToUserRow(*users, QStringLiteral("image"), path);
    users->locate(QStringLiteral("user name"), name);
}

void MainWindow::nextPicture() {
    stepPicture(+1);
}
void MainWindow::previousPicture() {
    stepPicture(-1);
}

// Next stops at kLastPicture, previous stops at 1; e.g. with counter 5 and an empty prefix, next
// loads "6.jpg" and previous loads "4.jpg", while previous from 0 or 1 loads "1.jpg".
void MainWindow::stepPicture(int delta) {
    if (delta > 0 && pictureCounter_ < kLastPicture)
        ++pictureCounter_;
    else if (delta < 0)
        pictureCounter_ =
            pictureCounter_ > 1 ? pictureCounter_ - 1 : 1;  // the first press shows picture 1 too
    const QString path = picturePrefix_ + QString::number(pictureCounter_) + QStringLiteral(".jpg");
    // A picture that cannot be read throws here, before the path is stored in the user row, so the
    // row keeps the last picture that loaded.
    if (!loadPicture(path))
        throw errors::pictureUnreadable(localPath(path));
    storeUserPicture(path);
    if (QWidget* notice = forms_.window(ui::names::kSavingNotice))
        notice->show();
    activateWindow();
}

// --- entries
// ------------------------------------------------------------------------------------------------

void MainWindow::openNormally(QWidget* window, bool modal) {
    if (modal)
        ui::showModal(window);
    else
        ui::showModeless(window);
}

void MainWindow::openWindow(const QString& objectName, bool modal) {
    // An unknown object name throws an internal error instead of opening nothing; a found window
    // goes to opener_ with the modal flag.
    QWidget* window = forms_.window(objectName);
    if (!window)
        throw errors::internal(QStringLiteral("No window named %1").arg(objectName));
    opener_(window, modal);
}

void MainWindow::gateAndOpen(const QString& windowName, bool modal) {
    // The gate applies only when the window implements InsertGated and returns a table; the user's
    // "insert" column (empty without a row), the administrator test and the gate password decide
    // it, and the window opens in every case.
    auto* gated = dynamic_cast<ui::InsertGated*>(forms_.window(windowName));
    Dataset* target = gated ? gated->gatedTable() : nullptr;
    if (target) {
        Dataset* users = currentUserTable();
        const QString insert = users && users->isOpen() ? users->text(QStringLiteral("insert")) : QString();
        applyInsertGate(*target, insert, isAdministrator(), accounts().isGatePassword(currentPassword()));
    }
    openWindow(windowName, modal);
}

void MainWindow::usersAndPassword() {
    // clearFilter asks the users window to show every row before it opens; without it the window
    // opens with whatever filter it has.
    auto openUsers = [this](bool clearFilter) {
        if (clearFilter) {
            if (auto* users = dynamic_cast<ui::ShowsEveryRow*>(forms_.window(ui::names::kUsers)))
                users->showEveryRow();
        }
        openWindow(ui::names::kUsers, true);
    };
    // The administrator with the built-in password goes straight to the full users list without
    // being asked anything.
    if (isAdministrator() && accounts().isBuiltinPassword(currentPassword())) {
        openUsers(true);
        return;
    }
    // A cancelled prompt becomes an empty answer.
    const QString answer =
        context_.prompter()
            .inputSecret(QStringLiteral("رمز فعلي را وارد كنيد"), QStringLiteral(": رمز عبور"))
            .value_or(QString());
    // An access code opens the users window and then returns without offering a password change.
    const bool accessCode = accounts().isAccessCode(answer);
    if (accessCode)
        openUsers(false);
    Dataset* users = currentUserTable();
    if (accessCode || !users || !users->isOpen() || users->isEmpty())
        return;
    // A wrong current password ends quietly, with no message.
    if (!storedPasswordMatches(users->text(QStringLiteral("password")), answer))
        return;
    const QString fresh =
        context_.prompter()
            .inputSecret(QStringLiteral("رمز جديد را وارد كنيد"), QStringLiteral(": رمز عبور جديد"))
            .value_or(QString());
    // An empty or cancelled new password is refused with a warning and nothing is written.
    if (fresh.isEmpty()) {
        context_.prompter().warning(QStringLiteral("رمز مورد قبول نيست"));
        return;
    }
    // The new password is always stored hashed, so a plain-text row becomes a hashed one on its
    // first change.
    postToUserRow(*users, QStringLiteral("password"), security::hashPassword(fresh));
    context_.prompter().information(QStringLiteral("تغيير رمز عبور با موفقيت انجام شد"));
}

void MainWindow::leaveWithQuestion() {
    // Leaving needs a yes to the question and then settled unsaved work; refusing either keeps the
    // program running.
    if (!context_.prompter().question(QStringLiteral("آبا مايل به خروج از برنامه هستيد ؟")))
        return;
    if (!forms_.settleUnsavedWork())
        return;
    endProgram();
}

void MainWindow::endProgram() {
    // Set first so the close event raised while quitting is accepted without asking again.
    ending_ = true;
    showMinimized();
    // The presence row this login wrote is removed before the application quits.
    if (LoginWindow* login = ShellWindows(forms_).loginWindow())
        context_.run([login] { login->signOut(); });
    quitter_();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // During endProgram the close goes through without a question.
    if (ending_) {
        event->accept();
        return;
    }
    platform::Prompter::Box box;
    box.icon = platform::Prompter::Icon::Warning;
    box.text = QStringLiteral("آيا ميخواهيد بصورت کامل از برنامه خارج شويد ؟");
    box.buttons = platform::Prompter::Buttons::Yes;
    // On Yes the close itself is ignored and the program ends through endProgram, once unsaved
    // work is settled; if it cannot be settled the window stays open.
    if (context_.prompter().show(box) == platform::Prompter::Button::Yes) {
        event->ignore();
        if (forms_.settleUnsavedWork())
            endProgram();
        return;
    }
    event->accept();  // the window is hidden, the program keeps running
}

void MainWindow::switchUser() {
    // Unsettled work cancels the switch and the window stays shown.
    if (!forms_.settleUnsavedWork())
        return;
    hide();
    LoginWindow* login = ShellWindows(forms_).loginWindow();
    if (!login)
        return;
    // The old user's presence row goes before the login window is shown and prepared for the next
    // user.
    context_.run([login] { login->signOut(); });
    login->show();
    login->prepareForNextUser();
}

void MainWindow::monitorOff() {
    const MonitorPowerResult result = turnMonitorOff();
    // On success nothing more is shown; otherwise the user sees why the screen could not be
    // blanked and the reason is also logged.
    if (result.blanked)
        return;
    platform::Prompter::Box box;
    box.icon = platform::Prompter::Icon::Information;
    box.title = platform::Prompter::applicationTitle();
    box.text = kMonitorOffUnavailable;
    box.details = result.reason;
    context_.prompter().show(box);
    qWarning("screen not blanked: %s", qPrintable(result.reason));
}

}  // namespace dabir::app
