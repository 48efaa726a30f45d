// The playfield's small components: the pin kick and which contacts get it,
// the pin groups' renaming, the pushers' direction, the bonus target and the
// stage effects. The kick and the pushers run on a small board built here;
// the bonus target and the stage effects on the real main scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/random/random.h"
#include "engine/text/number_format.h"
#include "engine/ui/sprite.h"
#include "game/core/machine/ball.h"
#include "game/core/machine/bonus_target.h"
#include "game/core/machine/stage_effects.h"
#include "game/core/sound_manager.h"
#include "tests/game/machine/machine_fixture.h"
#include "tests/support/test_support.h"

namespace {

namespace ep = engine::physics;
using engine::Vec2;
using engine::Vec3;

// Holds a fixed random seed while a test runs. The destructor clears it, also when a failed ASSERT
// returns early, so the seed does not carry over into the next test.
struct SeedScope {
  explicit SeedScope(std::uint64_t seed) { engine::random::SetSeed(seed); }
  ~SeedScope() { engine::random::ClearSeed(); }
};

// Divides by the length, so the vector must not be zero. Callers pass the gap between a ball and a
// pin, or a pusher's forward minus its position.
Vec2 Unit(Vec2 v) { return v * (1.0F / v.Length()); }

// A board in world units with no gravity: a ball, and whatever a test adds.
class SmallBoard : public ::testing::Test {
 protected:
  // Builds by hand what the kick needs: the physics world, the save data, a sound player and a
  // ball whose kick is wired to its body. No tick runs here, so a test can still add nodes before
  // its first one.
  SmallBoard() {
    ep::WorldSettings settings;
    settings.gravity = {0, 0};
    physics_ = std::make_unique<ep::PhysicsWorld>(engine_, settings);
    game::GameMain::saveData = std::make_unique<game::PlayerSaveData>();
    // The effects player, so the kick's sound can be heard.
    sound_ = &engine_.scene().CreateNode("Sound").AddComponent<game::SoundManager>();
    sound_->Wake();
    ball_ = &engine_.scene().CreateNode("Ball");
    body_ = &ball_->AddComponent<ep::Rigidbody>();
    // At 1.5 units per second and 60 ticks per second a ball covers 0.025 units a tick, more than
    // a pin's radius of 0.01. Bullet bodies are swept along their path, so a quick ball does not
    // skip over a small pin.
    body_->set_bullet(true);
    ball_->AddComponent<ep::CircleCollider>(0.02F);
    kick_ = &ball_->AddComponent<game::Ball>();
    kick_->rigbody = body_;
  }
  // The physics world was built on engine_, so it goes while the engine is still alive. The save
  // data is a static of GameMain and would otherwise outlast this board.
  ~SmallBoard() override {
    physics_.reset();
    game::GameMain::saveData.reset();
  }

  // The position is local to `parent`, so it equals the board position only while the parent sits
  // at the origin, as the groups in these tests do. The name matters because it decides whether
  // the ball is kicked.
  engine::Node& Pin(std::string name, Vec2 at, engine::Node* parent = nullptr) {
    engine::Node& pin = engine_.scene().CreateNode(std::move(name), parent);
    pin.set_local_position({at.x, at.y, 0});
    pin.AddComponent<ep::CircleCollider>(0.01F);
    return pin;
  }
  // What the ball hears when it touches `other`, as the physics hands it out.
  void Touch(engine::Node& other) {
    // The contact is made up and handed straight to the ball without a tick. Nothing moves in
    // between, and the speed read afterwards is exactly what the handler left.
    ep::Collision c;
    c.collider = ball_->GetComponent<ep::Collider>();
    c.other = other.GetComponent<ep::Collider>();
    kick_->OnCollisionEnter(c);
  }
  // Looks for the kick's clip in the sound pool and clears nothing, so the answer covers the whole
  // test so far and not just the last touch.
  bool KickSounded() const { return sound_->audioPool.contains("bt"); }

