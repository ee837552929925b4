#pragma once

#include <QDateTime>

namespace dabir::platform {

// Where the program takes the current date and time from. Windows read time only through this, so tests
// can pin it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The machine's local time.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

// A clock that shows whatever it was set to; it moves only when told.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at = QDateTime(QDate(2000, 1, 1), QTime(0, 0))) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }
    void advance(qint64 milliseconds) { at_ = at_.addMSecs(milliseconds); }

private:
    QDateTime at_;
};

}  // namespace dabir::platform
