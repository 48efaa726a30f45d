#pragma once
// The real main scene on a temporary store, with the helpers the machine
// tests share: nodes by their path under the main screen, the floating hint
// on show, a round opened with a known purse, and a ball put back to rest.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/scene/node.h"
#include "engine/ui/label.h"
#include "game/core/game_main.h"
#include "game/core/player_save_data.h"
#include "game/screens/main/ui_main.h"
#include "tests/game/core/game_fixture.h"

namespace machine_test {

inline constexpr std::string_view kMain = "Game/UIRoot/Main/";
inline constexpr std::string_view kFloatHintLabel = "Game/UIRoot/Common/FloatHint/Pivot/Label";

class MachineFixture : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    ASSERT_NE(game::UI_Main::Inst, nullptr) << "the main screen did not start";
    ASSERT_NE(game::GameMain::saveData, nullptr);
  }

  game::UI_Main& main() { return *game::UI_Main::Inst; }
  game::PlayerSaveData& save() { return *game::GameMain::saveData; }
  engine::Scene& scene() { return engine_->scene(); }

  // A node under the main screen ("GamePanel/Stop"), or any scene path.
  engine::Node* At(std::string_view path) {
    if (engine::Node* n = scene().Find(std::string(kMain) + std::string(path))) return n;
    return scene().Find(path);
  }
  std::string LabelText(std::string_view path) {
    engine::Node* n = At(path);
    auto* label = n ? n->GetComponent<engine::ui::Label>() : nullptr;
    return label ? label->text() : "<no label at " + std::string(path) + ">";
  }
  std::string LabelText(const engine::Ref<engine::Node>& node) {
    auto* label = node ? node->GetComponent<engine::ui::Label>() : nullptr;
    return label ? label->text() : "<no label>";
  }
  // The text of the floating hint; cleared by ClearHint so a test can tell
  // whether a step showed one.
  std::string Hint() { return LabelText(kFloatHintLabel); }
  void ClearHint() {
    if (engine::Node* n = At(kFloatHintLabel))
      if (auto* label = n->GetComponent<engine::ui::Label>()) label->set_text("");
  }
  bool ActiveAt(std::string_view path) {
    engine::Node* n = At(path);
    return n && n->ActiveInHierarchy();
  }

  void Ticks(int n) { engine_->RunTicks(n); }

  // The stage `n` built on the playfield, as the stage screen would choose it.
  void UseStage(int n) {
    save().CurrentStage = n;
    main().ReloadStage();
    Ticks(1);  // the old copy goes at the end of the frame
  }

  // A round opened with `money` coins in the purse; the tutorial of the
  // first round is out of the way.
  void OpenRound(int money = 100) {
    save().Money = money;
    save().FirstPlay = false;
    main().GameStart();
    ASSERT_TRUE(main().IsGameStart);
  }

  // `n` points bet through the insert button's own step.
  void Bet(int n) {
    engine::Node* insert = At("GamePanel/InsertPoint");
    for (int i = 0; i < n; ++i) main().InsertPoint(insert);
  }

  // The ball put back on the shoot point, at rest.
  void BallToShootPoint() {
    main()._ball->set_world_position(main()._shootPoint->world_position());
    main()._ballRig->set_velocity({0, 0});
  }
  float BallToShootDistance() {
    return (main()._ball->world_position() - main()._shootPoint->world_position()).Length();
  }
};

}  // namespace machine_test
