#pragma once

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace dabir::app {

// The about box (TForm25): the version and the system's title on a fixed panel. Its button, Esc, Enter or a
// click anywhere on it closes it.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QPushButton* exitButton() const { return exit_; }

    // Where the box learns the connection string in use (the start window's); read at every show.
    void setConnectionSource(std::function<QString()> source) { connectionSource_ = std::move(source); }
    // The database line: the system's own text up to the colon, then the engine that `connectionString` names
    // (SQL Server, PostgreSQL, SQLite); the fixed text when the string cannot be read.
    static QString databaseLine(const QString& connectionString);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* panel_;
    QPushButton* exit_;
    QLabel* database_ = nullptr;
    std::function<QString()> connectionSource_;
};

}  // namespace dabir::app
