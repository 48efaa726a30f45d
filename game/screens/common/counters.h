#pragma once
// Label counters: TweenCount counts a label from one whole number to another
// as a tween (the payout hints); LabelCounter and RunLabel step a label on a
// timer.
#include "engine/scenedata/component_table.h"
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"

namespace game {

class TweenCount final : public engine::tween::Tween {
  MARBLE_COMPONENT(TweenCount)

 public:
  using OnCompleteHandler = std::function<void()>;

  engine::Ref<engine::ui::Label> uiText;
  // Doubles: every whole number a count can reach (any 32-bit payout, and
  // what a label may hold beyond) is exact in them, so the count ends on its
  // target to the unit; a float would show 2,147,483,647 as 2147483648.
  double from = 0;
  double to = 0;
  std::deque<std::int32_t> scoreQueue;
  bool isFinish = false;
  std::vector<OnCompleteHandler> OnCompleteEvent;

  // The label read as a whole number (0 without a label), and written as the
  // integer part of a value.
  double value() const;
  void set_value(double v);
  // The target's whole part, held to the 32-bit range.
  std::int32_t score() const;

  void Init();
  void Reset();
  // `count` is an absolute target, queued after the one running.
  void AddCount(std::int32_t count);
  static TweenCount& Begin(engine::Node& node, float duration);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

// Moves a label by one every 0.2 s from From to To.
class LabelCounter final : public engine::Component {
  MARBLE_COMPONENT(LabelCounter)

 public:
  static constexpr float kStepSeconds = 0.2F;
  engine::Ref<engine::ui::Label> label;
  std::int32_t From = 0;
  std::int32_t To = 0;
  std::int32_t c = 1;
  bool IsPlaying = false;
  float Timer = 0;

  void Play(std::int32_t from, std::int32_t to);
  void OnCreate() override;
  void OnUpdate() override;
};

// Reaches its target in about ten steps, one every 0.05 s.
class RunLabel final : public engine::Component {
  MARBLE_COMPONENT(RunLabel)

 public:
  static constexpr float kStepSeconds = 0.05F;
  engine::Ref<engine::ui::Label> _label;
  std::int32_t From = 0;
  std::int32_t To = 0;
  std::int32_t DRate = 1;
  bool IsRunning = false;
  float Timer = 0;

  void Play(std::int32_t f, std::int32_t t);
  void OnUpdate() override;
};

MARBLE_SCENE_COMPONENT_BASED(TweenCount, engine::tween::Tween, (uiText, from, to), ())
MARBLE_SCENE_COMPONENT(LabelCounter, (), ())
MARBLE_SCENE_COMPONENT(RunLabel, (_label), ())

}  // namespace game
