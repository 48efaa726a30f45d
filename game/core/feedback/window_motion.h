#pragma once
// The one motion every window and panel opens and closes with: it grows from
// a little smaller to its size over a short moment, and when it closes a
// picture of it shrinks and fades over the same moment; its opening and its
// closing each have their own sound. A menu panel also brings the calmer
// menu music while it is open. It goes on the window's root node, beside its
// Panel (or on the Pivot inside a window whose veil is its sibling).
//
// The close is a picture only: the window itself is switched off at once, as
// it always was, so whatever its closing sets off runs in the same tick and
// nothing can touch it any more; ClosingWindows (on the UI root, under the
// screen's shake) draws the picture until it has gone.
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"
#include "engine/scenedata/component_table.h"

namespace game {

class WindowMotion final : public engine::Component {
  MARBLE_COMPONENT(WindowMotion)

 public:
  static constexpr float kSeconds = 0.12F;
  // With reduce motion the size stays put and the close is a shorter fade.
  static constexpr float kCalmCloseSeconds = 0.08F;

  bool menuMusic = false;
  bool sounds = true;
  // False for a window that has an opening of its own (the big prize's
  // bounce): it only closes with the motion.
  bool grow = true;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void Apply(float t);
  void LeaveAPicture();

  float age_ = kSeconds;
  bool entered_menu_ = false;
  // The window's own scale and alpha, which the motion ends on.
  bool home_set_ = false;
  engine::Vec3 home_scale_{1, 1, 1};
};

// Draws the pictures of windows that have just closed, shrinking towards
// their centre and fading out. Its items keep their depths, so a closing
// window stays where it was among the others.
class ClosingWindows final : public engine::Component, public engine::render::Drawable {
  MARBLE_COMPONENT(ClosingWindows)

 public:
  static inline ClosingWindows* Inst = nullptr;

  // `owner` names the window (a second close of it replaces its picture);
  // `center` is what the picture shrinks towards, in design pixels.
  void Begin(const void* owner, engine::render::DrawList picture, engine::Vec2 center, float seconds, bool shrink);
  // The window opened again: its picture goes at once.
  void Drop(const void* owner);
  bool Showing(const void* owner) const;
  std::size_t Count() const { return pictures_.size(); }

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void CollectDraw(engine::render::DrawList& list) const override;

 private:
  struct Picture {
    const void* owner = nullptr;
    engine::render::DrawList items;
    engine::Vec2 center{};
    float age = 0;
    float seconds = WindowMotion::kSeconds;
    bool shrink = true;
  };
  std::vector<Picture> pictures_;
};

MARBLE_SCENE_COMPONENT(WindowMotion, (menuMusic, sounds, grow), ())
MARBLE_SCENE_COMPONENT(ClosingWindows, (), ())

}  // namespace game
