#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace dabir {
class Connection;
}

namespace dabir::admin {

struct FinanceDemoSummary {
    int accounts = 0;               // township accounts
    int pettyCash = 0;              // petty-cash deposits and settlements
    int refunds = 0;                // refund rows
    int bankBook = 0;               // receipts and payments of the bank book
    QString ledgerAccount;          // the account whose ledger has rows before and within the month below
    QString monthFirst, monthLast;  // "05/09/01", "05/09/30": today's month
};

// Sample rows of the refund and treasury registers, dated in the working year up to `today`: township
// accounts (amounts 0), petty cash handed to all but one of those townships under three list codes,
// refund rows of several townships registered by `users` in batches, and the bank book of two accounts.
// The township names are spelled alike in every table, so the remittance finds its deposits.
FinanceDemoSummary insertFinanceDemoRows(Connection& connection, const QString& workingYear,
                                         const QDate& today, const QStringList& users);

}  // namespace dabir::admin
