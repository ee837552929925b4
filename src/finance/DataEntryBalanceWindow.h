#pragma once

#include "FinanceRun.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QGridLayout;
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

// The texts of the data-entry balance window.
namespace balanceTexts {
inline const QString kCaption = QStringLiteral("بيلان اطلاعات وارد شده توسط كاربر ");
inline const QString kPrompt = QStringLiteral("لطفا تاريخ را وارد كنيد ؟");
inline const QString kFrom = QStringLiteral("از تاريخ :");
inline const QString kTo = QStringLiteral("لغايت :");
inline const QString kDay = QStringLiteral("روز");
inline const QString kMonth = QStringLiteral("ماه");
inline const QString kYear = QStringLiteral("سال");
inline const QString kSortBy = QStringLiteral("مرتب سازي بر اساس");
inline const QString kSortDate = QStringLiteral("تاريخ");
inline const QString kAccept = QStringLiteral("قبول");
inline const QString kCancel = QStringLiteral("انصراف");
}  // namespace balanceTexts

// The data-entry balance window (TForm29): every refund row (etelaat_esterdadi) registered within a range of
// registration dates, each with its registering user, date and time, and the total amount. The range is
// chosen as day, month and year lists; a two-digit year stands for its calendar year (89 for 1389, 05 for
// 1405), since the registration dates are stored with the full year, and the dates go to the settings row
// as chosen, with the two-digit year, for the report's heading. The window stays open after a run.
class DataEntryBalanceWindow : public QDialog {
    Q_OBJECT
public:
    DataEntryBalanceWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);
    ~DataEntryBalanceWindow() override;

    // One end of the range: the three lists.
    struct DateLists {
        QComboBox* day = nullptr;
        QComboBox* month = nullptr;
        QComboBox* year = nullptr;
    };

    // ADOTable1 the refund rows (etelaat_esterdadi), ADOTable2 the settings row.
    Dataset* refundTable() const { return refunds_; }
    Dataset* settingsTable() const { return settings_; }

    const DateLists& fromLists() const { return from_; }
    const DateLists& toLists() const { return to_; }
    QComboBox* sortBox() const { return sort_; }
    QLineEdit* firstHiddenField() const { return hidden1_; }
    QLineEdit* secondHiddenField() const { return hidden2_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The dates as the last run composed them ("89/01/01"); empty after a showing.
    const QString& firstDate() const { return firstDate_; }
    const QString& lastDate() const { return lastDate_; }

    // "yy/mm/dd" as the lists read: year + "/" + month + "/" + day.
    static QString composeDate(const QString& year, const QString& month, const QString& day);
    // The registration date a composed date stands for: the year with its century, the one nearest to
    // `referenceYear` (in 1405 "89/01/01" gives "1389/01/01", "05/02/03" gives "1405/02/03"; a four-digit
    // year stays). Empty when the year is neither two nor four digits.
    static QString registrationDate(const QString& year, const QString& month, const QString& day,
                                    int referenceYear);
    // "data_sabt >='1389/01/01'and data_sabt <='1389/06/31'"; the data layer's error for a value holding an
    // apostrophe.
    static QString rangeFilter(const QString& firstRegistrationDate, const QString& lastRegistrationDate);

    // The actions, as the buttons and keys run them (each under the error guard).
    void printBalance();
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildContent();
    DateLists makeLists(const QString& caption, QGridLayout* grid, int row);
    void showSequence();
    void storeDates();
    bool passesDateCheck(const DateLists& lists, int thisYear);

    ui::AppContext& context_;
    ui::Forms& forms_;
    Dataset* refunds_;
    Dataset* settings_;
    ui::WindowConnection connection_;
    DateLists from_;
    DateLists to_;
    QComboBox* sort_ = nullptr;
    QLineEdit* hidden1_ = nullptr;
    QLineEdit* hidden2_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString firstDate_;
    QString lastDate_;
};

}  // namespace dabir::finance
