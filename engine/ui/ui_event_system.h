#pragma once
// Hands this tick's touches to buttons; a TickSystem in the input phase,
// after the touches of the tick are known.
//
// A touch that begins goes to the topmost live, enabled button under it:
// highest hit depth, and among equals the one later in scene order (drawn
// last). That button keeps the finger: moves go to it as drags, and the
// finger's end is its release, and a click when the finger ends over the same
// button. A finger that goes down and up within one tick is a press, release
// and click at once. A finger held by a button inside a scroll view that moves
// along the list is handed to the scroll view (scroll_view.h); no touch
// reaches a button where a clip area above it cuts it away.
#include <map>

#include "engine/core/engine.h"
#include "engine/ui/button.h"

namespace engine::ui {

// The topmost live, enabled button at a world point that no clip area cuts
// away, as a touch beginning there would find it; null for none.
Button* TopButtonAt(const Scene& scene, Vec3 world);

class UIEventSystem final : public TickSystem {
 public:
  explicit UIEventSystem(Scene& scene) : scene_(scene) {}

  void Tick(float delta_seconds) override;

  // The topmost button at a world point, or null.
  Button* HitTest(Vec3 world) const;
  // The button holding `finger`, or null.
  Button* Captured(int finger) const;
  // The button the last touch began on (null when it began on none).
  Button* LastPressed() const { return last_pressed_.get(); }

 private:
  Scene& scene_;
  // Every finger down, with the button it began on (a null Ref for none).
  std::map<int, Ref<Button>> captured_;
  // Where each finger down went down, in world units.
  std::map<int, Vec3> starts_;
  Ref<Button> last_pressed_;
};

}  // namespace engine::ui
