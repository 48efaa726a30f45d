#include "game/core/feedback/window_motion.h"

#include <algorithm>

#include "engine/render/scene_draw.h"
#include "engine/scene/node.h"
#include "engine/time/time.h"
#include "engine/ui/ui_units.h"
#include "engine/ui/widget.h"
#include "game/app/game_settings.h"
#include "game/core/sound_manager.h"

namespace game {
namespace {

bool ReduceMotion() { return CurrentSettings().reduce_motion; }

// The node whose switching off closed the window: the window's own node, or
// the window around its pivot. None when the window goes with its scene or
// with something larger (a view inside a panel closed with the panel: the
// panel's own picture holds it), which leaves no picture of its own.
const engine::Node* SwitchedOff(const engine::Node& self) {
  const engine::Node* shut = nullptr;
  if (!self.active_self()) shut = &self;
  else if (self.parent() && !self.parent()->active_self() && !self.parent()->GetComponent<WindowMotion>())
    shut = self.parent();
  for (const engine::Node* n = shut; n; n = n->parent())
    if (n->destroy_queued()) return nullptr;
  return shut;
}

}  // namespace

void WindowMotion::OnEnable() {
  if (!home_set_) {
    home_scale_ = node().local_scale();
    home_set_ = true;
  }
  // Opened again while its picture was still going: the window itself is
  // back, so the picture goes at once rather than draw it twice.
  if (ClosingWindows::Inst) ClosingWindows::Inst->Drop(this);
  age_ = grow ? 0 : kSeconds;
  if (SoundManager::Inst) {
    if (sounds) SoundManager::Inst->PlaySound("open");
    if (menuMusic && !entered_menu_) {
      SoundManager::Inst->EnterMenu();
      entered_menu_ = true;
    }
  }
  Apply(grow ? 0 : 1);
}

void WindowMotion::OnDisable() {
  LeaveAPicture();
  if (home_set_) Apply(1);
  age_ = kSeconds;
  if (SoundManager::Inst) {
    if (sounds) SoundManager::Inst->PlaySound("shut");
    if (entered_menu_) SoundManager::Inst->LeaveMenu();
  }
  entered_menu_ = false;
}

void WindowMotion::LeaveAPicture() {
  ClosingWindows* drawer = ClosingWindows::Inst;
  if (!drawer) return;
  const engine::Node* shut = SwitchedOff(node());
  if (!shut) return;
  engine::render::DrawList picture;
  engine::render::CollectSubtreeDraws(*shut, picture);
  if (picture.items().empty()) return;
  const bool calm = ReduceMotion();
  drawer->Begin(this, std::move(picture), engine::ui::WorldToDesign(node().world_position()),
                calm ? kCalmCloseSeconds : kSeconds, !calm);
}

void WindowMotion::OnUpdate() {
  if (age_ >= kSeconds) return;
  age_ += engine::Time::DeltaTime();
  Apply(std::clamp(age_ / kSeconds, 0.0F, 1.0F));
}

void WindowMotion::Apply(float t) {
  // Ease out with a touch of overshoot; none with calm motion. Only the size
  // moves: the window reads at full strength from its first frame.
  const float u = t - 1;
  const float grown = 1 + 2.2F * u * u * u + 1.2F * u * u;
  const float scale = ReduceMotion() ? 1.0F : 0.9F + 0.1F * grown;
  node().set_local_scale({home_scale_.x * scale, home_scale_.y * scale, home_scale_.z});
}

void ClosingWindows::OnCreate() { Inst = this; }

void ClosingWindows::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void ClosingWindows::Begin(const void* owner, engine::render::DrawList picture, engine::Vec2 center, float seconds,
                           bool shrink) {
  Drop(owner);
  pictures_.push_back({owner, std::move(picture), center, 0, std::max(seconds, 1e-3F), shrink});
  WakeUpdates();
}

void ClosingWindows::Drop(const void* owner) {
  std::erase_if(pictures_, [owner](const Picture& p) { return p.owner == owner; });
}

bool ClosingWindows::Showing(const void* owner) const {
  return std::any_of(pictures_.begin(), pictures_.end(), [owner](const Picture& p) { return p.owner == owner; });
}

void ClosingWindows::OnUpdate() {
  const float dt = engine::Time::DeltaTime();
  for (Picture& p : pictures_) p.age += dt;
  std::erase_if(pictures_, [](const Picture& p) { return p.age >= p.seconds; });
  if (pictures_.empty()) SleepUpdates();  // until the next window closes
}

void ClosingWindows::CollectDraw(engine::render::DrawList& list) const {
  using Kind = engine::render::DrawItem::Kind;
  for (const Picture& p : pictures_) {
    const float t = std::clamp(p.age / p.seconds, 0.0F, 1.0F);
    // The reverse of the opening: it starts slowly and falls away, shrinking
    // as it fades.
    const float s = p.shrink ? 1.0F - 0.12F * t * t : 1.0F;
    const float a = 1.0F - t;
    const auto at = [&p, s](engine::Vec2 v) { return p.center + (v - p.center) * s; };
    for (engine::render::DrawItem item : p.items.items()) {
      switch (item.kind) {
        case Kind::Sprite:
          // A veil out to the edges only fades: it is the frame, not the window.
          if (!item.sprite.to_edges) {
            item.sprite.center = at(item.sprite.center);
            item.sprite.size = item.sprite.size * s;
          }
          item.sprite.tint.a *= a;
          break;
        case Kind::Text:
          item.text.anchor = at(item.text.anchor);
          item.text.box = item.text.box * s;
          item.text.font_size *= s;
          item.text.alpha *= a;
          break;
        case Kind::Rect:
          item.rect.center = at(item.rect.center);
          item.rect.size = item.rect.size * s;
          item.rect.color.a *= a;
          break;
        case Kind::Circle:
          item.circle.center = at(item.circle.center);
          item.circle.radius *= s;
          item.circle.color.a *= a;
          break;
      }
      if (item.clipped) item.clip = {at(item.clip.min), at(item.clip.max)};
      list.Add(std::move(item));
    }
  }
}

}  // namespace game
