#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace dabir {
class Dataset;
}

namespace dabir::reports {

// The rows a template reads: a data band walks them all in order; a band without a table reads the
// current row.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    virtual int currentRow() const = 0;  // 0-based; -1 when there is none
    // NULL is an invalid QVariant. A picture column gives the file's bytes.
    virtual QVariant value(int row, const QString& column) const = 0;
    // The column's text as the register shows it (dates and codes exactly as stored).
    virtual QString text(int row, const QString& column) const = 0;
};

// A table object as the window has filtered and sorted it; the current row reads its pending edit.
class DatasetSource : public DataSource {
public:
    explicit DatasetSource(const Dataset& dataset) : dataset_(dataset) {}
    int rowCount() const override;
    int currentRow() const override;
    QVariant value(int row, const QString& column) const override;
    QString text(int row, const QString& column) const override;

private:
    const Dataset& dataset_;
};

// Rows held in memory: fixtures and values a window computes.
class RowsSource : public DataSource {
public:
    using Row = QMap<QString, QVariant>;
    explicit RowsSource(QVector<Row> rows = {}, int current = 0)
        : rows_(std::move(rows)), current_(current) {}
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int currentRow() const override { return rows_.isEmpty() ? -1 : current_; }
    QVariant value(int row, const QString& column) const override;
    QString text(int row, const QString& column) const override;

private:
    QVector<Row> rows_;
    int current_;
};

// The sources of one run, by the names the template uses ("letters", "settings", ...).
using Sources = QMap<QString, const DataSource*>;

}  // namespace dabir::reports
