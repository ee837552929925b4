#pragma once

#include <QDialog>

class QFrame;
class QPushButton;

namespace dabir::app {

// The about box (TForm25): the version and the system's title on a fixed panel. Its button, Esc, Enter or a
// click anywhere on it closes it.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QPushButton* exitButton() const { return exit_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* panel_;
    QPushButton* exit_;
};

}  // namespace dabir::app
