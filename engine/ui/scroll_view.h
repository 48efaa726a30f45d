#pragma once
// A clipped window onto a list longer than itself. The node carries the
// visible frame (`size`, centred on the node) and a Button of the same size
// that catches the finger; `content` (usually the node's only child) holds
// the list and is what moves.
//
//   drag       the content follows the finger along the axis; past either
//              end it follows at a falling rate (the rubber band)
//   let go     it coasts on with the finger's speed, slowing by
//              `deceleration` (the share of speed left after one second)
//   past an end  a critically damped spring pulls it back in about
//              `elasticity` seconds
//   wheel      each notch over the frame moves it `wheelStep` pixels, never
//              past an end (when nothing above the list is under the pointer)
//   tap        a press and release that moved less than `tapSlop` pixels
//              runs `onTap` (where the finger was: Input::PointerPosition)
//
// Nothing of the subtree is drawn outside the frame, and no touch outside it
// reaches a button inside (render::ClipArea). A finger that begins on a
// button inside the list and then moves is handed to the scroll view by the
// UI event system, so lists of buttons scroll too.
//
// The offset is in design pixels: 0 is the content where the scene data put
// it, MaxOffset() shows its far end (the bottom of a vertical list). The
// extent is measured from the widgets under `content` (RecalculateBounds);
// call it after the list changes.
#include "engine/render/draw_list.h"
#include "engine/scenedata/clone_remap.h"
#include "engine/ui/button.h"
#include "engine/scene/callback.h"

namespace engine::ui {

class ScrollView final : public Component,
                         public PointerListener,
                         public render::ClipArea,
                         public scenedata::RemapOnClone {
  MARBLE_COMPONENT(ScrollView)

 public:
  enum class Movement { Vertical, Horizontal };

  Ref<Node> content;
  Vec2 size{400, 600};  // the visible frame, design pixels in the node's frame
  Movement movement = Movement::Vertical;
  float deceleration = 0.135F;
  float elasticity = 0.1F;
  float wheelStep = 90;
  float tapSlop = 12;
  // Space left beyond the last item when scrolled to the far end.
  float padding = 0;
  CallbackList onTap;

  float offset() const { return offset_; }
  float velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  // Where the content rests at the far end; 0 when it fits the frame.
  float MaxOffset() const { return max_offset_; }
  // Jumps there (clamped to the ends) and stops any motion.
  void SetOffset(float offset);
  // 0 the start, 1 the far end.
  void ScrollTo(float normalized) { SetOffset(normalized * max_offset_); }
  // Measures the content's widgets again and clamps the offset to the new ends.
  void RecalculateBounds();
  // Whether a world point lies inside the frame.
  bool Contains(Vec3 world) const;
  // Whether a finger that went from `from` to `to` has moved along the axis
  // far enough to be a drag of the list rather than a tap.
  bool WantsDrag(Vec3 from, Vec3 to) const;

  // Notches of the mouse wheel turned over the list (positive: away from the
  // player, towards the start); the UI event system calls it.
  void OnWheel(float notches);

  bool ClipRectDesign(render::ClipRect& out) const override;
  void OnPointerPress(Vec3 world) override;
  void OnPointerDrag(Vec3 world) override;
  void OnPointerRelease(Vec3 world) override;
  void OnPointerClick() override;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  void FitButton();
  float Along(Vec3 world) const;  // a world point's coordinate along the axis, in the node's frame
  void Apply();                   // moves the content to the offset
  float Rubber(float over) const;
  float ViewExtent() const { return movement == Movement::Vertical ? size.y : size.x; }

  Vec3 origin_{};  // the content's local position at offset 0
  bool origin_known_ = false;
  float offset_ = 0;
  float max_offset_ = 0;
  float velocity_ = 0;  // design pixels per second, in offset
  float spring_velocity_ = 0;
  bool dragging_ = false;
  bool moved_ = false;
  float press_along_ = 0;
  Vec3 press_local_{};
  float press_offset_ = 0;
  float drag_offset_ = 0;  // where the finger wants the content (before the rubber band)
  float last_offset_ = 0;
};

MARBLE_ENUM(ScrollView::Movement, Vertical, Horizontal)
MARBLE_SCENE_COMPONENT(ScrollView,
                       (content, size, movement, deceleration, elasticity, wheelStep, tapSlop, padding, onTap),
                       (RecalculateBounds))

}  // namespace engine::ui
