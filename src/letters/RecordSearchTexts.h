/*
 * Holds the captions and messages of the record search window. Covered are its grid column
 * headers, which the search boxes also use as labels, its buttons and context-menu actions, the
 * search-code prompt, and the deletion messages.
 */
#pragma once

#include <QString>

// The texts of the record search window.
namespace dabir::letters::search_texts {

inline const QString kTitle = QStringLiteral("جستجو ركورد خاص");
inline const QString kColIndicator = QStringLiteral("انديكاتور");
inline const QString kColRegDate = QStringLiteral("تاريخ ثبت");
inline const QString kColNumber = QStringLiteral("شماره نامه");
inline const QString kColDate = QStringLiteral("تاريخ");
inline const QString kColName = QStringLiteral("شهرت و نام");
// The name box's label, which differs from the kColName header only by a trailing space; the box's
// accessible name is trimmed from it.
inline const QString kBoxName = QStringLiteral("شهرت و نام ");
inline const QString kColSubject = QStringLiteral("موضوع");
inline const QString kColAmount = QStringLiteral("مبلغ");
inline const QString kColSender = QStringLiteral("فرستنده");
inline const QString kColReceiver = QStringLiteral("گيرنده");
inline const QString kColKind = QStringLiteral("وارده / صادره");
inline const QString kColUser = QStringLiteral("نام كاربر");
inline const QString kColRegTime = QStringLiteral("ساعت ثبت");
inline const QString kColYear = QStringLiteral("سال");
// The letter-date box's label, while the grid's column for the same date uses kColDate.
inline const QString kBoxDate = QStringLiteral("تاريخ نامه");
inline const QString kSearchButton = QStringLiteral("جستجو F9 ");
inline const QString kShowLetter = QStringLiteral("نمايش فرم");
inline const QString kCancel = QStringLiteral("انصراف Esc");
inline const QString kEditPage = QStringLiteral("ويرايش صفحه");
inline const QString kDeleteRecord = QStringLiteral("حذف ركورد");
// What a screen reader calls the grid of letters found.
inline const QString kGridName = QStringLiteral("نامه هاي يافت شده");
// The title and prompt of the secret input askForCode asks for before the page can be edited.
inline const QString kCodeTitle = QStringLiteral("رمز عبور را وارد كنيد");
inline const QString kCodePrompt = QStringLiteral(": رمز عبور");
// Shown whenever the typed code is cancelled, empty or refused; the letters are then made
// read-only again.
inline const QString kWrongCode = QStringLiteral("كد مورد تائيد نيست");
// Shown when a deletion is asked for while the letters are still read-only.
inline const QString kDeleteNeedsEditMode =
    QStringLiteral("براي حذف ركورد بايد صفحه در حالت ويرايش قرار گيرد");
// Passed through confirmDeletion, which adds the letter's indicator and year with
// texts::aboutLetter.
inline const QString kDeleteQuestion = QStringLiteral("آيا رکورد فعلي حذف شود ؟");
// The box that finds letters by the words read from their scanned pages.
inline const QString kBoxPageWords = QStringLiteral("واژه‌های تصویر نامه");
// The placeholder of the page-words box; which typed words are actually looked for is decided by
// pages::searchWords.
inline const QString kPageWordsHint = QStringLiteral(
    "واژه‌هایی از متن تصویر نامه، هر یک دست‌کم سه حرف");

}  // namespace dabir::letters::search_texts
