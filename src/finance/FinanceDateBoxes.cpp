/*
 * Keeps one date-field check per given line edit and, on check(), walks them in the order given,
 * stopping at the first box that fails. A text without the date form gets the form warning, the
 * focus and a full selection. Any other text is left to the field's own check.
 */
#include "FinanceDateBoxes.h"

#include "FinanceTexts.h"

#include "data/entry/DateRules.h"
#include "ui/AppContext.h"
#include "ui/entry/DateField.h"

#include <QLineEdit>

namespace dabir::finance {

FinanceDateBoxes::FinanceDateBoxes(const ui::AppContext& context, std::initializer_list<QLineEdit*> boxes)
    : context_(context) {
    // The field's own Enter is the window's; only the check is used. No site setting raises the ceiling.
    for (QLineEdit* box : boxes) checks_ << new ui::entry::DateField(context, box, nullptr, QString());
}

FinanceDateBoxes::~FinanceDateBoxes() = default;

bool FinanceDateBoxes::check() const {
    for (ui::entry::DateField* check : checks_) {
        // The check is held by QPointer, so one already destroyed reads as null and is skipped, as
        // is a check that has no field.
        QLineEdit* box = check ? check->field() : nullptr;
        if (!box)
            continue;
        if (!entry::hasDateForm(box->text())) {
            context_.prompter().show({platform::Prompter::Icon::Warning,
                                      platform::Prompter::applicationTitle(), texts::kDateFormText,
                                      platform::Prompter::Buttons::Ok});
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
            return false;
        }
        // Reached only with text already in date form; a false result ends the walk, the field's
        // check having shown its own message.
        if (!check->check())
            return false;
    }
    return true;
}

}  // namespace dabir::finance
