#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/time/time.h"
#include "engine/ui/ui_units.h"
#include "engine/ui/widget.h"

namespace engine::ui {
namespace {

// A critically damped spring towards `target` that arrives in about
// `smooth_time` seconds without overshooting; `velocity` carries over
// between calls (the well-known closed form of the damped spring).
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt) {
  smooth_time = std::max(0.0001F, smooth_time);
  const float omega = 2.0F / smooth_time;
  const float x = omega * dt;
  const float decay = 1.0F / (1.0F + x + 0.48F * x * x + 0.235F * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  return target + (change + temp) * decay;
}

}  // namespace

void ScrollView::OnCreate() {
  if (Node* c = content.get()) {
    origin_ = c->local_position();
    origin_known_ = true;
  }
  FitButton();
  RecalculateBounds();
}

void ScrollView::OnStart() {
  // Lists filled and laid out after creation (a grid lays out when it starts).
  FitButton();
  RecalculateBounds();
}

void ScrollView::FitButton() {
  // The frame is the finger's area unless scene data gave the button a size.
  if (auto* button = node().GetComponent<Button>(); button && (button->size.x <= 0 || button->size.y <= 0))
    button->size = size;
}

bool ScrollView::Contains(Vec3 world) const {
  world.z = node().world_position().z;
  const Vec3 local = node().WorldToLocal(world);
  return std::fabs(local.x) <= size.x * 0.5F && std::fabs(local.y) <= size.y * 0.5F;
}

bool ScrollView::ClipRectDesign(render::ClipRect& out) const {
  const Vec2 c = WorldToDesign(node().world_position());
  const Vec3 s = node().LossyScale();
  const Vec2 half{std::fabs(s.x) * kPixelsPerUnit * size.x * 0.5F, std::fabs(s.y) * kPixelsPerUnit * size.y * 0.5F};
  out.min = {c.x - half.x, c.y - half.y};
  out.max = {c.x + half.x, c.y + half.y};
  return true;
}

float ScrollView::Along(Vec3 world) const {
  world.z = node().world_position().z;
  const Vec3 local = node().WorldToLocal(world);
  // Offset grows as the finger pulls the list up (vertical) or to the left.
  return movement == Movement::Vertical ? local.y : -local.x;
}

void ScrollView::RecalculateBounds() {
  Node* c = content.get();
  if (!c) {
    max_offset_ = 0;
    return;
  }
  if (!origin_known_) {
    origin_ = c->local_position();
    origin_known_ = true;
  }
  std::vector<Widget*> widgets;
  c->GetComponentsInChildren<Widget>(widgets);
  const Vec3 own_scale = node().LossyScale();
  // The far edge of the content (its lowest bottom, or rightmost right) in
  // the frame's coordinates, as it would be at offset 0.
  float far = std::numeric_limits<float>::max();
  bool any = false;
  for (const Widget* w : widgets) {
    if (!w->IsActiveAndEnabled()) continue;
    const Vec3 at = node().WorldToLocal(w->node().world_position());
    const Vec3 ws = w->node().LossyScale();
    if (movement == Movement::Vertical) {
      const float half = w->height * 0.5F * std::fabs(own_scale.y > 0 ? ws.y / own_scale.y : 1.0F);
      far = std::min(far, at.y - half - offset_);
    } else {
      const float half = w->width * 0.5F * std::fabs(own_scale.x > 0 ? ws.x / own_scale.x : 1.0F);
      far = std::min(far, -(at.x + half) - offset_);
    }
    any = true;
  }
  max_offset_ = any ? std::max(0.0F, -ViewExtent() * 0.5F + padding - far) : 0.0F;
  if (!dragging_ && (offset_ < 0 || offset_ > max_offset_)) {
    offset_ = std::clamp(offset_, 0.0F, max_offset_);
    velocity_ = 0;
    Apply();
  }
}

void ScrollView::SetOffset(float offset) {
  offset_ = std::clamp(offset, 0.0F, max_offset_);
  velocity_ = 0;
  dragging_ = false;
  last_offset_ = offset_;
  Apply();
}

void ScrollView::Apply() {
  Node* c = content.get();
  if (!c) return;
  const Vec3 shift = movement == Movement::Vertical ? Vec3{0, offset_, 0} : Vec3{-offset_, 0, 0};
  c->set_local_position(origin_ + shift);
}

float ScrollView::Rubber(float over) const {
  // Past an end the list follows less and less, never more than a frame's length.
  const float view = std::max(1.0F, ViewExtent());
  const float pulled = (1.0F - 1.0F / (std::fabs(over) * 0.55F / view + 1.0F)) * view;
  return over < 0 ? -pulled : pulled;
}

void ScrollView::OnPointerPress(Vec3 world) {
  RecalculateBounds();
  dragging_ = true;
  moved_ = false;
  velocity_ = 0;
  press_along_ = Along(world);
  world.z = node().world_position().z;
  press_local_ = node().WorldToLocal(world);
  press_offset_ = offset_;
  drag_offset_ = offset_;
  last_offset_ = offset_;
}

void ScrollView::OnPointerDrag(Vec3 world) {
  if (!dragging_) return;
  Vec3 flat = world;
  flat.z = node().world_position().z;
  if ((node().WorldToLocal(flat) - press_local_).Length() > tapSlop) moved_ = true;
  drag_offset_ = press_offset_ + (Along(world) - press_along_);
  if (drag_offset_ < 0)
    offset_ = Rubber(drag_offset_);
  else if (drag_offset_ > max_offset_)
    offset_ = max_offset_ + Rubber(drag_offset_ - max_offset_);
  else
    offset_ = drag_offset_;
  Apply();
}

void ScrollView::OnPointerRelease(Vec3 /*world*/) { dragging_ = false; }

void ScrollView::OnPointerClick() {
  if (!moved_) onTap.Invoke();
}

bool ScrollView::WantsDrag(Vec3 from, Vec3 to) const { return std::fabs(Along(to) - Along(from)) > tapSlop; }

void ScrollView::OnWheel(float notches) {
  if (dragging_ || notches == 0) return;
  RecalculateBounds();
  offset_ = std::clamp(offset_ - notches * wheelStep, 0.0F, max_offset_);
  velocity_ = 0;
  last_offset_ = offset_;
  Apply();
}

void ScrollView::OnDisable() {
  dragging_ = false;
  velocity_ = 0;
  offset_ = std::clamp(offset_, 0.0F, max_offset_);
  Apply();
}

void ScrollView::OnUpdate() {
  const float dt = Time::DeltaTime();
  if (dt <= 0) return;
  if (dragging_) {
    // The finger's speed, smoothed over a few ticks; a finger held still
    // brings it down, so letting go after a pause does not fling.
    const float now = (offset_ - last_offset_) / dt;
    velocity_ += (now - velocity_) * std::min(1.0F, dt * 10.0F);
    last_offset_ = offset_;
    return;
  }
  const float before = offset_;
  const float target = std::clamp(offset_, 0.0F, max_offset_);
  if (offset_ != target) {
    offset_ = SmoothDamp(offset_, target, velocity_, elasticity, dt);
    if (std::fabs(offset_ - target) < 0.5F) {
      offset_ = target;
      velocity_ = 0;
    }
  } else if (velocity_ != 0) {
    velocity_ *= std::pow(std::clamp(deceleration, 0.0F, 1.0F), dt);
    offset_ += velocity_ * dt;
    if (std::fabs(velocity_) < 1.0F) velocity_ = 0;
  }
  last_offset_ = offset_;
  if (offset_ != before) Apply();
}

}  // namespace engine::ui
