#pragma once

// What a finance window handed to its report: the rows of its table as they stood when the preview opened,
// before the window's after-run steps change the table again.

#include "support/RecordingViewer.h"

#include "data/Dataset.h"
#include "reports/Viewer.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace dabir::test {

class RowsAtPrint : public reports::Viewer {
public:
    // Notes `columns` of every visible row of `rows` ("value|value" per row), then passes the run on to
    // `recorder`. `during` runs while the preview is open (another workstation's change, say).
    RowsAtPrint(RecordingViewer& recorder, const Dataset& rows, QStringList columns)
        : recorder_(recorder), rows_(rows), columns_(std::move(columns)) {}

    std::optional<QMap<QString, QString>> askDialog(const reports::InputDialog& dialog) override {
        return recorder_.askDialog(dialog);
    }

    void show(const reports::Document& document) override {
        QStringList printed;
        for (int row = 0; row < rows_.recordCount(); ++row) {
            QStringList values;
            for (const QString& column : columns_) values << rows_.textAt(row, column).trimmed();
            printed << values.join(QLatin1Char('|'));
        }
        runs << printed;
        if (during)
            during();
        recorder_.show(document);
    }

    // The rows of the last run; empty when nothing was printed.
    QStringList last() const { return runs.isEmpty() ? QStringList() : runs.last(); }

    QList<QStringList> runs;
    std::function<void()> during;

private:
    RecordingViewer& recorder_;
    const Dataset& rows_;
    QStringList columns_;
};

}  // namespace dabir::test
