#include "game/screens/menus/stage_video.h"

namespace game::menus::video {

// Until the advertising service is in the game there is never a video.
void CheckReady() {}
bool Ready() { return false; }
void Show(std::function<void()> /*reward*/) {}

}  // namespace game::menus::video
