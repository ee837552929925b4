#pragma once

#include <QString>
#include <stdexcept>
#include <utility>

namespace dabir {

// The one error type of the data layer. Its text is what the user sees in the error box.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& text, QString engineCode = {})
        : std::runtime_error(text.toStdString()), text_(text), engineCode_(std::move(engineCode)) {}
    const QString& text() const noexcept { return text_; }
    // The engine cancelled the statement to break a deadlock with another session. Outside a transaction
    // nothing of the statement remains, and it may simply run again.
    bool deadlockVictim() const {
        return engineCode_ == QLatin1String("40P01") || engineCode_ == QLatin1String("1205");
    }

private:
    QString text_;
    QString engineCode_;  // a SQLSTATE on PostgreSQL, an error number on SQL Server; empty for its own errors
};

}  // namespace dabir
