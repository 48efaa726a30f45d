// What a player sees and hears around the rules, on the real game: a hit
// bursts and sends coins to the balance, a big win shakes the screen and
// rains coins, a miss drops the bet display with its own sound and cue, the
// idle machine moves, and calm motion keeps the screen still. Each moment is
// drawn with the software renderer and written to menu_shots/ as a PNG (in
// both languages) for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>
#include <string>

#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/render/pictures.h"
#include "engine/render/scene_draw.h"
#include "engine/ui/widget.h"
#include "engine/ui/button.h"
#include "game/app/game_settings.h"
#include "game/core/sound_manager.h"
#include "game/data/string_ids.h"
#include "game/core/feedback/effect_layer.h"
#include "game/core/feedback/machine_lights.h"
#include "game/core/machine/light_manager.h"
#include "tests/game/screens/menus/menu_fixture.h"

namespace {

using menu_test::Box;
using menu_test::Count;
using menu_test::Differences;

class FeedbackFlows : public menu_test::MenuFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    if (HasFatalFailure()) return;
    UseLanguage(GetParam());
    game::GameSettings settings = game::CurrentSettings();
    settings.reduce_motion = false;
    game::SetCurrentSettings(settings);
  }
  void TearDown() override {
    engine::render::SetPicturesPossible(true);
    game::SetCurrentSettings({});
    MenuFixture::TearDown();
  }
  std::string Name(const std::string& what) const { return what + (GetParam() == 0 ? "_zh" : "_en"); }

  game::LightManager& Lights() { return *main().lightManager; }
  engine::ui::ViewOffset& Shake() { return *scene().Find("Game/UIRoot")->GetComponent<engine::ui::ViewOffset>(); }
  const engine::audio::SilentBackend& Sound() {
    return dynamic_cast<const engine::audio::SilentBackend&>(engine::audio::CurrentBackend());
  }

  // A round with `bet` points on the ball and the roulette stopped on the
  // pattern `type` (0 is x10, a big prize; 4 is x2).
  void BetAndStop(int bet, int type) {
    save().Money = 100;
    Tap("Start/Start");
    for (int i = 0; i < bet; ++i) Tap("GamePanel/InsertPoint", 2);
    Tap("GamePanel/Stop");
    Lights().RanType(type);  // the pattern the test wants, as the roulette would have shown it
  }
  // The ball in the lamp `index`, as the physics would report it.
  void BallInto(std::size_t index) {
    auto* ball = main()._ball->GetComponent<engine::physics::Collider>();
    ASSERT_NE(ball, nullptr);
    game::LightTrigger& lamp = *Lights()._lightTriggers.at(index);
    main()._ball->set_world_position(lamp.node().world_position());
    lamp.OnTriggerEnter(*ball);
  }
  std::size_t LitLamp(bool lit) {
    for (std::size_t i = 0; i < Lights()._lightTriggers.size(); ++i)
      if (Lights()._lightTriggers[i]->On == lit) return i;
    ADD_FAILURE() << "no lamp " << (lit ? "lit" : "dark");
    return 0;
  }
  // The largest shift of the screen over `ticks` ticks.
  float LargestShake(int ticks) {
    float largest = 0;
    for (int i = 0; i < ticks; ++i) {
      Ticks(1);
      const engine::Vec2 o = Shake().offset;
      largest = std::max(largest, std::hypot(o.x, o.y));
    }
    return largest;
  }
};

TEST_P(FeedbackFlows, AHitBurstsAndFliesCoinsToTheBalanceWithItsJingle) {
  BetAndStop(3, 4);
  const auto before = Shot(Name("fx_before_hit"));
  const int played = Sound().effects_played();
  BallInto(LitLamp(true));
  EXPECT_EQ(Sound().last_effect(), "new") << "a plain hit's jingle";
  EXPECT_GT(Sound().effects_played(), played);
  EXPECT_GT(game::EffectLayer::Inst->ParticleCount(), 10u) << "the burst and the coins";
  EXPECT_EQ(LargestShake(14), 0.0F) << "only a big prize shakes the screen";
  const auto hit = Shot(Name("fx_hit"));
  // Between the board and the balance the coins are on their way.
  const engine::Vec2 balance = ScreenOf(*main()._cpPoint);
  EXPECT_GT(Differences(*before, *hit, {0, static_cast<int>(balance.y) - 500, 720, static_cast<int>(balance.y) + 30}),
            1500);
  Ticks(120);
  EXPECT_EQ(game::EffectLayer::Inst->ParticleCount(), 0u) << "and it all goes away";
}

