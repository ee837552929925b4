#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace dabir::ui {
class Forms;
}

namespace dabir::windows {

// Every window the program has beyond the shell's own, by object name: what main() hands the registry.
// nullptr for a name that is not one of them.
std::unique_ptr<QWidget> makeWindow(const QString& objectName, ui::Forms& forms);

}  // namespace dabir::windows
