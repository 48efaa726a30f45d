/*
 * Joins a rewarded-video service and a banner network to the game. OnCreate reads the ids, picks
 * the services and asks for the banner; after that a video goes through CheckRewardIsReady,
 * ShowRewardAD and HandleShowResult. ShowRewardAD clears IsAdReady, so readiness has to be checked
 * again before the next video. One reward is held at a time.
 */
#include "game/services/ad_manager.h"

#include <fmt/format.h>

#include "game/app/game_settings.h"
#include "game/services/common_function.h"

namespace game {

void ADManager::UseServices(RewardedVideoService* video, BannerNetwork* banner) {
  video_override_ = video;
  banner_override_ = banner;
}

void ADManager::OnCreate() {
  Inst = this;
  const GameSettings& settings = CurrentSettings();
  GameID_ANDROID = settings.ad_game_id;
  ANDROID_ADBANNER = settings.ad_banner_unit;
  rewardedPlacementId = settings.ad_video_placement;
  // The cast gives both arms one type and keeps null as null, so video_ is tested before it is
  // used.
  video_ = video_override_ ? video_override_ : static_cast<RewardedVideoService*>(_standInVideo.get());
  banner_ = banner_override_ ? banner_override_ : static_cast<BannerNetwork*>(_standInBanner.get());
  if (video_) video_->Initialize(GameID_ANDROID, false);
  else CommonFunction::DebugWarning("ADManager: no rewarded-video service; videos are never ready");
  unitId = ANDROID_ADBANNER;
  CommonFunction::DebugMsg(fmt::format("ADManager: game {}, placement {}, banner unit {}", GameID_ANDROID,
                                       rewardedPlacementId, unitId));
  if (banner_) banner_->Initialize([] { CommonFunction::DebugMsg("ADManager: banner network ready"); });
  // Does not wait for the ready callback above, which only logs.
  RequestBanner();
}

void ADManager::OnDestroy() {
  // A newer manager may have taken over Inst already; only the current one clears it.
  if (Inst == this) Inst = nullptr;
  bannerView.reset();
}

void ADManager::RequestBanner() {
  CommonFunction::DebugMsg(":::::::::::RequestBanner::::::::");
  if (bannerView) {
    CommonFunction::DebugMsg("Banner Already use");
    return;
  }
  CommonFunction::DebugMsg("New Banner Instanted");
  if (!banner_) return;
  bannerView = banner_->CreateBanner(unitId, kStandardBanner, position);
  if (bannerView) bannerView->LoadAd(AdRequest{});
}

// Listeners stay for the manager's whole life and cannot be removed, so what they capture must
// allow for a screen that is gone.
void ADManager::AddVideosOffListener(std::function<void()> listener) {
  videos_off_listeners_.push_back(std::move(listener));
}

void ADManager::CheckRewardIsReady() {
  // Only ever raises the flag. The service is not asked while the flag is up or videos are
  // switched off.
  if (!IsAdReady && UseVideoAD && video_ && video_->IsReady(rewardedPlacementId)) IsAdReady = true;
}

void ADManager::ShowRewardAD(OnAdRewardCallBack callback) {
  if (IsAdReady && UseVideoAD && video_) {
    // The result may only come back on a later frame, and only to a manager
    // that still exists.
    const engine::Ref<ADManager> self(this);
    video_->Show(rewardedPlacementId, [self](ShowResult result) {
      if (ADManager* manager = self.get()) manager->HandleShowResult(result);
    });
    CommonFunction::DebugMsg("ADManager: showing a rewarded video");
  }
  // Replaces any reward still held from an earlier call.
  onAdRewardCallBack = std::move(callback);
  IsAdReady = false;
}

void ADManager::HandleShowResult(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      CommonFunction::DebugMsg("The ad failed to be shown.");
      UseVideoAD = false;
      CheckRewardIsReady();
      // Loops over a copy, so a listener that adds another one cannot invalidate the loop; the
      // added one is not called in this round.
      for (const auto& listener : std::vector(videos_off_listeners_)) listener();
      break;
    case ShowResult::Skipped:
      CommonFunction::DebugMsg("The ad was skipped before reaching the end.");
      break;
    case ShowResult::Finished:
      CommonFunction::DebugMsg("The ad was successfully shown.");
      if (onAdRewardCallBack) {
        // Cleared before it runs: a reward that offers the next video stores a new one.
        OnAdRewardCallBack reward = std::move(onAdRewardCallBack);
        onAdRewardCallBack = nullptr;
        reward();
      }
      break;
  }
}

bool ADManager::IsVideoShowing() const { return _standInVideo && _standInVideo->playing(); }

}  // namespace game