TEST_P(FeedbackFlows, TheBalanceCountsUpToItsNewFigureAndGivesWayToTheScreen) {
  BetAndStop(3, 4);  // 7 left, a hit of x2 on 3 pays 6
  const std::string caption = Text(game::str::kBalance) + " ";
  BallInto(LitLamp(true));
  Ticks(8);
  const std::string& shown = main()._cpPoint->GetComponent<engine::ui::Label>()->text();
  ASSERT_EQ(shown.rfind(caption, 0), 0u) << shown;
  const int mid = std::stoi(shown.substr(caption.size()));
  EXPECT_GT(mid, 7);
  EXPECT_LT(mid, 13) << "on its way";
  Ticks(60);
  EXPECT_EQ(LabelText(main()._cpPoint), caption + "13");
  // A bet while it counts: the screen's own figure wins at once.
  Tap("GamePanel/InsertPoint", 2);
  Tap("GamePanel/Stop");
  Lights().RanType(4);
  BallInto(LitLamp(true));  // 12, bet 1: 14
  Ticks(4);
  Tap("GamePanel/InsertPoint", 1);
  Ticks(60);
  EXPECT_EQ(LabelText(main()._cpPoint), caption + std::to_string(main().curPoint));
}

TEST_P(FeedbackFlows, TheRouletteRunsDownLampByLampSlowingToTheChosenLampsWhichThenFlash) {
  save().Money = 100;
  Tap("Start/Start");
  Tap("GamePanel/InsertPoint", 2);
  Ticks(40);  // the roulette has lit a few patterns
  driver_->Tap("GamePanel/Stop").Wait(1);
  Play();
  game::MachineLights& lights = *game::MachineLights::Inst;
  const int rate = Lights().GetRate();
  std::vector<bool> chosen;
  for (const auto& lamp : Lights()._lightTriggers) chosen.push_back(lamp->On);
  const auto first = std::find(chosen.begin(), chosen.end(), true);
  ASSERT_NE(first, chosen.end()) << "the roulette lit a pattern";
  const int n = static_cast<int>(chosen.size());
  // What the frame shows of lit lamps (the lamps' own and the run-down's).
  const auto lit_lamps_drawn = [this] {
    engine::render::DrawList frame;
    engine::render::CollectSceneDraws(scene(), frame);
    return std::count_if(frame.items().begin(), frame.items().end(), [](const engine::render::DrawItem& i) {
      return i.kind == engine::render::DrawItem::Kind::Sprite && i.sprite.sprite == "lamp_on" && i.sprite.tint.a > 0.9F;
    });
  };
  ASSERT_TRUE(lights.Chasing());
  EXPECT_TRUE(lights.HoldingChosen());
  EXPECT_EQ(lit_lamps_drawn(), 1) << "the chosen lamps wait out of sight; one light runs";
  // Follow it: one lamp on at a time, each the next one along, staying longer
  // at each, a tick at every step, coming to rest on the first chosen lamp.
  std::vector<int> dwell;
  int at = lights.ChaserLamp(), ticks_on = 0, ticks_heard = 0;
  for (int t = 0; t < 200 && lights.Chasing(); ++t) {
    const int played = Sound().effects_played();
    Ticks(1);
    ++ticks_on;
    const bool ticked = Sound().effects_played() > played && Sound().last_effect() == "tick";
    if (lights.Chasing() && lights.ChaserLamp() != at) {
      EXPECT_EQ(lights.ChaserLamp(), (at + 1) % n) << "lamps light in turn";
      EXPECT_TRUE(ticked) << "a tick with each step";
      ++ticks_heard;
      dwell.push_back(ticks_on);
      at = lights.ChaserLamp();
      ticks_on = 0;
    }
    EXPECT_EQ(Lights().GetRate(), rate) << "the multiplier is the one chosen at Stop";
    for (int i = 0; i < n; ++i) ASSERT_EQ(Lights()._lightTriggers[static_cast<std::size_t>(i)]->On, chosen[static_cast<std::size_t>(i)]);
  }
  dwell.push_back(ticks_on);
  ASSERT_FALSE(lights.Chasing()) << "it stops";
  EXPECT_EQ(at, static_cast<int>(first - chosen.begin())) << "on the first chosen lamp";
  EXPECT_GE(ticks_heard, 6);
  EXPECT_TRUE(std::is_sorted(dwell.begin() + 1, dwell.end())) << "slowing all the way";
  EXPECT_GE(dwell.back(), 2 * dwell[1]);
  // Then the chosen lamps show and flash.
  EXPECT_FALSE(lights.HoldingChosen());
  EXPECT_TRUE(lights.Flashing());
  EXPECT_EQ(lit_lamps_drawn(), std::count(chosen.begin(), chosen.end(), true));
  const auto big_glows = [this] {
    engine::render::DrawList frame;
    engine::render::CollectSceneDraws(scene(), frame);
    return std::count_if(frame.items().begin(), frame.items().end(), [](const engine::render::DrawItem& i) {
      return i.kind == engine::render::DrawItem::Kind::Sprite && i.sprite.sprite == "glow" && i.sprite.size.x >= 130;
    });
  };
  std::set<long> glows_seen;
  for (int t = 0; t < 30; ++t) {
    Ticks(1);
    glows_seen.insert(static_cast<long>(big_glows()));
  }
  EXPECT_TRUE(glows_seen.count(0) && glows_seen.count(std::count(chosen.begin(), chosen.end(), true)))
      << "the chosen lamps blink";
  Ticks(60);
  EXPECT_FALSE(lights.Flashing());
}

