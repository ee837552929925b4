#pragma once

#include <QString>
#include <stdexcept>
#include <utility>

namespace dabir {

// The one error type of the data layer. Its text is what the clerk reads in the error box: in Persian, what
// is wrong and what to do (data/ErrorTexts.h builds them). Its detail is the engine's own words or the
// developer's (table, column, position): the box's details part and the error output carry it.
class DataError : public std::runtime_error {
public:
    DataError(const QString& text, const QString& detail, QString engineCode = {})
        : std::runtime_error(detail.toStdString()),
          text_(text),
          detail_(detail),
          engineCode_(std::move(engineCode)) {}
    // A message that is its own detail: the administrators' command-line tool speaks this way.
    explicit DataError(const QString& text) : DataError(text, text) {}

    const QString& text() const noexcept { return text_; }
    const QString& detail() const noexcept { return detail_; }
    // The engine cancelled the statement to break a deadlock with another session. Outside a transaction
    // nothing of the statement remains, and it may simply run again.
    bool deadlockVictim() const {
        return engineCode_ == QLatin1String("40P01") || engineCode_ == QLatin1String("1205");
    }

private:
    QString text_;
    QString detail_;
    QString engineCode_;  // a SQLSTATE on PostgreSQL, an error number on SQL Server; empty for its own errors
};

}  // namespace dabir
