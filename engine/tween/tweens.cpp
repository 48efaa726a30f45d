/*
 * Connects the shaped factor to properties of nodes, widgets and panels: OnUpdate blends from and
 * to and writes the result. The Begin methods share one order: BeginTween resets and enables the
 * tween, from and to are filled in, and FinishIfInstant comes last because it may sample them at
 * once. BeginTween leaves method and steeperCurves alone, so a reused tween keeps its easing.
 */
#include "engine/tween/tweens.h"

namespace engine::tween {
namespace {

Vec3 Lerp(Vec3 a, Vec3 b, float f) { return a * (1.0F - f) + b * f; }
// The factor is not clamped, so a curve that goes past 1 overshoots: from 2 to 4 at 1.5 gives 5.
float Lerp(float a, float b, float f) { return a * (1.0F - f) + b * f; }
Color Lerp(Color a, Color b, float f) {
  return {Lerp(a.r, b.r, f), Lerp(a.g, b.g, f), Lerp(a.b, b.b, f), Lerp(a.a, b.a, f)};
}

}  // namespace

// Scale.
Vec3 TweenScale::value() const { return node().local_scale(); }
void TweenScale::set_value(Vec3 v) { node().set_local_scale(v); }
void TweenScale::OnUpdate(float factor, bool) { set_value(Lerp(from, to, factor)); }

TweenScale& TweenScale::Begin(Node& node, float duration, Vec3 scale) {
  TweenScale& t = BeginTween<TweenScale>(node, duration);
  // Reads the scale as it stands now, so a Begin during an earlier tween carries on without a
  // jump.
  t.from = t.value();
  t.to = scale;
  t.FinishIfInstant();
  return t;
}

// Style, group and callbacks stay as they are too. The new duration needs no rate update here,
// since AmountPerDelta notices the change on its next call.
void TweenScale::CopyPulseFrom(const TweenScale& pulse) {
  from = pulse.from;
  to = pulse.to;
  duration = pulse.duration;
  method = pulse.method;
  steeperCurves = pulse.steeperCurves;
  animationCurve = pulse.animationCurve;
}

// Position.
Vec3 TweenPosition::value() const { return worldSpace ? node().world_position() : node().local_position(); }
void TweenPosition::set_value(Vec3 v) {
  if (worldSpace)
    node().set_world_position(v);
  else
    node().set_local_position(v);
}
void TweenPosition::OnUpdate(float factor, bool) { set_value(Lerp(from, to, factor)); }

TweenPosition& TweenPosition::Begin(Node& node, float duration, Vec3 position, bool world_space) {
  TweenPosition& t = BeginTween<TweenPosition>(node, duration);
  // Must come before value(), which reads the world or local position according to this flag.
  t.worldSpace = world_space;
  t.from = t.value();
  t.to = position;
  t.FinishIfInstant();
  return t;
}

// Rotation.
void TweenRotation::OnUpdate(float factor, bool) { node().set_local_rotation(Lerp(from.z, to.z, factor)); }

TweenRotation& TweenRotation::Begin(Node& node, float duration, float degrees) {
  TweenRotation& t = BeginTween<TweenRotation>(node, duration);
  // Only z is used, and it is blended as a plain number: from 350 to 10 passes through 180 rather
  // than taking the short way over 360.
  t.from = {0, 0, node.local_rotation()};
  t.to = {0, 0, degrees};
  t.FinishIfInstant();
  return t;
}

// Alpha.
float TweenAlpha::value() const {
  // The widget comes before the panel here and in set_value; the two must agree, or from would be
  // read from one and the blend written to the other.
  if (const auto* w = node().GetComponent<ui::Widget>()) return w->alpha();
  if (const auto* p = node().GetComponent<ui::Panel>()) return p->alpha;
  return 1;
}

void TweenAlpha::set_value(float alpha) {
  if (auto* w = node().GetComponent<ui::Widget>())
    w->set_alpha(alpha);
  else if (auto* p = node().GetComponent<ui::Panel>())
    p->alpha = alpha;
}

void TweenAlpha::OnUpdate(float factor, bool) { set_value(Lerp(from, to, factor)); }

TweenAlpha& TweenAlpha::Begin(Node& node, float duration, float alpha) {
  TweenAlpha& t = BeginTween<TweenAlpha>(node, duration);
  t.from = t.value();
  t.to = alpha;
  t.FinishIfInstant();
  return t;
}

// Colour.
Color TweenColor::value() const {
  // Without a widget this gives a default colour and set_value writes nothing, so the tween runs
  // its time with no effect.
  if (const auto* w = node().GetComponent<ui::Widget>()) return w->color;
  return {};
}

void TweenColor::set_value(Color c) {
  if (auto* w = node().GetComponent<ui::Widget>()) w->color = c;
}

void TweenColor::OnUpdate(float factor, bool) { set_value(Lerp(from, to, factor)); }

TweenColor& TweenColor::Begin(Node& node, float duration, Color color) {
  TweenColor& t = BeginTween<TweenColor>(node, duration);
  t.from = t.value();
  t.to = color;
  t.FinishIfInstant();
  return t;
}

}  // namespace engine::tween
