#pragma once
// The tween base: a component that moves some value from a start to an end
// over `duration` seconds of game time, after `delay` seconds, shaped by
// `method` and then by `animationCurve`. The tween runner (tween_runner.h)
// steps every live tween once per tick, in the tweens phase.
//
// Each step calls the subclass's OnUpdate(factor, isFinished) with the shaped
// progress (0 at the start, 1 at the end); isFinished is true on the last
// step of a Once tween. After that last step the tween disables itself and
// runs `onFinished`: one-shot entries leave the list as they run, the others
// stay for the next time. OnUpdate of the last step may start the tween
// again (a counter that moves on to its next target); it then keeps running.
//
// Timing, for a tween started with Play or enabled in scene data: the first
// step only starts the clock (the start value is sampled, nothing moves);
// while the time since then is below `delay` nothing happens; from then on
// every step adds delta / duration to the factor (or subtracts it, playing in
// reverse), and a Once tween finishes on the first step that takes the
// factor past 1 (past 0 in reverse). A duration of 0 finishes on the first step.
#include <string_view>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scenedata/clone_remap.h"
#include "engine/scenedata/component_table.h"
#include "engine/tween/animation_curve.h"
#include "engine/scene/callback.h"

namespace engine::tween {

class Tween : public Component, public scenedata::RemapOnClone {
 public:
  static constexpr std::string_view kTypeName = "Tween";

  enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
  enum class Style { Once, Loop, PingPong };
  enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };

  Method method = Method::Linear;
  Style style = Style::Once;
  AnimationCurve animationCurve;
  float delay = 0;     // seconds before it moves, counted from its start
  float duration = 1;  // seconds from start to end
  bool steeperCurves = false;
  // Begin picks a tween of group 0; other groups are left to scene data.
  int tweenGroup = 0;
  CallbackList onFinished;

  Tween() = default;
  // A copy starts from scratch: not started, factor 0, not on the runner.
  Tween(const Tween& other);

  // The tween whose finished callbacks are running, or null.
  static Tween* Current() { return current_; }

  float tweenFactor() const { return state_.factor; }
  void set_tweenFactor(float factor);
  Direction direction() const { return state_.amount_per_delta < 0 ? Direction::Reverse : Direction::Forward; }
  float AmountPerDelta();

  // Plays towards the end (forward) or towards the start, from where it is;
  // a disabled tween is enabled and its clock and delay start again.
  void Play(bool forward = true);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  // Back to the start of the current direction, sampled there; the clock
  // and delay start again at the next step.
  void ResetToBeginning();
  // Turns the direction round and enables it.
  void Toggle();
  // Shapes `factor` (clamped to 0..1) and hands it to OnUpdate.
  void Sample(float factor, bool isFinished);

  bool AddOnFinished(Callback callback, bool one_shot = false) { return onFinished.Add(std::move(callback), one_shot); }
  void SetOnFinished(Callback callback) { onFinished.Set(std::move(callback)); }
  bool RemoveOnFinished(const Callback& callback) { return onFinished.Remove(callback); }

  // One step of `delta` seconds (the runner calls it).
  void Advance(float delta);

  // The standard start of a tween of class T on `node`: the first T of group
  // 0 there (added when there is none) is set to `duration` and `delay`,
  // style Once, the straight curve, no finished callbacks, factor 0, and
  // enabled. Subclasses set their values, then call FinishIfInstant.
  template <class T>
  static T& BeginTween(Node& node, float duration, float delay = 0);
  // A duration of 0 or less: sampled at once at the end, as finished, and
  // disabled (the finished callbacks do not run).
  void FinishIfInstant();

  void OnEnable() final;
  void OnDisable() final;
  // The per-frame hook keeps its name beside the step below: a tween has no
  // per-frame work of its own (the runner steps it).
  using Component::OnUpdate;

 protected:
  virtual void OnUpdate(float factor, bool isFinished) = 0;

 private:
  friend class TweenRunner;
  void Finish();

  // Run state, never copied with a clone.
  struct State {
    bool started = false;
    float elapsed = 0;  // seconds since the clock started
    float factor = 0;
    float amount_per_delta = 1000;
    float cached_duration = 0;
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
  };
  State state_;
  int runner_slot_ = -1;
  static inline Tween* current_ = nullptr;
};

MARBLE_ENUM(Tween::Method, Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut)
MARBLE_ENUM(Tween::Style, Once, Loop, PingPong)

// The base's part of every tween's table.
template <class T>
constexpr auto MarbleSceneBase(const Tween*, const T*) {
  using namespace engine::scenedata;
  return Describe<T>(
      Fields(FieldOf<T, &Tween::method>("method"), FieldOf<T, &Tween::style>("style"),
             FieldOf<T, &Tween::animationCurve>("animationCurve"), FieldOf<T, &Tween::delay>("delay"),
             FieldOf<T, &Tween::duration>("duration"), FieldOf<T, &Tween::steeperCurves>("steeperCurves"),
             FieldOf<T, &Tween::tweenGroup>("tweenGroup"), FieldOf<T, &Tween::onFinished>("onFinished")),
      Methods(MethodOf<&Tween::PlayForward>("PlayForward"), MethodOf<&Tween::PlayReverse>("PlayReverse"),
              MethodOf<&Tween::ResetToBeginning>("ResetToBeginning"), MethodOf<&Tween::Toggle>("Toggle")));
}

template <class T>
T& Tween::BeginTween(Node& node, float duration, float delay) {
  T* tween = nullptr;
  for (const auto& c : node.components()) {
    auto* t = ComponentAs<T>(c.get());
    if (t != nullptr && t->tweenGroup == 0) {
      tween = t;
      break;
    }
  }
  if (tween == nullptr) tween = &node.AddComponent<T>();
  Tween& base = *tween;
  base.state_.started = false;
  base.state_.factor = 0;
  base.duration = duration;
  base.state_.cached_duration = duration;
  base.delay = delay;
  base.state_.amount_per_delta = duration > 0 ? 1.0F / duration : 1000.0F;
  base.style = Style::Once;
  base.animationCurve = AnimationCurve::Linear();
  base.onFinished.Clear();
  base.set_enabled(true);
  return *tween;
}

}  // namespace engine::tween
