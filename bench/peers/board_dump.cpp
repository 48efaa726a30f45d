// Writes a stage's board as the game builds it from the scene files, in
// physics units, for the bare Box2D peer of self-play (bare_selfplay.cpp):
//   marble_board_dump STAGE FILE
// One line per shape, then the ball and the shoot point:
//   shape ROLE FRICTION RESTITUTION SENSOR circle X Y R
//   shape ROLE FRICTION RESTITUTION SENSOR box X0 Y0 X1 Y1 X2 Y2 X3 Y3
//   shape ROLE FRICTION RESTITUTION SENSOR chain LOOP N X Y ...
//   ROLE: wall, pin X Y, push VX VY, lamp INDEX (its place in the roulette's
//         list), sensor
//   ball RADIUS FRICTION RESTITUTION MASS STREATH LINEAR_DAMPING ANGULAR_DAMPING GRAVITY_SCALE
//        BULLET SLEEP FIXED_ROTATION
//   shoot X Y GRAVITY_Y PHYSICS_UNITS_PER_WORLD_UNIT
//   round COST POINTS TICKET_BONUS RATE0 .. RATE5   (the stage's round terms and
//         the roulette's multiplier for each of its six patterns)
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_store.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/random/random.h"
#include "game/app/game_setup.h"
#include "game/core/machine/ball.h"
#include "game/core/machine/light_manager.h"
#include "game/core/machine/stage_effects.h"
#include "game/core/round/round.h"
#include "game/screens/main/ui_main.h"

namespace {

namespace ep = engine::physics;
using engine::Vec2;
using engine::Vec3;

struct Writer {
  std::ofstream out;
  const game::LightManager* lamps = nullptr;
  void Point(Vec3 world) { out << ' ' << ep::ToPhysics(world.x) << ' ' << ep::ToPhysics(world.y); }

  void Shape(const ep::Collider& c) {
    const engine::Node& node = c.node();
    const engine::Mat4 m = node.WorldMatrix();
    const auto local = [&](Vec2 p) { Point(m.TransformPoint({p.x + c.offset().x, p.y + c.offset().y, 0})); };
    out << "shape ";
    if (node.name() == "dot") {
      out << "pin";
      Point(node.world_position());
    } else if (const auto* push = node.GetComponent<game::PushForce>()) {
      // As the game: f x unit(forward - position), in world units.
      const Vec3 forward = m.TransformVector({0, 1, 0});
      const Vec2 fwd = forward.xy() * (1.0F / forward.xy().Length());
      Vec2 dir = fwd - node.world_position().xy();
      dir = dir * (1.0F / dir.Length());
      out << "push " << ep::ToPhysics(dir.x * push->f) << ' ' << ep::ToPhysics(dir.y * push->f);
    } else if (const auto* lamp = node.GetComponent<game::LightTrigger>()) {
      int index = -1;
      for (std::size_t i = 0; lamps && i < lamps->_lightTriggers.size(); ++i)
        if (lamps->_lightTriggers[i].get() == lamp) index = static_cast<int>(i);
      out << "lamp " << index;
    } else {
      out << (c.is_trigger() ? "sensor" : "wall");
    }
    out << ' ' << c.EffectiveFriction() << ' ' << c.EffectiveRestitution() << ' ' << (c.is_trigger() ? 1 : 0);
    switch (c.shape_kind()) {
      case ep::ShapeKind::Circle: {
        const auto& circle = static_cast<const ep::CircleCollider&>(c);
        const Vec3 s = node.LossyScale();
        out << " circle";
        local({0, 0});
        out << ' ' << ep::ToPhysics(circle.radius() * std::max(s.x, s.y));
        break;
      }
      case ep::ShapeKind::Box: {
        const Vec2 h = static_cast<const ep::BoxCollider&>(c).size() * 0.5F;
        out << " box";
        for (Vec2 p : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) local(p);
        break;
      }
      case ep::ShapeKind::Chain: {
        const auto& chain = static_cast<const ep::ChainCollider&>(c);
        out << " chain " << (chain.loop() ? 1 : 0) << ' ' << chain.points().size();
        for (Vec2 p : chain.points()) local(p);
        break;
      }
    }
    out << '\n';
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: marble_board_dump STAGE FILE\n");
    return 2;
  }
  bench::BenchStore store("marble-board-");
  engine::random::SetSeed(1);
  engine::Engine engine;
  game::BuildMainScene(engine);
  engine.Tick();
  game::UI_Main* main = game::UI_Main::Inst;
  if (!main) {
    std::fprintf(stderr, "the main scene did not start\n");
    return 1;
  }
  game::GameMain::saveData->CurrentStage = std::stoi(argv[1]);
  main->ReloadStage();
  engine.RunTicks(2);
  Writer w;
  w.lamps = main->lightManager.get();
  w.out.open(argv[2]);
  w.out.precision(9);
  std::vector<ep::Collider*> colliders;
  main->_ball->parent()->GetComponentsInChildren<ep::Collider>(colliders);
  for (ep::Collider* c : colliders)
    if (&c->node() != main->_ball.get() && c->IsActiveAndEnabled() && &c->node() != main->_ballWall.get()) w.Shape(*c);
  const auto* ball = static_cast<const ep::CircleCollider*>(main->_ball->GetComponent<ep::Collider>());
  const Vec3 s = main->_ball->LossyScale();
  w.out << "ball " << ep::ToPhysics(ball->radius() * std::max(s.x, s.y)) << ' ' << ball->EffectiveFriction() << ' '
        << ball->EffectiveRestitution() << ' ' << main->_ballRig->mass() << ' '
        << main->_ball->GetComponent<game::Ball>()->Streath << ' ' << main->_ballRig->linear_damping() << ' '
        << main->_ballRig->angular_damping() << ' ' << main->_ballRig->gravity_scale() << ' '
        << main->_ballRig->bullet() << ' ' << main->_ballRig->sleeping_allowed() << ' '
        << main->_ballRig->fixed_rotation() << '\n';
  w.out << "shoot";
  w.Point(main->_shootPoint->world_position());
  w.out << ' ' << ep::ToPhysics(-9.81F) << ' ' << ep::kPhysicsUnitsPerWorldUnit << '\n';
  // The round's terms as the stage sets them (the game's defaults without stage effects).
  const game::StageEffects* stage = main->stageEffects.get();
  w.out << "round " << (stage ? stage->RoundCost() : game::RoundTerms{}.cost) << ' ' << game::Round::kPointsPerRound
        << ' ' << (stage ? stage->TicketBonus : 1.0F);
  for (const std::int32_t rate : w.lamps ? w.lamps->rate : std::array<std::int32_t, 6>{}) w.out << ' ' << rate;
  w.out << '\n';
  return w.out ? 0 : 1;
}
