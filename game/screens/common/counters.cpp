/*
 * Animates numbers on labels in three ways. TweenCount interpolates towards targets taken from a
 * queue and reads its starting point back from the label's text. LabelCounter moves by one per
 * step, up or down, and RunLabel climbs in larger steps and ends exactly on its target. The last
 * two add up the cached frame time and disable themselves when done.
 */
#include "game/screens/common/counters.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "engine/time/time.h"
#include "game/core/game_main.h"

namespace game {

double TweenCount::value() const {
  const engine::ui::Label* label = uiText.get();
  if (!label) return 0;
  const std::string text = label->PlainText();
  std::int64_t n = 0;
  // from_chars does not skip blanks, so leading spaces are passed over by hand; text with no
  // number at its start counts as 0.
  const char* begin = text.data();
  while (begin < text.data() + text.size() && *begin == ' ') ++begin;
  const auto result = std::from_chars(begin, text.data() + text.size(), n);
  return result.ec == std::errc() ? static_cast<double>(n) : 0.0;
}

void TweenCount::set_value(double v) {
  // Held inside the range a whole number can be written in; the counts
  // themselves never come near its ends.
  constexpr double kLimit = 9.0e18;
  if (engine::ui::Label* label = uiText.get())
    label->set_text(std::to_string(static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit))));
}

std::int32_t TweenCount::score() const {
  return static_cast<std::int32_t>(std::clamp(to, double{INT32_MIN}, double{INT32_MAX}));
}

void TweenCount::OnUpdate(float factor, bool isFinished) {
  // In doubles, progress 1 gives `to` and 0 gives `from` exactly.
  const double f = factor;
  // From 10 to 20 at 0.25 gives 12.5, and the label reads 12 because the fraction is cut off.
  set_value((1.0 - f) * from + to * f);
  if (!isFinished) return;
  isFinish = true;
  // Runs before the handlers, so they find the next queued target already taken up.
  Reset();
  // Loops over a copy, so a handler may add or remove handlers without breaking the loop.
  for (const auto& handler : std::vector<OnCompleteHandler>(OnCompleteEvent))
    if (handler) handler();
}

void TweenCount::Reset() {
  // Starts from the number on the label, so text written by other code becomes the new starting
  // point.
  from = value();
  if (!scoreQueue.empty()) {
    to = static_cast<double>(scoreQueue.front());
    scoreQueue.pop_front();
    ResetToBeginning();
    set_enabled(true);
  } else {
    // With nothing queued both ends are equal, and a further update would leave the number
    // unchanged.
    to = value();
  }
}

void TweenCount::AddCount(std::int32_t count) {
  scoreQueue.push_back(count);
  if (isFinish) Reset();
}

void TweenCount::Init() {
  from = 0;
  to = 0;
  set_value(0);
  isFinish = false;
  scoreQueue.clear();
}

TweenCount& TweenCount::Begin(engine::Node& node, float duration) {
  TweenCount& tween = BeginTween<TweenCount>(node, duration);
  // A label assigned beforehand is kept; otherwise the node's own is used.
  if (!tween.uiText) tween.uiText = node.GetComponent<engine::ui::Label>();
  tween.FinishIfInstant();
  return tween;
}

void LabelCounter::OnCreate() {
  label = node().GetComponent<engine::ui::Label>();
  set_enabled(false);
}

void LabelCounter::Play(std::int32_t from, std::int32_t to) {
  From = from;
  To = to;
  c = from < to ? 1 : -1;
  // Nothing to count: stepping away from an equal target would never meet it.
  IsPlaying = from != to;
  set_enabled(IsPlaying);
}

void LabelCounter::OnUpdate() {
  if (!IsPlaying) return;
  Timer += GameMain::CacheDeltaTime;
  // At most one step per frame; time beyond the step is dropped, so slow frames make the count
  // take longer.
  if (Timer <= kStepSeconds) return;
  Timer = 0;
  From += c;
  if (label) label->set_text(std::to_string(From));
  if (From == To) {
    IsPlaying = false;
    set_enabled(false);
  }
}

void RunLabel::Play(std::int32_t f, std::int32_t t) {
  set_enabled(true);
  IsRunning = true;
  Timer = 0;
  From = f;
  To = t;
  // A tenth of the distance, but at least 1: from 0 to 95 the step is 9, while 0 to 5 would
  // otherwise give 0 and never arrive.
  DRate = std::max(1, (t - f) / 10);
}

void RunLabel::OnUpdate() {
  if (!IsRunning) return;
  Timer += GameMain::CacheDeltaTime;
  if (Timer <= kStepSeconds) return;
  Timer = 0;
  From += DRate;
  if (_label) _label->set_text(std::to_string(From));
  // Steps can pass the target: 90 goes to 99 when counting to 95, so the exact value is written
  // last. A target below the start is reached at the first step.
  if (From >= To) {
    if (_label) _label->set_text(std::to_string(To));
    IsRunning = false;
    set_enabled(false);
  }
}

}  // namespace game
