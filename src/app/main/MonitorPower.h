#pragma once

namespace dabir::app {

// Asks the display server to blank the screen until the next input (DPMS through `xset`). Does nothing and
// returns false when there is no display server or no `xset` to ask.
bool turnMonitorOff();

}  // namespace dabir::app
