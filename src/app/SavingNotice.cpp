/*
 * A modeless, always-on-top notice with a text and a progress bar that shows without taking focus.
 * Each show centres it on its screen, puts the bar back to zero and starts the timer. Every tick
 * adds kStep to the bar, and once the bar reaches its maximum the timer stops and the notice
 * closes itself.
 */
#include "SavingNotice.h"
#include "ui/WindowNames.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace dabir::app {

SavingNotice::SavingNotice(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      progress_(new QProgressBar(this)),
      timer_(new QTimer(this)) {
    setObjectName(ui::names::kSavingNotice);
    setWindowTitle(QStringLiteral("ثبت اطلاعات"));
    setLayoutDirection(Qt::RightToLeft);
    // A notice: it must not take the keyboard from the window that saved.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* text = new QLabel(QStringLiteral("لطفا کمي صبر کنيد"), this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setAlignment(Qt::AlignCenter);

    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    // The bar shows no text of its own, so it takes the label's words as its accessible name.
    progress_->setAccessibleName(text->text());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(progress_);
    setFixedSize(280, 90);

    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

void SavingNotice::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    centreOnScreen();
    // Without this reset, a notice shown a second time would still stand at 100 and close on its
    // first tick.
    progress_->setValue(0);
    timer_->start();
}

void SavingNotice::tick() {
    // With kStep 10 over the range 0..100, ten ticks reach the maximum: about 160 ms at kTickMs
    // 16.
    progress_->setValue(progress_->value() + kStep);
    if (progress_->value() >= progress_->maximum()) {
        timer_->stop();
        close();
    }
}

void SavingNotice::centreOnScreen() {
    const QScreen* screen = this->screen();
    // With no screen known, the notice stays where it is.
    if (!screen)
        return;
    // The frame geometry includes the window frame, so the whole notice is centred and not only
    // its inside.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

}  // namespace dabir::app
