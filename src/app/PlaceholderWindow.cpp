/*
 * An ordinary top-level window that carries only the object name it is given.
 */
#include "PlaceholderWindow.h"

namespace dabir::app {

PlaceholderWindow::PlaceholderWindow(const QString& objectName, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(objectName);
}

}  // namespace dabir::app
