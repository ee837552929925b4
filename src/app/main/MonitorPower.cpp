#include "MonitorPower.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace dabir::app {

MonitorPowerResult turnMonitorOff() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {
            false,
            QStringLiteral("the display platform \"%1\" is not X11").arg(QGuiApplication::platformName())};
    // A connection of its own: it lives only as long as the request, and Qt's connection stays untouched.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {false,
                QStringLiteral("cannot open the X display \"%1\"").arg(qEnvironmentVariable("DISPLAY"))};
    int eventBase = 0;
    int errorBase = 0;
    const bool dpms = DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display);
    if (dpms) {
        DPMSEnable(display);
        DPMSForceLevel(display, DPMSModeOff);
    } else {
        XForceScreenSaver(display, ScreenSaverActive);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return {true, {}};
}

}  // namespace dabir::app
