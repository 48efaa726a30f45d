// The finger's place in world units, as the collection panel reads it to find
// the doll under the finger.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/core/game_main.h"
#include "tests/game/core/game_fixture.h"

namespace {

class PointerWorld : public testing_support::GameFixture {};

TEST_F(PointerWorld, TheLatestFingerSeenThroughTheUICamera) {
  StartGame();
  struct Case {
    int finger;
    engine::Vec2 screen;
    engine::Vec3 world;
  };
  const Case cases[] = {
      {0, {360, 640}, {0, 0, 0}},                   // the centre of the screen
      {0, {424, 512}, {0.1F, 0.2F, 0}},             // right and up: y grows upwards in the world
      {1, {0, 1280}, {-360.0F / 640.0F, -1, 0}},    // another finger, bottom-left corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finger);
    engine::Input::Queue({engine::InputEventKind::FingerDown, c.finger, c.screen});
    engine_->Tick();
    const engine::Vec3 at = game::GameMain::GetUICamClickPos();
    EXPECT_NEAR(at.x, c.world.x, 1e-5);
    EXPECT_NEAR(at.y, c.world.y, 1e-5);
    EXPECT_EQ(at.z, 0);
    engine::Input::Queue({engine::InputEventKind::FingerUp, c.finger, c.screen});
    engine_->Tick();
  }
}

}  // namespace