TEST_P(FeedbackFlows, TheRunDownGivesWayToTheBallAndToTheNextSpin) {
  // A ball in a lamp during the run-down: the chosen lamps show at once.
  BetAndStop(1, 4);
  game::MachineLights& lights = *game::MachineLights::Inst;
  lights.RouletteStopped();  // as the stop on this pattern raised it
  ASSERT_TRUE(lights.HoldingChosen());
  Ticks(5);
  BallInto(LitLamp(true));
  EXPECT_FALSE(lights.Chasing());
  EXPECT_FALSE(lights.HoldingChosen());
  // The next bet spins the roulette again: what is left of a run-down or a
  // flash gives way to it.
  lights.RouletteStopped();
  ASSERT_TRUE(lights.Chasing());
  Tap("GamePanel/InsertPoint", 2);
  ASSERT_TRUE(Lights().StartRan);
  EXPECT_FALSE(lights.Flashing());
  EXPECT_FALSE(lights.Chasing());
  EXPECT_FALSE(lights.HoldingChosen());
  // A stop before the roulette lit any lamp chose none: nothing runs down.
  for (const auto& lamp : Lights()._lightTriggers) lamp->SetOnOff(false);
  lights.RouletteStopped();
  EXPECT_FALSE(lights.Chasing());
  EXPECT_FALSE(lights.HoldingChosen());
}

TEST_P(FeedbackFlows, ABigWinShakesTheScreenRainsCoinsAndPlaysTheFanfare) {
  BetAndStop(2, 0);
  ASSERT_TRUE(Lights().IsBigPrice());
  BallInto(LitLamp(true));
  EXPECT_EQ(Sound().last_effect(), "bigwin");
  EXPECT_GT(LargestShake(20), 4.0F);
  Ticks(10);
  const auto big = Shot(Name("fx_big_win"));
  // Coins rain over the top half of the screen, over the prize window's veil.
  const auto gold = [](engine::render::Rgba p) { return p.r > 200 && p.g > 150 && p.b < 120; };
  EXPECT_GT(Count(*big, Box{0, 0, 720, 640}, gold), 3000);
  Ticks(60);
  EXPECT_EQ(Shake().offset.x, 0.0F) << "the screen comes back to rest";
  EXPECT_EQ(Shake().offset.y, 0.0F);
}

