#pragma once
// The two outside ad services the game talks to, as small interfaces that a
// real ad SDK would fill: a rewarded-video service and a banner network.
// Results come back later, on the main thread, through the callbacks given.
#include <functional>
#include <memory>
#include <string>

#include "engine/reflect/type_descriptor.h"

namespace game {

enum class ShowResult { Failed, Skipped, Finished };

class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placementId) = 0;
  // Shows the placement; `onResult` is called once, later, with the outcome.
  virtual void Show(const std::string& placementId, std::function<void(ShowResult)> onResult) = 0;
};

enum class AdPosition { Top, Bottom };
MARBLE_ENUM(AdPosition, Top, Bottom)

struct AdSize {
  int width = 320;
  int height = 50;
};
// The networks' standard phone banner.
inline constexpr AdSize kStandardBanner{320, 50};

// An ad request without targeting: the game asks for nothing in particular.
struct AdRequest {};

class BannerView {
 public:
  virtual ~BannerView() = default;
  // The network shows the banner itself once it has loaded.
  virtual void LoadAd(const AdRequest& request) = 0;
};

class BannerNetwork {
 public:
  virtual ~BannerNetwork() = default;
  virtual void Initialize(std::function<void()> onComplete) = 0;
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
};

}  // namespace game
