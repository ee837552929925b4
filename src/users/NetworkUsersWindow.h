#pragma once

#include <QWidget>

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

// The network-users window (TForm15): the presence rows of user2, one per accepted login. From here a row
// can be deleted, its user sent a disconnect notice or a message.
class NetworkUsersWindow : public QWidget {
    Q_OBJECT
public:
    NetworkUsersWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);

    Dataset* presenceTable() const { return presence_; }
    ui::bound::DatasetGrid* grid() const { return grid_; }
    QMenu* popupMenu() const { return menu_; }

    // "بروز رساني" (Enter): shows the companies and persons window, then reads the presence rows again.
    void refresh();
    // "قطع اتصال": a disconnect notice for the selected user, then the companies and persons window, modal.
    void disconnectUser();
    // "ارسال پيام": the send-message window, modal.
    void sendMessage();
    // "&حذف ركورد": deletes the selected presence row once the user says yes.
    void deleteRow();
    // "خروج" (Esc): closes the tables and the window.
    void leave();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContent();
    void buildMenu();
    void openTables();
    QString connectionString() const;
    QWidget* windowNamed(const QString& objectName) const;

    ui::AppContext& context_;
    ui::Forms& forms_;
    Dataset* presence_;
    ui::bound::DatasetGrid* grid_ = nullptr;
    QMenu* menu_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* disconnect_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace dabir::users
