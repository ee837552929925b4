#pragma once

#include "ui/HandOvers.h"

#include "ui/UnsavedWork.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
class Forms;
namespace bound {
class FieldBinding;
}
}  // namespace dabir::ui

namespace dabir::reference {

// The officials window's refusals of a counter that would hand out numbers the working year already has
// (%1 the year, %2 the highest indicator number issued in it).
namespace officialsTexts {
inline const QString kCounterBelowIssued = QStringLiteral(
    "اصلاح ذخیره نشد: در سال %1 نامه‌ها تا شماره اندیکاتور %2 ثبت شده‌اند و شمارنده کمتر از %2 "
    "شماره‌های داده‌شده را دوباره می‌دهد.\nشمارنده را %2 یا بیشتر وارد کنید.");
inline const QString kCounterRestartRefused = QStringLiteral(
    "اصلاح ذخیره نشد: در سال %1 نامه‌ها تا شماره اندیکاتور %2 ثبت شده‌اند و شمارش از 1 "
    "شماره‌های داده‌شده را دوباره می‌دهد.\nشمارنده را %2 یا بیشتر وارد کنید.");
}  // namespace officialsTexts

// The officials window (TForm23): the settings row of masolin with the organisation's name lines, the
// officials' names, the working year and the letter counter. It opens for viewing with every box locked; the
// edit action opens the officials, the year and the counter, the save action leaves the row (which writes a
// change), and the close action asks first when something typed was not saved (save, drop or stay). A save
// whose counter would hand out an indicator number the year being saved already has is refused whole. A
// hidden box for `programing` opens only on Ctrl+Shift+F10.
class OfficialsWindow : public QDialog, public ui::UnsavedWork, public ui::InsertGated {
    Q_OBJECT
public:
    // The table the main window gates (ADOTable1).
    Dataset* gatedTable() const override { return table_; }

    OfficialsWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);

    // ADOTable1: masolin, columns ID to total.
    Dataset* table() const { return table_; }
    // The box bound to a column of the settings row; nullptr for a column without one.
    QLineEdit* box(const QString& column) const;
    QPushButton* editButton() const { return edit_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* closeButton() const { return close_; }
    bool editing() const;

    // The actions, as their buttons and keys run them (under the error guard).
    void startEditing();
    void save();
    // False when the clerk stays with a change not saved.
    bool closeWindow();
    void showHiddenBox();

    bool hasUnsavedWork() const override;
    bool settleUnsavedWork() override;

    // Columns whose boxes the edit action opens.
    static const QStringList& editableColumns();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildContent();
    void buildKeys();
    QLineEdit* addBox(const QString& column, const QString& accessibleName);
    void lockBoxes();
    bool counterKeepsIssuedNumbers();

    ui::AppContext& context_;
    ui::Forms& forms_;
    Dataset* table_;
    ui::bound::FieldBinding* binding_;
    QPushButton* edit_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    QLineEdit* programing_ = nullptr;
};

}  // namespace dabir::reference
