// One tick of the machine with the ball in flight: the ball launched from the
// shoot point at a full pull (6 world units per second), over the top arc and
// down through the stage's pins, and launched again every 5 s (about three
// fifths of that among the pins, the rest rolling back along the floor).
//
//   BM_MachineTickBallInFlight     the whole engine tick of the main scene
//                                  (input, the screen and the roulette, the
//                                  physics with its events and the pin kicks,
//                                  the tweens)
//   BM_MachinePhysicsBallInFlight  the main scene's physics phase alone
//   BM_MachineBareBox2D            bare Box2D stepping the same board, built
//                                  from the scene's own colliders in physics
//                                  units, with the same kick and pushers done
//                                  by hand after the steps
//
// The argument is the stage. The ratio of the first (or second) to the third
// at the same stage is what the engine and the game cost over the physics.
//
//   BM_BareBox2DRestingBallAwake   bare Box2D stepping the main board (stage
//                                  1) with the ball resting on the shoot point
//                                  and kept awake: the peer of
//                                  BM_TickMainSceneAtRest (bench_scene.cpp),
//                                  whose ball may sleep there
//   BM_BareBox2DRestingBallAsleep  the same with the ball asleep there, as the
//                                  game's is: the honest peer of the game at rest
//   BM_BareAtRestWithIdleMotion    the least a program must do at rest: the
//                                  idle motion's values of the tick, and the
//                                  sleeping world stepped (0) or, as the game
//                                  does, left alone while no body is awake (1)
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/random/random.h"
#include "engine/storage/preferences.h"
#include "game/app/game_setup.h"
#include "bench/bench_store.h"
#include "game/core/game_main.h"
#include "game/core/machine/ball.h"
#include "game/screens/main/ui_main.h"

namespace {

namespace ep = engine::physics;
using engine::Vec2;
using engine::Vec3;

constexpr int kTicksPerLaunch = 300;
constexpr float kLaunchSpeed = 6.0F;  // a full pull: 30 x 0.2

using bench::BenchStore;

// The main scene started on stage `stage`, with the barrier open.
struct Machine {
  explicit Machine(int stage) {
    engine::random::SetSeed(1);
    game::BuildMainScene(engine);
    engine.Tick();
    main = game::UI_Main::Inst;
    if (!main) return;
    game::GameMain::saveData->CurrentStage = stage;
    main->ReloadStage();
    engine.RunTicks(2);
    main->_ballWall->SetActive(false);
    world = ep::PhysicsWorld::For(engine.scene());
  }
  void Launch() {
    main->_ball->set_world_position(main->_shootPoint->world_position());
    main->_ballRig->set_velocity({0, kLaunchSpeed});
  }
  bool ok() const { return main && world; }

  // Pin contacts per tick over a few launches, counted from the ball's log
  // line of each contact (untimed; the timed loops run without a listener).
  double KicksPerTick() {
    long kicks = 0;
    const engine::log::Listener previous = engine::log::GetListener();
    engine::log::SetListener([&](engine::log::Severity, std::string_view text) { kicks += text == "dot"; });
    engine::log::SetDetailWanted(true);
    const int ticks = 5 * kTicksPerLaunch;
    for (int t = 0; t < ticks; ++t) {
      if (t % kTicksPerLaunch == 0) Launch();
      engine.Tick();
    }
    engine::log::SetListener(previous);
    engine::log::SetDetailWanted(false);
    return static_cast<double>(kicks) / ticks;
  }

  engine::Engine engine;
  game::UI_Main* main = nullptr;
  ep::PhysicsWorld* world = nullptr;
};

void BM_MachineTickBallInFlight(benchmark::State& state) {
  BenchStore store;
  {
    Machine m(static_cast<int>(state.range(0)));
    if (!m.ok()) {
      state.SkipWithError("the main scene did not start");
      return;
    }
    state.counters["kicks_per_tick"] = m.KicksPerTick();
    int tick = 0;
    for (auto _ : state) {
      if (tick++ % kTicksPerLaunch == 0) m.Launch();
      m.engine.Tick();
    }
    benchmark::DoNotOptimize(m.world->StateHash());
  }
  engine::random::ClearSeed();
}
BENCHMARK(BM_MachineTickBallInFlight)->Arg(1)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_MachinePhysicsBallInFlight(benchmark::State& state) {
  BenchStore store;
  {
    Machine m(static_cast<int>(state.range(0)));
    if (!m.ok()) {
      state.SkipWithError("the main scene did not start");
      return;
    }
    int tick = 0;
    const float dt = static_cast<float>(engine::Time::kTickSeconds);
    for (auto _ : state) {
      if (tick++ % kTicksPerLaunch == 0) m.Launch();
      m.world->Tick(dt);
    }
    benchmark::DoNotOptimize(m.world->StateHash());
  }
  engine::random::ClearSeed();
}
BENCHMARK(BM_MachinePhysicsBallInFlight)->Arg(1)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond);

