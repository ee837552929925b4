#include "DateField.h"

#include "DigitInput.h"
#include "data/entry/DateRules.h"
#include "platform/SolarDate.h"

#include <QLineEdit>

namespace dabir::app::entry {

DateField::DateField(const AppContext& context, QLineEdit* field, QWidget* next, QString highestYear,
                     TodayText today)
    : QObject(field), context_(context), field_(field), next_(next), highestYear_(std::move(highestYear)),
      today_(std::move(today)) {
    if (!today_) {
        const AppContext* ctx = &context_;
        today_ = [ctx] { return platform::printNormal(ctx->clock()); };
    }
    acceptPersianDigits(field);
}

void DateField::enter() {
    if (!field_)
        return;
    auto show = [this](const QStringList& messages) {
        for (const QString& message : messages)
            context_.prompter().show({platform::Prompter::Icon::None, platform::Prompter::applicationTitle(),
                                      message, platform::Prompter::Buttons::Ok});
    };
    // The shortcut and its messages, then the focus moves on, then the check judges the field.
    const dabir::entry::DateOutcome expanded = dabir::entry::expandDate(field_->text(), today_());
    field_->setText(expanded.text);
    show(expanded.messages);
    if (next_)
        next_->setFocus(Qt::OtherFocusReason);
    // A failing check shows its message over the date it judged, then empties the field and puts the focus
    // in it; the checks after it report on the emptied field.
    const dabir::entry::DateOutcome checked = dabir::entry::checkDate(field_->text(), highestYear_);
    if (!checked.messages.isEmpty())
        show(checked.messages.mid(0, 1));
    field_->setText(checked.text);
    if (checked.refocus)
        field_->setFocus(Qt::OtherFocusReason);
    show(checked.messages.mid(1));
}

}  // namespace dabir::app::entry
