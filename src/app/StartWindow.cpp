/*
 * The start window: a fixed-size splash that opens the settings row, refreshes the work date and
 * then passes control to the login window. The constructor builds two pages (the normal content
 * and a server-error panel) and the context menu, registers the settings dataset with the session
 * and starts the watch timer. The first non-spontaneous show queues runShowSequence. That sequence
 * centres the window and opens the settings; on success it starts the single-shot hand-over timer
 * and derives the work date. handOver shows the login window for a recognised site. If the
 * settings table is not open, watchConnection swaps in the server panel.
 */
#include "StartWindow.h"

#include "BackgroundWindow.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "ShellForms.h"
#include "data/Dataset.h"
#include "platform/SolarDate.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace dabir::app {

namespace {

// The fixed size is set again in runShowSequence before centring.
constexpr int kWidth = 451;
constexpr int kHeight = 240;
// Both timers tick at this interval: the hand-over fires once, and the watch repeats.
constexpr int kTimerMs = 100;

// The columns of the settings row this window declares.
const QStringList kSettingsColumns{
    QStringLiteral("ID"),        QStringLiteral("nam_dasgah1"), QStringLiteral("nam_dasgah2"),
    QStringLiteral("modirkol1"), QStringLiteral("modirkol2"),   QStringLiteral("masol1"),
    QStringLiteral("masol2"),    QStringLiteral("zihsab1"),     QStringLiteral("zihsab2"),
    QStringLiteral("sal"),       QStringLiteral("date"),        QStringLiteral("programing"),
    QStringLiteral("t"),         QStringLiteral("t2"),          QStringLiteral("t3"),
    QStringLiteral("t4"),        QStringLiteral("atbar"),       QStringLiteral("takhsis"),
    QStringLiteral("daryafti"),  QStringLiteral("pardakhti"),   QStringLiteral("mande"),
    QStringLiteral("tankha"),    QStringLiteral("shahrstan"),   QStringLiteral("image"),
    QStringLiteral("im"),
};

// A one-character piece gets a leading zero, so "5" becomes "05"; empty or longer pieces pass
// unchanged.
QString padded(const QString& piece) {
    return piece.size() == 1 ? QLatin1Char('0') + piece : piece;
}

}  // namespace

// Takes the last two slash-separated pieces as month and day. For "x/7/5": last is 3, the day is
// "5" → "05", before is 1, and the month is mid(2, 1) = "7" → "07".
MonthDay monthAndDay(const QString& dateText) {
    const qsizetype last = dateText.lastIndexOf(QLatin1Char('/'));
    if (last < 0)
        return {QString(), padded(dateText)};
    const QString day = dateText.mid(last + 1);
    // A negative start would make lastIndexOf search from the end and find the same slash again.
    // So when the slash is the first character, `before` stays -1 and "/5" gives an empty month. A
    // single slash also gives -1, so "7/5" gives month "7".
    const qsizetype before = last > 0 ? dateText.lastIndexOf(QLatin1Char('/'), last - 1) : -1;
    const QString month = dateText.mid(before + 1, last - before - 1);
    return {padded(month), padded(day)};
}

StartWindow::StartWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      context_(context),
      forms_(forms) {
    setObjectName(ui::names::kStart);
    setWindowTitle(platform::Prompter::applicationTitle());
    setFixedSize(kWidth, kHeight);

    settings_ = new Dataset(QStringLiteral("masolin"), this);
    settings_->setObjectName(QStringLiteral("ADOTable1"));
    settings_->setColumns(kSettingsColumns);
    // The session holds this dataset as its settings row, so other windows read the row this
    // window opens and edits.
    context_.session().setSettingsRow(settings_);

    handOverTimer_ = new QTimer(this);
    handOverTimer_->setObjectName(QStringLiteral("Timer1"));
    handOverTimer_->setInterval(kTimerMs);
    // This timer runs once, and only after the settings opened, so the hand-over happens only on
    // success.
    handOverTimer_->setSingleShot(true);
    connect(handOverTimer_, &QTimer::timeout, this, context_.guard([this] { handOver(); }));

    watchTimer_ = new QTimer(this);
    watchTimer_->setObjectName(QStringLiteral("Timer5"));
    watchTimer_->setInterval(kTimerMs);
    connect(watchTimer_, &QTimer::timeout, this, context_.guard([this] { watchConnection(); }));

    buildContent();
    buildMenu();
    // Started last because watchConnection switches pages_, which buildContent has just made.
    // Until the sequence starts, its ticks do nothing.
    watchTimer_->start();
}

