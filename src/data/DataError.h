#pragma once

#include <QString>
#include <stdexcept>

namespace dabir {

// The one error type of the data layer. Its text is what the user sees in the error box.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};

}  // namespace dabir
