/*
 * Shared captions, column headings, menu items and messages for the finance windows, each an
 * inline constant shown or compared exactly as it stands.
 */
#pragma once

#include <QString>

// The words of the petty-cash, remittance, township-list and treasury-request windows, as the office
// has always read them.
namespace dabir::finance::texts {

// The trailing space is part of the heading; the petty-cash window trims it for its accessible
// names.
inline const QString kPettyCashHeading = QStringLiteral("تنخواه و تسويه تنخواه ");
inline const QString kColumnList = QStringLiteral("فهرست");
// The grid's column headings, in the same order as the petty-cash grid lists its columns.
inline const QString kColumnDate = QStringLiteral("تاريخ");
inline const QString kColumnTownship = QStringLiteral("نام شهرستان");
inline const QString kColumnCheque = QStringLiteral("چك / فيش");
inline const QString kColumnDeposit = QStringLiteral("تنخواه واريزي");
inline const QString kColumnSettlement = QStringLiteral("تسويه تنخواه");
inline const QString kColumnBalance = QStringLiteral("مانده");
inline const QString kStampUser = QStringLiteral("ثبت شده توسط :");
inline const QString kStampDate = QStringLiteral("تاريخ ثبت :");
inline const QString kStampTime = QStringLiteral("ساعت ثبت :");
// The padding spaces belong to the first and last captions; PettyCashWindow::button matches
// captions exactly, so callers must pass these same constants.
inline const QString kFirst = QStringLiteral("اول  ");
inline const QString kLast = QStringLiteral("   آخر");
// The key name in each caption is only text; the petty-cash window binds F7 through its entry
// menus.
inline const QString kPrior = QStringLiteral("قبل F4");
inline const QString kNext = QStringLiteral("بعد F3");
inline const QString kDelete = QStringLiteral("حذف F7");
// Asked through the prompter's delete confirmation before the current row is removed.
inline const QString kDeleteQuestion = QStringLiteral("آيا رکورد فعلي حذف شود ؟");
inline const QString kSearch = QStringLiteral("جستجو F9");
inline const QString kPrint = QStringLiteral("چاپ ");
inline const QString kExit = QStringLiteral("خروج Esc");
inline const QString kPrintTable = QStringLiteral("چاپ جدول");
inline const QString kPrintTotals = QStringLiteral("نماينده");
inline const QString kPrintRemittance = QStringLiteral("حواله");
inline const QString kPrintTownshipList = QStringLiteral("ريز تنخواه به شهرستان");
// Prompt and labels of the petty-cash date panel; kAccept and kCancel also caption the list-code
// form's buttons.
inline const QString kDatePrompt = QStringLiteral("لطفآ تاريخ را وارد كنيد");
inline const QString kFromDate = QStringLiteral("از تاريخ :");
inline const QString kToDate = QStringLiteral("لغايت :");
inline const QString kAccept = QStringLiteral("قبول");
inline const QString kCancel = QStringLiteral("انصراف");
// Context-menu captions of the entry steps; kBack names the Esc action, which the menus do not
// list.
inline const QString kNextField = QStringLiteral("فيلد بعد");
inline const QString kDeleteItem = QStringLiteral("حذف");
inline const QString kBack = QStringLiteral("بازگشت");
// Caption of the F1 item that only the township step's menu carries.
inline const QString kListItem = QStringLiteral("list");
inline const QString kListCodeLabel = QStringLiteral(": كد فهرست ");
// What a screen reader calls the remittance window, which has no caption.
inline const QString kRemittanceName = QStringLiteral("چاپ حواله");
inline const QString kTownshipCaption = QStringLiteral("اعلام ريز استردادي شهرستان ها");
inline const QString kLargeOnly = QStringLiteral("عدم محاسبه مبالغ زير 5000000 ريال");
inline const QString kListCode = QStringLiteral("كد فهرست");
inline const QString kTownship = QStringLiteral("شهرستان");
inline const QString kF1 = QStringLiteral("F1");
inline const QString kTreasuryCaption = QStringLiteral("درخواست از خزانه");

// Texts of this program's own, in today's spelling.
inline const QString kDateFormText =
    QStringLiteral("تاریخ را به شکل سال/ماه/روز و هر بخش با دو رقم بنویسید، مانند 05/09/21");
// Asked before unsaved grid work is saved or dropped, when leaving the window or jumping to the
// first or last row.
inline const QString kUnsavedRowQuestion = QStringLiteral(
    "تغییرات این ردیف تنخواه هنوز ثبت نشده و از دست می‌رود. پیش از ادامه ثبت شود؟");
inline const QString kTownshipWildcardText = QStringLiteral(
    "نام شهرستان نمی‌تواند * یا % داشته باشد؛ نام را کامل و بدون این نشانه‌ها بنویسید.");

}  // namespace dabir::finance::texts
