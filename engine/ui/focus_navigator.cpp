#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/key_tap.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_units.h"

namespace engine::ui {
namespace {

constexpr Key kMoveKeys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Tab, Key::BackTab,
                             Key::PageUp, Key::PageDown, Key::Home, Key::End};

// A button that does something when pressed; a veil that only keeps taps
// from what is below has none of these.
bool IsControl(const Button& b) {
  const Node& n = b.node();
  return !b.onClick.empty() || !b.onPress.empty() || !b.onRelease.empty() || n.GetComponent<Slider>() != nullptr ||
         n.GetComponent<KeyTap>() != nullptr;
}

// The nearest live scroll view above `node` (not on it).
ScrollView* ListOf(const Node& node) {
  for (const Node* n = node.parent(); n != nullptr; n = n->parent())
    if (auto* view = n->GetComponent<ScrollView>(); view != nullptr && view->IsActiveAndEnabled()) return view;
  return nullptr;
}

bool IsWithin(const Node* node, const Node& ancestor) {
  for (; node != nullptr; node = node->parent())
    if (node == &ancestor) return true;
  return false;
}

Vec3 ViewCenterWorld(const ScrollView& view) {
  if (const auto* b = view.node().GetComponent<Button>()) return b->HitCenterWorld();
  return view.node().world_position();
}

// Where a target is and how large, from its node as it stands now.
void Place(FocusNavigator::Target& t) {
  Vec2 half;
  Vec3 mid;
  if (t.button != nullptr) {
    half = t.button->HitSize() * 0.5F;
    mid = t.button->HitCenterWorld();
    const Vec3 a = t.node->LocalToWorld({t.button->center.x - half.x, t.button->center.y - half.y, 0});
    const Vec3 b = t.node->LocalToWorld({t.button->center.x + half.x, t.button->center.y + half.y, 0});
    t.size = {std::fabs(b.x - a.x) * kPixelsPerUnit, std::fabs(b.y - a.y) * kPixelsPerUnit};
  } else {
    const auto* spot = t.node->GetComponent<Focusable>();
    half = spot->size * 0.5F;
    mid = t.node->world_position();
    const Vec3 a = t.node->LocalToWorld({-half.x, -half.y, 0});
    const Vec3 b = t.node->LocalToWorld({half.x, half.y, 0});
    t.size = {std::fabs(b.x - a.x) * kPixelsPerUnit, std::fabs(b.y - a.y) * kPixelsPerUnit};
  }
  t.center = WorldToScreen(mid);
}

// A tap would reach it: the topmost button at its centre is its own (or,
// for a spot, the button of a node above it); inside a list, the list is
// reachable, since it scrolls to what takes the focus.
bool Reachable(const Scene& scene, const FocusNavigator::Target& t) {
  if (t.view != nullptr) {
    const Button* top = TopButtonAt(scene, ViewCenterWorld(*t.view));
    if (top == nullptr || !IsWithin(&top->node(), t.view->node())) return false;
    if (t.button == nullptr) return true;
    // In view it must be on top itself; scrolled away, the list answers for it.
    const Vec2 c = WorldToDesign(t.button->HitCenterWorld());
    render::ClipRect frame;
    if (t.view->ClipRectDesign(frame) && frame.Contains(c)) return TopButtonAt(scene, t.button->HitCenterWorld()) == t.button;
    return true;
  }
  const Button* top = TopButtonAt(scene, ScreenToWorld(t.center));
  if (top == nullptr) return false;
  if (t.button != nullptr) return top == t.button;
  return IsWithin(t.node, top->node());
}

void Collect(const Node& node, std::vector<FocusNavigator::Target>& out) {
  if (!node.active_self() || node.destroy_queued()) return;
  Node& n = const_cast<Node&>(node);
  auto* button = n.GetComponent<Button>();
  if (button != nullptr && button->isEnabled && button->IsActiveAndEnabled() && IsControl(*button)) {
    out.push_back({&n, button, ListOf(n), {}, {}});
  } else if (auto* spot = n.GetComponent<Focusable>(); spot != nullptr && spot->IsActiveAndEnabled()) {
    out.push_back({&n, nullptr, ListOf(n), {}, {}});
  }
  for (const auto& child : node.children()) Collect(*child, out);
}

// Reading order: rows from the top (centres within a few pixels are one
// row), left to right in a row.
bool ReadsBeforeAt(Vec2 a, Vec2 b) {
  constexpr float kRow = 24;
  if (std::fabs(a.y - b.y) > kRow) return a.y < b.y;
  return a.x < b.x;
}

bool ReadsBefore(const FocusNavigator::Target& a, const FocusNavigator::Target& b) {
  if (a.view != b.view || a.view == nullptr) return ReadsBeforeAt(a.block, b.block);
  return ReadsBeforeAt(a.within, b.within);
}

bool Cancels(const Node& n) {
  for (const auto& c : n.components())
    if (const auto* tap = ComponentAs<const KeyTap>(c.get()); tap != nullptr && tap->key == Key::Back) return true;
  return false;
}

int IndexOf(const std::vector<FocusNavigator::Target>& targets, const Node* node) {
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (targets[i].node == node) return static_cast<int>(i);
  return -1;
}

// The control to start from: the first in reading order that does not
// cancel (a window's first choice rather than its close button).
int Default(const std::vector<FocusNavigator::Target>& targets) {
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (!Cancels(*targets[i].node)) return static_cast<int>(i);
  return 0;
}

// The nearest target from `from` in a direction (screen: y down): far off
// the line counts twice what it lies along it.
int Nearest(const std::vector<FocusNavigator::Target>& targets, int from, Vec2 dir) {
  int best = -1;
  float best_score = std::numeric_limits<float>::max();
  const Vec2 c = targets[static_cast<std::size_t>(from)].center;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (static_cast<int>(i) == from) continue;
    const Vec2 v = targets[i].center - c;
    const float along = v.x * dir.x + v.y * dir.y;
    if (along <= 1) continue;
    const float across = std::fabs(v.x * dir.y - v.y * dir.x);
    const float score = along + 2 * across;
    if (score < best_score) {
      best_score = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

bool Vertical(const ScrollView& view) { return view.movement == ScrollView::Movement::Vertical; }

}  // namespace

bool FocusNavigator::Claims(Key key) {
  const FocusNavigator* n = current_;
  if (n == nullptr || n->claimed_frame_ != Time::Frame()) return false;
  return std::find(n->claimed_.begin(), n->claimed_.end(), key) != n->claimed_.end();
}

void FocusNavigator::OnEnable() { current_ = this; }

void FocusNavigator::OnDisable() {
  if (finger_down_) {
    Input::Queue({InputEventKind::FingerUp, kFinger, finger_at_, Key::Other, true});
    finger_down_ = false;
  }
  if (current_ == this) current_ = nullptr;
}

std::vector<FocusNavigator::Target> FocusNavigator::Targets() const {
  std::vector<Target> all;
  Collect(node().scene().root(), all);
  std::vector<Target> out;
  for (Target& t : all) {
    Place(t);
    if (!Reachable(node().scene(), t)) continue;
    t.block = t.center;
    if (t.view != nullptr) {
      t.block = WorldToScreen(ViewCenterWorld(*t.view));
      const Node* content = t.view->content.get();
      t.within = t.center - WorldToScreen(content ? content->world_position() : t.view->node().world_position());
    }
    out.push_back(t);
  }
  std::stable_sort(out.begin(), out.end(), ReadsBefore);
  return out;
}

void FocusNavigator::Focus(const Target& target) {
  if (focus_.get() != target.node) {
    if (Node* before = focus_.get()) {
      std::erase_if(history_, [&](const Ref<Node>& r) { return r.get() == before || !r; });
      history_.emplace_back(before);
      if (history_.size() > 16) history_.erase(history_.begin());
    }
    focus_ = target.node;
  }
  // A list scrolls to show what takes the focus, at once, so a press lands on it.
  if (ScrollView* view = target.view) {
    view->RecalculateBounds();
    Target now = target;
    Place(now);
    const Vec3 at = target.button ? target.button->HitCenterWorld() : target.node->world_position();
    // The target's place along the list in the frame's own coordinates
    // (grows with the offset), and how far it may lie from the middle.
    const Vec3 local = view->node().WorldToLocal({at.x, at.y, view->node().world_position().z});
    const float pos = Vertical(*view) ? local.y : -local.x;
    const float half_target = (Vertical(*view) ? now.size.y : now.size.x) * 0.5F;
    const float half_frame = (Vertical(*view) ? view->size.y : view->size.x) * 0.5F - view->padding;
    const float room = std::max(0.0F, half_frame - half_target);
    if (pos < -room) view->SetOffset(view->offset() + (-room - pos));
    else if (pos > room) view->SetOffset(view->offset() - (pos - room));
  }
}

bool FocusNavigator::Press(const Target& target, Key by) {
  // A control with a key of its own that pulls (the plunger) is pressed by
  // that key tap, so holding the key pulls it just the same.
  for (const auto& c : target.node->components()) {
    auto* tap = ComponentAs<KeyTap>(c.get());
    if (tap != nullptr && tap->pullPixelsPerSecond > 0 && tap->IsActiveAndEnabled()) {
      tap->PlayBy(by);
      return true;
    }
  }
  if (finger_down_) return false;
  Target now = target;
  Place(now);
  finger_at_ = now.center;
  finger_key_ = by;
  finger_down_ = true;
  Input::Queue({InputEventKind::FingerDown, kFinger, finger_at_, Key::Other, true});
  if (!Input::KeyHeld(by)) {
    Input::Queue({InputEventKind::FingerUp, kFinger, finger_at_, Key::Other, true});
    finger_down_ = false;
  }
  return true;
}

void FocusNavigator::StepSlider(const Target& target, int direction) {
  auto* slider = target.node->GetComponent<Slider>();
  if (slider == nullptr || target.button == nullptr || finger_down_) return;
  const float step = slider->numberOfSteps > 1 ? 1.0F / static_cast<float>(slider->numberOfSteps - 1) : 0.1F;
  const float want = std::clamp(slider->value() + static_cast<float>(direction) * step, 0.0F, 1.0F);
  if (std::fabs(want - slider->value()) < 1e-4F) return;
  // Where along the track a tap gives that value (the value grows to the right).
  const Button& b = *target.button;
  const Vec2 half = b.HitSize() * 0.5F;
  Vec3 lo = b.node().LocalToWorld({b.center.x - half.x, b.center.y, 0});
  Vec3 hi = b.node().LocalToWorld({b.center.x + half.x, b.center.y, 0});
  for (int i = 0; i < 32; ++i) {
    const Vec3 mid{(lo.x + hi.x) * 0.5F, (lo.y + hi.y) * 0.5F, lo.z};
    if (slider->ValueAt(mid) < want - 1e-4F) lo = mid;
    else hi = mid;
  }
  const Vec2 at = WorldToScreen(hi);
  Input::Queue({InputEventKind::FingerDown, kFinger, at, Key::Other, true});
  Input::Queue({InputEventKind::FingerUp, kFinger, at, Key::Other, true});
}

void FocusNavigator::OnUpdate() {
  claimed_.clear();
  claimed_frame_ = Time::Frame();
  if (finger_down_ && !Input::KeyHeld(finger_key_)) {
    Input::Queue({InputEventKind::FingerUp, kFinger, finger_at_, Key::Other, true});
    finger_down_ = false;
  }
  // Most ticks bring no key and no touch: the ring only follows its target.
  if (!Input::AnyKeyPressed() && Input::Touches().empty()) {
    Follow();
    return;
  }
  // A tap or a click puts the ring away.
  for (const Touch& t : Input::Touches())
    if (t.phase == TouchPhase::Began && t.finger < kFinger) shown_ = false;

  // Key::Other: none.
  Key move = Key::Other;
  for (const Key k : kMoveKeys)
    if (Input::KeyPressed(k)) {
      move = k;
      break;
    }
  Key press = Key::Other;
  if (Input::KeyPressed(Key::Enter)) press = Key::Enter;
  else if (Input::KeyPressed(Key::Space)) press = Key::Space;
  if (move == Key::Other && press == Key::Other) {
    Follow();
    return;
  }
  const Scene& s = node().scene();
  // While the ring is away a key a key tap binds keeps its binding.
  if (move != Key::Other && !shown_ && KeyTap::Bound(s, move)) move = Key::Other;
  if (press != Key::Other && !shown_ && KeyTap::Bound(s, press)) press = Key::Other;
  if (move == Key::Other && press == Key::Other) {
    Follow();
    return;
  }
  const std::vector<Target> targets = Targets();
  if (targets.empty()) {
    Follow();
    return;
  }
  int cur = IndexOf(targets, focus_.get());
  for (auto it = history_.rbegin(); cur < 0 && it != history_.rend(); ++it) cur = IndexOf(targets, it->get());
  const bool placed = cur >= 0;
  if (cur < 0) cur = Default(targets);
  // Whether the round's own keys are bound here: then a press puts the ring away.
  const bool round_keys = KeyTap::Bound(s, Key::Space) || KeyTap::Bound(s, Key::Enter) || KeyTap::Bound(s, Key::Down);

  if (move != Key::Other) {
    if (!shown_) round_keys_ = round_keys;
    claimed_.push_back(move);
    int next = cur;
    const Target& here = targets[static_cast<std::size_t>(cur)];
    const bool slider = here.node->GetComponent<Slider>() != nullptr;
    const int n = static_cast<int>(targets.size());
    if (!placed || !shown_) {
      next = cur;  // the first key shows where the ring is
    } else if (slider && (move == Key::Left || move == Key::Right)) {
      StepSlider(here, move == Key::Right ? 1 : -1);
    } else if (move == Key::Tab) {
      next = (cur + 1) % n;
    } else if (move == Key::BackTab) {
      next = (cur + n - 1) % n;
    } else if (move == Key::Up || move == Key::Down || move == Key::Left || move == Key::Right) {
      const Vec2 dir = move == Key::Up ? Vec2{0, -1} : move == Key::Down ? Vec2{0, 1}
                     : move == Key::Left ? Vec2{-1, 0} : Vec2{1, 0};
      if (const int found = Nearest(targets, cur, dir); found >= 0) next = found;
    } else {
      // Paging keeps to the focused list; outside one it spans the screen.
      std::vector<int> same;
      for (int i = 0; i < n; ++i)
        if (targets[static_cast<std::size_t>(i)].view == here.view) same.push_back(i);
      const bool vertical = here.view == nullptr || Vertical(*here.view);
      const auto along = [&](int i) {
        const Vec2 c = targets[static_cast<std::size_t>(i)].center;
        return vertical ? c.y : c.x;
      };
      if (move == Key::Home || (here.view == nullptr && move == Key::PageUp)) {
        next = same.front();
      } else if (move == Key::End || (here.view == nullptr && move == Key::PageDown)) {
        next = same.back();
      } else {
        const float page = vertical ? here.view->size.y : here.view->size.x;
        const float want = along(cur) + (move == Key::PageDown ? page : -page);
        next = move == Key::PageDown ? same.back() : same.front();
        float best = std::numeric_limits<float>::max();
        for (const int i : same) {
          const float d = std::fabs(along(i) - want);
          const bool beyond = move == Key::PageDown ? along(i) > along(cur) : along(i) < along(cur);
          if (beyond && d < best) {
            best = d;
            next = i;
          }
        }
      }
    }
    shown_ = true;
    Focus(targets[static_cast<std::size_t>(next)]);
    cur = next;
  }
  if (press != Key::Other) {
    claimed_.push_back(press);
    Focus(targets[static_cast<std::size_t>(cur)]);
    if (!shown_) round_keys_ = round_keys;
    // Nothing is pressed that the player could not see: the first key only
    // brings the ring out.
    if (!shown_) {
      shown_ = true;
    } else {
      Press(targets[static_cast<std::size_t>(cur)], press);
      if (round_keys) shown_ = false;
    }
  }
  Follow();
}

// Keeps the ring on the focused control; when that cannot take the focus
// any more (a window opened over it, it went away), the focus goes to the
// last one before it that still can, or the first in reading order.
void FocusNavigator::Follow() {
  ring_size_ = {};
  if (!shown_) return;
  // Back from a window or a panel to the round, the round's keys are the
  // round's again.
  const Scene& s = node().scene();
  const bool round = KeyTap::Bound(s, Key::Space) || KeyTap::Bound(s, Key::Enter) || KeyTap::Bound(s, Key::Down);
  const bool back_to_round = round && !round_keys_;
  round_keys_ = round;
  if (back_to_round) {
    shown_ = false;
    return;
  }
  Node* n = focus_.get();
  std::optional<Target> here;
  if (n != nullptr && n->ActiveInHierarchy()) {
    Target t{n, n->GetComponent<Button>(), ListOf(*n), {}, {}};
    if (t.button != nullptr && !(t.button->isEnabled && t.button->IsActiveAndEnabled())) t.button = nullptr;
    if (t.button != nullptr || n->GetComponent<Focusable>() != nullptr) {
      Place(t);
      if (Reachable(node().scene(), t)) here = t;
    }
  }
  if (!here) {
    const std::vector<Target> targets = Targets();
    if (targets.empty()) return;
    int cur = -1;
    for (auto it = history_.rbegin(); cur < 0 && it != history_.rend(); ++it) cur = IndexOf(targets, it->get());
    if (cur < 0) cur = Default(targets);
    Focus(targets[static_cast<std::size_t>(cur)]);
    here = targets[static_cast<std::size_t>(cur)];
    Place(*here);
  }
  // A control that covers most of the screen (a card to tap anywhere on)
  // has no edge worth ringing.
  if (here->size.x > kDesignWidth * 0.85F && here->size.y > kDesignHeight * 0.85F) return;
  ring_center_ = {here->center.x - kDesignWidth * 0.5F, kDesignHeight * 0.5F - here->center.y};
  ring_size_ = here->size;
}

bool FocusNavigator::RingBounds(Vec2& top_left, Vec2& bottom_right) const {
  if (!shown_ || ring_size_.x <= 0 || ring_size_.y <= 0) return false;
  const float out = kGap + thickness + kEdge;
  const Vec2 half{ring_size_.x * 0.5F + out, ring_size_.y * 0.5F + out};
  const Vec2 mid{ring_center_.x + kDesignWidth * 0.5F, kDesignHeight * 0.5F - ring_center_.y};
  top_left = {mid.x - half.x, mid.y - half.y};
  bottom_right = {mid.x + half.x, mid.y + half.y};
  return true;
}

void FocusNavigator::CollectDraw(render::DrawList& list) const {
  if (!shown_ || ring_size_.x <= 0 || ring_size_.y <= 0) return;
  // A bright band with a dark edge on both sides reads on light and dark art.
  const float gap = kGap;
  const auto band = [&](float inset, float width, Color c, int d) {
    const Vec2 outer{ring_size_.x * 0.5F + gap + width - inset, ring_size_.y * 0.5F + gap + width - inset};
    const float w = width;
    const Vec2 centers[] = {{0, outer.y - w * 0.5F}, {0, -outer.y + w * 0.5F}, {-outer.x + w * 0.5F, 0},
                            {outer.x - w * 0.5F, 0}};
    const Vec2 sizes[] = {{outer.x * 2, w}, {outer.x * 2, w}, {w, outer.y * 2}, {w, outer.y * 2}};
    for (int i = 0; i < 4; ++i) {
      render::DrawItem item;
      item.kind = render::DrawItem::Kind::Rect;
      item.depth = d;
      item.rect.center = ring_center_ + centers[i];
      item.rect.size = sizes[i];
      item.rect.color = c;
      list.Add(item);
    }
  };
  band(0, thickness + kEdge, Color{0.08F, 0.05F, 0.02F, 0.9F}, depth);
  band(2, thickness, color, depth + 1);
}

}  // namespace engine::ui