StartWindow::~StartWindow() = default;

void StartWindow::buildContent() {
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));

    // Normal content: the program's name over the organisation's.
    normalPage_ = new QFrame(pages_);
    normalPage_->setObjectName(QStringLiteral("NormalPanel"));
    {
        auto* layout = new QVBoxLayout(normalPage_);
        auto* name = new QLabel(platform::Prompter::applicationTitle(), normalPage_);
        name->setObjectName(QStringLiteral("ProgramNameLabel"));
        name->setAlignment(Qt::AlignCenter);
        QFont big = name->font();
        // The program name is drawn at three times the base point size.
        big.setPointSize(big.pointSize() * 3);
        big.setBold(true);
        name->setFont(big);
        auto* office = new QLabel(QStringLiteral("دبيرخانه ذيحسابي"), normalPage_);
        office->setAlignment(Qt::AlignCenter);
        QFont medium = office->font();
        medium.setPointSize(medium.pointSize() + 4);
        office->setFont(medium);
        auto* version = new QLabel(QStringLiteral("Version 2.4"), normalPage_);
        version->setLayoutDirection(Qt::LeftToRight);
        layout->addStretch(1);
        layout->addWidget(name);
        layout->addWidget(office);
        layout->addStretch(1);
        // AlignAbsolute keeps the version at the physical left even in a right-to-left layout.
        layout->addWidget(version, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    }

    // Server panel: shown in place of the normal content while the settings table is not open.
    auto* panel = new QFrame(pages_);
    panel->setObjectName(QStringLiteral("ServerPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette light = panel->palette();
    light.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xE7));
    light.setColor(QPalette::WindowText, QColor(0x5D, 0x40, 0x37));
    panel->setPalette(light);
    {
        auto* layout = new QHBoxLayout(panel);
        auto* picture = new QLabel(panel);
        picture->setObjectName(QStringLiteral("ServerPicture"));
        picture->setPixmap(
            style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(48, 48));
        auto* text = new QLabel(QStringLiteral("برقراري ارتباط با سرور امكان پذير نيست"), panel);
        text->setObjectName(QStringLiteral("ServerLabel"));
        text->setWordWrap(true);
        QFont font = text->font();
        font.setPointSize(font.pointSize() + 2);
        font.setBold(true);
        text->setFont(font);
        layout->addWidget(picture);
        layout->addWidget(text, 1);
    }
    serverPanel_ = panel;

    pages_->addWidget(normalPage_);
    pages_->addWidget(serverPanel_);
    // The normal page is shown first; only watchConnection ever brings the server panel forward.
    pages_->setCurrentWidget(normalPage_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
}

void StartWindow::buildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));

    auto* help = menu_->addAction(QStringLiteral("راهنما"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setEnabled(false);

    auto* leave = menu_->addAction(QStringLiteral("خروج"));
    leave->setObjectName(QStringLiteral("ExitItem"));
    leave->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape or this item quits the whole application at once, with no question.
    connect(leave, &QAction::triggered, this, [] { QCoreApplication::quit(); });

    menu_->addSeparator();
    // Items kept from the old menu; they do nothing.
    for (const QString& text : {QStringLiteral("قطع صدا"), QStringLiteral("پخش صدا"),
                                QStringLiteral("صفحه کليد - فارسي"), QStringLiteral("صفحه کليد - انگليسي")})
        menu_->addAction(text);

    // The window carries the actions too, so their keys work while it has the focus.
    addActions(menu_->actions());
    // A right-click pops the menu at the pointer, mapped to screen coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(mapToGlobal(at)); });
}

QString StartWindow::workDate() const {
    return context_.session().workDate();
}

bool StartWindow::serverPanelShown() const {
    return pages_->currentWidget() == serverPanel_;
}

void StartWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows and spontaneous ones, such as a restore from minimised, do not start the
    // sequence again.
    if (shownOnce_ || event->spontaneous())
        return;
    shownOnce_ = true;
    // After the window is on screen, so that an error box stands over it.
    QMetaObject::invokeMethod(this, &StartWindow::runShowSequence, Qt::QueuedConnection);
}

