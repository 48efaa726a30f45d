// The multiplier roulette: the six pattern types on a lamp row of any length,
// their odds, the pace of the changes, Stop before the first change, and the
// lamps' arming; the shuffle the three-lamp pattern uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/random/random.h"
#include "game/core/machine/light_manager.h"
#include "tests/game/machine/machine_fixture.h"
#include "tests/support/test_support.h"

namespace {

using game::LightManager;
using game::LightTrigger;

// A fixed seed for the scope of a test; clock seeding again after it.
struct SeedScope {
  explicit SeedScope(std::uint64_t seed) { engine::random::SetSeed(seed); }
  ~SeedScope() { engine::random::ClearSeed(); }
};

// A bare lamp row of `n` lamps under a roulette, nothing else.
class LampRow {
 public:
  explicit LampRow(int n) {
    engine::Node& root = engine_.scene().CreateNode("Machine");
    engine::Node& grid = root.AddChild("LightGrid");
    for (int i = 0; i < n; ++i) {
      engine::Node& lamp = grid.AddChild("Lamp" + std::to_string(i));
      lamp.AddChild("On");
      lamp.AddComponent<LightTrigger>();
    }
    lights_ = &root.AddComponent<LightManager>();
    lights_->LightGrid = &grid;
    engine_.Tick();
  }

  LightManager& lights() { return *lights_; }
  std::vector<int> Lit() const {
    std::vector<int> lit;
    for (std::size_t i = 0; i < lights_->_lightTriggers.size(); ++i) {
      const LightTrigger& lamp = *lights_->_lightTriggers[i];
      EXPECT_EQ(lamp.On, lamp._bt->active_self()) << "lamp " << i << ": the light shows what On says";
      if (lamp.On) lit.push_back(static_cast<int>(i));
    }
    return lit;
  }

