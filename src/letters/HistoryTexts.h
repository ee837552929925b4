/*
 * Fixed captions and messages of the letter history and deleted letters windows, kept as inline
 * constants so every translation unit that includes the header shares one object of each. The
 * history window takes its title, column headings, action names and refusals from here, and the
 * cell helpers add kOutside to a user's name.
 */
#pragma once

#include <QString>

// The texts of the letter history and deleted letters windows.
namespace dabir::letters::history_texts {

inline const QString kHistoryButton = QStringLiteral("تاریخچه F11");
inline const QString kHistoryTitle = QStringLiteral("تاریخچه تغییرات نامه");
inline const QString kWhen = QStringLiteral("زمان");
inline const QString kWho = QStringLiteral("کاربر");
inline const QString kStation = QStringLiteral("رایانه");
inline const QString kAction = QStringLiteral("عمل");
inline const QString kField = QStringLiteral("خانه");
inline const QString kBefore = QStringLiteral("مقدار پیشین");
inline const QString kAfter = QStringLiteral("مقدار تازه");
inline const QString kInserted = QStringLiteral("ثبت");
inline const QString kUpdated = QStringLiteral("اصلاح");
inline const QString kDeleted = QStringLiteral("حذف");
inline const QString kOutside = QStringLiteral("بیرون از برنامه");
// Shown instead of the window when a letter has no recorded change; kNotKept is shown when the
// register keeps no history, and kNoLetter when no key is given.
inline const QString kNoHistory = QStringLiteral("برای این نامه تغییری ثبت نشده است.");
inline const QString kNotKept = QStringLiteral(
    "این دفتر تاریخچه تغییرات را نگه نمی‌دارد. مدیر سامانه باید دفتر را به‌روز کند.");
inline const QString kNoLetter = QStringLiteral("نامه‌ای انتخاب نشده است.");
inline const QString kKeyCaption = QStringLiteral("شناسه ردیف");
inline const QString kKindCaption = QStringLiteral("نوع نامه");
inline const QString kClose = QStringLiteral("بستن Esc");

inline const QString kDeletedButton = QStringLiteral("نامه‌های حذف‌شده");
inline const QString kDeletedTitle = QStringLiteral("نامه‌های حذف‌شده سال کاری");
inline const QString kIndicator = QStringLiteral("شماره انديكاتور");
inline const QString kLetterDate = QStringLiteral("تاريخ نامه");
inline const QString kSubject = QStringLiteral("موضوع");
inline const QString kDeletedBy = QStringLiteral("حذف‌کننده");
inline const QString kDeletedAt = QStringLiteral("زمان حذف");
inline const QString kRestore = QStringLiteral("بازگرداندن نامه");
// The %1 in this text and in kRestored is left for QString::arg to fill.
inline const QString kRestoreQuestion = QStringLiteral(
    "نامه با شماره انديكاتور %1 بازگردانده شود؟ تصاویر اسکن‌شده آن بازنمی‌گردند.");
inline const QString kRestored = QStringLiteral("نامه با شماره انديكاتور %1 بازگردانده شد.");
inline const QString kOnlyAdministrator = QStringLiteral(
    "تنها مدیر سامانه می‌تواند نامه حذف‌شده را بازگرداند.");

}  // namespace dabir::letters::history_texts
