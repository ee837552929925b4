#pragma once

#include <QString>

// The texts of reading scanned pages: the letter window's page text and the pages waiting to be read.
namespace dabir::letters::reading_texts {

inline const QString kPageTextButton = QStringLiteral("متن تصویر");
inline const QString kPageTextTitle = QStringLiteral("متن خوانده‌شده از تصویر نامه");
// %1 the letter as texts::letterNamed names it.
inline const QString kPageTextHeading = QStringLiteral("متنی که از تصویر %1 خوانده شده است:");
inline const QString kNoPageText = QStringLiteral("از تصویر این نامه متنی خوانده نشده است.");
inline const QString kPageTextWaiting = QStringLiteral(
    "تصویر این نامه در نوبت خواندن است؛ متن آن چند لحظه دیگر آماده می‌شود.");
inline const QString kTextsNotKept = QStringLiteral(
    "این دفتر متن تصویرها را نگه نمی‌دارد. مدیر سامانه باید دفتر را با dabirkhane-admin upgrade به‌روز کند.");
// %1 the number of pages.
inline const QString kPagesWaiting = QStringLiteral("در حال خواندن متن تصویرها: %1 صفحه در نوبت");
// %1 the letter, %2 the reason.
inline const QString kPageNotRead = QStringLiteral("متن تصویر %1 خوانده نشد: %2");

}  // namespace dabir::letters::reading_texts
