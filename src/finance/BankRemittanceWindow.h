#pragma once

#include "FinanceRun.h"

#include <QDialog>
#include <QHash>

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

// The bank remittance (TForm31): for one list code, every township account gets the sum of its township's
// petty-cash deposits with that code as its amount; the accounts with an amount are printed as the
// remittance order to the bank, and the window closes.
class BankRemittanceWindow : public QDialog {
    Q_OBJECT
public:
    BankRemittanceWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);
    ~BankRemittanceWindow() override;

    // ADOTable1 the accounts (hesab_shahrstan), ADOTable2 the petty-cash deposits (tankha_varizi), read once
    // for the whole run, ADOTable3 the settings row.
    Dataset* accountsTable() const { return accounts_; }
    Dataset* depositsTable() const { return deposits_; }
    Dataset* settingsTable() const { return settings_; }
    QLineEdit* listCodeBox() const { return listCode_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

    // A list code as the deposits' column holds it, written as text in its plain form (12, 12.5).
    static QString listCodeText(const QVariant& stored);
    // How an account's township and a deposit's are matched: the same name once folded as searches fold it
    // (the Arabic yeh and kaf read as the Persian ones, letter case, digits); blanks still count.
    static QString townshipKey(const QString& township);

    void remit();
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildContent();
    QHash<QString, qint64> depositsWithCode(const QString& listCode) const;

    ui::AppContext& context_;
    ui::Forms& forms_;
    Dataset* accounts_;
    Dataset* deposits_;
    Dataset* settings_;
    ui::WindowConnection connection_;
    QLineEdit* listCode_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace dabir::finance
