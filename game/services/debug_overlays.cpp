#include "game/services/debug_overlays.h"

#include "game/services/debug_log.h"
#include "game/services/fps_display.h"
#include "game/services/simple_fps_cal.h"

namespace game {

engine::Node& AddDebugOverlays(engine::Scene& scene) {
  engine::Node& root = scene.CreateNode("DebugOverlay");
  root.SetActive(false);
  root.AddChild("FPSDisplay").AddComponent<FPSDisplay>();
  engine::Node& rate = root.AddChild("SimpleFPSCal");
  // The rate label's corner, at the top right so it does not sit on the frame time.
  rate.set_local_position({620, 0, 0});
  rate.AddComponent<SimpleFPSCal>();
  root.AddChild("DebugLog").AddComponent<DebugLog>().DebugActive = true;
  return root;
}

}  // namespace game
