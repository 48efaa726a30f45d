/*
 * Turns elapsed time into shaped progress for a tween. Advance moves state_.factor, wraps or
 * reflects it by style, and passes it to Sample, which eases it, applies the curve and calls the
 * subclass's OnUpdate; a Once tween that runs out goes through Finish instead. The sign of
 * state_.amount_per_delta is the play direction, and its size follows duration only when
 * AmountPerDelta is called.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/tween_runner.h"

namespace engine::tween {
namespace {

constexpr float kPi = 3.14159265358979323846F;

float Clamp01(float v) { return std::clamp(v, 0.0F, 1.0F); }

// Four parabolic arcs that meet near 1, each dipping less than the one before. For v = 0.5 the
// second arc gives 7.5625 * 0.045454^2 + 0.75, about 0.766.
float BounceLogic(float v) {
  if (v < 0.363636F) return 7.5685F * v * v;
  if (v < 0.727272F) {
    v -= 0.545454F;
    return 7.5625F * v * v + 0.75F;
  }
  if (v < 0.90909F) {
    v -= 0.818181F;
    return 7.5625F * v * v + 0.9375F;
  }
  v -= 0.9545454F;
  return 7.5625F * v * v + 0.984375F;
}

}  // namespace

// state_ and runner_slot_ are not listed, so they take their defaults. With a copied slot, Enlist
// would return at once and the copy would not be stepped.
Tween::Tween(const Tween& other)
    : Component(other),
      scenedata::RemapOnClone(other),
      method(other.method),
      style(other.style),
      animationCurve(other.animationCurve),
      delay(other.delay),
      duration(other.duration),
      steeperCurves(other.steeperCurves),
      tweenGroup(other.tweenGroup),
      onFinished(other.onFinished) {}

void Tween::set_tweenFactor(float factor) { state_.factor = Clamp01(factor); }

float Tween::AmountPerDelta() {
  if (duration == 0) return 1000;
  if (state_.cached_duration != duration) {
    state_.cached_duration = duration;
    // A changed duration alters the speed but keeps the direction: going from 1 to 2 seconds in
    // reverse turns -1 into -0.5.
    const float sign = state_.amount_per_delta < 0 ? -1.0F : 1.0F;
    state_.amount_per_delta = std::fabs(1.0F / duration) * sign;
  }
  return state_.amount_per_delta;
}

void Tween::Play(bool forward) {
  const float amount = std::fabs(AmountPerDelta());
  state_.amount_per_delta = forward ? amount : -amount;
  if (!enabled()) {
    set_enabled(true);
    state_.started = false;
  }
  // A fresh start takes its clock-starting step inside this call, so a Once tween with duration 0
  // and no delay finishes before Play returns.
  Advance(0);
}

void Tween::ResetToBeginning() {
  state_.started = false;
  state_.factor = AmountPerDelta() < 0 ? 1.0F : 0.0F;
  Sample(state_.factor, false);
}

void Tween::Toggle() {
  // At factor 0 there is nothing to reverse into, so the tween goes forward whatever its direction
  // was.
  if (state_.factor > 0)
    state_.amount_per_delta = -AmountPerDelta();
  else
    state_.amount_per_delta = std::fabs(AmountPerDelta());
  set_enabled(true);
}

void Tween::Sample(float factor, bool isFinished) {
  float v = Clamp01(factor);
  switch (method) {
    case Method::Linear: break;
    case Method::EaseIn:
      v = 1.0F - std::sin(0.5F * kPi * (1.0F - v));
      if (steeperCurves) v *= v;
      break;
    case Method::EaseOut:
      v = std::sin(0.5F * kPi * v);
      if (steeperCurves) {
        v = 1.0F - v;
        v = 1.0F - v * v;
      }
      break;
    case Method::EaseInOut: {
      const float pi2 = kPi * 2.0F;
      v = v - std::sin(v * pi2) / pi2;
      // Squares the distance from the nearer end, separately for each half. An input of 0.25 is
      // 0.091 after the sine and 0.017 after this.
      if (steeperCurves) {
        v = v * 2.0F - 1.0F;
        const float sign = v < 0 ? -1.0F : 1.0F;
        v = 1.0F - std::fabs(v);
        v = 1.0F - v * v;
        v = sign * v * 0.5F + 0.5F;
      }
      break;
    }
    case Method::BounceIn: v = BounceLogic(v); break;
    case Method::BounceOut: v = 1.0F - BounceLogic(1.0F - v); break;
  }
  OnUpdate(animationCurve.keys.empty() ? v : animationCurve.Evaluate(v), isFinished);
}

void Tween::Advance(float delta) {
  if (!state_.started) {
    delta = 0;
    state_.started = true;
    state_.elapsed = 0;
  } else {
    state_.elapsed += delta;
  }
  // The step that reaches the delay counts in full: with delay 0.25 and steps of 0.1, the first
  // move comes at 0.3 and is a whole 0.1 / duration.
  if (state_.elapsed < delay) return;

  float& f = state_.factor;
  f += duration == 0 ? 1.0F : AmountPerDelta() * delta;
  if (style == Style::Loop) {
    if (f > 1.0F) f -= std::floor(f);
  } else if (style == Style::PingPong) {
    if (f > 1.0F) {
      // Reflects the overshoot and turns round: 1.25 becomes 0.75, moving down.
      f = 1.0F - (f - std::floor(f));
      state_.amount_per_delta = -state_.amount_per_delta;
    } else if (f < 0.0F) {
      f = -f;
      f -= std::floor(f);
      state_.amount_per_delta = -state_.amount_per_delta;
    }
  }
  // The comparison is strict, so a factor of exactly 1 is sampled as unfinished and the next step
  // finishes it.
  if (style == Style::Once && (duration == 0 || f > 1.0F || f < 0.0F)) {
    f = Clamp01(f);
    Finish();
  } else {
    Sample(f, false);
  }
}

void Tween::Finish() {
  // Disabled before the last sample, so that the last sample may start it again.
  set_enabled(false);
  Sample(state_.factor, true);
  // When this tween's own callbacks finish it again, only the sample is repeated; the callbacks
  // are not entered a second time.
  if (current_ == this) return;
  Tween* before = current_;
  current_ = this;
  // Callbacks added while these run wait for the next finish; the ones that
  // are not one-shot stay, after them.
  CallbackList running = std::move(onFinished);
  onFinished = CallbackList{};
  running.Invoke();
  for (const auto& e : running.entries()) onFinished.Add(e.callback, e.one_shot);
  current_ = before;
}

void Tween::FinishIfInstant() {
  if (duration > 0) return;
  Sample(1.0F, true);
  set_enabled(false);
}

void Tween::OnEnable() { TweenRunner::Enlist(*this); }

void Tween::OnDisable() {
  // The factor is kept, so enabling it again restarts the clock and delay but moves on from the
  // same place.
  state_.started = false;
  TweenRunner::Delist(*this);
}

}  // namespace engine::tween
