// The routine host and the helpers the running scene provides.
#include <gtest/gtest.h>

#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "game/services/common_function.h"
#include "game/services/corutine_instance.h"
#include "tests/game/machine/machine_fixture.h"

namespace {

using engine::log::Severity;

class SceneServices : public machine_test::MachineFixture {
 protected:
  // As a member it captures from before SetUp builds the scene, so the counts below select by
  // severity and message text.
  testing_support::LogCapture log;
};

TEST_F(SceneServices, TheRoutineHostLivesInTheRunningScene) {
  game::CorutineInstance* host = game::CorutineInstance::Inst();
  ASSERT_NE(host, nullptr);
  int calls = 0;
  // Half a second is 30 ticks: nothing after 29, exactly one call after 31.
  host->TimeWaitEvent([&] { ++calls; }, 0.5F);
  Ticks(29);
  EXPECT_EQ(calls, 0);
  Ticks(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(SceneServices, LoadTextureAssetTakesABuiltInTextureByPath) {
  engine::Node& node = scene().root().AddChild("Picture");
  auto& picture = node.AddComponent<engine::ui::Sprite>();
  picture.set_sprite_name("panel");
  for (const char* path : {"Sprites/ball.png", "Sprites/ball", "ball"}) {
    // Put back on each pass, so every spelling has to change the sprite itself. Folder and
    // extension are both optional.
    picture.set_sprite_name("panel");
    EXPECT_TRUE(game::CommonFunction::LoadTextureAsset(picture, path)) << path;
    EXPECT_EQ(picture.sprite_name(), "ball") << path;
  }
  EXPECT_FALSE(game::CommonFunction::LoadTextureAsset(picture, "Sprites/no_such_picture.png"));
  EXPECT_FALSE(game::CommonFunction::LoadTextureAsset(picture, ""));
  // A failed load keeps the picture that was there. Each of the two failures logs one warning, and
  // the three successful loads log none.
  EXPECT_EQ(picture.sprite_name(), "ball");
  EXPECT_EQ(log.Count(Severity::Warning, "LoadTextureAsset"), 2);
}

TEST_F(SceneServices, TransformPosGoesThroughTheEffectsCamera) {
  const engine::Vec3 point{0.25F, -0.5F, 3};
  // Without the effects camera the point comes back flat, with an error.
  const engine::Vec3 flat = game::CommonFunction::TransformPos(point, "Game/UIRoot");
  EXPECT_EQ(flat, (engine::Vec3{0.25F, -0.5F, 0}));
  EXPECT_EQ(log.Count(Severity::Error, "FXCamera"), 1);
  // A missing source camera is reported by its own path, even while the effects camera is missing
  // too.
  EXPECT_EQ(game::CommonFunction::TransformPos(point, "Game/NoCamera"), (engine::Vec3{0.25F, -0.5F, 0}));
  EXPECT_EQ(log.Count(Severity::Error, "no camera at Game/NoCamera"), 1);

  // With an effects camera (our cameras share one screen rule) the point is carried over, flat.
  engine::Node& fx = scene().root().AddChild("FXCamera");
  fx.AddComponent<engine::ui::UICamera>();
  Ticks(1);
  // Drops the two errors provoked above, so the final count of zero covers only the call with both
  // cameras present.
  log.Clear();
  const engine::Vec3 carried = game::CommonFunction::TransformPos(point, "Game/UIRoot");
  // Going through two cameras may round x and y, so they are compared within 1e-4; z must be
  // exactly 0.
  EXPECT_NEAR(carried.x, 0.25F, 1e-4);
  EXPECT_NEAR(carried.y, -0.5F, 1e-4);
  EXPECT_EQ(carried.z, 0);
  EXPECT_EQ(log.Count(Severity::Error), 0);
}

}  // namespace
