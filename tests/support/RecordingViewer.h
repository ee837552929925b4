#pragma once

#include "reports/Viewer.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace dabir::test {

// Stands in for the report preview: keeps every document it was shown, and answers input dialogs from a
// queue (an empty queue answers with every field empty; std::nullopt is a cancel).
class RecordingViewer : public reports::Viewer {
public:
    std::optional<QMap<QString, QString>> askDialog(const reports::InputDialog& dialog) override {
        dialogs.append(dialog);
        if (answers.isEmpty())
            return QMap<QString, QString>{};
        return answers.takeFirst();
    }
    void show(const reports::Document& document) override { documents.append(document); }

    const reports::Document& last() const { return documents.last(); }

    QList<reports::Document> documents;
    QList<reports::InputDialog> dialogs;
    QList<std::optional<QMap<QString, QString>>> answers;
};

}  // namespace dabir::test
