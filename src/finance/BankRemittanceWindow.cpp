#include "BankRemittanceWindow.h"

#include "Amounts.h"
#include "FinanceRun.h"
#include "FinanceTexts.h"
#include "ListCodeForm.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "data/filter/TextFold.h"
#include "ui/AppContext.h"
#include "ui/WindowNames.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace dabir::finance {

BankRemittanceWindow::BankRemittanceWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QDialog(parent),
      context_(context),
      forms_(forms),
      accounts_(new Dataset(QStringLiteral("hesab_shahrstan"), this)),
      deposits_(new Dataset(QStringLiteral("tankha_varizi"), this)),
      settings_(makeSettingsTable(this)),
      connection_(context.session(), {accounts_, deposits_, settings_}) {
    setObjectName(ui::names::kBankRemittance);
    setWindowTitle(QString());
    setAccessibleName(texts::kRemittanceName);
    setLayoutDirection(Qt::RightToLeft);
    accounts_->setObjectName(QStringLiteral("ADOTable1"));
    accounts_->setFiltered(true);
    accounts_->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    deposits_->setObjectName(QStringLiteral("ADOTable2"));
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

QString BankRemittanceWindow::townshipKey(const QString& township) {
    return filter::foldedText(township);
}

// One pass over the deposits read when the window opened: the sum of each township's deposits with the
// code. Townships are told apart as searches tell names apart (see townshipKey).
QHash<QString, qint64> BankRemittanceWindow::depositsWithCode(const QString& listCode) const {
    QHash<QString, qint64> sums;
    for (int i = 0, n = deposits_->recordCount(); i < n; ++i) {
        if (listCodeText(deposits_->valueAt(i, QStringLiteral("sh_fehrest"))) == listCode)
            sums[townshipKey(deposits_->textAt(i, QStringLiteral("nam_shahrestan")))] +=
                wholeAmount(deposits_->valueAt(i, QStringLiteral("tankha_varizi")));
    }
    return sums;
}

// Every account's amount, the totals in the settings row and the accounts to print are one unit: they are
// written in one transaction, so a failure part-way leaves every amount as it was (the tables are read
// again to show it). The transaction's first statement takes every account, so a second workstation's run
// waits until this one has ended, and then writes its own amounts over them whole.
void BankRemittanceWindow::remit() {
    const QString listCode = listCode_->text();
    if (listCode.isEmpty())
        return;
    const QHash<QString, qint64> sums = depositsWithCode(listCode);
    Connection& connection = *accounts_->connection();
    try {
        inTransaction(connection, [&] {
            connection.execute(QStringLiteral("UPDATE %1 SET %2 = %2")
                                   .arg(connection.q(QStringLiteral("hesab_shahrstan")),
                                        connection.q(QStringLiteral("mablagh"))));
            // What another run stored while this one waited: an amount equal to what is read now is left
            // as it is, any other is written.
            accounts_->refresh();
            qint64 total = 0;
            while (!accounts_->eof() && !accounts_->isEmpty()) {
                const qint64 amount =
                    sums.value(townshipKey(accounts_->text(QStringLiteral("name_shahrstan"))));
                accounts_->edit();
                accounts_->setValue(QStringLiteral("mablagh"), amount);
                total += amount;
                accounts_->next();
            }
            postSettings(*settings_, {{"t", plainDigits(total)}, {"t4", listCode}});
            accounts_->setFilter(QStringLiteral("mablagh > 0 "));
        });
    } catch (...) {
        // The tables show what the run wrote before the engine rolled it back: they are read again.
        accounts_->setFilter(QString());
        try {
            connection_.reopen();
        } catch (...) {
        }
        throw;
    }
    runReport(context_, reports::templates::bankRemittance(siteLetterhead()), *accounts_, *settings_);
    accounts_->setFilter(QString());
    closeWindow();
}

void BankRemittanceWindow::reject() {
    context_.run([this] { closeWindow(); });
}

void BankRemittanceWindow::closeWindow() {
    connection_.close();
    done(QDialog::Rejected);
}

}  // namespace dabir::finance
