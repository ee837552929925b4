#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class QTimer;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
class AccountSettings;
class Forms;
}  // namespace dabir::ui

namespace dabir::app {

class CategoryPanel;

// The hub of the register (TForm8): a frameless full-screen window with the user's background picture, the
// side bar of category panels and the toolbox that open every working window, the title and year, and a
// status bar with unit, clock, work date and user. The current user lives in the login window; this window
// reads it from there on every use.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* yearLabel() const { return yearLabel_; }
    QLabel* pictureLabel() const { return picture_; }
    QString statusText(int panel) const;
    const std::vector<CategoryPanel*>& categoryPanels() const { return panels_; }
    CategoryPanel* toolbox() const { return toolbox_; }
    QTimer* clockTimer() const { return clockTimer_; }
    QTimer* messagePollTimer() const { return pollTimer_; }
    QMenuBar* actionMenuBar() const { return menuBar_; }

    // The current user as the login window holds it.
    QString currentUserName() const;
    QString currentPassword() const;
    // The users table on the current user's row; nullptr when the current user has no row (the built-in
    // account), so that nothing of another user's row is read or written for it.
    Dataset* currentUserTable() const;
    bool isAdministrator() const;  // the administrator name with the built-in password
    const ui::AccountSettings& accounts() const;

    // The background picture. Loading a file that cannot be read keeps the previous picture and says false.
    bool loadPicture(const QString& path);
    void clearPicture();
    bool hasPicture() const;
    void setPictureStretched(bool stretched);
    bool pictureStretched() const;
    // Puts `path` into `image` of the current user row and posts it; without a row (the built-in account) the
    // choice is not stored.
    void storeUserPicture(const QString& path);

    // The folder prefix of the numbered pictures, read once from data/image.txt.
    const QString& picturePrefix() const { return picturePrefix_; }
    // The counter of the picture buttons: 0 until the first press, then 1..36, shared by every user of a run.
    int pictureCounter() const { return pictureCounter_; }
    void nextPicture();
    void previousPicture();

    // Entries of the window.
    void usersAndPassword();
    void leaveWithQuestion();
    void switchUser();
    void monitorOff();
    void openWindow(const QString& objectName, bool modal);

    // How another window is opened; tests replace it to see which window was asked for without a modal loop.
    using Opener = std::function<void(QWidget* window, bool modal)>;
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    // What ends the program after the leave question; tests replace it.
    void setQuitter(std::function<void()> quitter) { quitter_ = std::move(quitter); }

    // The show sequence; runs on every show.
    void runShowSequence();

signals:
    // The message poll's 500 ms tick; the message window listens.
    void messagePollDue();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildContent();
    QWidget* buildSideBar();
    void buildActions();
    CategoryPanel* addPanel(const QString& caption);
    void connectEntry(QPushButton* button, std::function<void()> effect);
    void collapseOthers(CategoryPanel* kept);
    void collapseAll();
    void loadBackground();
    void tick();
    void stepPicture(int delta);
    void gateAndOpen(const QString& windowName, bool modal);
    void endProgram();
    static void openNormally(QWidget* window, bool modal);

    ui::AppContext& context_;
    ui::Forms& forms_;
    QLabel* titleLabel_ = nullptr;
    QLabel* yearLabel_ = nullptr;
    QLabel* picture_ = nullptr;
    std::vector<QLabel*> statusPanels_;
    std::vector<CategoryPanel*> panels_;
    CategoryPanel* toolbox_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    QTimer* pollTimer_ = nullptr;
    class HistorySealer* sealer_ = nullptr;
    Dataset* messages_ = nullptr;
    Dataset* presence_ = nullptr;
    Dataset* settings_ = nullptr;
    QString picturePrefix_;
    int pictureCounter_ = 0;
    Opener opener_;
    std::function<void()> quitter_;
    // Set once the clerk has agreed to leave: quitting closes every window, this one too, and its close
    // box question must not be asked a second time.
    bool ending_ = false;
};

}  // namespace dabir::app
