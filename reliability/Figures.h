#pragma once

#include <QString>
#include <QStringList>

namespace dabir::reliability {

// The figures of a run, each printed at once on a line of its own as "name: value". A checked figure that
// is not as it must be is also named on the error output, and makes the run fail.
class Figures {
public:
    explicit Figures(QString prefix = {}) : prefix_(std::move(prefix)) {}

    void show(const QString& name, const QString& value) const;
    void show(const QString& name, qint64 value) const { show(name, QString::number(value)); }
    // A figure that must be `expected`.
    void require(const QString& name, qint64 value, qint64 expected);
    // A figure shown as given that must satisfy `ok`; `why` says what was expected.
    void require(const QString& name, const QString& value, bool ok, const QString& why);

    // A line on the error output that says which rows a figure counts.
    void explain(const QStringList& details) const;

    bool passed() const { return failures_.isEmpty(); }
    const QStringList& failures() const { return failures_; }

private:
    QString prefix_;
    QStringList failures_;
};

}  // namespace dabir::reliability