// ---- The same board in bare Box2D.

// What a fixture of the board does to the ball.
struct FixtureRole {
  enum Kind { Wall, Pin, Pusher, Sensor } kind = Wall;
  b2Vec2 pin{};   // Pin: where the pin is (physics units)
  b2Vec2 push{};  // Pusher: the velocity it gives (physics units per second)
};

class BareBoard : public b2ContactListener {
 public:
  // Copies every active collider of the playfield (not the ball) into one
  // static body, and the ball into a bullet, in physics units.
  explicit BareBoard(const Machine& m) : world_({0, ep::ToPhysics(-9.81F)}) {
    world_.SetContactListener(this);
    b2BodyDef ground_def;
    ground_ = world_.CreateBody(&ground_def);
    const engine::Node* playfield = m.main->_ball->parent();
    std::vector<ep::Collider*> colliders;
    playfield->GetComponentsInChildren<ep::Collider>(colliders);
    for (ep::Collider* c : colliders) {
      if (&c->node() == m.main->_ball.get()) continue;
      AddStatic(*c);
    }
    const auto* ball_collider = static_cast<const ep::CircleCollider*>(m.main->_ball->GetComponent<ep::Collider>());
    const Vec3 scale = m.main->_ball->LossyScale();
    b2BodyDef ball_def;
    ball_def.type = b2_dynamicBody;
    ball_def.bullet = true;
    ball_def.allowSleep = false;
    ball_ = world_.CreateBody(&ball_def);
    b2CircleShape shape;
    shape.m_radius = ep::ToPhysics(ball_collider->radius() * std::max(scale.x, scale.y));
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1;
    def.friction = ball_collider->EffectiveFriction();
    def.restitution = ball_collider->EffectiveRestitution();
    ball_->CreateFixture(&def);
    b2MassData mass;
    ball_->GetMassData(&mass);
    const float ratio = m.main->_ballRig->mass() / mass.mass;
    mass.mass *= ratio;
    mass.I *= ratio;
    ball_->SetMassData(&mass);
    shoot_ = ToB2(m.main->_shootPoint->world_position());
    streath_ = m.main->_ball->GetComponent<game::Ball>()->Streath;
  }
  BareBoard(const BareBoard&) = delete;
  BareBoard& operator=(const BareBoard&) = delete;

  void Launch() {
    ball_->SetTransform(shoot_, 0);
    ball_->SetLinearVelocity({0, ep::ToPhysics(kLaunchSpeed)});
    ball_->SetAngularVelocity(0);
  }
  // The ball put on the shoot point at rest (it may not sleep unless `sleep`).
  void Rest(bool sleep = false) {
    ball_->SetSleepingAllowed(sleep);
    ball_->SetTransform(shoot_, 0);
    ball_->SetLinearVelocity({0, 0});
    ball_->SetAngularVelocity(0);
  }

  // One tick: eight steps, then the contacts that began, as the game handles them.
  void Tick() {
    const float h = static_cast<float>(engine::Time::kTickSeconds) / 8.0F;
    for (int i = 0; i < 8; ++i) world_.Step(h, 8, 3);
    for (const FixtureRole* role : began_) {
      if (role->kind == FixtureRole::Pin) {
        b2Vec2 u = role->pin - ball_->GetPosition();
        u.Normalize();
        const float k = ep::ToPhysics(random_.Range(-0.1F, 0.1F));
        const float s = ep::ToPhysics(streath_);
        ball_->SetLinearVelocity({u.x * s + k, u.y * s});
        ++kicks_;
      } else if (role->kind == FixtureRole::Pusher) {
        ball_->SetLinearVelocity(role->push);
      }
    }
    began_.clear();
  }

