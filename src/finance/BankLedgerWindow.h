#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
class Forms;
namespace entry {
class KeyTable;
}
}  // namespace dabir::ui

namespace dabir::finance {

class FinanceDateBoxes;

// The texts of the bank ledger window.
namespace ledgerTexts {
inline const QString kCaption = QStringLiteral("دفتر بانك");
inline const QString kPrompt = QStringLiteral("لطفا شماره حساب را وارد كنيد");
inline const QString kAccount = QStringLiteral("شماره حساب");
inline const QString kCompaniesButton = QStringLiteral("F1");
inline const QString kTitle = QStringLiteral("عنوان");
inline const QString kSortBy = QStringLiteral("مرتب سازي براساس");
inline const QString kSortDate = QStringLiteral("تاريخ");
inline const QString kSortCheque = QStringLiteral("شماره چك");
inline const QString kSortDocument = QStringLiteral("شماره سند");
inline const QString kFrom = QStringLiteral("از تاريخ");
inline const QString kTo = QStringLiteral("تا ");
inline const QString kAccept = QStringLiteral("قبول Enter");
inline const QString kCancel = QStringLiteral("انصراف Esc");
inline const QString kFillAllFields = QStringLiteral("لطفا تمامي فيلدها را مقدار دهي كنيد");
}  // namespace ledgerTexts

// The bank ledger window (TForm4): the deposits and cheques of one bank account over a period, from
// daryaft_pardakht, printed with the totals of the period, the totals before it and the balance. The window
// adds up the totals before the period itself and posts them with the period into the settings row, where
// the ledger template reads them. Accounts and dates compare as text, dates typed "yy/mm/dd" as stored.
// A run with a field left empty says so and prints nothing; the two dates must be date texts the letter
// windows' date check accepts.
class BankLedgerWindow : public QDialog {
    Q_OBJECT
public:
    BankLedgerWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);
    ~BankLedgerWindow() override;

    // ADOTable1 the ledger (daryaft_pardakht, filtered and sorted by the last run), ADOTable2 the settings
    // row.
    Dataset* ledgerTable() const { return ledger_; }
    Dataset* settingsTable() const { return settings_; }

    QLineEdit* accountBox() const { return account_; }
    QLineEdit* titleBox() const { return title_; }
    QLineEdit* firstDateBox() const { return firstDate_; }
    QLineEdit* secondDateBox() const { return secondDate_; }
    QComboBox* sortBox() const { return sort_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* companiesButton() const { return companies_; }

    // "shomare_hesab = '0102' and tarikh < '89/07/01'": the rows before the period. A value holding an
    // apostrophe is refused with the data layer's error.
    static QString openingFilter(const QString& account, const QString& firstDate);
    // "shomare_hesab = '0102' and tarikh >= '89/07/01' and tarikh <= '89/07/30'": the rows of the period.
    static QString periodFilter(const QString& account, const QString& firstDate, const QString& secondDate);
    // The ledger's sort for a choice of the sort list; empty for a text that is none of the three.
    static QString sortFor(const QString& choice);

    // The actions, as the buttons and keys run them (each under the error guard).
    void printLedger();
    void showCompanies();
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildContent();
    void declareKeys();
    void showSequence();
    void storeOpeningTotals();
    void storePeriod();

    ui::AppContext& context_;
    ui::Forms& forms_;
    Dataset* ledger_;
    Dataset* settings_;
    ui::entry::KeyTable* keys_ = nullptr;
    QLineEdit* account_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* firstDate_ = nullptr;
    QLineEdit* secondDate_ = nullptr;
    std::unique_ptr<FinanceDateBoxes> dates_;
    QComboBox* sort_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* companies_ = nullptr;
};

}  // namespace dabir::finance