  // Declared before the engine and therefore destroyed after it, so lines logged while the engine
  // shuts down are still captured.
  testing_support::LogCapture quiet_;
  engine::Engine engine_;
  std::unique_ptr<ep::PhysicsWorld> physics_;
  // This pointer and the three below are borrowed: the nodes and components belong to the scene
  // inside engine_.
  game::SoundManager* sound_ = nullptr;
  engine::Node* ball_ = nullptr;
  ep::Rigidbody* body_ = nullptr;
  game::Ball* kick_ = nullptr;
};

// The expected velocity is the unit vector to the pin times Streath, plus a random k on x alone.
// For the pin at (0.01, -0.028) the unit vector is about (0.336, -0.942), so with Streath 0.5 y is
// -0.471 and x lies between 0.068 and 0.268.
TEST_F(SmallBoard, APinSetsTheBallsSpeedTowardItWithASmallRandomSidewaysPart) {
  SeedScope seed(5);
  engine_.Tick();
  const Vec2 offsets[] = {{0.03F, 0}, {0, -0.03F}, {-0.02F, 0.02F}, {0.01F, -0.028F}};
  for (float streath : {0.1F, 0.5F}) {
    kick_->Streath = streath;
    for (Vec2 off : offsets) {
      // The tick that ends each pass lets the ball drift with its last kick, so it is put back
      // before the next pin is placed around the origin.
      ball_->set_local_position({0, 0, 0});
      engine::Node& pin = Pin("dot", off);
      // Both start outside the possible range of k, so the first sample replaces them.
      float low = 1, high = -1;
      for (int i = 0; i < 200; ++i) {
        // A fresh, much larger speed before each touch shows that the kick replaces the velocity:
        // if it were added, y would stay near 3.
        body_->set_velocity({2, 3});
        Touch(pin);
        const Vec2 u = Unit(pin.world_position().xy() - ball_->world_position().xy());
        const Vec2 v = body_->velocity();
        EXPECT_NEAR(v.y, u.y * streath, 1e-5F);
        const float k = v.x - u.x * streath;
        ASSERT_LE(std::fabs(k), 0.1F + 1e-5F);
        low = std::min(low, k);
        high = std::max(high, k);
      }
      // With even draws a tenth of them fall below -0.08, so 200 draws miss that end with a chance
      // of about 0.9 to the power 200, which is practically nil.
      EXPECT_LT(low, -0.08F) << "the sideways part spans -0.1 to 0.1";
      EXPECT_GT(high, 0.08F);
      engine_.scene().Destroy(pin);
      engine_.Tick();
    }
  }
  EXPECT_TRUE(KickSounded());
}

// The names are near misses in case, in a trailing space and in being empty, so the match has to
// be exact. The pin sits where a "dot" would give a kick.
TEST_F(SmallBoard, ContactsWithAnythingNotNamedDotGetNoKick) {
  engine_.Tick();
  for (const char* name : {"Dot", "pin", "dot ", "Ball", ""}) {
    SCOPED_TRACE(std::string("\"") + name + "\"");
    engine::Node& other = Pin(name, {0.03F, 0});
    body_->set_velocity({2, 3});
    Touch(other);
    EXPECT_EQ(body_->velocity(), (Vec2{2, 3}));
    engine_.scene().Destroy(other);
    engine_.Tick();
  }
  EXPECT_FALSE(KickSounded());
}

// Here the engine reports the contact itself. The radii add up to 0.03, so the ball has 0.07 units
// to travel, about three ticks at this speed; 30 is a generous bound.
TEST_F(SmallBoard, TheKickHappensThroughThePhysicsContact) {
  engine::Node& pin = Pin("dot", {0.1F, 0.0F});
  engine_.Tick();
  body_->set_velocity({1.5F, 0.05F});
  bool kicked = false;
  for (int tick = 0; tick < 30 && !kicked; ++tick) {
    engine_.Tick();
    const Vec2 v = body_->velocity();
    // A kick leaves at most 0.1 toward the pin plus 0.1 sideways, 0.2 in all, while the ball
    // arrives at 1.5. A speed under 0.3 therefore marks the tick of the kick.
    if (v.Length() < 0.3F) {
      kicked = true;
      const Vec2 u = Unit(pin.world_position().xy() - ball_->world_position().xy());
      EXPECT_NEAR(v.y, u.y * 0.1F, 1e-4F);
      // The sideways part is random and no seed is set, so x is allowed the full 0.1 either way
      // while y must match closely.
      EXPECT_NEAR(v.x, u.x * 0.1F, 0.1F + 1e-4F);
    }
  }
  EXPECT_TRUE(kicked) << "the ball never touched the pin";
}

TEST_F(SmallBoard, APinGroupRenamesOnlyItsActiveCollidersAndOnlyWhenAskedTo) {
  for (bool overrides : {true, false}) {
    SCOPED_TRACE(overrides ? "OverriderPhysicMat on" : "off");
    engine::Node& group = engine_.scene().CreateNode("Pins");
    // The group node carries a collider of its own, so it is renamed together with its pins.
    group.AddComponent<ep::CircleCollider>(0.01F);
    engine::Node& a = Pin("peg", {0.2F, 0}, &group);
    engine::Node& art = group.AddChild("Art");
    engine::Node& sub = group.AddChild("Row");
    engine::Node& nested = Pin("peg2", {0.3F, 0}, &sub);
    engine::Node& hidden = Pin("peg3", {0.4F, 0}, &group);
    // Switched off before the first tick, so it is already inactive when the group starts.
    hidden.SetActive(false);
    // The flag is set after the component is added, so the renaming has to wait for the tick below
    // to see it.
    group.AddComponent<game::DotGroup>().OverriderPhysicMat = overrides;
    engine_.Tick();
    const std::string renamed = overrides ? "dot" : "";
    EXPECT_EQ(group.name(), overrides ? "dot" : "Pins");
    EXPECT_EQ(a.name(), overrides ? "dot" : "peg");
    EXPECT_EQ(nested.name(), overrides ? "dot" : "peg2");
    EXPECT_EQ(art.name(), "Art") << "a node without a collider keeps its name";
    EXPECT_EQ(hidden.name(), "peg3") << "inactive pins are not the group's at its start";
    // And the ball reacts accordingly.
    body_->set_velocity({2, 3});
    Touch(a);
    // The speed must change exactly when renaming was on: "peg" gets no kick, the same pin renamed
    // to "dot" does.
    EXPECT_EQ(body_->velocity() != (Vec2{2, 3}), overrides);
    engine_.scene().Destroy(group);
    engine_.Tick();
  }
}

// The direction is the forward vector minus the pusher's position, scaled to length f. At (0.3,
// 0.2) unturned, (0, 1) minus the position is (-0.3, 0.8), of length 0.854; with f 1.5 the ball
// leaves at about (-0.527, 1.405).
TEST_F(SmallBoard, APusherSetsTheBallsVelocityFromItsForwardMinusItsPosition) {
  struct Case {
    Vec2 at;
    float rotation;  // degrees
    float f;
  };
  const Case cases[] = {
      {{0, 0}, 0, 1},         // at the origin: straight along its forward (up)
      {{0, 0}, 90, 2},        // turned a quarter: to the left
      {{0.3F, 0.2F}, 0, 1.5F}, // away from the origin the position pulls the direction round
      {{-0.4F, -0.5F}, 30, 1.2F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " @" + std::to_string(c.rotation));
    engine::Node& pusher = engine_.scene().CreateNode("Pusher");
    pusher.set_local_position({c.at.x, c.at.y, 0});
    pusher.set_local_rotation(c.rotation);
    pusher.AddComponent<ep::BoxCollider>(Vec2{0.05F, 0.05F}).set_trigger(true);
    auto& push = pusher.AddComponent<game::PushForce>();
    push.f = c.f;
    engine_.Tick();
    const float r = c.rotation * 3.14159265F / 180.0F;
    // Up, (0, 1), turned counterclockwise by r. At 90 degrees it is (-1, 0), which is left.
    const Vec2 forward{-std::sin(r), std::cos(r)};
    const Vec2 expected = Unit(forward - c.at) * c.f;
    body_->set_velocity({0.3F, -0.2F});
    push.OnTriggerEnter(*ball_->GetComponent<ep::Collider>());
    EXPECT_NEAR(body_->velocity().x, expected.x, 1e-4F);
    EXPECT_NEAR(body_->velocity().y, expected.y, 1e-4F);
    // Another body in the pusher keeps its own velocity.
    engine::Node& stone = engine_.scene().CreateNode("Stone");
    auto& stone_body = stone.AddComponent<ep::Rigidbody>();
    auto& stone_collider = stone.AddComponent<ep::CircleCollider>(0.01F);
    // Well away from the pusher, so the tick below brings no contact between them and the direct
    // call is the stone's one entry.
    stone.set_local_position({1, 1, 0});
    engine_.Tick();
    stone_body.set_velocity({0.25F, 0});
    push.OnTriggerEnter(stone_collider);
    EXPECT_EQ(stone_body.velocity(), (Vec2{0.25F, 0}));
    engine_.scene().Destroy(pusher);
    engine_.scene().Destroy(stone);
    engine_.Tick();
  }
}

TEST_F(SmallBoard, ABallRollingIntoAPusherIsThrown) {
  engine::Node& pusher = engine_.scene().CreateNode("Pusher");
  pusher.set_local_position({0.2F, 0, 0});
  pusher.AddComponent<ep::BoxCollider>(Vec2{0.06F, 0.3F}).set_trigger(true);
  pusher.AddComponent<game::PushForce>().f = 2;
  engine_.Tick();
  body_->set_velocity({1, 0});
  // (0, 1) minus (0.2, 0) is (-0.2, 1); at length 2 that is about (-0.392, 1.961), so a ball
  // arriving from the left is sent up and slightly back.
  const Vec2 expected = Unit(Vec2{0, 1} - Vec2{0.2F, 0}) * 2.0F;
  bool thrown = false;
  for (int tick = 0; tick < 30 && !thrown; ++tick) {
    engine_.Tick();
    thrown = (body_->velocity() - expected).Length() < 1e-3F;
  }
  EXPECT_TRUE(thrown);
}

// The three bonuses differ from those of all eight stages, so a row applied by mistake would show.
// With TicketBonus 3, 7 points give 21 tickets.
TEST(StageEffectsTable, AnUnknownIdKeepsTheTemplatesOwnValues) {
  engine::Engine engine;
  auto& fx = engine.scene().CreateNode("Stage").AddComponent<game::StageEffects>();
  fx.ID = 11;
  fx.TicketBonus = 3;
  fx.CoinBonus = 0.3F;
  fx.RateBonus = 1.5F;
  fx.CheckEffect();
  EXPECT_FLOAT_EQ(fx.TicketBonus, 3);
  EXPECT_EQ(fx.RoundCost(), 3);
  EXPECT_EQ(fx.BetCap(), 148);
  EXPECT_EQ(fx.TicketsFor(7), 21);
  EXPECT_FALSE(fx.sp);
}

// The bonus target and the stage effects on the real main scene.
class BonusTarget : public machine_test::MachineFixture {
 protected:
  game::SpecialBonus& bonus() { return *game::SpecialBonus::Inst; }
  engine::Node& target() { return bonus().node(); }
  std::string Icon() {
    auto* sprite = target().Find("Sprite")->GetComponent<engine::ui::Sprite>();
    return sprite->sprite_name();
  }
  std::string PrizeIcon() {
    return At("Game/UIRoot/Common/GetItemHint/Pivot/Pic")->GetComponent<engine::ui::Sprite>()->sprite_name();
  }
  ep::Collider& ballCollider() { return *main()._ball->GetComponent<ep::Collider>(); }
  testing_support::LogCapture quiet_;
};

TEST_F(BonusTarget, IsHiddenAtTheStartAndAtEveryStageBuild) {
  ASSERT_NE(game::SpecialBonus::Inst, nullptr);
  EXPECT_FALSE(target().active_self());
  UseStage(4);
  bonus().Show();
  ASSERT_TRUE(target().active_self());
  // Stage 8 has a bonus target too, so it is the rebuild that hides it and not a stage without
  // one.
  UseStage(8);
  EXPECT_FALSE(target().active_self());
}

TEST_F(BonusTarget, EachStageAppliesItsRowOfTheEffectsTable) {
  struct Case {
    int stage;
    float ticket, coin, rate;
    bool sp;
    const char* icon;  // null: the icon is left as it was
  };
  const Case cases[] = {
      {1, 1, 1, 1, false, nullptr},   {2, 1, 1, 1, false, nullptr},   {3, 1, 0.5F, 1, false, nullptr},
      {4, 1, 1, 1, true, "icon_1"},   {5, 1.2F, 1, 1, false, nullptr}, {6, 1, 1, 2, false, nullptr},
      {7, 1.5F, 1, 1, false, nullptr}, {8, 1.5F, 1, 1, true, "icon_0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    // A marker no stage uses. It tells a row that leaves the icon alone from one that sets it, and
    // wipes what the previous case left.
    target().Find("Sprite")->GetComponent<engine::ui::Sprite>()->set_sprite_name("unset");
    UseStage(c.stage);
    // Fetched after UseStage, because building a stage replaces the old copy.
    const game::StageEffects& fx = *main().stageEffects;
    EXPECT_EQ(fx.ID, c.stage);
    EXPECT_FLOAT_EQ(fx.TicketBonus, c.ticket);
    EXPECT_FLOAT_EQ(fx.CoinBonus, c.coin);
    EXPECT_FLOAT_EQ(fx.RateBonus, c.rate);
    EXPECT_EQ(fx.sp, c.sp);
    EXPECT_EQ(Icon(), c.icon ? c.icon : "unset");
  }
}

TEST_F(BonusTarget, ShowsOnlyOnItsStagesAboutThreeBetsInTen) {
  SeedScope seed(31);
  for (int stage : {1, 5, 4, 8}) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    UseStage(stage);
    int shown = 0;
    const int bets = 3000;
    for (int i = 0; i < bets; ++i) {
      // CheckBonus may leave the target as it is, so without hiding it first one showing would be
      // counted again in later bets.
      bonus().Hide();
      main().stageEffects->CheckBonus();
      shown += target().active_self() ? 1 : 0;
    }
    // Over 3000 bets the standard deviation of the share is about 0.008, so 0.03 leaves more than
    // three of them.
    if (main().stageEffects->sp) EXPECT_NEAR(shown / static_cast<double>(bets), 0.3, 0.03);
    else EXPECT_EQ(shown, 0);
  }
}

// Positions are whole numbers, 850 on x and 590 on y. If the draws are even, 4000 of them miss a
// given end of x about once in 110 seeds, so another seed or fewer draws can fail the exact limits
// below.
TEST_F(BonusTarget, ShowPlacesItWithinTheBoardsBonusArea) {
  SeedScope seed(8);
  UseStage(4);
  int min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
  for (int i = 0; i < 4000; ++i) {
    bonus().Show();
    const Vec3 p = target().local_position();
    ASSERT_EQ(p.x, std::floor(p.x));
    ASSERT_EQ(p.z, 0);
    min_x = std::min(min_x, static_cast<int>(p.x));
    max_x = std::max(max_x, static_cast<int>(p.x));
    min_y = std::min(min_y, static_cast<int>(p.y));
    max_y = std::max(max_y, static_cast<int>(p.y));
  }
  EXPECT_EQ(min_x, -500);
  EXPECT_EQ(max_x, 349);
  EXPECT_EQ(min_y, -120);
  EXPECT_EQ(max_y, 469);
}

TEST_F(BonusTarget, TakingItPaysOneTo98TicketsOrOneTo49CoinsAndLeavesTheRoundAlone) {
  SeedScope seed(12);
  UseStage(8);
  OpenRound(1000);
  Bet(2);
  int min_t = 1000, max_t = 0, min_c = 1000, max_c = 0, ticket_draws = 0, coin_draws = 0;
  const int draws = 3000;
  for (int i = 0; i < draws; ++i) {
    bonus().Show();
    // Read again before each take, so the differences below measure one prize and not the running
    // total.
    const int tickets = save().Ticket, money = save().Money, record_ticket = save().Record_Ticket;
    bonus().OnTriggerEnter(ballCollider());
    EXPECT_FALSE(target().active_self());
    const int dt = save().Ticket - tickets, dm = save().Money - money;
    // Exactly one of the two may grow: both or neither makes the sides equal and fails.
    ASSERT_TRUE((dt > 0) != (dm > 0)) << "one prize, of one kind";
    if (dt > 0) {
      ++ticket_draws;
      min_t = std::min(min_t, dt);
      max_t = std::max(max_t, dt);
      ASSERT_EQ(PrizeIcon(), "ticket");
    } else {
      ++coin_draws;
      min_c = std::min(min_c, dm);
      max_c = std::max(max_c, dm);
      ASSERT_EQ(PrizeIcon(), "icon_16");
    }
    ASSERT_EQ(save().Record_Ticket, record_ticket) << "a prize is not a round's tickets";
  }
  EXPECT_EQ(min_t, 1);
  EXPECT_EQ(max_t, 98);
  EXPECT_EQ(min_c, 1);
  EXPECT_EQ(max_c, 49);
  EXPECT_NEAR(ticket_draws / static_cast<double>(draws), 0.5, 0.04);
  // The round opens with 10 points and 2 were bet, so 8 left and 2 in play show that 3000 prizes
  // touched neither.
  EXPECT_EQ(main().curPoint, 8);
  EXPECT_EQ(main().passPoint, 2);
  EXPECT_EQ(LabelText(main()._ticket), "x" + engine::text::FormatGrouped(save().Ticket)) << "the counters follow";
  EXPECT_EQ(LabelText(main()._money), "x" + engine::text::FormatGrouped(save().Money));
}

TEST_F(BonusTarget, OtherBodiesPassThroughIt) {
  UseStage(4);
  bonus().Show();
  const game::PlayerSaveData before = save();
  engine::Node& stone = scene().CreateNode("Stone");
  bonus().OnTriggerEnter(stone.AddComponent<ep::CircleCollider>(0.01F));
  EXPECT_TRUE(target().active_self());
  // Comparing the whole save catches a payment of any kind, not just tickets or coins.
  EXPECT_EQ(save(), before);
}

}  // namespace
