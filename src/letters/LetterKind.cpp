/*
 * Builds the two fixed LetterKind descriptions that every LetterWindow is constructed from, one
 * for incoming letters and one for outgoing ones. LetterWindow lays out its grid from `rows` in
 * order, gives each single-field row one box and each two-field row a code box and a title box,
 * and adds an F1 button where `picker` is set. It also hands each `keys` row to its KeyTable as
 * field, Enter, Up, Down and F1 targets. The flags and fields that differ between the kinds steer
 * how the window saves, deletes, highlights and looks up codes.
 */
#include "LetterKind.h"

#include "LetterTexts.h"
#include "data/site/DateSettings.h"
#include "ui/WindowNames.h"

namespace dabir::letters {

namespace {

using F = LetterField;
using A = LetterAction;

// A key that only moves the focus to `f`. `run` below leaves `field` at Indicator, which the
// window reads only for Move.
LetterKey to(F f) {
    return LetterKey::to(f);
}
LetterKey run(A a) {
    return LetterKey::run(a);
}
// No action: LetterWindow::declareKeys turns it into an empty target, so that key is given nothing
// to do.
const LetterKey none{};

// Rows every letter window has at the top, in the same order.
QVector<LetterRow> registrationRows() {
    return {
        {texts::kLabelIndicator, {F::Indicator}},
        {texts::kLabelRegDate, {F::RegistrationDate}},
        {texts::kLabelRegTime, {F::RegistrationTime}},
    };
}

// Incoming letters are stored with noe_name 1, and converting makes them 2. Every flag not set
// here keeps its LetterKind default, so a letter number is required and a delete returns to
// browsing.
LetterKind makeIncoming() {
    LetterKind k;
    k.objectName = ui::names::kIncomingLetters;
    k.heading = texts::kHeadingIncoming;
    k.noeName = 1;
    k.otherNoeName = 2;
    k.filter = QStringLiteral("noe_name = 1");
    k.convertQuestion = texts::kConvertToOutgoingQuestion;
    k.imagesCaption = texts::kImagesIncoming;
    k.rows = registrationRows();
    k.rows += {
        {texts::kLabelNumber, {F::Number}},
        {texts::kLabelDate, {F::Date}},
        {texts::kLabelReferenceOutgoing, {F::Reference}},
        {texts::kLabelAttachment, {F::Attachment}},
        {texts::kLabelSender, {F::SenderCode, F::SenderTitle}, true},
        {texts::kLabelReceiver, {F::ReceiverCode, F::ReceiverTitle}, true},
        {texts::kLabelYear, {F::Year}},
        {texts::kLabelSubject, {F::Subject}},
        {texts::kLabelAmount, {F::Amount}},
        {texts::kLabelName, {F::Name}, true},
        {texts::kLabelContract, {F::Contract}},
        {texts::kLabelGroup, {F::GroupCode, F::GroupTitle}, true},
    };
    // Each row reads field, Enter, Up, Down, F1. For example, Enter on Number runs CheckNumber,
    // which warns about an empty number and otherwise focuses Date. Enter on GroupCode runs
    // LookUpGroup, which saves the letter once the group's title is taken.
    k.keys = {
        {F::Number, run(A::CheckNumber), none, to(F::Date), none},
        {F::Date, run(A::EnterDate), to(F::Number), to(F::Reference), none},
        {F::Reference, to(F::Attachment), to(F::Number), to(F::Attachment), none},
        {F::Attachment, to(F::SenderCode), to(F::Reference), to(F::SenderCode), none},
        {F::SenderCode, run(A::LookUpSender), to(F::Attachment), to(F::Subject), run(A::PickSender)},
        {F::ReceiverCode, run(A::LookUpReceiver), to(F::SenderCode), to(F::Subject), run(A::PickReceiver)},
        {F::Subject, to(F::Amount), to(F::ReceiverCode), to(F::Name), none},
        {F::Amount, to(F::Name), to(F::Subject), to(F::Name), none},
        {F::Name, to(F::GroupCode), to(F::Subject), to(F::GroupCode), run(A::PickName)},
        {F::Contract, none, to(F::Subject), to(F::Name), run(A::PickContract)},
        {F::GroupCode, run(A::LookUpGroup), to(F::Name), none, run(A::PickGroup)},
    };
    return k;
}

// Outgoing letters are stored with noe_name 2, and converting makes them 1. They need no letter
// number to save and stay in edit mode after a delete. Their year box joins the highlight, and
// they get the letter-form panels and the right-click lookups.
LetterKind makeOutgoing() {
    LetterKind k;
    k.objectName = ui::names::kOutgoingLetters;
    k.heading = texts::kHeadingOutgoing;
    k.noeName = 2;
    k.otherNoeName = 1;
    k.filter = QStringLiteral("noe_name = 2");
    k.convertQuestion = texts::kConvertToIncomingQuestion;
    k.imagesCaption = texts::kImagesOutgoing;
    k.numberRequired = false;
    k.deleteReturnsToBrowse = false;
    k.yearHighlighted = true;
    k.hasLetterForms = true;
    k.lookupMenus = true;
    k.receiverLookupFirstFocus = F::Reference;
    k.afterDate = F::Year;
    k.groupNotFoundIcon = platform::Prompter::Icon::None;
    k.groupPickerRefocuses = false;
    k.rows = registrationRows();
    k.rows += {
        {texts::kLabelOrderNumber, {F::Number}},
        {texts::kLabelDate, {F::Date}},
        {texts::kLabelYear, {F::Year}},
        {texts::kLabelSender, {F::SenderCode, F::SenderTitle}, true},
        {texts::kLabelReceiver, {F::ReceiverCode, F::ReceiverTitle}, true},
        {texts::kLabelReferenceIncoming, {F::Reference}},
        {texts::kLabelAttachment, {F::Attachment}},
        {texts::kLabelSubject, {F::Subject}},
        {texts::kLabelAmount, {F::Amount}},
        {texts::kLabelName, {F::Name}, true},
        {texts::kLabelContract, {F::Contract}},
        {texts::kLabelGroup, {F::GroupCode, F::GroupTitle}, true},
    };
    // The moves follow the outgoing screen order, with Year placed between Date and SenderCode.
    // Enter on Number goes straight to Date without CheckNumber, matching `numberRequired =
    // false`.
    k.keys = {
        {F::Number, to(F::Date), none, none, none},
        {F::Date, run(A::EnterDate), none, to(F::Reference), none},
        {F::Year, to(F::SenderCode), none, none, none},
        {F::SenderCode, run(A::LookUpSender), to(F::Year), to(F::Subject), run(A::PickSender)},
        {F::ReceiverCode, run(A::LookUpReceiver), to(F::SenderCode), to(F::Reference), run(A::PickReceiver)},
        {F::Reference, to(F::Attachment), to(F::SenderCode), to(F::Attachment), none},
        {F::Attachment, to(F::Subject), to(F::Reference), to(F::Subject), none},
        {F::Subject, to(F::Amount), to(F::Attachment), to(F::Amount), none},
        {F::Amount, to(F::Name), to(F::Subject), to(F::Name), none},
        {F::Name, to(F::GroupCode), to(F::Amount), to(F::GroupCode), run(A::PickName)},
        {F::Contract, to(F::Name), to(F::Subject), to(F::Name), run(A::PickContract)},
        {F::GroupCode, run(A::LookUpGroup), to(F::Name), none, run(A::PickGroup)},
    };
    return k;
}

}  // namespace

// Built once, on the first call, as a function-local static whose initialisation C++ runs only
// once. The reference stays valid for the rest of the program, which LetterWindow relies on by
// keeping `kind_` as a reference.
const LetterKind& LetterKind::incoming() {
    static const LetterKind kind = makeIncoming();
    return kind;
}

const LetterKind& LetterKind::outgoing() {
    static const LetterKind kind = makeOutgoing();
    return kind;
}

// A noeName of 1 takes the incoming ceiling; any other value takes the outgoing one.
QString LetterKind::highestYear(const site::DateSettings& settings) const {
    return noeName == 1 ? settings.incomingHighestYear : settings.outgoingHighestYear;
}

}  // namespace dabir::letters
