/*
 * Lets report templates read rows either from a live dataset or from rows held in memory, using
 * one interface.
 */
#include "reports/layout/DataSource.h"

#include "data/Dataset.h"

namespace dabir::reports {

int DatasetSource::rowCount() const {
    return dataset_.isOpen() ? dataset_.recordCount() : 0;
}

int DatasetSource::currentRow() const {
    if (!dataset_.isOpen())
        return -1;
    if (dataset_.state() == Dataset::State::Insert)
        return dataset_.recordCount();  // a row being inserted reads after the last visible one
    // recNo counts from 1; the report reads rows from 0.
    return dataset_.recNo() - 1;
}

QVariant DatasetSource::value(int row, const QString& column) const {
    // A closed dataset, a negative row or an unknown column all read as NULL, never as an error.
    if (!dataset_.isOpen() || row < 0 || !dataset_.hasColumn(column))
        return {};
    return dataset_.valueAt(row, column);
}

QString DatasetSource::text(int row, const QString& column) const {
    if (!dataset_.isOpen() || row < 0 || !dataset_.hasColumn(column))
        return {};
    return dataset_.textAt(row, column);
}

QVariant RowsSource::value(int row, const QString& column) const {
    if (row < 0 || row >= rows_.size())
        return {};
    return rows_.at(row).value(column);
}

QString RowsSource::text(int row, const QString& column) const {
    const QVariant v = value(row, column);
    // A missing column and a stored NULL both print as empty text.
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

}  // namespace dabir::reports
