#pragma once

#include "reports/layout/DataSource.h"
#include "reports/layout/Document.h"
#include "reports/layout/Layout.h"
#include "reports/model/Template.h"

#include <QMap>
#include <QString>
#include <optional>

namespace dabir::reports {

// Where a built report goes: the modal preview in the program, a recorder in tests.
class Viewer {
public:
    virtual ~Viewer() = default;
    // Shows the input dialog; the typed values by field name, or nothing when it was cancelled.
    virtual std::optional<QMap<QString, QString>> askDialog(const InputDialog& dialog) = 0;
    // Shows the pages; returns when the preview is closed.
    virtual void show(const Document& document) = 0;
};

// The one way a window runs a template: the input dialog first (cancel abandons the run and returns false),
// then the layout over the sources, then the preview. Current time and the locale's group separator come
// from `context` (dialog values are filled in here).
bool showReport(const Template& report, const Sources& sources, Viewer& viewer, LayoutContext context);

}  // namespace dabir::reports