TEST_P(FeedbackFlows, AMissDropsTheBetDisplayWithItsSoundAndCue) {
  BetAndStop(4, 3);
  engine::Node& bet = *main()._passPoint;
  const engine::Vec3 home = bet.local_position();
  const auto before = Shot(Name("fx_before_miss"));
  const std::int32_t misses = save().Record_P0;
  BallInto(LitLamp(false));
  EXPECT_EQ(save().Record_P0, misses + 1) << "the rule's own count";
  EXPECT_EQ(Sound().last_effect(), "miss");
  Ticks(6);
  EXPECT_LT(bet.local_position().y, home.y - 10) << "the bet display drops";
  EXPECT_GT(LargestShake(6), 0.5F) << "a small shake";
  const auto miss = Shot(Name("fx_miss"));
  const engine::Vec2 at = ScreenOf(*main()._ball);
  EXPECT_GT(Differences(*before, *miss, menu_test::Around({at.x, at.y - 90}, 150, 50)), 300) << "the cue over the lamps";
  Ticks(60);
  EXPECT_EQ(bet.local_position().y, home.y) << "and springs back to its place";
}

TEST_P(FeedbackFlows, WithReduceMotionNothingShakesWhateverIsWon) {
  game::GameSettings settings = game::CurrentSettings();
  settings.reduce_motion = true;
  game::SetCurrentSettings(settings);
  BetAndStop(2, 0);
  BallInto(LitLamp(true));
  EXPECT_EQ(LargestShake(60), 0.0F) << "big win";
  Tap("Game/UIRoot/Common/BigPrice/Pivot/Back");
  BetAndStop(1, 3);
  BallInto(LitLamp(false));
  EXPECT_EQ(LargestShake(40), 0.0F) << "miss";
}

// A run that can show no picture makes nothing only a picture would show,
// while what the screen's labels and nodes say goes on as it does on screen.
TEST_P(FeedbackFlows, UnseenNothingIsMadeForThePicturesButTheBalanceCountsAndTheBetDisplayDrops) {
  engine::render::SetPicturesPossible(false);
  game::EffectLayer& fx = *game::EffectLayer::Inst;
  BetAndStop(4, 3);
  engine::Node& bet = *main()._passPoint;
  const engine::Vec3 home = bet.local_position();
  BallInto(LitLamp(false));
  EXPECT_EQ(Sound().last_effect(), "miss") << "sounds are not pictures";
  Ticks(6);
  EXPECT_EQ(fx.ParticleCount(), 0u) << "no sparks, no cue";
  EXPECT_EQ(Shake().offset.x, 0.0F) << "no shake";
  EXPECT_LT(bet.local_position().y, home.y - 10) << "the bet display drops";
  Ticks(60);
  EXPECT_EQ(bet.local_position().y, home.y) << "and springs back to its place";
  EXPECT_TRUE(fx.updates_asleep()) << "with nothing left to do";

  const std::string caption = Text(game::str::kBalance) + " ";
  BetAndStop(2, 0);
  ASSERT_TRUE(Lights().IsBigPrice());
  BallInto(LitLamp(true));
  EXPECT_EQ(Sound().last_effect(), "bigwin");
  EXPECT_EQ(fx.ParticleCount(), 0u) << "no burst, no coins, no shower";
  EXPECT_EQ(LargestShake(8), 0.0F);
  const std::string& shown = main()._cpPoint->GetComponent<engine::ui::Label>()->text();
  ASSERT_EQ(shown.rfind(caption, 0), 0u) << shown;
  EXPECT_LT(std::stoi(shown.substr(caption.size())), main().curPoint) << "the balance counts up all the same";
  Ticks(60);
  EXPECT_EQ(LabelText(main()._cpPoint), caption + std::to_string(main().curPoint));
  EXPECT_TRUE(fx.updates_asleep());
}

TEST_P(FeedbackFlows, TheIdleMachineMovesAndAHandInvitesATapAfterAWhile) {
  Ticks(60);
  const auto early = Shot(Name("fx_idle_early"));
  EXPECT_FALSE(game::MachineLights::Inst->Inviting());
  Ticks(240);
  const auto later = Shot(Name("fx_idle_later"));
  EXPECT_GT(Differences(*early, *later, {0, 0, 720, 44}), 200) << "the marquee bulbs chase";
  Ticks(200);
  EXPECT_TRUE(game::MachineLights::Inst->Inviting()) << "after a while without input";
  const auto invite = Shot(Name("fx_idle_invite"));
  const engine::Vec2 start = ScreenOf(*scene().Find("Game/UIRoot/Main/Start/Start"));
  EXPECT_GT(Differences(*later, *invite, menu_test::Around({start.x + 30, start.y + 70}, 50, 50)), 300)
      << "the hand under the start button";
  Tap("Start/Start");
  EXPECT_FALSE(game::MachineLights::Inst->Inviting()) << "a tap ends the invitation";
}