void StartWindow::closeEvent(QCloseEvent* event) {
    // The program's main window: closing it while it is visible ends the program.
    event->accept();
    // Quitting here ends the event loop, and with it every other window.
    QCoreApplication::quit();
}

void StartWindow::runShowSequence() {
    // Also guards against a direct call after the queued one has already run.
    if (sequenceStarted_)
        return;
    sequenceStarted_ = true;

    setFixedSize(kWidth, kHeight);
    // Before the window is placed, screen() may be null, so the primary screen serves instead.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    // When opening the settings fails, the hand-over timer never starts. The watch timer keeps
    // running and replaces the normal content with the server panel.
    if (!context_.run([this] { openSettings(); })) {
        state_ = State::Unreachable;
        emit showSequenceFinished();
        return;
    }

    // Started before the work date is derived, so the hand-over follows even when that step
    // throws.
    handOverTimer_->start();
    state_ = State::HandingOver;
    // A failure here is reported; the hand-over still follows.
    context_.run([this] { deriveWorkDate(); });
    emit showSequenceFinished();
}

void StartWindow::openSettings() {
    config_ = site::readStartupConfig();
    context_.session().setConnectionString(config_.connectionString);
    // For an unrecognised site, the title and picture list stay unset, and handOver later does not
    // show the login window.
    if (config_.kind != site::SiteKind::Unrecognised) {
        ShellWindows(forms_).mainWindow()->titleLabel()->setText(config_.title);
        ShellWindows(forms_).backgroundWindow()->setPictureListFile(config_.pictureListFile);
    }
    settings_->setConnectionString(config_.connectionString);
    settings_->open();
    // Moves to the first row; deriveWorkDate reads and edits that row.
    settings_->first();
}

void StartWindow::deriveWorkDate() {
    const QString date = QStringLiteral("date");
    // An empty table gets a fresh row; otherwise the current row is edited.
    auto beginEdit = [this] {
        if (settings_->isEmpty())
            settings_->append();
        else
            settings_->edit();
    };
    // A refused post (another workstation starting at the same moment changed the row first) leaves the row
    // with what was last posted: the work date other windows read is never a value the database refused.
    auto post = [this] {
        try {
            settings_->post();
        } catch (...) {
            settings_->cancel();
            throw;
        }
    };

    // A row that holds today's work date already is left alone: every workstation's start would otherwise
    // change it twice (and add to its history) for nothing.
    const MonthDay today = monthAndDay(platform::printNormal(context_.clock()));
    // The stored date is compared with the form the second post writes: `sal`, then the padded
    // month and day of today's printed date.
    if (!settings_->isEmpty() && settings_->text(date) == settings_->text(QStringLiteral("sal")) +
                                                              QLatin1Char('/') + today.month +
                                                              QLatin1Char('/') + today.day)
        return;

    beginEdit();
    settings_->setValue(date, platform::printNormal(context_.clock()));
    // The first post stores the full printed date; the month and day are then read back from what
    // the row holds after posting.
    post();

    const MonthDay stored = monthAndDay(settings_->text(date));
    beginEdit();
    // The final work date keeps the row's `sal` as its year part, e.g. `sal` "x" with stored
    // "…/7/5" gives "x/07/05".
    settings_->setValue(date, settings_->text(QStringLiteral("sal")) + QLatin1Char('/') + stored.month +
                                  QLatin1Char('/') + stored.day);
    post();
}

void StartWindow::handOver() {
    // Both timers stop whatever the site kind, so an unrecognised site leaves this window on
    // screen with nothing further scheduled.
    if (config_.kind != site::SiteKind::Unrecognised) {
        hide();
        state_ = State::Hidden;
        ShellWindows(forms_).loginWindow()->show();
    }
    handOverTimer_->stop();
    watchTimer_->stop();
}

void StartWindow::watchConnection() {
    // Once the panel is shown, nothing here switches back to the normal page.
    if (sequenceStarted_ && !settings_->isOpen())
        pages_->setCurrentWidget(serverPanel_);
}

}  // namespace dabir::app
