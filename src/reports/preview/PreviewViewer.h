#pragma once

#include "reports/Viewer.h"

#include <memory>

namespace dabir::platform {
class Prompter;
}

namespace dabir::reports {

// The program's viewer: the input dialog as a modal right-to-left dialog and the pages in the modal preview
// window (print through the system's printer dialog, zoom, pages, find, export to PDF).
std::unique_ptr<Viewer> makePreviewViewer(platform::Prompter& prompter);

}  // namespace dabir::reports
