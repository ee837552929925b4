#pragma once

#include "ui/AppContext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QValidator>
#include <functional>

#include <QLineEdit>

namespace dabir::ui::entry {

// The Enter behaviour of a letter date field: the short entry is expanded with today's date, the focus
// moves to the next field, and the date check runs; its messages are shown in order and a rejected date
// leaves the field empty with the focus back in it. Declare enter() as the field's Enter action in the
// window's KeyTable, and run check() before anything posts the row the field belongs to, so that a date
// typed without Enter is judged the same way. The field holds at most the 8 characters of a date text; it
// takes Persian digits and a four-digit year (see DateTextValidator).
class DateField : public QObject {
    Q_OBJECT
public:
    // Today's date text as the date library prints it (its last 8 characters are "yy/mm/dd").
    using TodayText = std::function<QString()>;

    // `highestYear`: the site's highest year for this field (a setting that can raise the ceiling, never
    // lower it below the year after the clock's). `today` defaults to the solar date of the context's clock.
    DateField(const AppContext& context, QLineEdit* field, QWidget* next, QString highestYear,
              TodayText today = {});

    void enter();
    // The date check alone, on what the field holds, with the same messages in the same order as after
    // Enter; a rejected date empties the field and puts the focus in it. True when the date passed.
    bool check();

    QLineEdit* field() const { return field_; }
    const QString& highestYear() const { return highestYear_; }
    void setHighestYear(const QString& year) { highestYear_ = year; }

private:
    bool judge();
    void show(const QStringList& messages) const;

    const AppContext& context_;
    QPointer<QLineEdit> field_;
    QPointer<QWidget> next_;
    QString highestYear_;
    TodayText today_;
};

// What a letter date box lets be typed: Persian and Arabic-Indic digits become ASCII digits, a four-digit
// year becomes its last two digits once its "/" follows ("1405/09/22" is kept as "05/09/22", typed or
// pasted), and no more than the 8 characters of a date text are ever held. The box's own length limit
// stays at 10, so that a whole four-digit-year date can be pasted before it is folded.
class DateTextValidator : public QValidator {
    Q_OBJECT
public:
    static constexpr int kWidth = 8;
    static constexpr int kTypedWidth = 10;

    explicit DateTextValidator(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    // Puts the validator and the length limit on a box.
    static void install(QLineEdit* box);
};

}  // namespace dabir::ui::entry
