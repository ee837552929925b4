#pragma once

#include "FinanceRun.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace dabir {
class Dataset;
}  // namespace dabir

namespace dabir::ui {
class AppContext;
class Forms;
}  // namespace dabir::ui

namespace dabir::finance {

// The treasury refund request (TForm28): the refunds of one list code, sorted by township, totalled into
// the settings row and printed as the request to the provincial treasury.
class TreasuryRequestWindow : public QDialog {
    Q_OBJECT
public:
    TreasuryRequestWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);
    ~TreasuryRequestWindow() override;

    // ADOTable1 the refunds (etelaat_esterdadi), ADOTable2 the settings row.
    Dataset* refundsTable() const { return refunds_; }
    Dataset* settingsTable() const { return settings_; }
    QLineEdit* listCodeBox() const { return listCode_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Selects the list code's rows, posts their total as t and prints the request.
    void printRequest();
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildContent();

    ui::AppContext& context_;
    ui::Forms& forms_;
    Dataset* refunds_;
    Dataset* settings_;
    ui::WindowConnection connection_;
    QLineEdit* listCode_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace dabir::finance
