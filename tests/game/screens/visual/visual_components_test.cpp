/*
 * Checks the timing and state of the small visual components by ticking a bare engine and reading
 * the sprite, slider or node they act on. Each test builds its nodes in the fixture's scene, sets
 * the component's fields, then runs an exact number of ticks at 60 a second. Most expected values
 * follow from that count, but DestroySelf counts the static GameMain::CacheDeltaTime, which its
 * test sets by hand and puts back to 0. The last test fills the components from scene text and
 * checks where their references land.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scenedata/scene_loader.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_scene_data.h"
#include "game/core/game_main.h"
#include "game/screens/visual/destroy_self.h"
#include "game/screens/visual/run_slider.h"
#include "game/screens/visual/shade_fade_alpha.h"
#include "game/screens/visual/sprite_animated.h"
#include "game/screens/visual/tween_slider.h"
#include "game/screens/visual/visual_components.h"

namespace {

// scene is a reference taken from engine, so engine has to stay declared before it.
class Visual : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::Scene& scene = engine.scene();
};

TEST_F(Visual, SpriteAnimatedChangesNameOnTheFirstFramePastEachSecondOfScaledTime) {
  engine::Node& n = scene.CreateNode("Flip");
  auto& sprite = n.AddComponent<engine::ui::Sprite>();
  engine::Node& host = scene.CreateNode("Host");
  // Kept inactive until the fields are set, because activation is what reads Sheets into MaxIndex
  // and shows the first name.
  host.SetActive(false);
  auto& anim = host.AddComponent<game::SpriteAnimated>();
  anim.Sheets = {"f0", "f1", "f2"};
  anim.Speed = 2.1F;  // 0.035 a frame: past 1 on the 29th frame (28 give 0.98)
  anim.Sprite = &sprite;
  host.SetActive(true);
  EXPECT_EQ(anim.MaxIndex, 3);
  EXPECT_EQ(sprite.spriteName, "f0");

  std::vector<std::string> seen{sprite.spriteName};
  std::vector<int> change_frames{0};
  // Six changes of 29 frames each, 174 in all, pass through the three names twice and end on f0
  // again.
  for (int frame = 1; frame <= 29 * 6; ++frame) {
    engine.Tick();
    if (seen.back() != sprite.spriteName) {
      seen.push_back(sprite.spriteName);
      change_frames.push_back(frame);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"f0", "f1", "f2", "f0", "f1", "f2", "f0"}));
  // Were the excess kept, the carried time would make a later gap 28 frames.
  for (std::size_t i = 1; i < change_frames.size(); ++i)
    EXPECT_EQ(change_frames[i] - change_frames[i - 1], 29) << "change " << i;
}

TEST_F(Visual, ShadeFadeAlphaRestartsFromTheAlphaReadAtFirstActivation) {
  engine::Node& n = scene.CreateNode("Fx");
  auto& sprite = n.AddComponent<engine::ui::Sprite>();
  sprite.color = {1, 0.5F, 0, 0.8F};
  auto& fade = n.AddComponent<game::ShadeFadeAlpha>();
  fade.Speed = 0.6F;
  // At 0.6 a second, 60 ticks take 0.6 from 0.8 and leave 0.2, so the tick that reads the colour
  // already fades. The next 60 go on to -0.4.
  engine.RunTicks(60);  // it reads the colour on the first tick and fades from then on
  EXPECT_TRUE(fade.IsPlay);
  EXPECT_NEAR(sprite.color.a, 0.2F, 1e-3);
  EXPECT_EQ(sprite.color.g, 0.5F);
  engine.RunTicks(60);
  EXPECT_NEAR(sprite.color.a, -0.4F, 1e-3) << "not clamped, not stopped";

  n.SetActive(false);
  sprite.color.a = 0.1F;  // something else changed the colour meanwhile
  n.SetActive(true);
  // Activation goes back to the 0.8 read at first, not the 0.1 found on the sprite now. One tick
  // then takes off 0.6 / 60 = 0.01.
  EXPECT_NEAR(fade.value, 0.8F, 1e-6);
  engine.Tick();
  EXPECT_NEAR(sprite.color.a, 0.8F - 0.01F, 1e-4);
}

TEST_F(Visual, TweenSliderDrivesTheSliderOnItsNode) {
  engine::tween::TweenRunner runner;
  engine.AddSystem(engine::Phase::Tweens, &runner);
  engine::Node& n = scene.CreateNode("Exp");
  auto& slider = n.AddComponent<engine::ui::Slider>();
  slider.set_value(0.2F);

  auto& now = game::TweenSlider::Begin(n, 0, 0.9F);
  EXPECT_FLOAT_EQ(slider.value(), 0.9F) << "duration 0 sets it at once";
  EXPECT_FALSE(now.enabled());

  // Begin on a node that already has the tween returns the same component and starts from the
  // slider's present value, 0.9.
  auto& t = game::TweenSlider::Begin(n, 1, 0.4F);
  EXPECT_EQ(&t, &now);
  EXPECT_FLOAT_EQ(t.from, 0.9F);
  // The first of the 31 ticks only starts the clock; the other 30 reach halfway from 0.9 to 0.4,
  // which is 0.65.
  engine.RunTicks(31);  // clock start, then half a second
  EXPECT_NEAR(slider.value(), 0.65F, 1e-3);
  // Only 30 ticks are left to run, so the extra ten check that the value stays on the target.
  engine.RunTicks(40);
  EXPECT_FLOAT_EQ(slider.value(), 0.4F);
  EXPECT_FLOAT_EQ(t.value(), 0.4F);
  // runner is a local while the engine belongs to the fixture and outlives it, so it has to be
  // taken out before this body ends.
  engine.RemoveSystem(&runner);
}

TEST_F(Visual, DestroySelfHidesAfterTimeoutAndAgainAfterAFullOne) {
  engine::Node& n = scene.CreateNode("Hint");
  auto& d = n.AddComponent<game::DestroySelf>();
  d.SetTimeOut(0.5F);
  // The controller's shared frame time is what it counts (an exact binary fraction here).
  game::GameMain::CacheDeltaTime = 0.125F;
  // Four ticks add up to exactly 0.5 and the comparison is strict; the fifth makes 0.625, hides
  // the node and sets time back to 0.
  engine.RunTicks(4);
  EXPECT_TRUE(n.active_self()) << "0.5 s is not past 0.5 s";
  engine.Tick();
  EXPECT_FALSE(n.active_self());
  EXPECT_EQ(d.time, 0);

  n.SetActive(true);
  engine.RunTicks(3);
  n.SetActive(false);  // hidden by something else: keeps its 0.375 s
  n.SetActive(true);
  // The kept 0.375 becomes 0.5 here, still not past the limit, and 0.625 on the tick after.
  engine.Tick();
  EXPECT_TRUE(n.active_self());
  engine.Tick();
  EXPECT_FALSE(n.active_self());

  d.UseRelease = true;
  d.ResetTime();
  n.SetActive(true);
  engine.RunTicks(5);
  // Looked up by name because n and d refer to destroyed objects from here on.
  EXPECT_EQ(scene.Find("Hint"), nullptr) << "destroyed at the end of the frame";
  game::GameMain::CacheDeltaTime = 0;
}

TEST_F(Visual, ComponentsLoadFromSceneData) {
  auto& registry = engine::scenedata::ComponentRegistry::Global();
  engine::ui::RegisterUiComponents(registry);
  game::RegisterVisualComponents(registry);
  engine::scenedata::SceneLoader loader(scene);
  engine::Node* root = loader.LoadText(R"({
    "name": "Fx",
    "components": [
      {"type": "Sprite", "spriteName": "a"},
      {"type": "SpriteAnimated", "Speed": 4, "Sprite": "", "Sheets": ["a", "b"]},
      {"type": "ShadeFadeAlpha", "Speed": 2, "ColorPropetyName": "_Color"},
      {"type": "DestroySelf", "UseRelease": true, "timeout": 2},
      {"type": "Slider"},
      {"type": "TweenSlider", "from": 0.5, "to": 1, "duration": 3, "_slider": ""},
      {"type": "RunSlider", "_slider": "", "IsRunning": true, "MaxExp": 100}
    ]})", scene.root(), "fx.json");
  ASSERT_NE(root, nullptr);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(loader.problems().empty()) << loader.problems().front().Text();
  EXPECT_EQ(root->GetComponent<game::SpriteAnimated>()->Sprite.get(), root->GetComponent<engine::ui::Sprite>());
  EXPECT_EQ(root->GetComponent<game::TweenSlider>()->slider(), root->GetComponent<engine::ui::Slider>());
  EXPECT_EQ(root->GetComponent<game::RunSlider>()->MaxExp, 100);
  EXPECT_EQ(root->GetComponent<game::DestroySelf>()->timeout, 2);
}

}  // namespace
