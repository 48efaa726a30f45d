#include "engine/ui/ui_event_system.h"

#include <vector>

#include "engine/input/input.h"
#include "engine/scene/component_cast.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_units.h"

namespace engine::ui {
namespace {

// Whether a touch at `world` can reach `button`: nothing from its node up is
// inactive or going, and no clip area there cuts the point away.
bool Reachable(const Button& button, Vec3 world) {
  for (const Node* n = &button.node(); n != nullptr; n = n->parent()) {
    if (!n->active_self() || n->destroy_queued()) return false;
    for (const auto& c : n->components()) {
      const auto* area = ComponentAs<const render::ClipArea>(c.get());
      render::ClipRect rect;
      if (area != nullptr && c->enabled() && area->ClipRectDesign(rect) && !rect.Contains(WorldToDesign(world)))
        return false;
    }
  }
  return true;
}

// Whether `a` comes after `b` in scene order: a node's components in order,
// then its children, depth first (what is later draws on top).
bool LaterInScene(const Button& a, const Button& b) {
  const Node& na = a.node();
  const Node& nb = b.node();
  if (&na == &nb) {
    for (const auto& c : na.components()) {
      if (c.get() == &b) return true;
      if (c.get() == &a) return false;
    }
    return false;
  }
  std::vector<const Node*> pa, pb;
  for (const Node* n = &na; n != nullptr; n = n->parent()) pa.insert(pa.begin(), n);
  for (const Node* n = &nb; n != nullptr; n = n->parent()) pb.insert(pb.begin(), n);
  std::size_t i = 0;
  while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
  if (i == pa.size()) return false;  // a's node is above b's: its components come first
  if (i == pb.size()) return true;
  return pa[i]->SiblingIndex() > pb[i]->SiblingIndex();
}

bool Live(const Button* b) { return b != nullptr && b->IsActiveAndEnabled(); }

// The nearest scroll view above `node` (not on it) that can take a finger.
ScrollView* EnclosingScrollView(const Node& node) {
  for (const Node* n = node.parent(); n != nullptr; n = n->parent()) {
    auto* view = n->GetComponent<ScrollView>();
    if (view == nullptr || !view->IsActiveAndEnabled()) continue;
    auto* button = n->GetComponent<Button>();
    if (Live(button) && button->isEnabled) return view;
  }
  return nullptr;
}

}  // namespace

Button* TopButtonAt(const Scene& scene, Vec3 world) {
  Button* best = nullptr;
  int best_depth = 0;
  for (Button* button : Button::LiveIn(scene)) {
    if (!button->isEnabled || !button->HitTest(world) || !Reachable(*button, world)) continue;
    const int depth = button->HitDepth();
    // Later in scene order draws on top, so it wins a tie.
    if (best == nullptr || depth > best_depth || (depth == best_depth && LaterInScene(*button, *best))) {
      best = button;
      best_depth = depth;
    }
  }
  return best;
}

Button* UIEventSystem::HitTest(Vec3 world) const { return TopButtonAt(scene_, world); }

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

  // The wheel goes to the list under the pointer, unless something above it is there.
  if (const float notches = Input::WheelDelta(); notches != 0) {
    if (Button* hit = HitTest(ScreenToWorld(Input::WheelPosition()))) {
      ScrollView* view = hit->node().GetComponent<ScrollView>();
      if (view == nullptr || !view->IsActiveAndEnabled()) view = EnclosingScrollView(hit->node());
      if (view != nullptr) view->OnWheel(notches);
    }
  }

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
        starts_[touch.finger] = world;
        if (hit != nullptr) hit->NotifyPress(world, touch.finger);
        break;
      }
      case TouchPhase::Moved: {
        Button* held = Captured(touch.finger);
        if (!Live(held)) break;
        // A finger that began on a button inside a list and then moves along
        // the list scrolls it: the button forgets the press (no click) and
        // the scroll view takes the finger from where it went down.
        if (ScrollView* view = EnclosingScrollView(held->node())) {
          const Vec3 start = starts_.count(touch.finger) ? starts_[touch.finger] : world;
          if (view->WantsDrag(start, world)) {
            Button* list = view->node().GetComponent<Button>();
            held->NotifyRelease(world, false);
            captured_[touch.finger] = list;
            if (Live(list)) {
              list->NotifyPress(start, touch.finger);
              list->NotifyDrag(world);
            }
            break;
          }
        }
        held->NotifyDrag(world);
        break;
      }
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
