#pragma once

#include "ui/HandOvers.h"

#include "PickTarget.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace dabir {
class Connection;
class Dataset;
}  // namespace dabir

namespace dabir::ui {
class AppContext;
class Forms;
namespace bound {
class DatasetGrid;
}
}  // namespace dabir::ui

namespace dabir::reference {

// What tells the three pickers apart.
struct PickerLayout {
    QString objectName;  // TForm11, TForm13, TForm26
    QString table;       // the list chosen from
    QString keyColumn;   // "id" or "ID", as the picker declares it
    QString codeTitle;   // grid column titles
    QString titleTitle;
    // Search boxes: their labels, none when both are empty.
    QString codeSearchLabel;
    QString nameSearchLabel;
    QString sort;        // empty for the table's own order
    QString editorName;  // the list's editor, opened by the new-entry button
    // The companies list: untitled rows are deleted on every show, the typed name stands in for a
    // correspondent not in the list, and the filter outlives the close.
    bool companies = false;
    // What a screen reader calls the window, which has no caption, and its grid: the list it offers.
    QString spokenName = {};

    bool hasSearch() const { return !codeSearchLabel.isEmpty() || !nameSearchLabel.isEmpty(); }
};

// A reference picker: a list to choose from, accept writing the chosen entry into the caller's letter row,
// cancel, and the list's editor for a missing entry. Fixed-size and frameless, always shown over the caller.
class ReferencePicker : public QDialog, public ui::InsertGated {
    Q_OBJECT
public:
    // The list the main window gates (ADOTable1).
    Dataset* gatedTable() const override { return list_; }

    ReferencePicker(ui::AppContext& context, ui::Forms& forms, PickerLayout layout,
                    QWidget* parent = nullptr);

    // Sets the target, shows the picker modally and returns when it has closed (the target is cleared
    // then). The only result is what accept wrote into the caller's row.
    void pick(const PickTarget& target);
    const PickTarget& target() const { return target_; }

    const PickerLayout& layout() const { return layout_; }
    Dataset* listTable() const { return list_; }
    ui::bound::DatasetGrid* grid() const { return grid_; }
    QLineEdit* codeSearchBox() const { return codeSearch_; }  // nullptr without search boxes
    QLineEdit* nameSearchBox() const { return nameSearch_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* newEntryButton() const { return newEntry_; }

    // The filter the search boxes stand for: "cod = 3 and onvan  Like  '*ab*'".
    static QString searchFilter(const QString& code, const QString& name);

    // The actions, as the buttons and keys run them (each under the error guard).
    void acceptChoice();
    void cancelChoice();
    void openEditor();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildContent();
    void showSequence();
    void openList();
    void deleteUntitledRows(const Connection& connection);
    void applySearchFilter();
    bool writeChoice();  // false when the choice does not fit the caller's row
    void closeSteps();
    void centreOnScreen();

    ui::AppContext& context_;
    ui::Forms& forms_;
    PickerLayout layout_;
    PickTarget target_;
    Dataset* list_;
    ui::bound::DatasetGrid* grid_ = nullptr;
    QLineEdit* codeSearch_ = nullptr;
    QLineEdit* nameSearch_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* newEntry_ = nullptr;
};

}  // namespace dabir::reference
