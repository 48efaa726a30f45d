// Menu panels made on first use from their template, on the real main scene.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/scenedata/component_registry.h"
#include "engine/scenedata/scene_loader.h"
#include "engine/ui/label.h"
#include "game/core/game_main.h"
#include "game/screens/framework/ui_singleton.h"
#include "tests/game/core/game_fixture.h"

namespace {

// Test panel whose template fills title through the "title" key. creates belongs to each copy and
// counts its OnCreate calls, so a newly made panel shows 1 however many were made before it.
class UI_TestPanel final : public game::UISingleton<UI_TestPanel> {
  MARBLE_COMPONENT(UI_TestPanel)

 public:
  engine::Ref<engine::ui::Label> title;
  int creates = 0;
  void OnCreate() override { ++creates; }
};
MARBLE_SCENE_COMPONENT(UI_TestPanel, (title), ())

// A panel whose template has no UI_TestPanel on its root.
class UI_Hollow final : public game::UISingleton<UI_Hollow> {
  MARBLE_COMPONENT(UI_Hollow)
};
MARBLE_SCENE_COMPONENT(UI_Hollow, (), ())

constexpr std::string_view kPanelJson = R"({
  "name": "UI_TestPanel", "active": false,
  "components": [ { "type": "UI_TestPanel", "title": "Title" } ],
  "children": [ { "name": "Title", "components": [ { "type": "Label", "text": "Records" } ] } ]
})";
constexpr std::string_view kHollowJson = R"({ "name": "UI_Hollow", "children": [ { "name": "Body" } ] })";

// Runs a real game for each test, with both panel types registered before any template that names
// them is loaded.
class PanelSingleton : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    auto& registry = engine::scenedata::ComponentRegistry::Global();
    registry.Add<UI_TestPanel>();
    registry.Add<UI_Hollow>();
    StartGame();
    // The two test panels come from text; every other path still from assets.
    engine::Engine* e = engine_.get();
    // The loader stays with the engine after SetUp returns, so it captures the pointer e by value;
    // a reference to the local would dangle by the first Inst call.
    e->templates().SetLoader([e](engine::Scene& scene, engine::Node& holder, std::string_view path) {
      engine::scenedata::SceneLoader loader(scene);
      loader.set_templates(&e->templates());
      if (path == "UIPanel/UI_TestPanel") return loader.LoadText(kPanelJson, holder, "UI_TestPanel.json");
      if (path == "UIPanel/UI_Hollow") return loader.LoadText(kHollowJson, holder, "UI_Hollow.json");
      return loader.LoadAsset(path, holder);
    });
  }
  engine::Node& Panels() { return *game::GameMain::Inst->_UIRoot.get(); }
};

TEST_F(PanelSingleton, FirstInstMakesTheActivePanelUnderTheUIRootAndLaterOnesReuseIt) {
  const int loads_before = engine_->templates().loads();
  const std::size_t panels_before = Panels().child_count();

  UI_TestPanel* first = UI_TestPanel::Inst();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->node().parent(), &Panels());
  EXPECT_EQ(first->node().name(), "UI_TestPanel");
  // The template says "active": false, so a copy that is active here was switched on by the making
  // of it.
  EXPECT_TRUE(first->node().ActiveInHierarchy());
  EXPECT_EQ(first->creates, 1) << "its creation hook ran before Inst returned";
  ASSERT_NE(first->title.get(), nullptr);
  EXPECT_EQ(&first->title->node(), first->node().Find("Title")) << "a copy's references point into the copy";
  EXPECT_EQ(engine_->templates().loads(), loads_before + 1);

  first->Close();
  EXPECT_FALSE(first->node().active_self());
  UI_TestPanel* second = UI_TestPanel::Inst();
  EXPECT_EQ(second, first);
  // The unchanged count shows that the second call neither loaded the template again nor, with the
  // child count below, added another panel.
  EXPECT_EQ(engine_->templates().loads(), loads_before + 1);
  EXPECT_EQ(Panels().child_count(), panels_before + 1);
  EXPECT_FALSE(second->node().active_self()) << "Inst only finds the panel; Show opens it";
  second->Show();
  EXPECT_TRUE(second->node().active_self());
}

TEST_F(PanelSingleton, APanelWhoseNodeIsGoneIsMadeAgain) {
  UI_TestPanel* first = UI_TestPanel::Inst();
  ASSERT_NE(first, nullptr);
  engine_->scene().Destroy(first->node());
  engine_->Tick();  // destruction happens at the end of the frame

  UI_TestPanel* again = UI_TestPanel::Inst();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->node().ActiveInHierarchy());
  // A hook run on the old panel again would not show up here: the counter is a member of the new
  // copy, so 1 means one run for this copy. The test does not compare again with first, since that
  // object is gone and its address may be reused.
  EXPECT_EQ(again->creates, 1);
  EXPECT_EQ(again->node().parent(), &Panels());
  EXPECT_EQ(UI_TestPanel::Inst(), again);
}

TEST_F(PanelSingleton, APanelThatCannotBeMadeIsNoneWithTheReasonLogged) {
  // Opened after SetUp, so the messages of the game's start are not in the capture and only what
  // Inst reports can match.
  testing_support::LogCapture log;
  EXPECT_EQ(UI_Hollow::Inst(), nullptr);
  EXPECT_TRUE(log.Contains("has no UI_Hollow")) << "the template's root carries no UI_Hollow";
  // Still none, and still said, on the next asking: nothing half-made is kept as the panel.
  log.Clear();
  EXPECT_EQ(UI_Hollow::Inst(), nullptr);
  EXPECT_TRUE(log.Contains("has no UI_Hollow"));
}

// Uses TEST rather than the fixture, so no game is started. The assertion on GameMain::Inst also
// requires that earlier tests left no controller behind; otherwise the nullptr below would have
// another cause.
TEST(PanelSingletonWithoutGame, IsNoneWithTheReasonLogged) {
  ASSERT_EQ(game::GameMain::Inst, nullptr);
  testing_support::LogCapture log;
  EXPECT_EQ(UI_TestPanel::Inst(), nullptr);
  EXPECT_TRUE(log.Contains("no game controller"));
}

}  // namespace
