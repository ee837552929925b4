/*
 * Supplies the report viewer and the scanner, using the one a test injected if there is one.
 * Otherwise it creates a default the first time it is asked and keeps it for the context's life.
 * showReport builds the layout from the clock, the site's digit setting and the locale's
 * separator.
 */
#include "AppContext.h"

#include "data/site/ReportSettings.h"
#include "reports/preview/PreviewViewer.h"
#include "scanning/SaneScanner.h"

#include <QLocale>

namespace dabir::ui {

// An injected viewer wins; the preview is made once and kept in a mutable member so const callers
// can use it.
reports::Viewer& AppContext::reportViewer() const {
    if (viewer_)
        return *viewer_;
    if (!preview_)
        preview_ = reports::makePreviewViewer(*prompter_);
    return *preview_;
}

scanning::Scanner& AppContext::scanner() const {
    if (scanner_)
        return *scanner_;
    if (!sane_)
        sane_ = std::make_unique<scanning::SaneScanner>();
    return *sane_;
}

bool AppContext::showReport(const reports::Template& report, const reports::Sources& sources) const {
    reports::LayoutContext layout;
    layout.now = clock_->now().time();
    // The report settings are read again on every report.
    layout.digits =
        site::readReportSettings().latinDigits ? reports::Digits::Latin : reports::Digits::Persian;
    // A group separator of more or fewer than one character leaves the layout's default in place.
    const QString separator = QLocale::system().groupSeparator();
    if (separator.size() == 1)
        layout.groupSeparator = separator.at(0);
    return reports::showReport(report, sources, reportViewer(), layout);
}

}  // namespace dabir::ui
