#pragma once

#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QTimer;

namespace dabir::app::login {

// A small frameless notice with a title and a text that slides up into the bottom-right corner of the
// screen's work area, stays a while and goes; a click closes it early.
class SlidingNotice : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlideMs = 350;
    static constexpr int kStayMs = 2000;
    static constexpr int kRightMargin = 18;

    explicit SlidingNotice(QWidget* owner);

    // Shows the notice (again, from the start, when it is already up).
    void popUp(const QString& title, const QString& text);

    QString title() const;
    QString text() const;
    // Where the notice rests once it has slid in.
    QPoint restingPosition() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* title_;
    QLabel* text_;
    QPropertyAnimation* slide_;
    QTimer* stay_;
};

}  // namespace dabir::app::login
