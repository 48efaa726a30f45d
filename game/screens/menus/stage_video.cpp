#include "game/screens/menus/stage_video.h"

#include "game/services/ad_manager.h"

namespace game::menus::video {

void CheckReady() {
  if (ADManager::Inst) ADManager::Inst->CheckRewardIsReady();
}

bool Ready() { return ADManager::Inst && ADManager::Inst->IsAdReady; }

void Show(std::function<void()> reward) {
  // The manager runs the reward only when the video reports it was watched
  // to its end; a video closed early or failing grants nothing.
  if (ADManager::Inst) ADManager::Inst->ShowRewardAD(std::move(reward));
}

}  // namespace game::menus::video
