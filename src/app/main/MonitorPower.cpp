#include "MonitorPower.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace dabir::app {

bool turnMonitorOff() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const QString xset = QStandardPaths::findExecutable(QStringLiteral("xset"));
    if (xset.isEmpty())
        return false;
    return QProcess::startDetached(xset, {QStringLiteral("dpms"), QStringLiteral("force"), QStringLiteral("off")});
}

}  // namespace dabir::app
