#include "engine/ui/ui_event_system.h"

#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui_units.h"

namespace engine::ui {
namespace {

struct Best {
  Button* button = nullptr;
  int depth = 0;
};

void Search(const Node& node, Vec3 world, Best& best) {
  if (!node.active_self() || node.destroy_queued()) return;
  for (const auto& c : node.components()) {
    auto* button = dynamic_cast<Button*>(c.get());
    if (button == nullptr || !button->isEnabled || !button->IsActiveAndEnabled()) continue;
    if (!button->HitTest(world)) continue;
    const int depth = button->HitDepth();
    // Later in scene order draws on top, so it wins a tie.
    if (best.button == nullptr || depth >= best.depth) best = {button, depth};
  }
  for (const auto& child : node.children()) Search(*child, world, best);
}

bool Live(const Button* b) { return b != nullptr && b->IsActiveAndEnabled(); }

}  // namespace

Button* UIEventSystem::HitTest(Vec3 world) const {
  Best best;
  Search(scene_.root(), world, best);
  return best.button;
}

Button* UIEventSystem::Captured(int finger) const {
  auto it = captured_.find(finger);
  return it == captured_.end() ? nullptr : it->second.get();
}

void UIEventSystem::Tick(float /*delta_seconds*/) {
  const std::vector<Touch> touches = Input::Touches();
  // Fingers that vanished without an end lose their button quietly.
  std::erase_if(captured_, [&](const auto& entry) {
    for (const Touch& t : touches)
      if (t.finger == entry.first) return false;
    return true;
  });

  for (const Touch& touch : touches) {
    const Vec3 world = ScreenToWorld(touch.position);
    switch (touch.phase) {
      case TouchPhase::Began: {
        if (Button* held = Captured(touch.finger)) held->NotifyRelease(world, false);
        captured_.erase(touch.finger);
        Button* hit = HitTest(world);
        last_pressed_ = hit;
        // A finger that began on nothing is remembered too, so that lifting
        // it over a button later is no click.
        captured_[touch.finger] = hit;
        if (hit != nullptr) hit->NotifyPress(world, touch.finger);
        break;
      }
      case TouchPhase::Moved:
        if (Button* held = Captured(touch.finger); Live(held)) held->NotifyDrag(world);
        break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended: {
        auto it = captured_.find(touch.finger);
        if (it != captured_.end()) {
          Button* held = it->second.get();
          captured_.erase(it);
          if (Live(held)) held->NotifyRelease(world, HitTest(world) == held);
          break;
        }
        // Down and up within one tick: the whole tap at once.
        Button* hit = HitTest(world);
        last_pressed_ = hit;
        if (hit == nullptr) break;
        const Ref<Button> ref(hit);
        hit->NotifyPress(world, touch.finger);
        if (Live(ref.get())) ref->NotifyRelease(world, HitTest(world) == ref.get());
        break;
      }
    }
  }
}

}  // namespace engine::ui
