/*
 * Runs a report template: it asks for the dialog values, lays out the pages, then hands them to
 * the viewer.
 */
#include "reports/Viewer.h"

#include "reports/layout/Layout.h"

namespace dabir::reports {

bool showReport(const Template& report, const Sources& sources, Viewer& viewer, LayoutContext context) {
    if (report.dialog) {
        const auto typed = viewer.askDialog(*report.dialog);
        if (!typed)
            return false;
        // context is a copy, so typed values reach only this run's layout.
        context.dialog = *typed;
    }
    const Document document = layOut(report, sources, context);
    viewer.show(document);
    return true;
}

}  // namespace dabir::reports
