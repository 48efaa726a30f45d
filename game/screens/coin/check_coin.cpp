/*
 * Runs the free-coin countdown and the window that shows it. CheckTimer takes one step per call,
 * pays a coin at expiry and refreshes the labels; it needs no open window. The video offer goes
 * from ClickVideo through a confirmation to ConfirmVideo, and AfterVideo pays once the ad calls
 * back. Both ways of earning write to the shared save data, and without a save nothing is paid.
 */
#include "game/screens/coin/check_coin.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/text/number_format.h"
#include "game/core/feedback/feedback.h"
#include "game/core/game_main.h"
#include "game/core/record_counters.h"
#include "game/screens/main/ui_main.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/common/ui_common.h"
#include "game/screens/framework/transform_util.h"
#include "game/services/ad_manager.h"

namespace game {
namespace {

// The sign is added after padding: -5 gives "-05", while the format alone would count the minus as
// one of the two places and give "-5".
std::string TwoDigits(int value) {
  const std::string digits = fmt::format("{:02d}", std::abs(value));
  return value < 0 ? "-" + digits : digits;
}

void Hint(const std::string& text) {
  if (UI_Common::Inst) UI_Common::Inst->ShowFloatHint(text);
}

}  // namespace

// 125.9 seconds gives 2 minutes and 5 seconds, shown as "02:05".
std::string CheckCoin::TimerText(float seconds) {
  const int minutes = static_cast<int>(seconds / 60.0F);
  const int rest = static_cast<int>(std::fmod(seconds, 60.0F));
  return TwoDigits(minutes) + ":" + TwoDigits(rest);
}

void CheckCoin::ShowTime(bool paused) {
  engine::Node* label = _time.get();
  // While paused both parts are held at 0, so the comparison below does not depend on Timer.
  const int minutes = paused ? 0 : static_cast<int>(Timer / 60.0F);
  const int rest = paused ? 0 : static_cast<int>(std::fmod(Timer, 60.0F));
  // The label is compared as well, so a newly assigned one gets its text even when the time has
  // not changed.
  if (label == time_shown_on_ && paused == time_shown_paused_ && minutes == time_shown_minutes_ &&
      rest == time_shown_seconds_)
    return;
  time_shown_on_ = label;
  time_shown_paused_ = paused;
  time_shown_minutes_ = minutes;
  time_shown_seconds_ = rest;
  TransformUtil::SetLabel(label, paused ? std::string(kPausedText) : TimerText(Timer));
}

void CheckCoin::Wake() { Inst = this; }

void CheckCoin::OnDestroy() {
  // Another window may have taken Inst since; it must not be cleared then.
  if (Inst == this) Inst = nullptr;
}

void CheckCoin::CheckTimer() {
  if (!GameMain::saveData) return;
  PlayerSaveData& s = *GameMain::saveData;
  // Timer is left as it is, so once coins are spent the countdown goes on from where it stopped.
  if (s.Money >= kCap) {
    ShowTime(/*paused=*/true);
    return;
  }
  Timer -= GameMain::CacheDeltaTime;
  ShowTime(/*paused=*/false);
  if (Timer > 0) return;
  // One coin per expiry, however long the frame: the excess is dropped.
  Timer = kSecondsPerCoin;
  AddToCounter(s.Money, 1);
  TransformUtil::SetLabel(_money.get(), "x" + engine::text::FormatGrouped(s.Money));
  if (UI_Main::Inst) UI_Main::Inst->UpdateAllPoints();
  Hint(DataTableManager::GetTableString(str::kFreeCoinGift));
  feedback::FreeCoinArrived();
}

void CheckCoin::Show() {
  node().SetActive(true);
  CheckTimer();
  // CheckTimer writes the balance only when it pays a coin, so opening the window has to write it
  // here.
  if (GameMain::saveData)
    TransformUtil::SetLabel(_money.get(), "x" + engine::text::FormatGrouped(GameMain::saveData->Money));
  TransformUtil::SetLabel(node().Find("Pivot/Title"), DataTableManager::GetTableString(str::kFreeCoinsTitle));
  TransformUtil::SetLabel(node().Find("Pivot/Next"), DataTableManager::GetTableString(str::kFreeCoinNextIn));
  TransformUtil::SetLabel(node().Find("Pivot/Video/Label"),
                          DataTableManager::GetTableString(str::kFreeCoinVideoButton));
  RefreshVideoOffer();
  // Show runs many times, but the listener is added once. If there is no ad manager yet, the next
  // Show tries again.
  if (ADManager::Inst && !listening_) {
    listening_ = true;
    // The callback holds a reference it can test, not a bare pointer, since it may be called after
    // the window is gone.
    const engine::Ref<CheckCoin> self(this);
    ADManager::Inst->AddVideosOffListener([self] {
      if (CheckCoin* window = self.get()) window->RefreshVideoOffer();
    });
  }
}

void CheckCoin::RefreshVideoOffer() {
  // Once a video has failed to show, videos are off for the run: no offer.
  TransformUtil::SetActive(node().Find("Pivot/Video"), ADManager::Inst && ADManager::Inst->UseVideoAD);
}

void CheckCoin::Close() { node().SetActive(false); }

void CheckCoin::ClickVideo() {
  if (ADManager::Inst) ADManager::Inst->CheckRewardIsReady();
  if (UI_Common::Inst) UI_Common::Inst->ShowConfirmWindow(DataTableManager::GetTableString(str::kFreeCoinVideoQuestion), [this] { ConfirmVideo(); }, nullptr);
}

void CheckCoin::ConfirmVideo() {
  ADManager* ads = ADManager::Inst;
  // Readiness is asked for again, as time has passed since the click; without a ready ad the
  // player only gets a hint.
  if (ads) ads->CheckRewardIsReady();
  if (!ads || !ads->IsAdReady) {
    Hint(DataTableManager::GetTableString(str::kFreeCoinNoVideo));
    return;
  }
  const engine::Ref<CheckCoin> self(this);
  ads->ShowRewardAD([self] {
    if (CheckCoin* window = self.get()) window->AfterVideo();
  });
}

void CheckCoin::AfterVideo() {
  if (!GameMain::saveData) return;
  // kCap is not applied to this reward: 45 coins become 75, and the countdown then pauses.
  AddToCounter(GameMain::saveData->Money, kVideoCoins);
  if (UI_Main::Inst) UI_Main::Inst->UpdateAllPoints();
  Hint(DataTableManager::GetTableString(str::kFreeCoinVideoReward));
  feedback::AdRewardPaid();
  // Refreshes the balance, the countdown and the video offer, and opens the window again if it was
  // closed meanwhile.
  Show();
}

}  // namespace game
