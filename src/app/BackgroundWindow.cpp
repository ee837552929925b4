#include "BackgroundWindow.h"

#include "LoginWindow.h"
#include "MainWindow.h"
#include "ShellForms.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/site/SiteConfig.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dabir::app {

namespace {

// Stored paths may come from an older site and use "\" between folders.
QString localPath(QString path) {
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Reads a picture, optionally decoded straight to a smaller size (cheap for JPEG). Null when it cannot.
QImage readPicture(const QString& path, QSize scaledTo = {}) {
    QImageReader reader(localPath(path));
    reader.setAutoTransform(true);
    if (scaledTo.isValid()) {
        const QSize full = reader.size();
        if (full.isValid())
            reader.setScaledSize(full.scaled(scaledTo, Qt::KeepAspectRatio));
    }
    return reader.read();
}

// How many thumbnails are drawn per timer tick, so that the window shows at once and fills in quickly.
constexpr int kThumbnailsPerTick = 4;

}  // namespace

const std::array<int, BackgroundWindow::kRows * BackgroundWindow::kColumns>&
BackgroundWindow::thumbnailOrder() {
    static const std::array<int, kRows * kColumns> order{
        10, 3,  2,  20, 22,  //
        11, 6,  5,  4,  23,  //
        12, 9,  8,  7,  24,  //
        19, 17, 15, 13, 25,  //
        16, 18, 1,  14, 26,  //
        31, 30, 29, 28, 27,  //
        36, 35, 34, 33, 32,  //
    };
    return order;
}

BackgroundWindow::BackgroundWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), forms_(forms) {
    setObjectName(ui::names::kBackground);
    setWindowTitle(QStringLiteral("تصوير پس زمينه"));
    setLayoutDirection(Qt::RightToLeft);
    target_ = defaultTarget();

    thumbnailTimer_ = new QTimer(this);
    thumbnailTimer_->setObjectName(QStringLiteral("ThumbnailTimer"));
    thumbnailTimer_->setInterval(0);
    connect(thumbnailTimer_, &QTimer::timeout, this, [this] { drawNextThumbnails(); });

    buildContent();
}

void BackgroundWindow::buildContent() {
    auto* grid = new QWidget(this);
    grid->setObjectName(QStringLiteral("ThumbnailGrid"));
    // The rows run left to right whatever the window's direction.
    grid->setLayoutDirection(Qt::LeftToRight);
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setSpacing(6);
    const QSize thumb = thumbnailSize();
    for (std::size_t i = 0; i < thumbnailOrder().size(); ++i) {
        const int number = thumbnailOrder()[i];
        auto* button = new QPushButton(grid);
        button->setObjectName(QStringLiteral("PictureButton%1").arg(number));
        // A screen reader says which picture the button chooses, not the file behind it.
        button->setAccessibleName(QStringLiteral("تصویر زمینه %1").arg(number));
        button->setToolTip(QString::number(number));
        button->setIconSize(thumb);
        button->setFixedSize(thumb + QSize(10, 10));
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QPushButton::clicked, this,
                context_.guard([this, number] { choosePicture(number); }));
        gridLayout->addWidget(button, static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns);
        thumbnails_[i] = button;
    }

    stretch_ = new QCheckBox(QStringLiteral("كشيدن تصوير ( Stretch )"), this);
    stretch_->setObjectName(QStringLiteral("CheckBox1"));
    connect(stretch_, &QCheckBox::clicked, this, context_.guard([this] { applyStretch(); }));

    newPicture_ = new QPushButton(QStringLiteral("عكس جديد ..."), this);
    newPicture_->setObjectName(QStringLiteral("BitBtn1"));
    connect(newPicture_, &QPushButton::clicked, this, context_.guard([this] { chooseNewPicture(); }));

    exit_ = new QPushButton(QStringLiteral("خــروج "), this);
    exit_->setObjectName(QStringLiteral("BitBtn2"));
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);

    auto* controls = new QHBoxLayout;
    controls->addWidget(stretch_);
    controls->addStretch();
    controls->addWidget(newPicture_);
    controls->addWidget(exit_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 0, Qt::AlignHCenter);
    layout->addLayout(controls);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QPushButton* BackgroundWindow::thumbnailButton(int picture) const {
    for (std::size_t i = 0; i < thumbnailOrder().size(); ++i) {
        if (thumbnailOrder()[i] == picture)
            return thumbnails_[i];
    }
    return nullptr;
}

void BackgroundWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    context_.run([this] {
        if (target_.stretched)
            stretch_->setChecked(target_.stretched());
        if (prefix_.isEmpty())
            readPrefix();
    });
    if (!thumbnailsStarted_ || thumbnailPrefix_ != prefix_) {
        thumbnailsStarted_ = true;
        thumbnailPrefix_ = prefix_;
        nextThumbnail_ = 0;
        thumbnailTimer_->start();
    }
}

void BackgroundWindow::readPrefix() {
    // A missing file leaves the prefix empty: the error box shows, and the pictures are looked for by their
    // bare names (relative to the current folder) until a later show reads the file.
    prefix_ = site::readWholeText(localPath(pictureListFile_));
}

void BackgroundWindow::drawNextThumbnails() {
    for (int n = 0; n < kThumbnailsPerTick && !thumbnailsReady(); ++n, ++nextThumbnail_) {
        QPushButton* button = thumbnails_[nextThumbnail_];
        const int number = thumbnailOrder()[nextThumbnail_];
        const QImage small =
            readPicture(thumbnailPrefix_ + QString::number(number) + QStringLiteral(".jpg"), thumbnailSize());
        if (small.isNull()) {
            // No picture to show: the number stands in for it, and a click reports the missing file.
            button->setIcon(QIcon());
            button->setText(QString::number(number));
        } else {
            button->setText(QString());
            button->setIcon(QIcon(QPixmap::fromImage(small)));
        }
    }
    if (thumbnailsReady())
        thumbnailTimer_->stop();
}

void BackgroundWindow::choosePicture(int number) {
    usePicture(prefix_ + QString::number(number) + QStringLiteral(".jpg"));
}

void BackgroundWindow::chooseNewPicture() {
    // The dialog opens on the file chosen last (selected, so Enter takes it again), or else in the picture
    // folder. Cancelling changes nothing, even after an earlier choice.
    const QString start = lastChosenFile_.isEmpty() ? localPath(prefix_) : lastChosenFile_;
    const QString chosen = context_.prompter().openFile(
        windowTitle(), start,
        QStringLiteral("تصویرها (*.jpg *.jpeg *.bmp *.png *.gif);;همه پرونده‌ها (*)"));
    if (chosen.isEmpty())
        return;
    lastChosenFile_ = chosen;
    usePicture(QFileInfo(chosen).absoluteFilePath());
}

void BackgroundWindow::applyStretch() {
    flashSavingNotice();
    if (target_.setStretched)
        target_.setStretched(stretch_->isChecked());
}

void BackgroundWindow::usePicture(const QString& path) {
    if (!target_.load || !target_.load(path))
        throw errors::pictureUnreadable(localPath(path));
    storeInUserRow(path);
    flashSavingNotice();
}

void BackgroundWindow::storeInUserRow(const QString& path) {
    Dataset* users = currentUserTable();
    if (!users || !users->isOpen() || users->isEmpty())
        return;
    const QString name = users->text(QStringLiteral("user name"));
    users->edit();
    users->setValue(QStringLiteral("image"), path);
    // Locating the row again by its own name posts the change (under the table's default update rule: a
    // change another workstation made to `image` meanwhile refuses the post and the edit stays pending).
    users->locate(QStringLiteral("user name"), name);
}

void BackgroundWindow::flashSavingNotice() {
    if (QWidget* notice = forms_.window(ui::names::kSavingNotice))
        notice->show();
}

Dataset* BackgroundWindow::currentUserTable() const {
    return context_.session().userRow();
}

BackgroundWindow::PictureTarget BackgroundWindow::defaultTarget() {
    // The main window is created before this one; its picture label is looked up when used.
    auto picture = [this]() -> QLabel* {
        MainWindow* main = ShellWindows(forms_).mainWindow();
        return main ? main->pictureLabel() : nullptr;
    };
    PictureTarget target;
    target.load = [picture](const QString& path) {
        QLabel* label = picture();
        const QImage image = readPicture(path);
        if (!label || image.isNull())
            return false;
        label->setPixmap(QPixmap::fromImage(image));
        return true;
    };
    target.setStretched = [picture](bool stretched) {
        if (QLabel* label = picture())
            label->setScaledContents(stretched);
    };
    target.stretched = [picture] {
        const QLabel* label = picture();
        return label && label->hasScaledContents();
    };
    return target;
}

}  // namespace dabir::app
