#pragma once
// The node and widget chores every screen shares: activating nodes, setting
// labels from literals or string ids, replaying tweens and the press pulse.
// The helpers trust the scene data: a missing node or widget is skipped.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

class ComponentUtil {
 public:
  static void SetActive(engine::Component* component, bool value) {
    if (component) component->node().SetActive(value);
  }
};

class TransformUtil {
 public:
  // Sets all three coordinates, not only x.
  static void SetLocalPositionX(engine::Node* t, engine::Vec3 pos) {
    if (t) t->set_local_position(pos);
  }
  // Direct children only.
  static void HideAllChilds(engine::Node* t);
  static void SetActive(engine::Node* t, bool value) {
    if (t) t->SetActive(value);
  }
  static bool HasChild(const engine::Node* t, std::string_view childName) {
    return t && t->Find(childName) != nullptr;
  }
  template <class T>
  static T* FindChildComponent(const engine::Node* t, std::string_view childName) {
    engine::Node* child = t ? t->Find(childName) : nullptr;
    return child ? child->GetComponent<T>() : nullptr;
  }
  // The first tween on `t`, from its beginning, forward; with `onfinish` as a
  // one-shot finished callback.
  static void PlayerTweener(engine::Node* t);
  static void PlayerTweener(engine::Node* t, std::function<void()> onfinish);
  // Every tween on `t`, in component order, from the beginning, forward.
  static void PlayerAllTweener(engine::Node* t);
  // The press pulse, copied from the overlay's template scale tween.
  static void PlayerTweenScale(engine::Node* t);
  static void SetLabel(engine::Node* t, std::string_view text);
  static void SetLabel(engine::Node* t, std::uint16_t strID);
  // Enables or disables the scale tween on `t` (the Stop button pulses while the lamps spin).
  static void SetTweenScaleEnabled(engine::Node* t, bool enabled);
};

}  // namespace game
