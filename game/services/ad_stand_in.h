#pragma once
// The stand-in ad services: what plays when there is no ad network, so that
// every path of the advertising flow can be seen and tested.
//
// StandInVideoAd: a full-screen "video" panel with a visible countdown. What
// it does follows the ad-video setting: finish (the video plays; watched to
// its end it reports finished, closed early it reports skipped), skip (it
// plays, and the viewer closes it after a second: skipped), fail (showing
// fails, reported on the next frame, nothing shown) and unavailable (never
// ready).
//
// StandInBanner: a banner strip that appears a moment after it is loaded.
//
// Both sit on nodes that stay active; what they show is a child they switch.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "game/app/game_settings.h"
#include "game/services/ad_services.h"

namespace game {

class StandInVideoAd final : public engine::Component, public RewardedVideoService {
  MARBLE_COMPONENT(StandInVideoAd)

 public:
  // How long a viewer in the skip mode watches before closing the video.
  static constexpr float kSkipAfterSeconds = 1.0F;

  engine::Ref<engine::Node> _panel;      // the full-screen video; inactive until shown
  engine::Ref<engine::Node> _countdown;  // label: whole seconds left
  engine::Ref<engine::Node> _caption;    // label: "reward in N s"
  engine::Ref<engine::Node> _tag;        // label: "AD"
  engine::Ref<engine::Node> _skipLabel;  // label of the close button

  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placementId) override;
  void Show(const std::string& placementId, std::function<void(ShowResult)> onResult) override;

  // Bound to the panel's close button: the video ends early, skipped.
  void ClickClose();

  bool playing() const { return playing_; }
  float remaining() const { return remaining_; }
  AdVideoMode mode() const { return mode_; }

  void OnUpdate() override;

 private:
  void Finish(ShowResult result);
  void ShowSeconds();

  AdVideoMode mode_ = AdVideoMode::Finish;
  float length_ = 5;
  bool playing_ = false;
  float remaining_ = 0;
  float watched_ = 0;
  int shown_seconds_ = -1;
  std::optional<ShowResult> pending_;  // a result to hand over on the next frame
  std::function<void(ShowResult)> on_result_;
};

class StandInBanner final : public engine::Component, public BannerNetwork {
  MARBLE_COMPONENT(StandInBanner)

 public:
  // A banner appears this long after its load request.
  static constexpr float kLoadSeconds = 0.5F;

  engine::Ref<engine::Node> _strip;  // the banner; inactive until loaded
  engine::Ref<engine::Node> _label;  // label: the advert's line
  engine::Ref<engine::Node> _tag;    // label: "AD"
  float TopY = 560;                  // where the strip sits for each position
  float BottomY = -612;

  void Initialize(std::function<void()> onComplete) override;
  std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) override;

  int banners_created() const { return created_; }
  bool shown() const;

  // The view's load request.
  void Load(AdPosition position);

  void OnUpdate() override;

 private:
  std::function<void()> on_init_;
  int created_ = 0;
  std::optional<float> loading_;  // seconds until the strip shows
  AdPosition position_ = AdPosition::Bottom;
  // The language the strip's texts were set in: a switch in Settings redraws them.
  std::optional<std::int32_t> drawn_language_;
  void SetTexts();
};

MARBLE_SCENE_COMPONENT(StandInVideoAd, (_panel, _countdown, _caption, _tag, _skipLabel), (ClickClose))
MARBLE_SCENE_COMPONENT(StandInBanner, (_strip, _label, _tag, TopY, BottomY), ())

}  // namespace game
