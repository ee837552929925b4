#pragma once

#include "ui/HandOvers.h"

#include "UsersRights.h"

#include <QWidget>
#include <array>

class QLabel;
class QMenu;
class QPushButton;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
class Forms;
namespace bound {
class DatasetGrid;
}
}  // namespace dabir::ui

namespace dabir::users {

// The users window (TForm21): a grid over user_pas in which the administrator creates users, sets their
// passwords and four rights, and deletes users. Passwords are stored as argon2id hashes: the grid shows a
// mask for a stored password, and a text typed into a password cell becomes the user's new password.
class UsersWindow : public QWidget, public ui::ShowsEveryRow {
    Q_OBJECT
public:
    // Clears the filter of ADOTable1, so that the next showing lists every user.
    void showEveryRow() override;

    // The longest password the window takes, as typed (the column holds its much longer hash).
    static constexpr int kPasswordLength = 50;

    UsersWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);
    ~UsersWindow() override;

    // ADOTable1: user_pas, all rows.
    Dataset* table() const { return table_; }
    ui::bound::DatasetGrid* grid() const { return grid_; }
    QPushButton* rightButton(Right right) const;

    // The actions, as the buttons and the pop-up keys run them (under the error guard).
    void newUser();
    void deleteUser();
    void save();
    void exit();
    void flip(Right right);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildContent();
    void buildMenu();
    void followRights();
    QPushButton* addButton(const QString& caption, const char* objectName);

    ui::AppContext& context_;
    ui::Forms& forms_;
    Dataset* table_;
    ui::bound::DatasetGrid* grid_ = nullptr;
    QLabel* heading_ = nullptr;
    QMenu* menu_ = nullptr;
    std::array<QPushButton*, kRights.size()> rightButtons_{};
};

}  // namespace dabir::users
