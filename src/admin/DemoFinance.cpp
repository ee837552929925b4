#include "DemoFinance.h"

#include "DatabaseSetup.h"
#include "DemoRows.h"
#include "data/Connection.h"

#include <QCalendar>
#include <QRandomGenerator>

#include <algorithm>

namespace dabir::admin {

namespace {

// Townships of one province with the tax office's account at a branch of the national bank in each.
struct Township {
    const char* name;
    const char* account;
    const char* branch;
    int taxArea;  // first code of the township's tax areas
};
const Township kTownships[] = {
    {"شیراز", "0101234567001", "بانک ملی شعبه مرکزی شیراز", 101},
    {"مرودشت", "0101234567019", "بانک ملی شعبه مرودشت", 121},
    {"کازرون", "0101234567027", "بانک ملی شعبه کازرون", 131},
    {"فسا", "0101234567035", "بانک ملی شعبه فسا", 141},
    {"جهرم", "0101234567043", "بانک ملی شعبه جهرم", 151},
    {"لار", "0101234567051", "بانک ملی شعبه لار", 161},
};
// The last township has an account but has had no petty cash yet, so its remittance amount stays 0.
constexpr int kTownshipsWithPettyCash = 5;

const double kListCodes[] = {12, 12.5, 13};

const char* const kRefundSources[] = {
    "مالیات بر درآمد مشاغل", "مالیات بر ارزش افزوده",     "مالیات اشخاص حقوقی",
    "مالیات بر حقوق",        "مالیات نقل و انتقال املاک", "مالیات بر ارث",
};
const char* const kFirstNames[] = {"محمد",  "علی",  "حسین", "رضا",  "مهدی", "زهرا",
                                   "فاطمه", "مریم", "سارا", "احمد", "حمید", "نرگس"};
const char* const kLastNames[] = {"رضایی", "احمدی", "کریمی", "حسینی", "محمدی", "موسوی",
                                  "جعفری", "صادقی", "نوری",  "کاظمی", "رحیمی", "شریفی"};
const char* const kFirms[] = {"شرکت صنایع غذایی پارس", "شرکت بازرگانی نگین فارس",
                              "شرکت تعاونی کشاورزان مرودشت", "شرکت حمل و نقل آریا بار"};

// Dates of the working year from its first day to today.
class DemoCalendar {
public:
    DemoCalendar(const QString& workingYear, const QDate& today)
        : workingYear_(workingYear), today_(today), yearStart_(solarYearStart(today)) {}

    const QDate& today() const { return today_; }
    const QDate& yearStart() const { return yearStart_; }

    // The i-th of n dates spread evenly from `first` to `last`.
    static QDate spread(const QDate& first, const QDate& last, int i, int n) {
        return first.addDays(first.daysTo(last) * i / std::max(1, n - 1));
    }
    QDate spread(int i, int n) const { return spread(yearStart_, today_, i, n); }
    QDate notAfterToday(const QDate& date) const { return std::min(date, today_); }
    QDate notBeforeYearStart(const QDate& date) const { return std::max(date, yearStart_); }

