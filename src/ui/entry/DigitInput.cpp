/*
 * Makes a box turn Persian and Arabic-Indic digits into ASCII by wrapping the validator it already
 * had: the wrapper rewrites the text first, then lets the inner validator judge it.
 */
#include "DigitInput.h"

#include "data/entry/Digits.h"

#include <QComboBox>
#include <QLineEdit>

namespace dabir::ui::entry {

AsciiDigitsValidator::AsciiDigitsValidator(const QValidator* inner, QObject* parent)
    : QValidator(parent), inner_(inner) {}

QValidator::State AsciiDigitsValidator::validate(QString& input, int& pos) const {
    // Digits map one to one, so the cursor position stays valid.
    if (dabir::entry::hasNonAsciiDigits(input))
        input = dabir::entry::asciiDigits(input);
    // With no inner validator, or once that validator is deleted, any text is acceptable.
    return inner_ ? inner_->validate(input, pos) : Acceptable;
}

void AsciiDigitsValidator::fixup(QString& input) const {
    input = dabir::entry::asciiDigits(input);
    if (inner_)
        inner_->fixup(input);
}

void acceptPersianDigits(QLineEdit* box) {
    // A box that is already wrapped is left alone, so calling this twice never nests wrappers.
    if (!box || qobject_cast<const AsciiDigitsValidator*>(box->validator()))
        return;
    box->setValidator(new AsciiDigitsValidator(box->validator(), box));
}

void acceptPersianDigits(QComboBox* box) {
    // A drop-down with no line edit is left untouched.
    if (box && box->lineEdit())
        acceptPersianDigits(box->lineEdit());
}

}  // namespace dabir::ui::entry
