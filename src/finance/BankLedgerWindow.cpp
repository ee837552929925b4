/*
 * Builds the bank ledger dialog and runs it. showEvent reopens the ledger and settings tables over
 * the session's connection. The accept button, through printLedger, first filters the ledger to
 * the rows before the period and posts their deposit and cheque sums into the settings row. It
 * then filters the ledger to the period, posts the typed dates, applies the chosen sort and passes
 * both tables to the report run.
 */
#include "BankLedgerWindow.h"

#include "Amounts.h"
#include "FinanceDateBoxes.h"
#include "FinanceRun.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/filter/Filter.h"
#include "reports/templates/FinanceTemplates.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/WindowShow.h"
#include "ui/entry/DigitInput.h"
#include "ui/entry/KeyTable.h"
#include "ui/entry/RightAligned.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace dabir::finance {

namespace {

// Columns of daryaft_pardakht named in the filter texts, the default sort and the two sums.
const QString kAccountColumn = QStringLiteral("shomare_hesab");
const QString kDateColumn = QStringLiteral("tarikh");
const QString kDeposit = QStringLiteral("mablagh_varizi");
const QString kCheque = QStringLiteral("mablagh_chek");

QLineEdit* entryBox(const QString& objectName, const QString& accessibleName, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    // Trimmed because some captions end in a space, as the "to" caption does.
    box->setAccessibleName(accessibleName.trimmed());
    ui::entry::alignRight(box);
    return box;
}

}  // namespace

BankLedgerWindow::BankLedgerWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      forms_(forms),
      ledger_(new Dataset(QStringLiteral("daryaft_pardakht"), this)),
      settings_(makeSettingsTable(this)) {
    setObjectName(ui::names::kBankLedger);
    setWindowTitle(ledgerTexts::kCaption);
    setLayoutDirection(Qt::RightToLeft);
    ledger_->setObjectName(QStringLiteral("ADOTable1"));
    ledger_->setFiltered(true);
    settings_->setObjectName(QStringLiteral("ADOTable2"));
    // buildContent must come first: the key table refers to the boxes and the accept button it
    // creates.
    buildContent();
    declareKeys();
}

BankLedgerWindow::~BankLedgerWindow() = default;

// --- building
// -----------------------------------------------------------------------------------------------

void BankLedgerWindow::buildContent() {
    auto* prompt = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    prompt->addWidget(picture);
    prompt->addWidget(new QLabel(ledgerTexts::kPrompt, this), 1);

    account_ = entryBox(QStringLiteral("AccountBox"), ledgerTexts::kAccount, this);
    ui::entry::acceptPersianDigits(account_);
    companies_ = new QPushButton(ledgerTexts::kCompaniesButton, this);
    companies_->setObjectName(QStringLiteral("CompaniesButton"));
    companies_->setAutoDefault(false);
    companies_->setMaximumWidth(40);
    connect(companies_, &QPushButton::clicked, this, context_.guard([this] { showCompanies(); }));
    title_ = entryBox(QStringLiteral("TitleBox"), ledgerTexts::kTitle, this);

    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("SortBox"));
    sort_->setAccessibleName(ledgerTexts::kSortBy);
    sort_->setEditable(true);
    sort_->addItems({ledgerTexts::kSortDate, ledgerTexts::kSortCheque, ledgerTexts::kSortDocument});
    sort_->setCurrentIndex(0);

    auto* form = new QGridLayout;
    auto addRow = [&](int row, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addWidget(label, row, 0);
        form->addWidget(field, row, 1);
    };
    addRow(0, ledgerTexts::kAccount, account_);
    form->addWidget(companies_, 0, 2);
    addRow(1, ledgerTexts::kTitle, title_);
    addRow(2, ledgerTexts::kSortBy, sort_);

    firstDate_ = entryBox(QStringLiteral("FirstDateBox"), ledgerTexts::kFrom, this);
    secondDate_ = entryBox(QStringLiteral("SecondDateBox"), ledgerTexts::kTo, this);
    // Built after both date boxes exist; printLedger checks the dates only through it.
    dates_ = std::make_unique<FinanceDateBoxes>(context_,
                                                std::initializer_list<QLineEdit*>{firstDate_, secondDate_});
    auto* period = new QGroupBox(this);
    auto* dates = new QHBoxLayout(period);
    for (auto [caption, box] :
         {std::pair{ledgerTexts::kFrom, firstDate_}, std::pair{ledgerTexts::kTo, secondDate_}}) {
        auto* label = new QLabel(caption, period);
        label->setBuddy(box);
        dates->addWidget(label);
        dates->addWidget(box, 1);
    }

    accept_ = new QPushButton(ledgerTexts::kAccept, this);
    accept_->setObjectName(QStringLiteral("AcceptButton"));
    cancel_ = new QPushButton(ledgerTexts::kCancel, this);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    // Off so that a QDialog does not press a button on Enter; Enter is handled by the key table
    // instead.
    for (QPushButton* button : {accept_, cancel_}) button->setAutoDefault(false);
    connect(accept_, &QPushButton::clicked, this, context_.guard([this] { printLedger(); }));
    connect(cancel_, &QPushButton::clicked, this, context_.guard([this] { closeWindow(); }));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(prompt);
    layout->addLayout(form);
    layout->addWidget(period);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Enter walks account (or title), first date, second date and then runs the ledger; F1 in the account
