#pragma once

#include "data/site/FinanceSettings.h"
#include "reports/model/Template.h"

#include <QByteArray>
#include <QString>

// The templates that print money. Each reads the rows its window prepared as the source "rows" (the
// window's table, filter and sort included) and the settings row as "settings" (templates::kSettings),
// whose report parameter columns t, t2, atbar and takhsis the window posts just before the run.
namespace dabir::reports::templates {

inline constexpr const char* kRows = "rows";

// What the letters of the finance reports print of the office: the site texts and the emblem's bytes.
struct FinanceLetterhead {
    site::FinanceSiteTexts texts;
    QByteArray emblem;
};

// Bank ledger of one account over a period (daryaft_pardakht); A4 portrait.
Template bankLedger();
// The letter to a township office with its refund beneficiaries (etelaat_esterdadi).
Template townshipRefundList(const FinanceLetterhead& letterhead);
// The same letter over the petty-cash rows (tankha_varizi).
Template townshipPettyCashList(const FinanceLetterhead& letterhead);
// The refund request to the provincial treasury (etelaat_esterdadi sorted by township).
Template treasuryRequest(const FinanceLetterhead& letterhead);
// Balance of the registered refund rows over a range of registration dates; A4 landscape.
Template dataEntryBalance();
// Petty-cash deposits and settlements, one line per row (tankha_varizi); `logo` is the template's own.
Template pettyCashList(const QByteArray& logo);
// The same rows totalled per township; the rows must come sorted by nam_shahrestan.
Template pettyCashTotals(const QByteArray& logo);
// Remittance order to the bank for the township accounts with an amount (hesab_shahrstan).
Template bankRemittance(const FinanceLetterhead& letterhead);

}  // namespace dabir::reports::templates
