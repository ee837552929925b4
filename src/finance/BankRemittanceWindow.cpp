#include "BankRemittanceWindow.h"

#include "Amounts.h"
#include "FinanceRun.h"
#include "FinanceTexts.h"
#include "ListCodeForm.h"

#include "app/AppContext.h"
#include "data/Connection.h"
#include "data/Dataset.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace dabir::finance {

BankRemittanceWindow::BankRemittanceWindow(app::AppContext& context, app::Forms& forms, QWidget* parent)
    : QDialog(parent),
      context_(context),
      forms_(forms),
      accounts_(new Dataset(QStringLiteral("hesab_shahrstan"), this)),
      deposits_(new Dataset(QStringLiteral("tankha_varizi"), this)),
      settings_(makeSettingsTable(this)),
      connection_(forms, {accounts_, deposits_, settings_}) {
    setObjectName(QStringLiteral("TForm31"));
    setWindowTitle(QString());
    setLayoutDirection(Qt::RightToLeft);
    accounts_->setObjectName(QStringLiteral("ADOTable1"));
    accounts_->setFiltered(true);
    accounts_->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    deposits_->setObjectName(QStringLiteral("ADOTable2"));
    deposits_->setSort(QStringLiteral("nam_shahrestan"));
    deposits_->setMaster(accounts_, QStringLiteral("name_shahrstan"), QStringLiteral("nam_shahrestan"));
    deposits_->setReadOnly(true);
    settings_->setObjectName(QStringLiteral("ADOTable3"));
    buildContent();
}

BankRemittanceWindow::~BankRemittanceWindow() = default;

void BankRemittanceWindow::buildContent() {
    const ListCodeForm form = ListCodeForm::build(*this, texts::kListCodeLabel);
    listCode_ = form.field;
    accept_ = form.accept;
    cancel_ = form.cancel;
    connect(accept_, &QPushButton::clicked, this, context_.guard([this] { remit(); }));
    connect(cancel_, &QPushButton::clicked, this, context_.guard([this] { closeWindow(); }));
    setFixedSize(300, 100);
}

void BankRemittanceWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    context_.run([this] { connection_.reopen(); });
}

QString BankRemittanceWindow::listCodeText(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull())
        return {};
    bool number = false;
    const double value = stored.toDouble(&number);
    return number ? QString::number(value, 'g', 15) : stored.toString();
}

qint64 BankRemittanceWindow::depositsWithCode(const QString& listCode) const {
    qint64 sum = 0;
    for (int i = 0, n = deposits_->recordCount(); i < n; ++i) {
        if (listCodeText(deposits_->valueAt(i, QStringLiteral("sh_fehrest"))) == listCode)
            sum += wholeAmount(deposits_->valueAt(i, QStringLiteral("tankha_varizi")));
    }
    return sum;
}

void BankRemittanceWindow::remit() {
    const QString listCode = listCode_->text();
    if (listCode.isEmpty())
        return;
    // Every account from the current one on gets its amount; leaving the row stores it, so an error stops
    // the run with the accounts before it already stored.
    qint64 total = 0;
    while (!accounts_->eof() && !accounts_->isEmpty()) {
        const qint64 amount = depositsWithCode(listCode);
        accounts_->edit();
        accounts_->setValue(QStringLiteral("mablagh"), amount);
        total += amount;
        accounts_->next();
    }
    postSettings(*settings_, {{"t", plainDigits(total)}, {"t4", listCode}});
    accounts_->setFilter(QStringLiteral("mablagh > 0 "));
    runReport(context_, reports::templates::bankRemittance(siteLetterhead()), *accounts_, *settings_);
    accounts_->setFilter(QString());
    closeWindow();
}

void BankRemittanceWindow::reject() { context_.run([this] { closeWindow(); }); }

void BankRemittanceWindow::closeWindow() {
    connection_.close();
    done(QDialog::Rejected);
}

}  // namespace dabir::finance
