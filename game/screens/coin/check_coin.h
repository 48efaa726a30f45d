#pragma once
// The free-coin timer and its window. While the player has fewer than 50
// coins a three-minute countdown runs (stepped every frame by the controller,
// window open or not); each time it runs out the player gets one coin. The
// window shows the coins and the countdown and offers a video for 30 coins.
#include <cstdint>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"

namespace game {

class CheckCoin final : public engine::Component {
  MARBLE_COMPONENT(CheckCoin)

 public:
  static constexpr std::int32_t kCap = 50;        // at or above this the countdown pauses
  static constexpr float kSecondsPerCoin = 180;
  static constexpr std::int32_t kVideoCoins = 30;
  // The paused countdown reads the same in both languages; the hints and the
  // question come from the string table (str::kFreeCoinGift and after).
  static constexpr const char* kPausedText = "- -:- -";

  // Set by the overlay at its creation (or by Wake); cleared when destroyed.
  static inline CheckCoin* Inst = nullptr;

  engine::Ref<engine::Node> _money;
  engine::Ref<engine::Node> _time;
  float Timer = kSecondsPerCoin;

  // One step of the countdown by GameMain::CacheDeltaTime.
  void CheckTimer();
  void Show();
  void Close();
  void ClickVideo();
  void ConfirmVideo();
  void AfterVideo();
  void Wake();
  // Shows the video button while videos may be offered.
  void RefreshVideoOffer();

  // "mm:ss" of a countdown value: each part at least two digits, truncated
  // toward zero (a negative value keeps its sign).
  static std::string TimerText(float seconds);

  void OnDestroy() override;

 private:
  // The countdown's label, written only when what it reads changes (once a
  // second, not every tick): minutes and seconds as shown, on which label.
  void ShowTime(bool paused);
  bool listening_ = false;  // told when videos go off
  const engine::Node* time_shown_on_ = nullptr;
  bool time_shown_paused_ = false;
  int time_shown_minutes_ = 0;
  int time_shown_seconds_ = 0;
};

MARBLE_SCENE_COMPONENT(CheckCoin, (_money, _time, Timer), (Show, Close, ClickVideo))

}  // namespace game
