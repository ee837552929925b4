/*
 * Takes Qt's host name and keeps its first fifteen characters; shorter names pass unchanged.
 */
#include "ComputerName.h"

#include <QSysInfo>

namespace dabir::platform {

QString computerName() {
    return QSysInfo::machineHostName().left(15);
}

}  // namespace dabir::platform
