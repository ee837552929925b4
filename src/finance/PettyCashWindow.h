#pragma once

#include "ui/HandOvers.h"

#include "FinanceRun.h"

#include "ui/UnsavedWork.h"

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace dabir {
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

namespace dabir::finance {

class FinanceDateBoxes;

// The petty-cash register (TForm30): petty cash handed to the townships and its settlement, one row of
// tankha_varizi each. Rows are typed in the grid, field by field with Enter; the last Enter of a row stamps
// and saves it and moves on. The print menu prints the itemised list and the per-township totals for a
// range of dates and opens the remittance and township-list windows. The township is chosen from the
// companies and persons list; a fresh row nothing was typed into is never stored.
class PettyCashWindow : public QDialog, public ui::UnsavedWork, public ui::InsertGated {
    Q_OBJECT
public:
    // The rows the main window gates (ADOTable1).
    Dataset* gatedTable() const override { return rows_; }

    // Grid columns, right to left.
    enum GridColumnIndex { ListCode, Date, Township, Cheque, Deposit, Settlement, Balance, Identity };
    // Which report the date panel's accept prints.
    enum class Report { None, List, Totals };

    PettyCashWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);
    ~PettyCashWindow() override;

    // ADOTable1 the petty-cash rows (the table the main window's insert gate applies to), ADOTable2 the
    // settings row the reports read.
    Dataset* rowsTable() const { return rows_; }
    Dataset* settingsTable() const { return settings_; }
    ui::bound::DatasetGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;
    QMenu* printMenu() const { return printMenu_; }
    QFrame* datePanel() const { return datePanel_; }
    QLineEdit* fromDateBox() const { return fromDate_; }
    QLineEdit* toDateBox() const { return toDate_; }
    QPushButton* dateAcceptButton() const { return dateAccept_; }
    QPushButton* dateCancelButton() const { return dateCancel_; }
    QLabel* stampLabel(int which) const { return stamp_[static_cast<size_t>(which)]; }

    // The grid's context menu in force, 1 to 6: it decides what Enter, F7 and Esc do in the grid.
    int menuInForce() const { return menuInForce_; }
    QMenu* contextMenu(int menu) const { return menus_[static_cast<size_t>(menu - 1)]; }
    Report reportChoice() const { return report_; }

    // "tarikh >='from' and tarikh <= 'to'"; throws the data layer's error for a date with an apostrophe.
    static QString dateRangeFilter(const QString& from, const QString& to);

    // The actions as the window's controls run them.
    void enterInGrid();
    void completeRow();
    void deleteRow();
    void goFirst();
    void goLast();
    void goPrior();
    void goNext();
    void openPrintMenu();
    void askDates(Report report);
    void printChosenReport();
    void cancelDates();
    void showRemittance();
    void showTownshipList();
    void chooseTownship();
    void exitWindow();

    // A row with a change nothing has stored yet (in the table's pending row or a cell editor still open).
    // Leaving the window, the first and last buttons and the program's own leaving ask about it: save, drop,
    // or stay.
    bool hasUnsavedWork() const override;
    bool settleUnsavedWork() override;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();
    void buildButtonBar(QWidget* bar);
    void buildDatePanel();
    void buildMenus();
    void installMenu(int menu);
    void showSequence();
    void focusColumn(int column);
    void editCurrentRow();

    ui::AppContext& context_;
    ui::Forms& forms_;
    Dataset* rows_;
    Dataset* settings_;
    ui::WindowConnection connection_;
    ui::bound::DatasetGrid* grid_ = nullptr;
    ui::bound::FieldBinding* stampBinding_ = nullptr;
    std::array<QLabel*, 3> stamp_{};
    std::array<QMenu*, 6> menus_{};
    std::array<QList<QAction*>, 6> menuKeys_{};
    int menuInForce_ = 1;
    Report report_ = Report::None;
    QMenu* printMenu_ = nullptr;
    QFrame* datePanel_ = nullptr;
    QLineEdit* fromDate_ = nullptr;
    QLineEdit* toDate_ = nullptr;
    QPushButton* dateAccept_ = nullptr;
    QPushButton* dateCancel_ = nullptr;
    std::unique_ptr<FinanceDateBoxes> dates_;
};

}  // namespace dabir::finance
