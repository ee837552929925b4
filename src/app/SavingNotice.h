#pragma once

#include <QWidget>

class QProgressBar;
class QTimer;

namespace dabir::app {

// The small "please wait" notice (TForm7) that windows flash, modelessly, after saving: it stays on top,
// centred, runs its bar from 0 to 100 in steps of ten and closes itself.
class SavingNotice : public QWidget {
    Q_OBJECT
public:
    // Ten ticks of ten. A tick of 2 ms was asked for where this notice first ran, but desktop timers there
    // fired at most about every 16 ms, so the notice stayed up about a sixth of a second: long enough to be
    // seen, short enough to hold nobody up. A true 2 ms tick would close it before the screen drew it.
    static constexpr int kTickMs = 16;
    static constexpr int kStep = 10;

    explicit SavingNotice(QWidget* parent = nullptr);

    QProgressBar* progressBar() const { return progress_; }
    QTimer* timer() const { return timer_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tick();
    void centreOnScreen();

    QProgressBar* progress_;
    QTimer* timer_;
};

}  // namespace dabir::app
