#pragma once

#include <QString>

namespace dabir::platform {

// This machine's network name as the presence rows record it: at most 15 characters (the old 16-character
// buffer kept one for its terminator).
QString computerName();

}  // namespace dabir::platform
