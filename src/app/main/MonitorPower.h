#pragma once

#include <QString>

namespace dabir::app {

// Blanks the screen until the next key or mouse movement: the X server's display power management turns the
// monitor off; a server without it blanks the screen with its own screen saver. Other display servers
// (Wayland without X, the offscreen platform of the tests) cannot be asked.
struct MonitorPowerResult {
    bool blanked = false;
    QString reason;  // why not, in the display server's terms, for the details of the box
};
MonitorPowerResult turnMonitorOff();

// What the clerk reads when the screen cannot be blanked.
inline const QString kMonitorOffUnavailable = QStringLiteral(
    "خاموش کردن موقت صفحه نمایش در این رایانه ممکن نیست؛ صفحه را با دکمه خود نمایشگر خاموش کنید.");

}  // namespace dabir::app
