/*
 * Tests touches against a button's box, hands out its events, and keeps a list of live buttons for
 * each scene. NotifyPress sets pressed_, and NotifyDrag and NotifyRelease return at once without
 * it; a click is the last part of a release. Each event goes to the button's own callbacks, where
 * it has them, before the PointerListeners on the node. OnEnable and OnDisable maintain the list
 * that LiveIn reads.
 */
#include "engine/ui/button.h"

#include <cmath>
#include <vector>

#include "engine/scene/component_cast.h"

namespace engine::ui {
namespace {

// Sets Button::Current for the length of one event.
class CurrentScope {
 public:
  // Remembers the previous button, so an event raised inside another one gives Current back to the
  // outer button. The slot is a static, so restoring it works even if the button is destroyed
  // meanwhile.
  CurrentScope(Button*& slot, Button* value) : slot_(slot), before_(slot) { slot_ = value; }
  ~CurrentScope() { slot_ = before_; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  Button*& slot_;
  Button* before_;
};

}  // namespace

Vec2 Button::HitSize() const {
  Vec2 s = size;
  // Each axis falls back on its own: a size of (0, 40) on a widget 120 wide gives (120, 40).
  if (s.x <= 0 || s.y <= 0) {
    if (const auto* widget = node().GetComponent<Widget>()) {
      if (s.x <= 0) s.x = widget->width;
      if (s.y <= 0) s.y = widget->height;
    }
  }
  return s;
}

bool Button::HitTest(Vec3 world) const {
  const Vec2 s = HitSize();
  if (s.x <= 0 || s.y <= 0) return false;
  const Mat4 m = node().WorldMatrix();
  // Moves the point to the node's depth, so the z of the touch does not affect the test.
  world.z = m.Translation().z;
  const Vec3 local = m.Inverse().TransformPoint(world);
  // Compared in the node's frame, so the box turns and scales with the node. Edges count: center.x
  // 10 and width 40 accept -10 to 30.
  return std::fabs(local.x - center.x) <= s.x * 0.5F && std::fabs(local.y - center.y) <= s.y * 0.5F;
}

Vec3 Button::HitCenterWorld() const { return node().LocalToWorld({center.x, center.y, 0}); }

int Button::HitDepth() const {
  if (const auto* widget = node().GetComponent<Widget>()) return widget->FinalDepth();
  return depth + HierarchyDepth(node());
}

template <class F>
void Button::TellListeners(F&& step) {
  // Collected before any call, because a listener may add or remove components and upset a loop
  // over the node's own list. Those gone or disabled by their turn are skipped.
  std::vector<Ref<Component>> listeners;
  for (const auto& c : node().components())
    if (c.get() != this && ComponentAs<PointerListener>(c.get()) != nullptr) listeners.emplace_back(c.get());
  for (const auto& ref : listeners) {
    Component* c = ref.get();
    if (c == nullptr || !c->IsActiveAndEnabled()) continue;
    step(*ComponentAs<PointerListener>(c));
  }
}

void Button::NotifyPress(Vec3 world, int finger) {
  pressed_ = true;
  finger_ = finger;
  // A handler may destroy this button; self is checked between steps so that no member is used
  // after that.
  const Ref<Button> self(this);
  CurrentScope scope(current_, this);
  if (const PressObserver& observe = press_observer_()) observe(*this, true);
  if (!self) return;
  onPress.Invoke();
  if (self) TellListeners([&](PointerListener& l) { l.OnPointerPress(world); });
}

void Button::NotifyDrag(Vec3 world) {
  if (!pressed_) return;
  CurrentScope scope(current_, this);
  TellListeners([&](PointerListener& l) { l.OnPointerDrag(world); });
}

void Button::NotifyRelease(Vec3 world, bool over) {
  if (!pressed_) return;
  // Cleared before the handlers run, so they see the button as up and a nested release does
  // nothing.
  pressed_ = false;
  finger_ = -1;
  const Ref<Button> self(this);
  CurrentScope scope(current_, this);
  if (const PressObserver& observe = press_observer_()) observe(*this, false);
  if (!self) return;
  onRelease.Invoke();
  if (!self) return;
  TellListeners([&](PointerListener& l) { l.OnPointerRelease(world); });
  if (!over || !self) return;
  onClick.Invoke();
  if (self) TellListeners([](PointerListener& l) { l.OnPointerClick(); });
}

namespace {
// The live buttons of each scene. Refs, so a scene torn down without
// disabling its components leaves nothing that points at freed memory.
struct SceneButtons {
  const Scene* scene;
  std::vector<Ref<Button>> buttons;
};
std::vector<SceneButtons>& LiveButtons() {
  static std::vector<SceneButtons> all;
  return all;
}
SceneButtons& LiveButtonsOf(const Scene& scene) {
  auto& all = LiveButtons();
  for (SceneButtons& entry : all)
    if (entry.scene == &scene) return entry;
  // Adding an entry may reallocate the vector, so a returned reference holds only until another
  // scene is added.
  return all.emplace_back(SceneButtons{&scene, {}});
}
}  // namespace

void Button::OnEnable() { LiveButtonsOf(scene()).buttons.emplace_back(this); }

std::vector<Button*> Button::LiveIn(const Scene& scene) {
  auto& buttons = LiveButtonsOf(scene).buttons;
  std::vector<Button*> live;
  live.reserve(buttons.size());
  // One pass both drops stale refs and gathers the result. A listed button that is not active just
  // now stays listed but is left out.
  std::erase_if(buttons, [&live, &scene](const Ref<Button>& ref) {
    Button* b = ref.get();
    // Gone, or left from an earlier scene at the same address.
    if (b == nullptr || &b->scene() != &scene) return true;
    if (b->IsActiveAndEnabled()) live.push_back(b);
    return false;
  });
  return live;
}

void Button::OnDisable() {
  std::erase_if(LiveButtonsOf(scene()).buttons, [this](const Ref<Button>& ref) { return ref.get() == this; });
  // With the press forgotten, a later NotifyRelease stops at its first check.
  pressed_ = false;
  pressLook = 0;
  finger_ = -1;
}

}  // namespace engine::ui
