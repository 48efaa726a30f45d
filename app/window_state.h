#pragma once
// The window as it was at the last quit: its size and place out of full
// screen, and whether it was full screen. Kept in `window.conf` in the config
// folder, a file the game writes (the player's settings in marble.conf are
// never rewritten).
#include "engine/platform/window.h"

namespace app {

inline constexpr const char* kWindowStateFile = "window.conf";

// What the last quit wrote; an empty placement (size 0: the default) when
// there is no file. Bad lines and values are logged and skipped.
engine::platform::WindowPlacement LoadWindowPlacement();

// Written whole (a temporary renamed into place); a failure is logged, never fatal.
void SaveWindowPlacement(const engine::platform::WindowPlacement& placement);

}  // namespace app
