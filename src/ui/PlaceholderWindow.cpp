/*
 * Builds a top-level window, never shown here, that carries only its registry name.
 */
#include "PlaceholderWindow.h"

namespace dabir::ui {

PlaceholderWindow::PlaceholderWindow(const QString& objectName, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(objectName);
}

}  // namespace dabir::ui
