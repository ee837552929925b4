#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace dabir::ui {

// The program's own windows are plain widgets with a window frame; Qt's accessibility gives such a widget the
// role of a client area inside something else. This tells screen readers they are windows, named after
// their caption. Installed once by configureApplication, before any widget is asked for its interface.
void installWindowRoles();

// The accessibility factory itself: an interface with the window role for a top-level widget built straight
// on QWidget (dialogs, main windows and menus keep Qt's own); nullptr for anything else, which Qt then
// describes as usual.
QAccessibleInterface* windowRoleInterface(const QString& className, QObject* object);

}  // namespace dabir::ui