 private:
  testing_support::LogCapture quiet_;  // every change writes a line
  engine::Engine engine_;
  LightManager* lights_ = nullptr;
};

TEST(LightManagerPatterns, EachTypeLightsItsLampsAndCarriesItsMultiplier) {
  SeedScope seed(77);
  for (int n : {10, 13}) {
    SCOPED_TRACE(std::to_string(n) + " lamps");
    LampRow row(n);
    LightManager& lights = row.lights();
    ASSERT_EQ(lights._lightTriggers.size(), static_cast<std::size_t>(n));
    EXPECT_TRUE(row.Lit().empty()) << "lamps start dark";
    const int half = n / 2;
    std::set<int> single_seen, low_seen, high_seen;
    for (int draw = 0; draw < 400; ++draw) {
      for (int t = 0; t <= 5; ++t) {
        lights.RanType(t);
        const std::vector<int> lit = row.Lit();
        switch (t) {
          case 0:
          case 1:
            ASSERT_EQ(lit.size(), 1U);
            single_seen.insert(lit[0]);
            break;
          case 2:
            ASSERT_EQ(lit.size(), 2U) << "one in each half";
            EXPECT_LT(lit[0], half);
            EXPECT_GE(lit[1], half);
            low_seen.insert(lit[0]);
            high_seen.insert(lit[1]);
            break;
          case 3:
            ASSERT_EQ(lit.size(), 3U) << "three different lamps";
            EXPECT_LE(lit.back(), 9) << "among the first ten only";
            break;
          case 4: EXPECT_EQ(lit, (std::vector<int>{0, 2, 4, 6, 8})); break;
          case 5: EXPECT_EQ(lit, (std::vector<int>{1, 3, 5, 7, 9})); break;
          default: break;
        }
        EXPECT_EQ(lights.CacheType, t);
      }
    }
    EXPECT_EQ(single_seen.size(), static_cast<std::size_t>(n)) << "one-lamp patterns reach every lamp";
    EXPECT_EQ(low_seen.size(), static_cast<std::size_t>(half));
    EXPECT_EQ(high_seen.size(), static_cast<std::size_t>(n - half));
  }
}

TEST(LightManagerPatterns, MultiplierAndBigPrizeFollowTheType) {
  LampRow row(10);
  LightManager& lights = row.lights();
  const std::array<int, 6> rate = {10, 8, 6, 4, 2, 2};
  for (int t = 0; t <= 5; ++t) {
    lights.RanType(t);
    EXPECT_EQ(lights.GetRate(), rate[static_cast<std::size_t>(t)]) << "type " << t;
    EXPECT_EQ(lights.IsBigPrice(), t <= 2) << "type " << t;
  }
  // A type above the table shows the odd lamps and is read back as type 5.
  lights.RanType(6);
  EXPECT_EQ(lights.CacheType, 5);
  EXPECT_EQ(lights.GetRate(), 2);
  EXPECT_EQ(row.Lit(), (std::vector<int>{1, 3, 5, 7, 9}));
  // One below it lights nothing and pays nothing.
  lights.RanType(-1);
  EXPECT_TRUE(row.Lit().empty());
  EXPECT_EQ(lights.GetRate(), 0);
  EXPECT_FALSE(lights.IsBigPrice());
}

TEST(LightManagerPatterns, OverManyChangesEachTypeComesUpAboutOneTimeInSix) {
  SeedScope seed(2024);
  LampRow row(10);
  LightManager& lights = row.lights();
  lights.Play();
  std::array<int, 6> counts{};
  const int changes = 12000;
  lights.TimeDelay = 0.1F;
  game::GameMain::CacheDeltaTime = 0.2F;  // every frame step is a change
  for (int i = 0; i < changes; ++i) {
    lights.OnUpdate();
    ++counts[static_cast<std::size_t>(lights.CacheType)];
  }
  for (int t = 0; t < 6; ++t)
    EXPECT_NEAR(counts[static_cast<std::size_t>(t)] / static_cast<double>(changes), 1.0 / 6.0, 0.02) << "type " << t;
}

TEST(LightManagerShuffle, ListsOfFewerThanTwoStayAndLongerOnesArePermuted) {
  std::vector<std::int32_t> empty;
  LightManager::randList(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<std::int32_t> one = {7};
  LightManager::randList(one);
  EXPECT_EQ(one, std::vector<std::int32_t>{7});

  std::vector<std::int32_t> ordered(10);
  std::iota(ordered.begin(), ordered.end(), 0);
  std::set<std::vector<std::int32_t>> seen;
  std::array<int, 10> first{};
  for (int run = 0; run < 400; ++run) {
    std::vector<std::int32_t> list = ordered;
    LightManager::randList(list);
    std::vector<std::int32_t> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, ordered) << "the same ten values";
    seen.insert(list);
    ++first[static_cast<std::size_t>(list[0])];
  }
  EXPECT_GT(seen.size(), 300U) << "shuffled, not one fixed order";
  for (int v = 0; v < 10; ++v) EXPECT_GT(first[static_cast<std::size_t>(v)], 10) << v << " never comes first";
}

// On the real main scene: the pace of the changes and the lamps' targets.
class LightManagerInGame : public machine_test::MachineFixture {
 protected:
  LightManager& lights() { return *main().lightManager; }
  engine::physics::Collider& ballCollider() { return *main()._ball->GetComponent<engine::physics::Collider>(); }
};

TEST_F(LightManagerInGame, AtTheDefaultDelayThePatternChangesEverySeventhFrame) {
  OpenRound();
  ASSERT_FLOAT_EQ(lights().TimeDelay, 0.1F);
  testing_support::LogCapture log;
  engine::log::SetDetailWanted(true);  // each change is logged for someone looking
  Bet(1);  // starts the spinning
  std::vector<int> change_frames;
  int changes = 0;
  for (int frame = 1; frame <= 50; ++frame) {
    Ticks(1);
    const int now = log.Count(engine::log::Severity::Info, "Type:");
    if (now != changes) change_frames.push_back(frame);
    changes = now;
  }
  engine::log::SetDetailWanted(false);
  EXPECT_EQ(change_frames, (std::vector<int>{7, 14, 21, 28, 35, 42, 49}));
}

TEST_F(LightManagerInGame, StopBeforeTheFirstChangeLeavesTypeZeroWithNothingLit) {
  OpenRound();
  Bet(1);
  main().ClickStop();
  EXPECT_EQ(lights().CacheType, 0);
  EXPECT_EQ(lights().GetRate(), 10);
  EXPECT_EQ(LabelText("GamePanel/Stop/Label"), "x10");
  for (auto& lamp : lights()._lightTriggers) EXPECT_FALSE(lamp->On);
  // Whatever target the ball enters, it is a miss.
  lights()._lightTriggers[4]->OnTriggerEnter(ballCollider());
  EXPECT_EQ(save().Record_P0, 1);
  EXPECT_EQ(save().Record_P10, 0);
  EXPECT_EQ(main().curPoint, 9);
}

TEST_F(LightManagerInGame, AnEnteredLampIsDisarmedWhileTheOthersStayArmed) {
  OpenRound();
  Bet(2);
  lights().RanType(4);  // even lamps lit
  main().ClickStop();
  auto& lamps = lights()._lightTriggers;
  for (auto& lamp : lamps) EXPECT_TRUE(lamp->IsTriggerable) << "Play arms every target";

  lamps[0]->OnTriggerEnter(ballCollider());  // lit: 2 x 2
  EXPECT_EQ(main().curPoint, 8 + 4);
  EXPECT_FALSE(lamps[0]->IsTriggerable);
  for (std::size_t i = 1; i < lamps.size(); ++i) EXPECT_TRUE(lamps[i]->IsTriggerable) << i;

  // The same lamp again is ignored.
  const game::PlayerSaveData before = save();
  lamps[0]->OnTriggerEnter(ballCollider());
  EXPECT_EQ(save(), before);
  EXPECT_EQ(main().curPoint, 12);

  // Another, still armed, is handled in full: lit pays (the bet is 0 now), dark counts a miss.
  lamps[2]->OnTriggerEnter(ballCollider());
  EXPECT_EQ(save().Record_P2, before.Record_P2 + 1);
  lamps[1]->OnTriggerEnter(ballCollider());
  EXPECT_EQ(save().Record_P0, before.Record_P0 + 1);

  // The next bet arms them all again.
  Bet(1);
  for (auto& lamp : lamps) EXPECT_TRUE(lamp->IsTriggerable);
}

TEST_F(LightManagerInGame, ABodyOtherThanTheBallInALitTargetIsAMiss) {
  OpenRound();
  Bet(3);
  lights().RanType(4);
  main().ClickStop();
  engine::Node& stone = scene().CreateNode("Stone");
  auto& collider = stone.AddComponent<engine::physics::CircleCollider>(0.01F);
  lights()._lightTriggers[0]->OnTriggerEnter(collider);
  EXPECT_EQ(save().Record_P0, 1);
  EXPECT_EQ(save().Record_P2, 0);
  EXPECT_EQ(main().curPoint, 7);
  EXPECT_EQ(main().passPoint, 0) << "it still ends the bet";
}

}  // namespace
