#pragma once
// The stage panel's way to the rewarded videos: whether one is ready, and
// showing one with a reward that runs only when it was watched to its end.
#include <functional>

namespace game::menus::video {

// Asks the advertising service whether a video is ready (raises its flag).
void CheckReady();
bool Ready();
void Show(std::function<void()> reward);

}  // namespace game::menus::video