  void BeginContact(b2Contact* contact) override {
    for (b2Fixture* f : {contact->GetFixtureA(), contact->GetFixtureB()})
      if (auto* role = reinterpret_cast<FixtureRole*>(f->GetUserData().pointer)) began_.push_back(role);
  }

  b2Vec2 ball_position() const { return ball_->GetPosition(); }
  bool ball_awake() const { return ball_->IsAwake(); }
  bool any_awake() const {
    for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
      if (b->IsAwake()) return true;
    return false;
  }
  int fixtures() const { return static_cast<int>(roles_.size()); }
  long kicks() const { return kicks_; }

 private:
  static b2Vec2 ToB2(Vec3 world) { return {ep::ToPhysics(world.x), ep::ToPhysics(world.y)}; }

  void AddStatic(const ep::Collider& c) {
    const engine::Mat4 m = c.node().WorldMatrix();
    const auto point = [&](Vec2 local) { return ToB2(m.TransformPoint({local.x + c.offset().x, local.y + c.offset().y, 0})); };
    auto role = std::make_unique<FixtureRole>();
    b2FixtureDef def;
    def.friction = c.EffectiveFriction();
    def.restitution = c.EffectiveRestitution();
    def.isSensor = c.is_trigger();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(role.get());
    if (c.node().name() == "dot") {
      role->kind = FixtureRole::Pin;
      role->pin = ToB2(c.node().world_position());
    } else if (const auto* push = c.node().GetComponent<game::PushForce>()) {
      // As the game: f x unit(forward - position), in world units.
      const Vec3 forward = c.node().WorldMatrix().TransformVector({0, 1, 0});
      const Vec2 fwd = forward.xy() * (1.0F / forward.xy().Length());
      Vec2 dir = fwd - c.node().world_position().xy();
      dir = dir * (1.0F / dir.Length());
      role->kind = FixtureRole::Pusher;
      role->push = {ep::ToPhysics(dir.x * push->f), ep::ToPhysics(dir.y * push->f)};
    } else {
      role->kind = c.is_trigger() ? FixtureRole::Sensor : FixtureRole::Wall;
    }
    switch (c.shape_kind()) {
      case ep::ShapeKind::Circle: {
        const auto& circle = static_cast<const ep::CircleCollider&>(c);
        const Vec3 s = c.node().LossyScale();
        b2CircleShape shape;
        shape.m_p = point({0, 0});
        shape.m_radius = ep::ToPhysics(circle.radius() * std::max(s.x, s.y));
        def.shape = &shape;
        ground_->CreateFixture(&def);
        break;
      }
      case ep::ShapeKind::Box: {
        const auto& box = static_cast<const ep::BoxCollider&>(c);
        const Vec2 h = box.size() * 0.5F;
        const b2Vec2 corners[4] = {point({-h.x, -h.y}), point({h.x, -h.y}), point({h.x, h.y}), point({-h.x, h.y})};
        b2PolygonShape shape;
        shape.Set(corners, 4);
        def.shape = &shape;
        ground_->CreateFixture(&def);
        break;
      }
      case ep::ShapeKind::Chain: {
        const auto& chain = static_cast<const ep::ChainCollider&>(c);
        std::vector<b2Vec2> points;
        for (Vec2 p : chain.points()) points.push_back(point(p));
        // Solid from both sides, as the layer makes it: the line both ways.
        for (int direction = 0; direction < 2; ++direction) {
          if (direction == 1) std::reverse(points.begin(), points.end());
          b2ChainShape shape;
          if (chain.loop()) {
            shape.CreateLoop(points.data(), static_cast<int32>(points.size()));
          } else {
            const b2Vec2 before = points[0] + (points[0] - points[1]);
            const b2Vec2 after = points.back() + (points.back() - points[points.size() - 2]);
            shape.CreateChain(points.data(), static_cast<int32>(points.size()), before, after);
          }
          def.shape = &shape;
          ground_->CreateFixture(&def);
        }
        break;
      }
    }
    roles_.push_back(std::move(role));
  }

  b2World world_;
  b2Body* ground_ = nullptr;
  b2Body* ball_ = nullptr;
  b2Vec2 shoot_{};
  float streath_ = 0.1F;
  std::vector<std::unique_ptr<FixtureRole>> roles_;
  std::vector<const FixtureRole*> began_;
  engine::random::Random random_{3};
  long kicks_ = 0;
};

