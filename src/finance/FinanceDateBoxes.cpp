#include "FinanceDateBoxes.h"

#include "FinanceTexts.h"

#include "app/AppContext.h"
#include "app/entry/DateField.h"
#include "data/entry/DateRules.h"

#include <QLineEdit>

namespace dabir::finance {

FinanceDateBoxes::FinanceDateBoxes(const app::AppContext& context, std::initializer_list<QLineEdit*> boxes)
    : context_(context) {
    for (QLineEdit* box : boxes) {
        boxes_ << box;
        // The field's own Enter is the window's; only the check is used. No site setting raises the ceiling.
        checks_ << new app::entry::DateField(context, box, nullptr, QString());
    }
}

FinanceDateBoxes::~FinanceDateBoxes() = default;

bool FinanceDateBoxes::check() const {
    for (qsizetype i = 0; i < boxes_.size(); ++i) {
        QLineEdit* box = boxes_[i];
        if (!box)
            continue;
        if (!entry::hasDateForm(box->text())) {
            context_.prompter().show({platform::Prompter::Icon::Warning, platform::Prompter::applicationTitle(),
                                      texts::kDateFormText, platform::Prompter::Buttons::Ok});
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
            return false;
        }
        if (!checks_[i]->check())
            return false;
    }
    return true;
}

}  // namespace dabir::finance
