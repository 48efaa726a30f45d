// One physics tick of a board: 150 pins, the walls and a ball in flight
// through the pins, through our layer (node sync, sub-steps, write-back,
// event hand-out) against bare Box2D stepping the same board the way one
// would write it by hand (one ground body holding every pin and wall).
// The argument is the number of sub-steps per tick; the ratio of the two
// times at the same argument is the cost of the layer.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace {

namespace ep = engine::physics;
using engine::Vec2;

// The board in its local numbers, scaled to a 2-unit-tall screen.
constexpr float kBoardScale = 2.0F / 1280.0F;
constexpr float kPinRadius = 6, kBallRadius = 14;
constexpr Vec2 kBallStart{-380, 560};
constexpr Vec2 kBallVelocity{0.4F, 0.0F};  // world units per second
constexpr int kTicksPerDrop = 90;          // the ball is put back at the top this often

std::vector<Vec2> PinPositions() {
  std::vector<Vec2> pins;
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 15; ++col)
      pins.push_back({-490.0F + 70.0F * static_cast<float>(col) + (row % 2 ? 35.0F : 0.0F),
                      420.0F - 80.0F * static_cast<float>(row)});
  return pins;
}

const std::vector<Vec2> kWalls = {{-560, -640}, {560, -640}, {560, 640}, {-560, 640}};

b2Vec2 BoardToPhysics(Vec2 p) {
  return {ep::ToPhysics(p.x * kBoardScale), ep::ToPhysics(p.y * kBoardScale)};
}

void BM_PhysicsTickThroughOurLayer(benchmark::State& state) {
  engine::Engine engine;
  ep::WorldSettings settings;
  settings.sub_steps = static_cast<int>(state.range(0));
  ep::PhysicsWorld world(engine.scene(), settings);
  auto& board = engine.scene().CreateNode("Board");
  board.set_local_scale({kBoardScale, kBoardScale, 1});
  for (Vec2 p : PinPositions()) {
    auto& pin = board.AddChild("dot");
    pin.set_local_position({p.x, p.y, 0});
    pin.AddComponent<ep::CircleCollider>(kPinRadius);
  }
  board.AddChild("Walls").AddComponent<ep::ChainCollider>(kWalls, true);
  auto& ball = board.AddChild("Ball");
  auto& body = ball.AddComponent<ep::Rigidbody>();
  body.set_bullet(true);
  ball.AddComponent<ep::CircleCollider>(kBallRadius).set_restitution(0.3F);

  int tick = 0;
  for (auto _ : state) {
    if (tick++ % kTicksPerDrop == 0) {
      ball.set_local_position({kBallStart.x, kBallStart.y, 0});  // as the game resets it
      body.set_velocity(kBallVelocity);
    }
    world.Tick(static_cast<float>(engine::Time::kTickSeconds));
  }
  benchmark::DoNotOptimize(world.StateHash());
}
BENCHMARK(BM_PhysicsTickThroughOurLayer)->Arg(4)->Arg(8);

void BM_PhysicsTickBareBox2D(benchmark::State& state) {
  const int sub_steps = static_cast<int>(state.range(0));
  b2World world({0, ep::ToPhysics(-9.81F)});
  b2BodyDef ground_def;
  b2Body* ground = world.CreateBody(&ground_def);
  for (Vec2 p : PinPositions()) {
    b2CircleShape pin;
    pin.m_p = BoardToPhysics(p);
    pin.m_radius = ep::ToPhysics(kPinRadius * kBoardScale);
    ground->CreateFixture(&pin, 0);
  }
  std::vector<b2Vec2> walls;
  for (Vec2 p : kWalls) walls.push_back(BoardToPhysics(p));
  b2ChainShape chain;
  chain.CreateLoop(walls.data(), static_cast<int32>(walls.size()));
  ground->CreateFixture(&chain, 0);

  b2BodyDef ball_def;
  ball_def.type = b2_dynamicBody;
  ball_def.bullet = true;
  b2Body* ball = world.CreateBody(&ball_def);
  b2CircleShape ball_shape;
  ball_shape.m_radius = ep::ToPhysics(kBallRadius * kBoardScale);
  b2FixtureDef ball_fixture;
  ball_fixture.shape = &ball_shape;
  ball_fixture.density = 1;
  ball_fixture.restitution = 0.3F;
  ball->CreateFixture(&ball_fixture);

  const float h = static_cast<float>(engine::Time::kTickSeconds) / static_cast<float>(sub_steps);
  int tick = 0;
  for (auto _ : state) {
    if (tick++ % kTicksPerDrop == 0) {
      ball->SetTransform(BoardToPhysics(kBallStart), 0);
      ball->SetLinearVelocity({ep::ToPhysics(kBallVelocity.x), ep::ToPhysics(kBallVelocity.y)});
      ball->SetAwake(true);
    }
    for (int i = 0; i < sub_steps; ++i) world.Step(h, 8, 3);
  }
  benchmark::DoNotOptimize(ball->GetPosition());
}
BENCHMARK(BM_PhysicsTickBareBox2D)->Arg(4)->Arg(8);

}  // namespace
