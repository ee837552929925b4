#pragma once

#include "platform/Prompter.h"

#include <QString>
#include <QVector>

namespace dabir::site {
struct DateSettings;
}

namespace dabir::letters {

// The entry boxes of a letter window.
enum class LetterField {
    Indicator,
    RegistrationDate,
    RegistrationTime,
    Number,
    Date,
    Year,
    Reference,
    Attachment,
    SenderCode,
    SenderTitle,
    ReceiverCode,
    ReceiverTitle,
    Subject,
    Amount,
    Name,
    Contract,
    GroupCode,
    GroupTitle,
};

// What a key of a field does besides moving the focus.
enum class LetterAction {
    None,
    Move,         // to `field`
    CheckNumber,  // warn about an empty letter number, else on to the letter date
    EnterDate,    // the date shortcut and check
    LookUpSender,
    LookUpReceiver,
    LookUpGroup,
    PickSender,
    PickReceiver,
    PickName,
    PickGroup,
    PickContract,
};

struct LetterKey {
    LetterAction action = LetterAction::None;
    LetterField field = LetterField::Indicator;  // for Move

    static LetterKey to(LetterField f) { return {LetterAction::Move, f}; }
    static LetterKey run(LetterAction a) { return {a, LetterField::Indicator}; }
};

struct LetterKeyRow {
    LetterField field;
    LetterKey enter, up, down, f1;
};

// One row of the window's form: its label and the boxes beside it.
struct LetterRow {
    QString label;
    QVector<LetterField> fields;
    bool picker = false;  // an "F1" button at the end of the row
};

// Everything in which the incoming and the outgoing letter windows differ.
struct LetterKind {
    QString objectName;
    QString heading;
    int noeName = 1;       // the kind stored in `noe_name`
    int otherNoeName = 2;  // what converting turns a letter into
    QString filter;        // the letters this window lists
    QString convertQuestion;
    QString imagesCaption;
    bool numberRequired = true;  // a letter number is needed to save
    bool deleteReturnsToBrowse = true;
    bool yearHighlighted = false;  // the year drop-down follows the focus highlight
    bool hasLetterForms = false;   // the issue-letter menu and its panels
    bool lookupMenus = false;      // right-click "ok" on the receiver and group codes
    LetterField receiverLookupFirstFocus = LetterField::Subject;  // where a receiver lookup commits to
    LetterField afterDate = LetterField::Reference;  // where the letter date's Enter moves before its check
    platform::Prompter::Icon groupNotFoundIcon = platform::Prompter::Icon::Warning;
    bool groupPickerRefocuses = true;
    QVector<LetterRow> rows;  // screen order from the top
    QVector<LetterKeyRow> keys;

    static const LetterKind& incoming();
    static const LetterKind& outgoing();

    // The highest two-digit year the letter date accepts at this site.
    QString highestYear(const site::DateSettings& settings) const;
};

}  // namespace dabir::letters
