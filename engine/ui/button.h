#pragma once
// A click trigger: a hit box on its node and three events. The UI event
// system (ui_event_system.h) finds the topmost live button under a touch:
//   press    the finger went down on it; the button keeps that finger
//            until it is lifted, wherever it moves
//   release  that finger went up (anywhere)
//   click    it went up over this same button (after release)
// A button that stops being live while held forgets the press: no release,
// no click.
//
// Other components on the node hear the same steps through PointerListener
// (a slider follows the drag, a click-sound player plays).
#include <functional>
#include <vector>

#include "engine/math/math.h"
#include "engine/scenedata/clone_remap.h"
#include "engine/scene/callback.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class PointerListener {
 public:
  virtual ~PointerListener() = default;
  virtual void OnPointerPress(Vec3 /*world*/) {}
  virtual void OnPointerDrag(Vec3 /*world*/) {}
  virtual void OnPointerRelease(Vec3 /*world*/) {}
  virtual void OnPointerClick() {}
};

class Button final : public Component, public scenedata::RemapOnClone {
  MARBLE_COMPONENT(Button)

 public:
  // The hit box in the node's frame, in design pixels under a UI root. A size
  // of 0 on an axis takes the size of the widget on the same node.
  Vec2 size{};
  Vec2 center{};
  // Hit order when the node has no widget; with one, the widget's depth counts.
  int depth = 0;
  // False: the button takes no touches (and lets them through to what is below).
  bool isEnabled = true;

  CallbackList onPress;
  CallbackList onRelease;
  CallbackList onClick;

  // How pushed in the button looks, 0 (up) to 1 (held down); a sprite on
  // the button's node draws a little smaller and darker by it. Whoever
  // animates presses sets it (the game eases it in and out).
  float pressLook = 0;

  // One observer for every button's press (true) and release (false), for
  // feedback the whole toolkit shares (a click sound, the pressed look).
  using PressObserver = std::function<void(Button&, bool pressed)>;
  static void SetPressObserver(PressObserver observer) { press_observer_() = std::move(observer); }

  // The button whose event is being handed out, or null.
  static Button* Current() { return current_; }

  Vec2 HitSize() const;
  bool HitTest(Vec3 world) const;
  // The centre of the hit box in world units.
  Vec3 HitCenterWorld() const;
  int HitDepth() const;
  bool pressed() const { return pressed_; }
  int pressing_finger() const { return finger_; }

  // The event system's steps; tests may call them directly.
  void NotifyPress(Vec3 world, int finger);
  void NotifyDrag(Vec3 world);
  void NotifyRelease(Vec3 world, bool over);

  void OnEnable() override;
  void OnDisable() override;

  // The buttons of `scene` that are live now, in no particular order: what
  // the hit test looks through instead of walking the whole scene.
  static std::vector<Button*> LiveIn(const Scene& scene);

 private:
  template <class F>
  void TellListeners(F&& step);

  static PressObserver& press_observer_() {
    static PressObserver observer;
    return observer;
  }
  static inline Button* current_ = nullptr;
  bool pressed_ = false;
  int finger_ = -1;
};

MARBLE_SCENE_COMPONENT(Button, (size, center, depth, isEnabled, onPress, onRelease, onClick), ())

}  // namespace engine::ui
