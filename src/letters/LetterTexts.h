/*
 * Holds the Persian captions, labels, questions and messages shown by the letter windows, with two
 * helpers that append the letter a question is about. The strings are C++17 inline variables, so
 * every file that includes this header shares one definition of each. LetterKind picks the
 * per-kind texts, such as headings, convert questions and image captions, while LetterWindow uses
 * the rest for its buttons, rows, prompts and accessible names.
 */
#pragma once

#include <QString>

// The texts of the letter windows, as the secretariat has always read them.
namespace dabir::letters::texts {

// LetterWindow::button finds a button by comparing its text with a caption exactly, so the spaces
// inside and around these captions are part of what must match.
inline const QString kSave = QStringLiteral(" ثبت  F2");
inline const QString kEdit = QStringLiteral("F6 ويرايش");
inline const QString kNewLetter = QStringLiteral("ركورد جديد F5");
inline const QString kDelete = QStringLiteral("حذف ركورد F7 ");
inline const QString kNext = QStringLiteral("ركورد بعد F3");
inline const QString kPrior = QStringLiteral("ركورد قبل  F4");
inline const QString kFirst = QStringLiteral("رکورد اول");
inline const QString kLast = QStringLiteral("رکورد آخر");
inline const QString kSearch = QStringLiteral("جستجو F9");
inline const QString kConvert = QStringLiteral("تبديل نامه");
// LetterKind stores one of these two as `imagesCaption`, and it becomes the caption of that
// window's images button.
inline const QString kImagesIncoming = QStringLiteral("اسکن نامه");
inline const QString kImagesOutgoing = QStringLiteral("اسكن نامه");
inline const QString kExit = QStringLiteral("خروج Esc");
inline const QString kPickerButton = QStringLiteral("F1");
// What a screen reader calls the code box, the title box and the list button of a row with a lookup.
inline const QString kCodeOf = QStringLiteral("كد %1");
// As with kCodeOf, `%1` takes the row label with its colon removed and its spaces simplified.
inline const QString kTitleOf = QStringLiteral("نام %1");
inline const QString kPickerOf = QStringLiteral("فهرست %1 F1");
inline const QString kIssueLetter = QStringLiteral("صدور نامه");
// A window asks about turning its letter into the other kind: the incoming window uses the first
// question, the outgoing window the second.
inline const QString kConvertToOutgoingQuestion = QStringLiteral("آيا ركورد فعلي به نامه صادره تبديل شود ؟");
inline const QString kConvertToIncomingQuestion = QStringLiteral("آيا ركورد فعلي به نامه وارده تبديل شود ؟");
// LetterWindow passes this question through aboutLetter before asking for delete confirmation.
inline const QString kDeleteQuestion = QStringLiteral("آيا رکورد از زيرفرم حذف شود ؟");
inline const QString kConverted = QStringLiteral("ركورد فعلي با موفقيت تبديل شد");
inline const QString kEnterLetterNumber = QStringLiteral("لطفا شماره نامه را وارد کنید");
inline const QString kEnterIndicator = QStringLiteral("لطفا شماره اندیکاتور را وارد کنید");
inline const QString kNoSuchRecord = QStringLiteral("چنين رکوردي موجود نمي باشد");
// The position label reads kPosition, the record number, a space, kPositionOf, then the count. For
// example, the third of ten letters shows "رکورد : 3 از : 10", and a letter being inserted shows
// the count plus one.
inline const QString kPosition = QStringLiteral("رکورد : ");
inline const QString kPositionOf = QStringLiteral("از : ");
inline const QString kHeadingIncoming = QStringLiteral("نامه هاي وارده");
inline const QString kHeadingOutgoing = QStringLiteral("نامه هاي صادره");
inline const QString kLabelIndicator = QStringLiteral("شماره انديكاتور :");
inline const QString kLabelRegDate = QStringLiteral("تاريخ ثبت :");
inline const QString kLabelRegTime = QStringLiteral("ساعت ثبت :");
inline const QString kLabelNumber = QStringLiteral("شماره نامه :");
// Some labels put the colon first. labelWords strips every colon wherever it stands, so none
// reaches a spoken name.
inline const QString kLabelOrderNumber = QStringLiteral(": شماره حواله");
inline const QString kLabelDate = QStringLiteral("تاريخ نامه :");
inline const QString kLabelReferenceOutgoing = QStringLiteral("عطف به صادره :");
inline const QString kLabelReferenceIncoming = QStringLiteral("عطف به وارده : ");
inline const QString kLabelAttachment = QStringLiteral("پيوست :");
inline const QString kLabelSender = QStringLiteral("فرستنده :");
inline const QString kLabelReceiver = QStringLiteral("گيرنده :");
inline const QString kLabelYear = QStringLiteral(": سال  ");
inline const QString kLabelSubject = QStringLiteral("موضوع :");
inline const QString kLabelAmount = QStringLiteral("مبلغ :");
inline const QString kLabelName = QStringLiteral("شهرت و نام :");
inline const QString kLabelContract = QStringLiteral("شماره قرارداد :");
inline const QString kLabelGroup = QStringLiteral("موضوع مكاتبه :");
// In Qt action and button texts, `&` marks the next character as the keyboard mnemonic.
inline const QString kFormSalaryCertificate = QStringLiteral("&گواهی کسر از حقوق");
inline const QString kFormHealthInsurance = QStringLiteral("&بیمه خدمات درمانی");
inline const QString kFormNoCertificate = QStringLiteral("&عدم اعطای گواهی");
inline const QString kFormOpenAccount = QStringLiteral("&افتتاح حساب");
inline const QString kFormConfirmation = QStringLiteral("&تائیدیه کسر از حقوق");
inline const QString kFormFundCertificate = QStringLiteral("&گواهی کسر از حقوق - صندوق تهران ");
inline const QString kAccept = QStringLiteral("قبول");
inline const QString kCancel = QStringLiteral("انصراف");
inline const QString kFieldBank = QStringLiteral("نام بانک : ");
inline const QString kFieldEmployed = QStringLiteral("شاغل / بازنشسته : ");
inline const QString kFieldTitle = QStringLiteral("آقا / خانم : ");
inline const QString kFieldFullName = QStringLiteral("نام نام خانوادگی : ");
inline const QString kFieldSalary = QStringLiteral("حقوق ماهانه : ");
inline const QString kFieldSalaryFund = QStringLiteral("حقوق ماهانه  : ");
inline const QString kFieldCancelIssue = QStringLiteral("ابطال / صدور :");
inline const QString kFieldInsuranceNumber = QStringLiteral("شماره دفترچه بیمه : ");
inline const QString kFieldDependant = QStringLiteral("تحت تکفل : ");
inline const QString kFieldReason = QStringLiteral("علت : ");
inline const QString kFieldReturnLetter = QStringLiteral("بازگشت به نامه  : ");
inline const QString kFieldDate = QStringLiteral("تاریخ  : ");
inline const QString kFieldLetterNumber = QStringLiteral("نامه شماره  : ");
inline const QString kFieldApplicant = QStringLiteral("درخواست کننده وام -  آقا / خانم  : ");
inline const QString kFieldGuarantor = QStringLiteral("نام ضمانت کننده -  آقا / خانم  : ");
// What a screen reader calls the name boxes that sit beside another box's label.
inline const QString kSpokenDependantName = QStringLiteral("نام نام خانوادگی تحت تکفل");
inline const QString kSpokenGuarantorName = QStringLiteral("نام نام خانوادگی ضمانت کننده");
inline const QString kChoiceMr = QStringLiteral("آقای ");
inline const QString kChoiceMrs = QStringLiteral("خانم");
inline const QString kChoiceEmployed = QStringLiteral("شاغل");
inline const QString kChoiceRetired = QStringLiteral("بازنشسته");
inline const QString kChoicePensioner = QStringLiteral("وظیفه بگیر");
inline const QString kChoiceCancel = QStringLiteral("ابطال");
inline const QString kChoiceIssue = QStringLiteral("صدور");
// The only entry of the right-click menu on the receiver and group code boxes when a kind sets
// `lookupMenus`. Choosing it runs that box's lookup.
inline const QString kLookupMenuItem = QStringLiteral("ok");
// settleUnsavedWork shows this question through aboutLetter, naming the letter that would lose its
// changes.
inline const QString kUnsavedQuestion = QStringLiteral(
    "این نامه ثبت نشده و تغییرات آن از دست می‌رود. پیش از ادامه ثبت شود؟");

// The letter a question is about, on a line of its own under the question: "نامه با شماره اندیکاتور 42 سال
// 05".
inline QString letterNamed(const QString& indicatorNumber, const QString& year) {
    // The two-argument `arg` fills `%1` and `%2` in a single pass. For example, ("42", "05") gives
    // the line in the comment above, and a `%` inside an argument is never substituted again.
    return QStringLiteral("نامه با شماره اندیکاتور %1 سال %2").arg(indicatorNumber, year);
}
// A question followed by the letter it is about.
inline QString aboutLetter(const QString& question, const QString& indicatorNumber, const QString& year) {
    // For example, kDeleteQuestion for letter 42 of year 05 reads as the question, then a newline,
    // then letterNamed("42", "05").
    return question + QLatin1Char('\n') + letterNamed(indicatorNumber, year);
}

}  // namespace dabir::letters::texts
