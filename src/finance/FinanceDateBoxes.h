#pragma once

#include <QList>
#include <QPointer>
#include <initializer_list>

class QLineEdit;

namespace dabir::ui {
class AppContext;
namespace entry {
class DateField;
}  // namespace entry
}  // namespace dabir::ui

namespace dabir::finance {

// The date boxes of a refund or treasury window. They take what a letter date box takes (Persian digits, a
// four-digit year folded to two, at most the 8 characters of a date text), and a run judges them before it
// filters or prints: each box must hold a date text "yy/mm/dd", and then passes the letter windows' date
// check with its messages. Dates there compare as text, so a bound in another form ("050101", "05/9/1")
// would select other rows than the clerk meant.
class FinanceDateBoxes {
public:
    FinanceDateBoxes(const ui::AppContext& context, std::initializer_list<QLineEdit*> boxes);
    ~FinanceDateBoxes();
    FinanceDateBoxes(const FinanceDateBoxes&) = delete;
    FinanceDateBoxes& operator=(const FinanceDateBoxes&) = delete;

    // Judges the boxes in order; the first that fails shows its message and takes the focus (a date outside
    // the calendar is emptied, as the letter windows do; one in another form is kept, selected, to be
    // corrected). True when every box holds a valid date.
    bool check() const;

private:
    const ui::AppContext& context_;
    // One check per box, in order; each goes with its box.
    QList<QPointer<ui::entry::DateField>> checks_;
};

}  // namespace dabir::finance