    // "05/09/21", as the entry masks and the work date write a date.
    QString text(const QDate& date) const { return solarDateText(workingYear_, date); }

private:
    QString workingYear_;
    QDate today_;
    QDate yearStart_;
};

qint64 roundTo(qint64 amount, qint64 step) {
    return amount / step * step;
}

int insertAccounts(Connection& connection, const DemoCalendar& calendar, const QStringList& users) {
    int rows = 0;
    for (const Township& township : kTownships) {
        const QDate registered = calendar.notAfterToday(calendar.yearStart().addDays(2));
        insertRow(connection, "hesab_shahrstan",
                  {
                      {"name_shahrstan", utf8(township.name)},
                      {"shomare_hesab", QString::fromLatin1(township.account)},
                      {"shobe", utf8(township.branch)},
                      {"user_sabt", users.first()},
                      {"time_sabt", clockTime(9, 10 + rows, 0)},
                      {"data_sabt", fullSolarDateText(registered)},
                      {"mablagh", 0},
                  });
        ++rows;
    }
    return rows;
}

int insertPettyCash(Connection& connection, const DemoCalendar& calendar, QRandomGenerator& random,
                    const QStringList& users) {
    constexpr int kRows = 30;
    for (int i = 0; i < kRows; ++i) {
        const Township& township = kTownships[i % kTownshipsWithPettyCash];
        const double listCode = kListCodes[i * count(kListCodes) / kRows];
        const QDate date = calendar.spread(i, kRows);
        const QDate registered = calendar.notAfterToday(date.addDays(i % 3));
        const qint64 amount = qint64(random.bounded(10, 200)) * 100000;
        // Every fourth row settles part of what a township was handed; a few hand over and settle at once.
        qint64 deposit = amount;
        qint64 settled = 0;
        if (i % 4 == 3) {
            deposit = 0;
            settled = roundTo(amount / 2, 10000);
        } else if (i % 7 == 5) {
            settled = roundTo(amount * 2 / 5, 10000);
        }
        insertRow(connection, "tankha_varizi",
                  {
                      {"tarikh", calendar.text(date)},
                      {"nam_shahrestan", utf8(township.name)},
                      {"shomare_chek", QString::number(random.bounded(100000, 999999))},
                      {"tankha_varizi", deposit},
                      {"tasvie_tankha", settled},
                      {"user_sabt", users.at(i % users.size())},
                      {"date_sabt", calendar.text(registered)},
                      {"time_sabt", clockTime(9 + i % 7, (i * 11) % 60, (i * 17) % 60)},
                      {"sh_fehrest", listCode},
                  });
    }
    return kRows;
}

int insertRefunds(Connection& connection, const DemoCalendar& calendar, QRandomGenerator& random,
                  const QString& workingYear, const QStringList& users) {
    // Two thirds under list code 12, enough for a treasury request of three pages; the rest under 12.5
    // and 13. The rows came in eight batches, each registered on one day by one of the users.
    constexpr int kRows = 120;
    constexpr int kBatches = 8;
    for (int i = 0; i < kRows; ++i) {
        const double listCode = i % 6 < 4 ? 12 : (i % 6 == 4 ? 12.5 : 13);
        const int batch = i * kBatches / kRows;
        const QDate registered = calendar.spread(batch, kBatches);
        const QDate sheetDate = calendar.notBeforeYearStart(registered.addDays(-(3 + i % 12)));
        const Township& township = kTownships[random.bounded(count(kTownships))];
        const QString beneficiary = i % 9 == 4 ? utf8(kFirms[random.bounded(count(kFirms))])
                                               : utf8(kFirstNames[random.bounded(count(kFirstNames))]) +
                                                     QLatin1Char(' ') +
                                                     utf8(kLastNames[random.bounded(count(kLastNames))]);
        // Most refunds are small; every third is above the 5,000,000 rials that the township list can leave
        // out, and one of exactly 5,000,000 sits on that border.
        const qint64 hundredThousands = i % 3 == 0 ? random.bounded(51, 200) : random.bounded(2, 50);
        const qint64 amount =
            i == 10 ? 5000000 : hundredThousands * 100000 + qint64(random.bounded(10)) * 10000;
        insertRow(connection, "etelaat_esterdadi",
                  {
                      {"sh_mosalsal", i + 1},
                      {"t_vorod", calendar.text(registered)},
                      {"sh_fehrest", listCode},
                      {"nam_shahrstan", utf8(township.name)},
                      {"mablagh", amount},
                      {"manb", utf8(kRefundSources[random.bounded(count(kRefundSources))])},
                      {"name_zinaf", beneficiary},
                      {"sh_hoze_maliyat",
                       QStringLiteral("%1/%2").arg(township.taxArea).arg(random.bounded(1000, 9999))},
                      {"sh_barg_esterdad", QStringLiteral("%1-%2").arg(workingYear).arg(3000 + i * 7)},
                      {"tarikh", calendar.text(sheetDate)},
                      {"user_sabt", users.at(batch % users.size())},
                      {"data_sabt", fullSolarDateText(registered)},
                      {"time_sabt", clockTime(8 + (i % kBatches), (i * 7) % 60, (i * 23) % 60)},
                      {"cod_momayez", township.taxArea + static_cast<int>(random.bounded(4))},
                  });
    }
    return kRows;
}

// Writes the bank book rows of one account on the given dates: deposits of refund lists and cheques paid
// to township offices by turns, numbered on from `voucher`.
int insertBankBookRows(Connection& connection, const DemoCalendar& calendar, QRandomGenerator& random,
                       const char* account, const char* title, const QList<QDate>& dates, int& voucher,
                       int& cheque) {
    int rows = 0;
    for (const QDate& date : dates) {
        const bool deposit = rows % 2 == 0;
        const Township& township = kTownships[random.bounded(kTownshipsWithPettyCash)];
        const double listCode = kListCodes[random.bounded(count(kListCodes))];
        insertRow(connection, "daryaft_pardakht",
                  {
                      {"shomare_hesab", QString::fromLatin1(account)},
                      {"onvan_chek", utf8(title)},
                      {"tarikh", calendar.text(date)},
                      {"fish_varizi", deposit ? QString::number(random.bounded(10000, 99999)) : QString()},
                      {"shomare_chek", deposit ? QString() : QString::number(cheque++)},
                      {"mablagh_varizi", deposit ? qint64(random.bounded(20, 80)) * 100000 : qint64(0)},
                      {"mablagh_chek", deposit ? qint64(0) : qint64(random.bounded(5, 30)) * 100000},
                      {"sharh", deposit ? utf8("واریز وجوه استردادی فهرست ") + QString::number(listCode)
                                        : utf8("پرداخت به اداره امور مالیاتی ") + utf8(township.name)},
                      {"shomare_sanad", voucher++},
                  });
        ++rows;
    }
    return rows;
}

QList<QDate> spreadDates(const QDate& first, const QDate& last, int n) {
    QList<QDate> dates;
    for (int i = 0; i < n; ++i) dates.append(DemoCalendar::spread(first, last, i, n));
    return dates;
}

}  // namespace

FinanceDemoSummary insertFinanceDemoRows(Connection& connection, const QString& workingYear,
                                         const QDate& today, const QStringList& users) {
    const DemoCalendar calendar(workingYear, today);
    QRandomGenerator random(1372);  // fixed, so every demo site holds the same rows
    FinanceDemoSummary summary;
    summary.accounts = insertAccounts(connection, calendar, users);
    summary.pettyCash = insertPettyCash(connection, calendar, random, users);
    summary.refunds = insertRefunds(connection, calendar, random, workingYear, users);

    // The ledger account has rows in the months before today's and in today's month, so its ledger for the
    // month carries totals from before; a second account beside it keeps the ledger to one account.
    const QCalendar solar(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay parts = solar.partsFromDate(today);
    const QDate monthStart = solar.dateFromParts(parts.year, parts.month, 1);
    const QDate monthEnd =
        solar.dateFromParts(parts.year, parts.month, solar.daysInMonth(parts.month, parts.year));
    const QDate beforeMonth = std::max(calendar.yearStart(), monthStart.addDays(-1));
    summary.ledgerAccount = QStringLiteral("0102");
    summary.monthFirst = calendar.text(monthStart);
    summary.monthLast = calendar.text(monthEnd);

    int voucher = 1;
    int cheque = 994;  // a cheque book whose numbers pass 999, so they sort differently as text
    summary.bankBook +=
        insertBankBookRows(connection, calendar, random, "0102", "حساب جاری استرداد مالیات",
                           spreadDates(calendar.yearStart(), beforeMonth, 8), voucher, cheque);
    summary.bankBook += insertBankBookRows(connection, calendar, random, "0102", "حساب جاری استرداد مالیات",
                                           spreadDates(monthStart, today, 8), voucher, cheque);
    summary.bankBook += insertBankBookRows(connection, calendar, random, "0215", "حساب تنخواه گردان استرداد",
                                           spreadDates(calendar.yearStart(), today, 6), voucher, cheque);
    return summary;
}

}  // namespace dabir::admin
