#pragma once

#include "ui/HandOvers.h"

#include "ui/WindowConnection.h"

#include "RenameStatements.h"
#include "ui/UnsavedWork.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;

namespace dabir {
class Connection;
class Dataset;
}  // namespace dabir

namespace dabir::ui {
class AppContext;
class Forms;
namespace bound {
class DatasetGrid;
class FieldBinding;
}  // namespace bound
}  // namespace dabir::ui

namespace dabir::reference {

// What tells the three list editors apart.
struct ListEditorLayout {
    QString objectName;            // Tform1, Tform2, Tform3
    QString table;                 // goroh_havale, list_vahed, vahed_girande
    QString heading;               // the list's name, shown above the grid
    QString reportHeading;         // the heading of the printed list
    QVector<CopiedColumn> copies;  // letter columns an edit is carried into, in order
};

// What the printed list is made from; the report preview receives it.
struct ListReport {
    QString heading;
    Dataset* list = nullptr;      // rows in the current sort and filter
    Dataset* settings = nullptr;  // the settings row: logo, organisation lines, work date
};

// One editor of a coded reference list (subject groups, units, companies and persons): browse the list, add,
// edit, search, delete and print entries. An edit that changes an entry's code or title carries both into
// every letter holding the old ones. The editor is either browsing (boxes locked, main bar) or in entry
// (boxes open, entry bar) for a pending action: a new entry, an edit, or a search whose save selects a row.
class ListEditor : public QDialog, public ui::UnsavedWork, public ui::InsertGated {
    Q_OBJECT
public:
    // What the main window gates: ADOTable1, the settings row.
    Dataset* gatedTable() const override { return settings_; }

    enum class Pending { New, Edit, Select };

    static constexpr int kTitleLength = 100;

    ListEditor(ui::AppContext& context, ui::Forms& forms, ListEditorLayout layout, QWidget* parent = nullptr);
    ~ListEditor() override;

    const ListEditorLayout& layout() const { return layout_; }
    Dataset* listTable() const { return list_; }
    Dataset* settingsTable() const { return settings_; }
    bool inEntryState() const { return entry_; }
    Pending pendingAction() const { return pending_; }

    ui::bound::DatasetGrid* grid() const { return grid_; }
    QLineEdit* codeBox() const { return codeBox_; }
    QLineEdit* titleBox() const { return titleBox_; }
    QLineEdit* codeSearchBox() const { return codeSearch_; }
    QLineEdit* titleSearchBox() const { return titleSearch_; }
    QWidget* filterPanel() const { return filterPanel_; }
    QLabel* countLabel() const { return countLabel_; }
    QPushButton* saveButton() const { return saveButton_; }
    QMenu* sortMenu() const { return sortMenu_; }

    // Where the print action sends the list; without one the list's template goes to the report preview.
    // After the preview returns the settings and list tables are read again.
    using ReportPreview = std::function<void(const ListReport&)>;
    void setReportPreview(ReportPreview preview) { preview_ = std::move(preview); }

    // The filter the two search boxes stand for: "Cod  ='12' and onvan like '*ab*'".
    static QString searchFilter(const QString& code, const QString& title);

    // Shows the list modally to choose an entry from it, as a name is looked up for another window: a double
    // click on a row, Enter on the grid or the choose button closes the list and gives that entry's title;
    // leaving the list otherwise gives nothing. Everything else works as when the list is opened to edit it.
    std::optional<QString> chooseTitle();
    bool isChoosing() const { return choosing_; }
    QPushButton* chooseButton() const { return chooseButton_; }
    // Ends a choice with the current entry (nothing while an entry is typed or the list is empty).
    void chooseCurrent();

    // The actions, as the buttons and keys run them (each under the error guard).
    void newEntry();
    void editEntry();
    void search();
    void save();
    void removeEntry();
    void escape();
    void print();

    // A new entry or an edit with something typed that no save has stored. The entry bar's cancel (and Esc)
    // drops it without asking; anything else that would drop it asks first.
    bool hasUnsavedWork() const override;
    bool settleUnsavedWork() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();
    QWidget* buildBoxes();
    QWidget* buildFilterPanel();
    QWidget* buildMainBar();
    QWidget* buildEntryBar();
    void buildKeysAndMenu();
    QAction* addKeyAction(const QString& name, const QKeySequence& key, void (ListEditor::*handler)());

    void centreOnScreen();
    void showSequence();
    void openTables();
    void closeConnection();
    void enterBrowse();
    void enterEntry();
    void setBoxesOpen(bool open);
    void applySearchFilter();
    void flashSavingNotice();

    void saveNew();
    void saveEdit();
    void saveSelect();
    QVariant currentKey() const;
    QString currentEntryText() const;

    ui::AppContext& context_;
    ui::Forms& forms_;
    ListEditorLayout layout_;
    Dataset* list_;
    Dataset* settings_;
    ui::WindowConnection connection_;
    ui::bound::FieldBinding* binding_ = nullptr;
    ui::bound::DatasetGrid* grid_ = nullptr;

    QLabel* headingLabel_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QStackedWidget* boxStack_ = nullptr;
    QLineEdit* codeBox_ = nullptr;
    QLineEdit* titleBox_ = nullptr;
    QWidget* filterPanel_ = nullptr;
    QLineEdit* codeSearch_ = nullptr;
    QLineEdit* titleSearch_ = nullptr;
    QStackedWidget* barStack_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* chooseButton_ = nullptr;
    bool choosing_ = false;
    std::optional<QString> chosen_;
    QVector<QAction*> mainBarKeys_;
    QMenu* sortMenu_ = nullptr;
    ReportPreview preview_;

    bool entry_ = false;
    Pending pending_ = Pending::Select;
    EntryTexts before_;    // code and title texts when the edit began
    QString offeredCode_;  // the code a new entry was begun with
    qlonglong beforeCode_ = 0;
};

}  // namespace dabir::reference
