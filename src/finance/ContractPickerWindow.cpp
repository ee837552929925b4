/*
 * A modal picker over the read-only contracts dataset, with two search boxes above a grid of its
 * rows. Every edit in either box rebuilds the filter with searchFilter and sets it on the dataset,
 * so the grid narrows as the user types. Each programmatic show centres the window, empties the
 * contract box, reopens the dataset on the contracts connection string and applies the filter
 * again. Accept or an activated row hands the current row's number to the taker registered through
 * askFor; cancel then forgets that taker, closes the dataset and hides the window.
 */
#include "ContractPickerWindow.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/filter/Filter.h"
#include "data/site/FinanceSettings.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/bound/DatasetGrid.h"
#include "ui/entry/DigitInput.h"
#include "ui/entry/PersianKeyboard.h"
#include "ui/entry/RightAligned.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dabir::finance {

namespace {

const QString kNumberColumn = QStringLiteral("garardad");
const QString kCompanyColumn = QStringLiteral("onvan_sharkat");

// Wraps the typed text in '*' on both sides and quotes it with filter::quotedLiteral, so typing 12
// for garardad gives garardad  Like  followed by the quoted pattern '*12*'.
QString containing(const QString& column, const QString& typed) {
    return column + QStringLiteral("  Like  ") +
           filter::quotedLiteral(QLatin1Char('*') + typed + QLatin1Char('*'));
}

}  // namespace

ContractPickerWindow::ContractPickerWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      forms_(forms),
      contracts_(new Dataset(QStringLiteral("gharardadha"), this)) {
    setObjectName(ui::names::kContractPicker);
    setWindowTitle(QString());
    setAccessibleName(contractTexts::kSpokenName);
    setLayoutDirection(Qt::RightToLeft);
    contracts_->setObjectName(QStringLiteral("ADOTable1"));
    contracts_->setReadOnly(true);
    contracts_->setFiltered(true);
    buildContent();
    // Fixed only after buildContent, once all the widgets exist.
    setFixedSize(520, 460);
}

void ContractPickerWindow::buildContent() {
    auto* frame = new QVBoxLayout(this);

    auto* search = new QHBoxLayout;
    // Each box gets a buddy label, right alignment and the keyboard, and its textChanged reruns
    // applySearch under the context guard, so every keystroke refilters the grid.
    auto addBox = [&](const QString& caption, const QString& objectName) {
        auto* box = new QLineEdit(this);
        box->setObjectName(objectName);
        box->setAccessibleName(caption);
        ui::entry::alignRight(box);
        // The Persian keyboard types in both boxes; a contract number's Persian digits are kept as ASCII
        // ones.
        ui::entry::PersianKeyboard::attach(box);
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        search->addWidget(label);
        search->addWidget(box, 1);
        connect(box, &QLineEdit::textChanged, this, context_.guard([this] { applySearch(); }));
        return box;
    };
    contractSearch_ = addBox(contractTexts::kContractSearch, QStringLiteral("ContractSearchBox"));
    // Only the contract box takes Persian digits; the company box keeps what is typed.
    ui::entry::acceptPersianDigits(contractSearch_);
    contractSearch_->setMaximumWidth(120);
    companySearch_ = addBox(contractTexts::kCompanySearch, QStringLiteral("CompanySearchBox"));
    frame->addLayout(search);

    grid_ = new ui::bound::DatasetGrid(
        context_, *contracts_,
        {{kNumberColumn, contractTexts::kContractColumn}, {kCompanyColumn, contractTexts::kCompanyColumn}},
        this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setAccessibleName(contractTexts::kSpokenName);
    grid_->setColumnWidth(0, 120);
    // Activating a row does the same as pressing accept.
    connect(grid_, &ui::bound::DatasetGrid::rowActivated, this, context_.guard([this] { handOver(); }));
    frame->addWidget(grid_, 1);

    accept_ = new QPushButton(contractTexts::kAccept, this);
    accept_->setObjectName(QStringLiteral("AcceptButton"));
    // Accept is the default button, so Enter presses it; cancel never becomes the default when it
    // takes the focus.
    accept_->setDefault(true);
    connect(accept_, &QPushButton::clicked, this, context_.guard([this] { handOver(); }));
    cancel_ = new QPushButton(contractTexts::kCancel, this);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, context_.guard([this] { cancel(); }));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(accept_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    frame->addLayout(buttons);
}

// Company clause first, then contract, joined with " and "; an empty box adds nothing. For
// contract "12" and an empty company only the garardad clause is returned.
QString ContractPickerWindow::searchFilter(const QString& contract, const QString& company) {
    QString text;
    if (!company.isEmpty())
        text = containing(kCompanyColumn, company);
    if (!contract.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral(" and ");
        text += containing(kNumberColumn, contract);
    }
    return text;
}

// --- showing
// ------------------------------------------------------------------------------------------------

void ContractPickerWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows sent by the window system, such as a restore, skip the sequence; only the
    // application's own show() reloads the contracts.
    if (event->spontaneous())
        return;
    centreOnScreen();
    context_.run([this] { showSequence(); });
}

void ContractPickerWindow::centreOnScreen() {
    // With no primary screen the window keeps its position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// The company search stays from the showing before; the contract search starts empty. The contracts are
// read afresh from their own catalog; when it cannot be reached the grid stays empty.
void ContractPickerWindow::showSequence() {
    // Clearing may emit textChanged while the dataset is still closed; the applySearch at the end
    // sets the filter again on the reopened rows.
    contractSearch_->clear();
    // Closed before the connection string changes, so open uses the new one.
    contracts_->close();
    contracts_->setConnectionString(site::contractsConnectionString());
    contracts_->open();
    grid_->setFocus(Qt::OtherFocusReason);
    applySearch();
}

void ContractPickerWindow::applySearch() {
    contracts_->setFilter(searchFilter(contractSearch_->text(), companySearch_->text()));
}

// --- actions
// ------------------------------------------------------------------------------------------------

void ContractPickerWindow::handOver() {
    // With no taker, accept and row activation do nothing and the window stays open.
    if (!asking_)
        return;
    // A closed dataset hands over an empty number.
    asking_->takeContract(contracts_->isOpen() ? contracts_->text(kNumberColumn) : QString());
    // Cancelling right after the handover clears asking_, so a later accept without a new askFor
    // does nothing.
    cancel();
}

void ContractPickerWindow::reject() {
    // Escape and the close box end here; the window is hidden through cancel under the context's
    // run.
    context_.run([this] { cancel(); });
}

void ContractPickerWindow::cancel() {
    asking_ = nullptr;
    contracts_->close();
    hide();
}

}  // namespace dabir::finance
