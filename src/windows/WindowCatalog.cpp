#include "WindowCatalog.h"

#include "app/Forms.h"

namespace dabir::windows {

std::unique_ptr<QWidget> makeWindow(const QString& objectName, app::Forms& forms) {
    (void)forms;
    (void)objectName;
    return nullptr;
}

}  // namespace dabir::windows