// field opens the companies and persons list.
void BankLedgerWindow::declareKeys() {
    // The last date has no next box: its Enter clicks accept, so the run passes through the same
    // guarded slot and the same checks as a mouse click.
    keys_ = new ui::entry::KeyTable(context_, this,
                                    {
                                        {account_, firstDate_, {}, {}, [this] { showCompanies(); }},
                                        {title_, firstDate_},
                                        {firstDate_, secondDate_},
                                        {secondDate_, [this] { accept_->click(); }},
                                    });
}

// --- filters and sort
// ---------------------------------------------------------------------------------------

QString BankLedgerWindow::openingFilter(const QString& account, const QString& firstDate) {
    // tarikh compares as text, so the order holds only for dates of equal width: "89/9/30" sorts
    // after "89/10/01" because '9' is greater than '1'.
    return kAccountColumn + QStringLiteral(" = ") + filter::typedTextLiteral(account) +
           QStringLiteral(" and ") + kDateColumn + QStringLiteral(" < ") +
           filter::typedTextLiteral(firstDate);
}

QString BankLedgerWindow::periodFilter(const QString& account, const QString& firstDate,
                                       const QString& secondDate) {
    // Both ends are inclusive and openingFilter takes only the dates before firstDate, so no row
    // counts both in the opening totals and in the period.
    return kAccountColumn + QStringLiteral(" = ") + filter::typedTextLiteral(account) +
           QStringLiteral(" and ") + kDateColumn + QStringLiteral(" >= ") +
           filter::typedTextLiteral(firstDate) + QStringLiteral(" and ") + kDateColumn +
           QStringLiteral(" <= ") + filter::typedTextLiteral(secondDate);
}

// Matched against the combo's text; the box is editable, so a typed text yields empty and the
// ledger keeps its earlier sort.
QString BankLedgerWindow::sortFor(const QString& choice) {
    if (choice == ledgerTexts::kSortDate)
        return kDateColumn;
    if (choice == ledgerTexts::kSortCheque)
        return QStringLiteral("shomare_chek");
    if (choice == ledgerTexts::kSortDocument)
        return QStringLiteral("shomare_sanad");
    return {};
}

// --- showing and closing
// ------------------------------------------------------------------------------------

void BankLedgerWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows sent by the window system, such as restoring a minimised dialog, do not reopen the
    // tables.
    if (event->spontaneous())
        return;
    context_.run([this] { showSequence(); });
}

// Both tables are read afresh over the start window's connection. The filter and sort of the last run stay
// in force; before the first run the ledger is in date order.
void BankLedgerWindow::showSequence() {
    const QString connectionString = context_.session().connectionString();
    // Each table is closed before its connection string changes, so the reopen below uses the
    // session's current connection.
    for (Dataset* table : {ledger_, settings_}) {
        table->close();
        table->setConnectionString(connectionString);
    }
    settings_->open();
    ledger_->open();
    ledger_->setSort(ledger_->sort().isEmpty() ? kDateColumn : ledger_->sort());
}

void BankLedgerWindow::reject() {
    // Esc and the title bar's close button both end here and close both tables before the dialog
    // finishes.
    context_.run([this] { closeWindow(); });
}

void BankLedgerWindow::closeWindow() {
    ledger_->close();
    settings_->close();
    done(QDialog::Rejected);
}

// --- actions
// ------------------------------------------------------------------------------------------------

void BankLedgerWindow::showCompanies() {
    QWidget* companies = forms_.window(ui::names::kCompanies);
    if (!companies)
        throw errors::internal(QStringLiteral("No window named Tform3"));
    ui::showModal(companies);
}

// A run that is refused (a box left empty, a date the check refuses) prints nothing: the ledger of the
// previous run, for whatever account it was, never goes out under this run's heading.
void BankLedgerWindow::printLedger() {
    // Only the account and the two dates are required; the title and the sort choice may be empty.
    if (account_->text().isEmpty() || firstDate_->text().isEmpty() || secondDate_->text().isEmpty()) {
        context_.prompter().show({platform::Prompter::Icon::None,
                                  {},
                                  ledgerTexts::kFillAllFields,
                                  platform::Prompter::Buttons::Ok});
        return;
    }
    // A refused date stops the run before any filter or settings value has changed.
    if (!dates_->check())
        return;
    // storeOpeningTotals leaves the opening filter on the ledger, so the period filter must be set
    // after it, or the report would list the rows before the period.
    storeOpeningTotals();
    ledger_->setFilter(periodFilter(account_->text(), firstDate_->text(), secondDate_->text()));
    storePeriod();
    const QString sort = sortFor(sort_->currentText());
    // An empty choice leaves the sort set by showSequence or by the previous run.
    if (!sort.isEmpty())
        ledger_->setSort(sort);
    runReport(context_, reports::templates::bankLedger(), *ledger_, *settings_);
}

// The deposits and cheques of the account before the period, posted as plain digits into atbar and takhsis.
void BankLedgerWindow::storeOpeningTotals() {
    ledger_->setFilter(openingFilter(account_->text(), firstDate_->text()));
    // The sums cover only the rows the opening filter left: deposits of 1000 and 2500 before the
    // period post atbar as "3500".
    postSettings(*settings_, {{"atbar", plainDigits(sumOfAmounts(*ledger_, kDeposit))},
                              {"takhsis", plainDigits(sumOfAmounts(*ledger_, kCheque))}});
    ledger_->first();
}

// The period as typed, for the ledger's heading.
void BankLedgerWindow::storePeriod() {
    // The dates are posted exactly as typed, not reformatted, into t and t2.
    postSettings(*settings_, {{"t", firstDate_->text()}, {"t2", secondDate_->text()}});
}

}  // namespace dabir::finance
