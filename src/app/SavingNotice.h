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
    static constexpr int kTickMs = 2;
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
