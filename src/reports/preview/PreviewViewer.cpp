#include "reports/preview/PreviewViewer.h"

namespace dabir::reports {

namespace {

// Placeholder until the preview window is in.
class NoPreview : public Viewer {
public:
    std::optional<QMap<QString, QString>> askDialog(const InputDialog&) override { return QMap<QString, QString>{}; }
    void show(const Document&) override {}
};

}  // namespace

std::unique_ptr<Viewer> makePreviewViewer(platform::Prompter&) {
    return std::make_unique<NoPreview>();
}

}  // namespace dabir::reports
