#pragma once

#include "FinanceRun.h"

#include "reports/model/Template.h"
#include "reports/templates/FinanceTemplates.h"

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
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

// What tells the two township lists apart: the refund beneficiaries (TForm27) or the petty-cash rows
// (TForm32) of one list code and one township.
struct TownshipListKind {
    QString objectName;
    QString table;
    QString townshipColumn;
    QString amountColumn;
    bool offersLargeOnly = false;  // the option that leaves out amounts up to 5,000,000
    std::function<reports::Template(const reports::templates::FinanceLetterhead&)> report;

    static TownshipListKind refunds();
    static TownshipListKind pettyCash();
};

// The letter that tells one township office which part of a cheque is its own, with the list of amounts.
class TownshipListWindow : public QDialog {
    Q_OBJECT
public:
    TownshipListWindow(ui::AppContext& context, ui::Forms& forms, TownshipListKind kind,
                       QWidget* parent = nullptr);
    ~TownshipListWindow() override;

    const TownshipListKind& kind() const { return kind_; }
    // ADOTable1 the rows, ADOTable2 the settings row.
    Dataset* rowsTable() const { return rows_; }
    Dataset* settingsTable() const { return settings_; }
    QLineEdit* listCodeBox() const { return listCode_; }
    QLineEdit* townshipBox() const { return township_; }
    QCheckBox* largeOnlyBox() const { return largeOnly_; }
    QPushButton* companiesButton() const { return companies_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The filter of a run: "sh_fehrest = 12 and nam_shahrstan = 'name'" (and the large-amounts condition).
    // Throws the data layer's error for a list code that is not a number or a township with an apostrophe.
    QString selection() const;

    void printList();
    void showCompanies();
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();

    ui::AppContext& context_;
    ui::Forms& forms_;
    TownshipListKind kind_;
    Dataset* rows_;
    Dataset* settings_;
    ui::WindowConnection connection_;
    QLineEdit* listCode_ = nullptr;
    QLineEdit* township_ = nullptr;
    QCheckBox* largeOnly_ = nullptr;
    QPushButton* companies_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace dabir::finance
