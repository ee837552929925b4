#pragma once

#include "login/GuessBrake.h"
#include "ui/AccountSettings.h"

#include <QColor>
#include <QTime>
#include <QWidget>
#include <optional>

class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
class Forms;
}  // namespace dabir::ui

namespace dabir::app {

namespace login {
class SlidingNotice;
}

// The login window (TForm10). It checks a name and password against user_pas, records each accepted login
// in the presence table user2 and hands over to the main window. For the rest of the run it holds the
// current user: the name in Edit1, the password as typed in Edit2 and the user's row in ADOTable1 (none for
// the built-in account, which has no row of its own).
//
// A user's earlier presence rows, on every workstation, go only once their password is accepted; the row a
// login wrote goes again when that user leaves the program or the workstation switches user. Password
// guesses are slowed by a GuessBrake: a text the password box or the Enter key found wrong counts as a
// failure, and after the first few failures in a row every further check waits.
class LoginWindow : public QWidget {
    Q_OBJECT
public:
    enum class State {
        Waiting,   // shown, nobody accepted yet
        Accepted,  // presence row written, the progress bar runs
        Hidden,    // handed over to the main window
    };

    static inline const QColor kRecognisedColour = QColor(0, 0, 255);
    static inline const QColor kUnrecognisedColour = QColor(128, 0, 0);
    // How long the password box waits after the last keystroke before it checks a hashed password.
    static constexpr int kPasswordCheckDelayMs = 150;
    // How long the name box waits before it takes a name that is also the start of a longer one ("علی"
    // beside "علیرضا"), so that the longer one can be typed in one go; Enter, Tab or leaving the box take it
    // at once.
    static constexpr int kNamePauseMs = 700;
    // Step of the progress bar on each tick of Timer1.
    static constexpr int kProgressStep = 3;

    LoginWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);
    ~LoginWindow() override;

    QLineEdit* userNameBox() const { return userName_; }
    QLineEdit* passwordBox() const { return password_; }
    QString currentUserName() const;
    QString currentPassword() const;
    // ADOTable1: user_pas. After a login it stands on the current user's row, except after the built-in
    // account's, when it stands wherever it happened to be.
    Dataset* usersTable() const { return users_; }
    // What every reader of "the current user's row" asks for: ADOTable1 on that row, or nullptr when the
    // current user has none (the built-in account).
    Dataset* currentUserRow() const { return builtinSignedIn_ ? nullptr : users_; }
    // ADOTable2: user2.
    Dataset* presenceTable() const { return presence_; }
    // The account secrets of the site, read again at every show.
    const ui::AccountSettings& accounts() const { return accounts_; }
    // The fixed administrator name of every administrator test.
    static QString administratorName() { return ui::AccountSettings::administratorName(); }
    // True when the current user is the administrator holding the built-in password.
    bool currentUserIsAdministrator() const;

    QProgressBar* progressBar() const { return progress_; }
    // The failure notice; nullptr until the first failed login.
    login::SlidingNotice* failureNotice() const { return notice_; }
    State state() const { return state_; }
    const login::GuessBrake& guessBrake() const { return brake_; }

    // What the main window's switch-user entries do after showing the window: empty both boxes, reset the
    // progress bar, focus the user-name box, close and reopen both tables.
    void prepareForNextUser();
    // The "Enter قبول" button.
    void login();
    // Removes the presence row the last accepted login of this window wrote, if it is still there: the user
    // is leaving. Switching user and leaving the program do this; it is done once per login.
    void signOut();
    // Ends the program at once.
    void leave();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();
    void buildMenu();
    void runShowSequence();
    void reopenTables();
    void clearBoxes();
    void deleteNamelessUsers();
    void userNameChanged();
    bool beginsLongerName(const QString& name) const;
    void recogniseName(bool moveFocus);
    void enterPressed();
    void passwordChanged();
    void checkPasswordFully();
    void showCheck(const QString& typed, bool match);
    void showNotice(const QString& text);
    void deletePresenceRows(const QString& name);
    // Moves ADOTable1 to a row with this name and password; std::nullopt when that needs the hash function
    // and `mayHash` is false. The table stays where it was when no row matches.
    std::optional<bool> locateUser(const QString& name, const QString& typed, bool mayHash);
    std::optional<bool> passwordMatches(bool mayHash);
    void acceptLogin();
    void setBuiltinSignedIn(bool builtin);
    void tick();
    static void setTextColour(QLineEdit* box, const QColor& colour);

    ui::AppContext& context_;
    ui::Forms& forms_;
    ui::AccountSettings accounts_;
    ui::PasswordMemo memo_;
    Dataset* users_;
    Dataset* presence_;
    QLineEdit* userName_ = nullptr;
    QLineEdit* password_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* exit_ = nullptr;
    QMenu* menu_ = nullptr;
    QTimer* progressTimer_;
    QTimer* passwordTimer_;
    QTimer* namePauseTimer_;
    login::SlidingNotice* notice_ = nullptr;
    QString computerName_;
    int progressValue_ = 0;
    State state_ = State::Waiting;
    bool builtinSignedIn_ = false;  // the last accepted login was the built-in account's
    login::GuessBrake brake_;
    // The password text the last check found wrong; it counts as a failed guess once given up for a text
    // that does not go on from it.
    QString wrongGuess_;
    // The presence row written by the last accepted login, as written, until signOut().
    struct PresenceRow {
        QString user;
        QString computer;
        QString workDate;
        QTime time;
    };
    std::optional<PresenceRow> ownPresence_;
};

}  // namespace dabir::app