void BM_MachineBareBox2D(benchmark::State& state) {
  BenchStore store;
  std::unique_ptr<BareBoard> board;
  {
    // The board is read from the started scene, then the scene goes.
    Machine m(static_cast<int>(state.range(0)));
    if (!m.ok()) {
      state.SkipWithError("the main scene did not start");
      return;
    }
    board = std::make_unique<BareBoard>(m);
  }
  engine::random::ClearSeed();
  int tick = 0;
  for (auto _ : state) {
    if (tick++ % kTicksPerLaunch == 0) board->Launch();
    board->Tick();
  }
  benchmark::DoNotOptimize(board->ball_position());
  state.counters["colliders"] = board->fixtures();
  state.counters["kicks_per_tick"] = static_cast<double>(board->kicks()) / std::max(1, tick);
}
BENCHMARK(BM_MachineBareBox2D)->Arg(1)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_BareBox2DRestingBallAwake(benchmark::State& state) {
  BenchStore store;
  std::unique_ptr<BareBoard> board;
  {
    Machine m(1);
    if (!m.ok()) {
      state.SkipWithError("the main scene did not start");
      return;
    }
    board = std::make_unique<BareBoard>(m);
  }
  engine::random::ClearSeed();
  board->Rest();
  for (int t = 0; t < 120; ++t) board->Tick();  // settled in the floor's V, as the game's ball after start-up
  for (auto _ : state) board->Tick();
  benchmark::DoNotOptimize(board->ball_position());
}
BENCHMARK(BM_BareBox2DRestingBallAwake)->Unit(benchmark::kMicrosecond);

// The bare board of stage 1 with its ball asleep on the shoot point, as the
// game's ball is at rest; null (the benchmark skipped with the reason) if not.
std::unique_ptr<BareBoard> SleepingBareBoard(benchmark::State& state) {
  std::unique_ptr<BareBoard> board;
  {
    Machine m(1);
    if (!m.ok()) {
      state.SkipWithError("the main scene did not start");
      return nullptr;
    }
    board = std::make_unique<BareBoard>(m);
  }
  engine::random::ClearSeed();
  board->Rest(/*sleep=*/true);
  for (int t = 0; t < 600 && board->ball_awake(); ++t) board->Tick();
  if (board->ball_awake()) {
    state.SkipWithError("the ball did not fall asleep on the shoot point");
    return nullptr;
  }
  return board;
}

// The honest peer of the game at rest: the same board with the ball asleep on
// the shoot point, as the game's ball is (Box2D still steps the world: its
// broad phase, islands and the contacts of a sleeping body are looked at).
void BM_BareBox2DRestingBallAsleep(benchmark::State& state) {
  BenchStore store;
  const std::unique_ptr<BareBoard> board = SleepingBareBoard(state);
  if (!board) return;
  for (auto _ : state) board->Tick();
  benchmark::DoNotOptimize(board->ball_position());
}
BENCHMARK(BM_BareBox2DRestingBallAsleep)->Unit(benchmark::kMicrosecond);

// The idle screen's motion, as much of it as a tick has to work out: the
// start button's breathing scale from the time (the marquee's chase and the
// breathing lamps are worked out from the same time when a frame is drawn,
// and a tick without a frame draws nothing).
struct IdleMotion {
  float time = 0;
  float start_scale = 1;
  void Step(float dt) {
    time += dt;
    start_scale = 1.0F + 0.035F * std::sin(6.2831853F * 0.8F * time);
  }
};

void BM_BareAtRestWithIdleMotion(benchmark::State& state) {
  const bool skip_asleep = state.range(0) != 0;
  BenchStore store;
  const std::unique_ptr<BareBoard> board = SleepingBareBoard(state);
  if (!board) return;
  IdleMotion motion;
  const float dt = static_cast<float>(engine::Time::kTickSeconds);
  for (auto _ : state) {
    motion.Step(dt);
    benchmark::DoNotOptimize(motion.start_scale);
    if (!skip_asleep || board->any_awake()) board->Tick();
  }
  benchmark::DoNotOptimize(board->ball_position());
}
BENCHMARK(BM_BareAtRestWithIdleMotion)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
