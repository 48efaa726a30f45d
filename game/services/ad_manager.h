#pragma once
// The advertising manager: a banner and rewarded videos behind a few
// operations. It remembers whether a video is ready and runs the caller's
// reward only for a video watched to its end. A video that fails to show
// switches videos off for the rest of the run.
//
// The services are the stand-in ones of the scene (see ad_stand_in.h) unless
// a test hands in its own before the manager is created.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "game/services/ad_services.h"
#include "game/services/ad_stand_in.h"

namespace game {

class ADManager final : public engine::Component {
  MARBLE_COMPONENT(ADManager)

 public:
  using OnAdRewardCallBack = std::function<void()>;

  static inline ADManager* Inst = nullptr;

  OnAdRewardCallBack onAdRewardCallBack;
  bool UseVideoAD = true;
  std::string GameID_ANDROID;  // from the settings at creation
  bool IsAdReady = false;
  std::string ANDROID_ADBANNER;  // from the settings at creation
  std::string unitId;
  AdPosition position = AdPosition::Top;
  std::shared_ptr<BannerView> bannerView;  // shared only so the component can be copied
  std::string rewardedPlacementId;  // from the settings at creation

  // The stand-in services in the scene, used unless a test gave its own.
  engine::Ref<StandInVideoAd> _standInVideo;
  engine::Ref<StandInBanner> _standInBanner;

  void RequestBanner();
  void CheckRewardIsReady();
  void ShowRewardAD(OnAdRewardCallBack callback);
  // A video on the screen: it covers the game and takes its keys too, as an
  // ad network's player would.
  bool IsVideoShowing() const;
  void HandleShowResult(ShowResult result);

  // Called when a failed show has switched videos off, so that the screens
  // that offer videos can take their offers down at once.
  void AddVideosOffListener(std::function<void()> listener);

  // Services for the managers created from now on (tests); null puts the
  // scene's stand-ins back. The caller keeps them alive.
  static void UseServices(RewardedVideoService* video, BannerNetwork* banner);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  static inline RewardedVideoService* video_override_ = nullptr;
  static inline BannerNetwork* banner_override_ = nullptr;
  std::vector<std::function<void()>> videos_off_listeners_;
  RewardedVideoService* video_ = nullptr;
  BannerNetwork* banner_ = nullptr;
};

MARBLE_SCENE_COMPONENT(ADManager, (position, _standInVideo, _standInBanner), ())

}  // namespace game
