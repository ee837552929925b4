/*
 * A frameless, always-on-top notice that slides up from below the bottom-right corner of the
 * primary screen's work area. Its animation's finish starts a single-shot timer that hides it, so
 * one popUp runs slide, stay and hide in that order. A new popUp or a click stops both first.
 */
#include "SlidingNotice.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace dabir::app::login {

SlidingNotice::SlidingNotice(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FailureNotice"));
    // Showing it takes no focus from the window being typed in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    setStyleSheet(
        QStringLiteral("dabir--app--login--SlidingNotice { background: #fffbe6; border: 1px solid #8a6d3b; }"
                       "QLabel#NoticeTitle { font-weight: bold; color: #5a3e00; }"
                       "QLabel#NoticeText { color: #800000; }"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("NoticeTitle"));
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("NoticeText"));
    text_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->addWidget(title_);
    layout->addWidget(text_);
    // The fixed size is what restingPosition reckons with.
    setFixedSize(260, 72);

    slide_ = new QPropertyAnimation(this, "pos", this);
    slide_->setDuration(kSlideMs);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    stay_ = new QTimer(this);
    stay_->setSingleShot(true);
    stay_->setInterval(kStayMs);
    // The stay only starts once the slide is done, so the notice is up about 350 + 2000 ms.
    connect(slide_, &QPropertyAnimation::finished, stay_, qOverload<>(&QTimer::start));
    connect(stay_, &QTimer::timeout, this, &QWidget::hide);
}

QPoint SlidingNotice::restingPosition() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen a 1024x768 area is assumed.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // For an area of (0,0,1024,768): x = 1023 + 1 - 18 - 260 = 746 and y = 767 + 1 - 72 = 696,
    // flush with the bottom edge.
    return {area.right() + 1 - kRightMargin - width(), area.bottom() + 1 - height()};
}

void SlidingNotice::popUp(const QString& title, const QString& text) {
    // Stopping both lets a second popUp restart from the bottom, so an earlier stay timer cannot
    // hide the new text.
    slide_->stop();
    stay_->stop();
    title_->setText(title);
    text_->setText(text);
    const QPoint rest = restingPosition();
    // One full height lower, just out of the work area.
    const QPoint below(rest.x(), rest.y() + height());
    move(below);
    show();
    raise();
    slide_->setStartValue(below);
    slide_->setEndValue(rest);
    slide_->start();
}

QString SlidingNotice::title() const {
    return title_->text();
}

QString SlidingNotice::text() const {
    return text_->text();
}

void SlidingNotice::mousePressEvent(QMouseEvent* event) {
    // The stay timer is stopped too, so a later timeout does nothing to a notice shown again.
    slide_->stop();
    stay_->stop();
    hide();
    event->accept();
}

}  // namespace dabir::app::login
