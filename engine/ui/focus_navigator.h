#pragma once
// Keyboard and game-controller navigation over the controls a tap could
// reach, with a focus ring to show where it is.
//
// What can take the focus: every live, enabled Button that does something
// (a click, press or release callback, a slider, a key tap), and every live
// `Focusable` spot (a cell of a list that picks by where it is tapped), when a
// tap on it would reach it: the button is the topmost at its centre, so a
// window or question over the screen leaves only its own controls; inside a
// scroll view it is the list itself that must be reachable, since the list
// scrolls to what takes the focus.
//
// Keys (the controller's d-pad, stick and shoulder buttons arrive as the same):
//   arrows         the nearest control that way; Left and Right move a
//                  focused slider by a step instead
//   Tab, Shift+Tab the next and the previous control in reading order
//   PageUp/PageDown a frame's length up or down the focused list;
//   Home, End      its first and last entry (outside a list: the first and
//                  last control)
//   Enter, Space   press the focused control: a finger played on it for as
//                  long as the key is held, through the same button and rules
//                  as a tap (a plunger pressed so is pulled, as by its own key)
//
// The rule that keeps the round's own keys: the ring comes out with the
// first arrow, Tab or paging key, or an Enter or Space nothing else takes
// (that first press only shows where the ring is), and goes away with a tap
// or a click. While it is away, a key a live key tap binds keeps its binding
// (Space bets, Enter stops, Down pulls, any key turns the tutorial's card).
// With it out, the keys it moves and presses with are its own; a press where
// the round's keys are bound, or coming back from a window to the round,
// puts it away again, so Space bets and Enter stops once more.
//
// Everything played is a finger marked `derived`; a replay records the keys.
#include <vector>

#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"

namespace engine::ui {

class Button;
class ScrollView;

// A spot that takes the focus though it is no button of its own: a tap
// there reaches the button of a node above it (a list that picks by position).
class Focusable final : public Component {
  MARBLE_COMPONENT(Focusable)

 public:
  Vec2 size{100, 100};  // design pixels, centred on the node
};

MARBLE_SCENE_COMPONENT(Focusable, (size), ())

class FocusNavigator final : public Component, public render::Drawable {
  MARBLE_COMPONENT(FocusNavigator)

 public:
  int depth = 100000;  // the ring draws over everything
  Color color{1.0F, 0.85F, 0.2F, 1.0F};
  float thickness = 6;

  // The finger the navigator plays (key taps use kFirstFinger and up).
  static constexpr int kFinger = 39;

  // True when `key`, pressed this tick, is the focus ring's: a key tap bound
  // to it stands down.
  static bool Claims(Key key);
  // The navigator of the running scene, or null.
  static FocusNavigator* Current() { return current_; }

  bool shown() const { return shown_; }
  // The node with the focus (null for none).
  Node* focused() const { return focus_.get(); }
  // The ring's outer edge as drawn, in screen points (design pixels from the
  // top-left, y down); false when no ring is drawn. Scenes keep captions and
  // neighbours outside it.
  bool RingBounds(Vec2& top_left, Vec2& bottom_right) const;

  int UpdateOrder() const override { return -50; }  // before the key taps
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void CollectDraw(render::DrawList& list) const override;

  struct Target {
    Node* node = nullptr;
    Button* button = nullptr;   // null for a Focusable spot
    ScrollView* view = nullptr; // the list it lies in, if any
    Vec2 center{};              // screen points
    Vec2 size{};                // design pixels
    // Where it comes in reading order: a list's entries come together, at
    // the list's place, in their order within the list (whatever its scroll).
    Vec2 block{};
    Vec2 within{};
  };
  // The controls that can take the focus now, in scene order.
  std::vector<Target> Targets() const;

 private:
  void Focus(const Target& target);
  bool Press(const Target& target, Key by);
  void StepSlider(const Target& target, int direction);
  void Follow();

  // Between the control's edge and the ring, and the dark edge's extra width
  // on top of the bright band.
  static constexpr float kGap = 4;
  static constexpr float kEdge = 4;
  static inline FocusNavigator* current_ = nullptr;
  bool shown_ = false;
  // Whether the round's keys were bound when the ring was last placed.
  bool round_keys_ = false;
  Ref<Node> focus_;
  std::vector<Ref<Node>> history_;  // focused before, latest last
  std::vector<Key> claimed_;        // this tick's keys taken
  std::uint64_t claimed_frame_ = 0;
  bool finger_down_ = false;
  Key finger_key_ = Key::Other;
  Vec2 finger_at_{};
  // The ring's rectangle, in design pixels (empty when none is drawn).
  Vec2 ring_center_{};
  Vec2 ring_size_{};
};

MARBLE_SCENE_COMPONENT(FocusNavigator, (depth, color, thickness), ())

}  // namespace engine::ui
