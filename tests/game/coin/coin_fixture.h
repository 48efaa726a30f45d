#pragma once
// The real main scene with the coin loop, for its component tests: the ad
// services can be replaced by a scripted fake before the scene is built, the
// local clock is fixed, and the settings are put back afterwards.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/local_clock.h"
#include "game/app/game_settings.h"
#include "game/screens/coin/check_coin.h"
#include "game/screens/common/ui_common.h"
#include "game/services/ad_manager.h"
#include "tests/game/machine/machine_fixture.h"

namespace coin_test {

// A rewarded-video service and banner network whose answers the test sets,
// and whose results it hands over when it likes.
class FakeAds final : public game::RewardedVideoService, public game::BannerNetwork {
 public:
  bool ready = true;
  int shows = 0;
  int banners = 0;
  int loads = 0;
  std::function<void(game::ShowResult)> pending;

  void Initialize(const std::string&, bool) override {}
  bool IsReady(const std::string&) override { return ready; }
  void Show(const std::string&, std::function<void(game::ShowResult)> onResult) override {
    ++shows;
    pending = std::move(onResult);
  }
  // The service reports on the video last shown.
  void Report(game::ShowResult result) {
    auto callback = std::move(pending);
    pending = nullptr;
    if (callback) callback(result);
  }
  void Initialize(std::function<void()> onComplete) override {
    if (onComplete) onComplete();
  }
  std::unique_ptr<game::BannerView> CreateBanner(const std::string&, game::AdSize, game::AdPosition) override {
    ++banners;
    struct View final : game::BannerView {
      explicit View(int* loads) : loads_(loads) {}
      void LoadAd(const game::AdRequest&) override { ++*loads_; }
      int* loads_;
    };
    return std::make_unique<View>(&loads);
  }
};

class CoinFixture : public machine_test::MachineFixture {
 protected:
  // Set in a derived SetUp before calling this one.
  bool use_fake_ads = false;
  game::GameSettings settings;

  void SetUp() override {
    engine::LocalClock::Fix(kStart);
    game::SetCurrentSettings(settings);
    if (use_fake_ads) game::ADManager::UseServices(&ads, &ads);
    MachineFixture::SetUp();
  }
  void TearDown() override {
    MachineFixture::TearDown();
    game::ADManager::UseServices(nullptr, nullptr);
    game::SetCurrentSettings({});
    engine::LocalClock::Release();
  }

  game::CheckCoin& coin() { return *game::CheckCoin::Inst; }
  game::ADManager& ads_manager() { return *game::ADManager::Inst; }
  // Answers the confirm window with yes, as the player would.
  void Yes() { game::UI_Common::Inst->ClickYes(); }

  // A moment in 2026; any fixed one will do.
  static constexpr std::int64_t kStart = 639'160'560'000'000'000;
  static constexpr std::int64_t kMinute = engine::LocalClock::kTicksPerMinute;

  FakeAds ads;
  testing_support::LogCapture quiet;
};

}  // namespace coin_test
