/*
 * Prints the treasury refund request for one list code. The refund rows are sorted by township in
 * Persian text order and filtered to that code; their mablagh values are totalled into the
 * settings row as t, and both tables are passed to the request report. The connection over both
 * tables reopens on each show the program makes and is closed before the dialog ends on cancel or
 * Esc.
 */
#include "TreasuryRequestWindow.h"

#include "Amounts.h"
#include "FinanceRun.h"
#include "FinanceTexts.h"
#include "ListCodeForm.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/filter/Filter.h"
#include "ui/AppContext.h"
#include "ui/WindowNames.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace dabir::finance {

TreasuryRequestWindow::TreasuryRequestWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QDialog(parent),
      context_(context),
      forms_(forms),
      refunds_(new Dataset(QStringLiteral("etelaat_esterdadi"), this)),
      settings_(makeSettingsTable(this)),
      connection_(context.session(), {refunds_, settings_}) {
    setObjectName(ui::names::kTreasuryRequest);
    setWindowTitle(texts::kTreasuryCaption);
    setLayoutDirection(Qt::RightToLeft);
    refunds_->setObjectName(QStringLiteral("ADOTable1"));
    // Sort and text order are set once, so every filtered selection comes out ordered by township
    // in Persian order.
    refunds_->setSort(QStringLiteral("nam_shahrstan"));
    refunds_->setTextOrder(Dataset::TextOrder::Persian);
    refunds_->setFiltered(true);
    settings_->setObjectName(QStringLiteral("ADOTable2"));
    buildContent();
}

TreasuryRequestWindow::~TreasuryRequestWindow() = default;

void TreasuryRequestWindow::buildContent() {
    // The shared list-code form supplies the box and both buttons; this window only connects them.
    const ListCodeForm form = ListCodeForm::build(*this, texts::kListCode);
    listCode_ = form.field;
    accept_ = form.accept;
    cancel_ = form.cancel;
    connect(accept_, &QPushButton::clicked, this, context_.guard([this] { printRequest(); }));
    connect(cancel_, &QPushButton::clicked, this, context_.guard([this] { closeWindow(); }));
    setFixedSize(320, 110);
}

void TreasuryRequestWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    context_.run([this] { connection_.reopen(); });
}

void TreasuryRequestWindow::printRequest() {
    // The list code compares as a number; anything else is refused before the filter changes.
    refunds_->setFilter(QStringLiteral("sh_fehrest = ") + filter::typedNumberLiteral(listCode_->text()));
    // The cursor is put on the first row before the sum and the report read the selection.
    refunds_->first();
    const qint64 total = sumOfAmounts(*refunds_, QStringLiteral("mablagh"));
    postSettings(*settings_, {{"t", plainDigits(total)}});
    runReport(context_, reports::templates::treasuryRequest(siteLetterhead()), *refunds_, *settings_);
    // Clearing the filter after printing brings back every refund row until the next request.
    refunds_->setFilter(QString());
}

void TreasuryRequestWindow::reject() {
    context_.run([this] { closeWindow(); });
}

void TreasuryRequestWindow::closeWindow() {
    connection_.close();
    done(QDialog::Rejected);
}

}  // namespace dabir::finance
