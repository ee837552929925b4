/*
 * Inserts a fixed list of sample contracts into the contracts table, one row each, with signing
 * dates spread evenly from the start of the solar year to today and entry times derived from each
 * contract's position in the list.
 */
#include "DemoContracts.h"

#include "DatabaseSetup.h"
#include "DemoRows.h"
#include "data/Connection.h"

namespace dabir::admin {

namespace {

// Text fields are UTF-8 literals converted by utf8(); the amount needs 64 bits because several
// entries exceed the 32-bit range.
struct Contract {
    const char* number;
    const char* company;
    const char* project;
    const char* township;
    const char* duration;
    qint64 amount;
};

// Twenty entries that mix plain numbers with dashed ones and repeat one company on two contracts.
const Contract kContracts[] = {
    {"1205", "شرکت ساختمانی آبادگران شرق", "احداث ساختمان اداری", "شیراز", "18 ماه", 48500000000},
    {"3120", "شرکت راه و ساختمان پارس جنوب", "بهسازی راه روستایی", "مرودشت", "12 ماه", 21750000000},
    {"84-112", "شرکت مهندسی تاسیسات نیرو گستر", "نگهداری تاسیسات ساختمان مرکزی", "شیراز", "12 ماه",
     3600000000},
    {"5031", "شرکت عمران و آبادانی فارس", "مرمت ساختمان اداره امور مالیاتی", "کازرون", "6 ماه", 2900000000},
    {"2312", "شرکت پیمانکاری سازه پایدار", "مقاوم سازی ساختمان بایگانی", "فسا", "9 ماه", 7400000000},
    {"84-075", "شرکت فنی مهندسی آب و خاک شیراز", "لوله کشی آب شرب", "جهرم", "8 ماه", 5150000000},
    {"2207", "شرکت ساختمانی دژ سازان", "احداث انبار اسناد", "لار", "10 ماه", 9800000000},
    {"1298", "شرکت نصب و تعمیرات برق آوران", "بازسازی شبکه برق ساختمان", "شیراز", "4 ماه", 1250000000},
    {"3345", "شرکت راهسازی جاده گستر جنوب", "آسفالت محوطه اداری", "مرودشت", "3 ماه", 1870000000},
    {"7012", "شرکت مهندسین مشاور پارس طرح", "نظارت بر طرح های عمرانی", "شیراز", "24 ماه", 6300000000},
    {"4408", "شرکت تولیدی مصالح ساختمانی زاگرس", "خرید مصالح ساختمانی", "کازرون", "2 ماه", 980000000},
    {"85-212", "شرکت ابنیه فنی سپاهان", "احداث پل روستایی", "فسا", "14 ماه", 12600000000},
    {"9901", "شرکت خدمات رایانه ای نوین پردازش", "خرید و نصب تجهیزات رایانه ای", "شیراز", "2 ماه",
     2450000000},
    {"2650", "شرکت تاسیسات برق و آب ساحل", "نگهداری تاسیسات گرمایشی", "جهرم", "12 ماه", 1640000000},
    {"85-031", "شرکت ساختمانی آبادگران شرق", "توسعه ساختمان اداره امور مالیاتی", "لار", "15 ماه",
     18900000000},
    {"7780", "شرکت خدمات نظافتی پاکان", "خدمات نظافت ساختمان", "شیراز", "12 ماه", 1150000000},
    {"4536", "شرکت حمل و نقل آریا بار", "جابجایی اسناد و اثاثیه", "مرودشت", "1 ماه", 320000000},
    {"6093", "شرکت چاپ و نشر سپید", "چاپ فرم های مالیاتی", "شیراز", "6 ماه", 760000000},
    {"3071", "شرکت ایمن سازان فارس", "نصب سامانه اعلام حریق", "کازرون", "5 ماه", 1380000000},
    {"1087", "شرکت فضای سبز گلستان", "نگهداری فضای سبز", "فسا", "12 ماه", 540000000},
};

}  // namespace

int insertDemoContracts(Connection& connection, const QString& workingYear, const QDate& today,
                        const QString& user) {
    const QDate yearStart = solarYearStart(today);
    // The number of days from the first day of the solar year to today; 0 on the first day, when
    // every contract falls on that day.
    const qint64 span = yearStart.daysTo(today);
    const int contracts = count(kContracts);
    for (int i = 0; i < contracts; ++i) {
        const Contract& contract = kContracts[i];
        // The first contract falls on the year's first day and the last on today; with a span of
        // 171 days, contract 10 falls 171*10/19 = 90 days in (integer division). The product is
        // taken in 64 bits before dividing.
        const QDate signedOn = yearStart.addDays(span * i / (contracts - 1));
        // Both t_garardad and date_sabt hold the signing date as "yy/mm/dd" with the working year.
        // sal holds the first four characters of the full solar date instead of the two-digit
        // year. time_sabt has hours 10 to 15 and minutes (i*13)%60, so contract 7 gets 11:31:00.
        insertRow(connection, "gharardadha",
                  {
                      {"garardad", utf8(contract.number)},
                      {"t_garardad", solarDateText(workingYear, signedOn)},
                      {"onvan_sharkat", utf8(contract.company)},
                      {"onvan_proje", utf8(contract.project)},
                      {"onvan_shahrestan", utf8(contract.township)},
                      {"modate_ajra", utf8(contract.duration)},
                      {"sal", fullSolarDateText(signedOn).left(4)},
                      {"m_1peyman", contract.amount},
                      {"jam_kol", contract.amount},
                      {"user_sabt", user},
                      {"date_sabt", solarDateText(workingYear, signedOn)},
                      {"time_sabt", clockTime(10 + i % 6, (i * 13) % 60, 0)},
                  });
    }
    return contracts;
}

}  // namespace dabir::admin