TEST_P(FeedbackFlows, MTogglesTheSoundOffAndOnAndSaysSo) {
  engine::Node& mark = *scene().Find("Game/UIRoot/Main/Mute");
  const float music = save().BGM_Volume;
  driver_->PressKey(engine::Key::M).Wait(2);
  Play();
  EXPECT_TRUE(engine::audio::Muted());
  EXPECT_TRUE(mark.ActiveInHierarchy()) << "the mark is shown";
  EXPECT_EQ(Hint(), Text(game::str::kSoundMuted));
  Tap("Start/Menu/Record");
  EXPECT_EQ(Sound().last_effect_volume(), 0.0F) << "effects are silent";
  EXPECT_EQ(Sound().music_volume(), 0.0F) << "and so is the music";
  Tap("UI_Record/Close");
  driver_->PressKey(engine::Key::M).Wait(2);
  Play();
  EXPECT_FALSE(engine::audio::Muted());
  EXPECT_FALSE(mark.ActiveInHierarchy());
  EXPECT_EQ(save().BGM_Volume, music) << "the stored volumes are untouched";
  Tap("Start/Menu/Record");
  EXPECT_GT(Sound().last_effect_volume(), 0.0F);
  EXPECT_NEAR(Sound().music_volume(), music * game::SoundManager::kMusicLevel, 1e-5);
}

TEST_P(FeedbackFlows, MenusBringTheirMusicWindowsOpenWithOneMotionAndButtonsLookPressed) {
  EXPECT_EQ(Sound().music(), "bgm_002");
  OpenMenu("Settings");
  EXPECT_EQ(Sound().music(), "bgm_menu");
  Tap("UI_Settings/Exchange");  // a window over the panel: still the menus
  EXPECT_EQ(Sound().music(), "bgm_menu");
  Tap("ChangeWindow/Pivot/No");
  Tap("UI_Settings/Close");
  EXPECT_EQ(Sound().music(), "bgm_002") << "back to the main theme";
  // The confirm window grows to its size in a moment, with its sound.
  save().Money = 100;
  Tap("Start/Start");
  for (const char* b : {"HowToPlay/1", "HowToPlay/2", "HowToPlay/3", "HowToPlay/4", "HowToPlay/5", "HowToPlay/Last/Done"})
    if (ActiveAt(std::string("Game/UIRoot/Common/") + b)) Tap(b);
  driver_->Tap("GamePanel/Close").Wait(1);
  Play();
  engine::Node& pivot = *scene().Find(std::string(menu_test::kConfirm) + "/Pivot");
  EXPECT_EQ(Sound().last_effect(), "open");
  EXPECT_LT(pivot.local_scale().x, 0.99F) << "opening";
  Ticks(10);
  EXPECT_EQ(pivot.local_scale().x, 1.0F) << "open";
  No();
  EXPECT_EQ(Sound().last_effect(), "shut");
  // A held button's face sinks, and springs back when let go.
  auto& bet = *scene().Find("Game/UIRoot/Main/GamePanel/InsertPoint")->GetComponent<engine::ui::Button>();
  driver_->Press("GamePanel/InsertPoint").Wait(6);
  Play();
  EXPECT_EQ(bet.pressLook, 1.0F);
  EXPECT_EQ(Sound().last_effect(), "click") << "the click as it goes down";
  driver_->Release().Wait(1);
  Play();
  EXPECT_EQ(Sound().last_effect(), "close") << "then the bet's own sound";
  EXPECT_GT(bet.pressLook, -1.0F);
  EXPECT_LT(bet.pressLook, 1.0F) << "on its way back up";
  Ticks(30);
  EXPECT_EQ(bet.pressLook, 0.0F);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, FeedbackFlows, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Chinese" : "English"; });

}  // namespace
