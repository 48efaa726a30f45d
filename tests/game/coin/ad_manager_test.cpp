// The advertising manager over a scripted service, in the real scene, and
// the main screen's 50-coin video offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"

#include "engine/input/input.h"
#include "engine/render/scene_draw.h"
#include "game/core/game_main.h"
#include "tests/game/coin/coin_fixture.h"

namespace {

using game::ShowResult;

class Ads : public coin_test::CoinFixture {
 protected:
  // The flag has to be set before the base SetUp, which reads it to hand the fake services to
  // ADManager ahead of building the scene.
  void SetUp() override {
    use_fake_ads = true;
    CoinFixture::SetUp();
  }
};

TEST_F(Ads, ShowingWithNoVideoReadyShowsNothingAndNeverRewards) {
  // The screen's start found a video; it has gone since.
  ads_manager().IsAdReady = false;
  // Both flags are cleared: IsAdReady is the manager's own copy, and CheckRewardIsReady would set
  // it again from a service that still had a video.
  ads.ready = false;
  ads_manager().CheckRewardIsReady();
  ASSERT_FALSE(ads_manager().IsAdReady);
  int rewards = 0;
  ads_manager().ShowRewardAD([&] { ++rewards; });
  EXPECT_EQ(ads.shows, 0);
  // A stray report (the service is not asked) gives nothing either: the
  // stored callback belongs to a video that was never shown.
  ads.ready = true;
  ads_manager().CheckRewardIsReady();
  EXPECT_TRUE(ads_manager().IsAdReady);
  // Adding 10 instead of 1 tells the callbacks apart: 1 would mean the refused caller was paid, 11
  // that both were.
  ads_manager().ShowRewardAD([&] { rewards += 10; });
  ads.Report(ShowResult::Finished);
  EXPECT_EQ(rewards, 10) << "only the caller whose video finished is paid";
  EXPECT_FALSE(ads_manager().IsAdReady) << "a show uses the ready video up";
}

TEST_F(Ads, TwoOffersInARowWhereTheFirstIsSkipped) {
  int first = 0;
  int second = 0;
  ads_manager().CheckRewardIsReady();
  ads_manager().ShowRewardAD([&] { ++first; });
  ads.Report(ShowResult::Skipped);
  EXPECT_EQ(first, 0);
  // The first show used up the ready flag, so the manager has to ask the service again before a
  // second offer. A skip, unlike a failure, leaves that possible.
  ads_manager().CheckRewardIsReady();
  ads_manager().ShowRewardAD([&] { ++second; });
  ads.Report(ShowResult::Finished);
  // The skipped caller's callback must be gone by now, or the second video's result would pay it
  // too.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // The callback runs once: a second report of the same video pays nothing.
  ads_manager().HandleShowResult(ShowResult::Finished);
  // FakeAds::Report empties its pending callback, so a second Report would never reach the
  // manager. The repeat therefore goes straight to HandleShowResult.
  EXPECT_EQ(second, 1);
}

TEST_F(Ads, AFailedShowSwitchesVideosOffForTheRun) {
  ads_manager().CheckRewardIsReady();
  int rewards = 0;
  ads_manager().ShowRewardAD([&] { ++rewards; });
  ads.Report(ShowResult::Failed);
  EXPECT_FALSE(ads_manager().UseVideoAD);
  // The fake still answers that it is ready, so only UseVideoAD can be holding IsAdReady down
  // here.
  for (int i = 0; i < 3; ++i) {
    ads_manager().CheckRewardIsReady();
    EXPECT_FALSE(ads_manager().IsAdReady) << "the service has videos, yet none is offered";
  }
  // This request must stop inside the manager: the count of shows stays at the one that failed.
  ads_manager().ShowRewardAD([&] { ++rewards; });
  EXPECT_EQ(ads.shows, 1);
  EXPECT_EQ(rewards, 0);
  main().CheckMoneyVideo();
  EXPECT_FALSE(ActiveAt("Video")) << "the main screen hides its offer";
}

TEST_F(Ads, OneBannerHoweverManyRoundsAreOpened) {
  EXPECT_EQ(ads.banners, 1) << "requested at start";
  EXPECT_EQ(ads.loads, 1);
  for (int i = 0; i < 3; ++i) {
    OpenRound(100);
    main().ConfirmClose();
  }
  EXPECT_EQ(ads.banners, 1);
  EXPECT_EQ(ads.loads, 1);
}

TEST_F(Ads, TheMainScreenPaysFiftyOnlyAfterTheVideoEndsAndSaves) {
  ads.ready = true;
  main().CheckMoneyVideo();
  ASSERT_TRUE(ActiveAt("Video"));
  // The click only opens the question. The show starts on Yes, and the coins wait for the
  // service's report: 50 before it, 100 after.
  main().CkickAdBt();
  ASSERT_TRUE(ActiveAt("Game/UIRoot/Common/ConfirmWindow"));
  EXPECT_NE(LabelText("Game/UIRoot/Common/ConfirmWindow/Pivot/Label").find("[FFFF00]50[-]"), std::string::npos);
  Yes();
  EXPECT_EQ(ads.shows, 1);
  EXPECT_EQ(save().Money, 50);
  ads.Report(ShowResult::Finished);
  EXPECT_EQ(save().Money, 100);
  // No frame runs between the report and this check, so the payment itself has to refresh the
  // counter.
  EXPECT_EQ(LabelText(main()._money), "x100");
  // Saved at once: the stored record has the coins without a quit.
  const auto stored = prefs().GetString("PlayerSaveJ");
  ASSERT_TRUE(stored);
  EXPECT_NE(stored->find("\"Money\":100"), std::string::npos) << *stored;
}

TEST_F(Ads, TheMainScreenSaysSoWhenNoVideoIsReady) {
  ads_manager().IsAdReady = false;
  ads.ready = false;
  main().CheckMoneyVideo();
  EXPECT_FALSE(ActiveAt("Video"));
  // Empties the hint first, so the text read below can only come from this click.
  ClearHint();
  main().CkickAdBt();
  EXPECT_EQ(Hint(), "[FF0000]AD Failed!");
  EXPECT_FALSE(ActiveAt("Game/UIRoot/Common/ConfirmWindow"));
}

// The stand-in service of the scene, in each of its modes.
class StandIn : public coin_test::CoinFixture {
 protected:
  void Start(game::AdVideoMode mode, int seconds = 5) {
    settings.ad_video = mode;
    settings.ad_video_seconds = seconds;
    CoinFixture::SetUp();
  }
  void SetUp() override {}  // each test starts with its mode
  bool PanelShown() { return ActiveAt("Game/UIRoot/AdVideo/Panel"); }
  // Offers the main screen's video and says yes.
  void WatchFromTheMainScreen() {
    main().CkickAdBt();
    Yes();
  }
};

TEST_F(StandIn, FinishPlaysItsCountdownAndPaysAtTheEnd) {
  Start(game::AdVideoMode::Finish, 3);
  main().CheckMoneyVideo();
  ASSERT_TRUE(ActiveAt("Video"));
  WatchFromTheMainScreen();
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(LabelText("Game/UIRoot/AdVideo/Panel/Count"), "3");
  // A second is 60 ticks, so 61 ticks is just past the first of three and the count drops from 3
  // to 2.
  Ticks(61);
  EXPECT_EQ(LabelText("Game/UIRoot/AdVideo/Panel/Count"), "2");
  // 61 + 117 = 178 ticks, just short of the 180 that make three seconds: still playing and still
  // unpaid. Three more ticks pass the end.
  Ticks(117);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(save().Money, 50);
  Ticks(3);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(save().Money, 100);
}

TEST_F(StandIn, ClosingTheVideoEarlyIsASkip) {
  Start(game::AdVideoMode::Finish);
  WatchFromTheMainScreen();
  Ticks(60);
  game::ADManager::Inst->_standInVideo->ClickClose();
  EXPECT_FALSE(PanelShown());
  // Well beyond the five-second countdown (300 ticks), so a countdown that kept running after the
  // close would have paid by now.
  Ticks(400);
  EXPECT_EQ(save().Money, 50);
  EXPECT_TRUE(ads_manager().UseVideoAD);
}

// The back key asks whether to quit, but not from under a playing video:
// the question would wait there unseen and greet the player when it ends.
TEST_F(StandIn, TheBackKeyAsksNothingWhileTheVideoPlays) {
  Start(game::AdVideoMode::Finish, 2);
  // Press and release each get a frame of their own, so the later call is a fresh press. One call
  // costs two ticks.
  const auto back = [this] {
    engine::Input::Queue({engine::InputEventKind::KeyDown, 0, {}, engine::Key::Back});
    Ticks(1);
    engine::Input::Queue({engine::InputEventKind::KeyUp, 0, {}, engine::Key::Back});
    Ticks(1);
  };
  WatchFromTheMainScreen();
  Ticks(30);
  back();
  EXPECT_TRUE(PanelShown());
  EXPECT_FALSE(ActiveAt("Game/UIRoot/Common/ConfirmWindow"));
  // 30 + 2 + 150 = 182 ticks, past the 120 of a two-second video.
  Ticks(150);  // the video ends and pays
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(ActiveAt("Game/UIRoot/Common/ConfirmWindow"));
  EXPECT_EQ(save().Money, 100);
  // The same key does ask once the video is gone, which shows that the silence above came from the
  // video and not from a lost key event.
  back();
  EXPECT_TRUE(ActiveAt("Game/UIRoot/Common/ConfirmWindow"));
  EXPECT_EQ(LabelText("Game/UIRoot/Common/ConfirmWindow/Pivot/Label"), "Exit the Game?");
}

TEST_F(StandIn, SkipClosesItselfAfterASecondWithoutReward) {
  Start(game::AdVideoMode::Skip);
  WatchFromTheMainScreen();
  EXPECT_TRUE(PanelShown());
  // Just over one second. The five-second length set by Start does not apply to this mode.
  Ticks(65);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(save().Money, 50);
}

TEST_F(StandIn, FailShowsNothingAndHidesTheOffers) {
  Start(game::AdVideoMode::Fail);
  WatchFromTheMainScreen();
  EXPECT_FALSE(PanelShown());
  // Gives a failure that is reported on a later frame time to arrive, and checks that no panel
  // appears meanwhile.
  Ticks(2);
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(ads_manager().UseVideoAD);
  main().CheckMoneyVideo();
  EXPECT_FALSE(ActiveAt("Video"));
  EXPECT_EQ(save().Money, 50);
}

TEST_F(StandIn, UnavailableIsNeverReady) {
  Start(game::AdVideoMode::Unavailable);
  main().CheckMoneyVideo();
  EXPECT_FALSE(ActiveAt("Video"));
  ClearHint();
  // The main screen hides its offer in this mode, so the request goes through the free-coin
  // window, which answers Yes with a hint.
  coin().Show();
  coin().ClickVideo();
  Yes();
  EXPECT_EQ(Hint(), game::DataTableManager::GetTableString(game::str::kFreeCoinNoVideo));
  EXPECT_FALSE(PanelShown());
}

TEST_F(StandIn, TheBannerShowsOnTheShelfOnceLoaded) {
  Start(game::AdVideoMode::Finish);
  auto* banner = game::ADManager::Inst->_standInBanner.get();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->banners_created(), 1);
  // The strip is not expected at once; 40 ticks, two thirds of a second, leave it time to load.
  Ticks(40);
  EXPECT_TRUE(banner->shown());
  EXPECT_FALSE(LabelText("Game/UIRoot/AdBanner/Strip/Label").empty());
  OpenRound();
  EXPECT_EQ(banner->banners_created(), 1);
}

