#pragma once

#include <QPointer>
#include <QValidator>

class QComboBox;
class QLineEdit;

namespace dabir::ui::entry {

// Number, date, code and amount boxes take the digits of a Persian keyboard (۰..۹, and ٠..٩) and hold
// ASCII digits: every change by the user (typing, pasting, dropping) is rewritten before the box shows it
// or signals it, with the cursor where it was, so what the window reads and stores is plain ASCII. A
// validator the box already had keeps judging the rewritten text.
void acceptPersianDigits(QLineEdit* box);
void acceptPersianDigits(QComboBox* box);  // an editable drop-down

// The validator behind acceptPersianDigits: rewrites the digits, then asks the inner validator, if any.
class AsciiDigitsValidator : public QValidator {
    Q_OBJECT
public:
    explicit AsciiDigitsValidator(const QValidator* inner, QObject* parent);
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    QPointer<const QValidator> inner_;
};

}  // namespace dabir::ui::entry
