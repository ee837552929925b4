#pragma once

#include "ui/HandOvers.h"

#include <QDialog>
#include <QString>

class QLineEdit;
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

namespace dabir::finance {

// The texts of the contracts window.
namespace contractTexts {
inline const QString kContractColumn = QStringLiteral("قرارداد");
inline const QString kCompanyColumn = QStringLiteral("نام شركت");
inline const QString kContractSearch = QStringLiteral("شماره قرارداد");
inline const QString kCompanySearch = kCompanyColumn;
inline const QString kAccept = QStringLiteral("قبول &Enter");
inline const QString kCancel = QStringLiteral("انصراف &Esc");
// What a screen reader calls the window, which has no caption, and its grid.
inline const QString kSpokenName = QStringLiteral("انتخاب قرارداد");
}  // namespace contractTexts

// The contracts window (TForm16): choose a contract of gharardadha, narrowed by contract number and company
// name, and hand its number to the letter window that asked. The contracts live in a catalog of their own,
// reached through the site's contracts connection, never through the register's. A letter window asks
// through askFor before showing this window modally; accept puts the number into that window's contract
// field and closes, and with nobody asking it does nothing. Both search boxes type Persian.
class ContractPickerWindow : public QDialog, public ui::ContractSource {
    Q_OBJECT
public:
    ContractPickerWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);

    void askFor(ui::ContractTaker& taker) override { asking_ = &taker; }
    // The window that asked, until this window closes; nullptr when nobody asks.
    ui::ContractTaker* asking() const { return asking_; }

    // ADOTable1: gharardadha, read-only, filtered by the search boxes.
    Dataset* contractsTable() const { return contracts_; }
    ui::bound::DatasetGrid* grid() const { return grid_; }
    QLineEdit* contractSearchBox() const { return contractSearch_; }
    QLineEdit* companySearchBox() const { return companySearch_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The filter the boxes stand for: "onvan_sharkat  Like  '*ab*' and garardad  Like  '*12*'", an
    // apostrophe typed in a box doubled inside its pattern; empty when both boxes are.
    static QString searchFilter(const QString& contract, const QString& company);

    // The actions, as the buttons and keys run them (each under the error guard).
    void handOver();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildContent();
    void centreOnScreen();
    void showSequence();
    void applySearch();

    ui::AppContext& context_;
    ui::Forms& forms_;
    Dataset* contracts_;
    ui::bound::DatasetGrid* grid_ = nullptr;
    QLineEdit* contractSearch_ = nullptr;
    QLineEdit* companySearch_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
    ui::ContractTaker* asking_ = nullptr;
};

}  // namespace dabir::finance
