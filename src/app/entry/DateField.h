#pragma once

#include "app/AppContext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include <QLineEdit>

namespace dabir::app::entry {

// The Enter behaviour of a letter date field: the short entry is expanded with today's date, the focus
// moves to the next field, and the date check runs; its messages are shown in order and a rejected date
// leaves the field empty with the focus back in it. Declare enter() as the field's Enter action in the
// window's KeyTable. The field also takes Persian digits (see DigitInput).
class DateField : public QObject {
    Q_OBJECT
public:
    // Today's date text as the date library prints it (its last 8 characters are "yy/mm/dd").
    using TodayText = std::function<QString()>;

    // `highestYear`: the window's highest accepted year (a site setting). `today` defaults to the
    // solar date of the context's clock.
    DateField(const AppContext& context, QLineEdit* field, QWidget* next, QString highestYear,
              TodayText today = {});

    void enter();

    QLineEdit* field() const { return field_; }
    const QString& highestYear() const { return highestYear_; }
    void setHighestYear(const QString& year) { highestYear_ = year; }

private:
    const AppContext& context_;
    QPointer<QLineEdit> field_;
    QPointer<QWidget> next_;
    QString highestYear_;
    TodayText today_;
};

}  // namespace dabir::app::entry