// With every doll on the shelf, nothing drawn after the banner's "AD" tag
// lies over it: the player can always tell the strip is an advert.
TEST_F(StandIn, TheBannerTagStaysInFrontOfAFullShelf) {
  Start(game::AdVideoMode::Finish);
  Ticks(40);
  ASSERT_TRUE(game::ADManager::Inst->_standInBanner->shown());
  engine::Node* dolls = At("Shelf/Dolls");
  ASSERT_NE(dolls, nullptr);
  for (const auto& doll : dolls->children()) doll->SetActive(true);
  Ticks(1);
  engine::render::DrawList list;
  engine::render::CollectSceneDraws(scene(), list);
  const auto& items = list.items();
  // The tag is found by sprite name and size together, 64 by 34 to within one unit. If its art or
  // size changes, this has to change too, or the assertion below stops the test.
  const auto is_tag = [](const engine::render::DrawItem& i) {
    return i.kind == engine::render::DrawItem::Kind::Sprite && i.sprite.sprite == "button_yellow" &&
           std::fabs(i.sprite.size.x - 64) < 1 && std::fabs(i.sprite.size.y - 34) < 1;
  };
  const auto tag = std::find_if(items.begin(), items.end(), is_tag);
  ASSERT_NE(tag, items.end());
  // Two boxes overlap when their centres are closer on both axes than half the sum of their sizes;
  // both sides are doubled here. With widths 64 and 100, centres 80 apart overlap (160 < 164),
  // while 82 apart only touch and do not count.
  const auto overlaps = [&](const engine::render::SpriteItem& s) {
    return std::fabs(s.center.x - tag->sprite.center.x) * 2 < s.size.x + tag->sprite.size.x &&
           std::fabs(s.center.y - tag->sprite.center.y) * 2 < s.size.y + tag->sprite.size.y;
  };
  int dolls_near = 0;
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (it->kind != engine::render::DrawItem::Kind::Sprite || it == tag || !overlaps(it->sprite)) continue;
    if (it->sprite.sprite.rfind("doll_", 0) == 0) ++dolls_near;
    // The list is in drawing order, so a smaller index means drawn earlier and therefore
    // underneath.
    EXPECT_LT(it - items.begin(), tag - items.begin()) << it->sprite.sprite << " is drawn over the tag";
  }
  // Without a doll under the tag the loop could pass while proving nothing about the full shelf.
  EXPECT_GT(dolls_near, 0) << "the fixture needs dolls where the tag is";
}

// A language switch in Settings reaches the strip that is already showing.
TEST_F(StandIn, TheBannerFollowsALanguageSwitch) {
  Start(game::AdVideoMode::Finish);
  Ticks(40);
  const std::string before = LabelText("Game/UIRoot/AdBanner/Strip/Label");
  const std::int32_t was = game::GameMain::saveData->LanguageSet;
  // Swaps language 0 for 1 or back. The expected text is looked up after this, because the table
  // answers in the language set at that moment.
  game::GameMain::saveData->LanguageSet = 1 - was;
  const std::string expected = game::DataTableManager::GetTableString(game::str::kAdBannerText);
  ASSERT_NE(expected, before) << "the fixture needs two different texts";
  // A single frame has to be enough; the banner is not loaded again.
  Ticks(1);
  EXPECT_EQ(LabelText("Game/UIRoot/AdBanner/Strip/Label"), expected);
  EXPECT_EQ(LabelText("Game/UIRoot/AdBanner/Strip/Tag/Label"), game::DataTableManager::GetTableString(game::str::kAdTag));
}

}  // namespace
