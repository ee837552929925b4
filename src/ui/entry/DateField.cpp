#include "DateField.h"

#include "data/entry/DateRules.h"
#include "platform/SolarDate.h"

#include <QLineEdit>

namespace dabir::ui::entry {

DateField::DateField(const AppContext& context, QLineEdit* field, QWidget* next, QString highestYear,
                     TodayText today)
    : QObject(field),
      context_(context),
      field_(field),
      next_(next),
      highestYear_(std::move(highestYear)),
      today_(std::move(today)) {
    if (!today_) {
        const AppContext* ctx = &context_;
        today_ = [ctx] { return platform::printNormal(ctx->clock()); };
    }
    DateTextValidator::install(field);
}

namespace {

// The years the check accepts now, by the clock.
dabir::entry::YearRange yearsAt(const AppContext& context, const QString& highestYear) {
    return dabir::entry::letterYearRange(highestYear, platform::solarYear(context.clock()));
}

}  // namespace

void DateField::show(const QStringList& messages) const {
    for (const QString& message : messages)
        context_.prompter().show({platform::Prompter::Icon::None, platform::Prompter::applicationTitle(),
                                  message, platform::Prompter::Buttons::Ok});
}

void DateField::enter() {
    if (!field_)
        return;
    // The shortcut and its messages, then the focus moves on, then the check judges the field.
    const dabir::entry::DateOutcome expanded = dabir::entry::expandDate(field_->text(), today_());
    field_->setText(expanded.text);
    show(expanded.messages);
    if (next_)
        next_->setFocus(Qt::OtherFocusReason);
    judge();
}

bool DateField::check() {
    return !field_ || judge();
}

// A failing check shows its message over the date it judged, then empties the field and puts the focus in
// it; the checks after it report on the emptied field. True when the date passed.
bool DateField::judge() {
    const dabir::entry::DateOutcome checked =
        dabir::entry::checkDate(field_->text(), yearsAt(context_, highestYear_));
    if (!checked.messages.isEmpty())
        show(checked.messages.mid(0, 1));
    if (field_->text() != checked.text)
        field_->setText(checked.text);
    if (checked.refocus)
        field_->setFocus(Qt::OtherFocusReason);
    show(checked.messages.mid(1));
    return checked.messages.isEmpty();
}

QValidator::State DateTextValidator::validate(QString& input, int& pos) const {
    const QString folded = dabir::entry::foldTypedDate(input);
    if (folded.size() != input.size())
        pos = std::max(0, pos - static_cast<int>(input.size() - folded.size()));
    input = folded;
    return input.size() <= kWidth ? Acceptable : Invalid;
}

void DateTextValidator::fixup(QString& input) const {
    input = dabir::entry::foldTypedDate(input).left(kWidth);
}

void DateTextValidator::install(QLineEdit* box) {
    if (!box)
        return;
    box->setValidator(new DateTextValidator(box));
    box->setMaxLength(kTypedWidth);
}

}  // namespace dabir::ui::entry
