// The desktop keys play fingers on the main screen's buttons, so every rule a
// tap obeys holds for them too: Space bets, Enter stops the roulette, held
// Down pulls the plunger further the longer it is held, C asks to close the
// round; a window over a button, or a hidden button, takes the key's tap.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/ui/key_tap.h"
#include "game/core/machine/light_manager.h"
#include "game/core/machine/my_joy_stick.h"
#include "game/core/game_main.h"
#include "game/screens/common/ui_common.h"
#include "game/screens/menus/ui_dolls.h"
#include "tests/game/machine/machine_fixture.h"

namespace {

using engine::InputEventKind;
using engine::Key;

class Keys : public machine_test::MachineFixture {
 protected:
  void Down(Key key) { engine::Input::Queue({InputEventKind::KeyDown, 0, {}, key}); }
  void Up(Key key) { engine::Input::Queue({InputEventKind::KeyUp, 0, {}, key}); }
  // Pressed and let go as a player would, then a few ticks for the click.
  void Press(Key key) {
    Down(key);
    Ticks(2);
    Up(key);
    Ticks(4);
  }
  float KnobPull() {
    const auto* stick = main()._joyStick.get();
    const engine::Node* knob = stick ? stick->_button.get() : nullptr;
    return knob ? -knob->local_position().y : 0.0F;
  }
};

TEST_F(Keys, SpaceBetsAndEnterStopsThroughTheirButtons) {
  OpenRound(100);
  Ticks(2);
  const int balance = main().curPoint;
  Press(Key::Space);
  Press(Key::Space);
  EXPECT_EQ(main().passPoint, 2);
  EXPECT_EQ(main().curPoint, balance - 2);
  ASSERT_TRUE(main().lightManager);
  EXPECT_TRUE(main().lightManager->StartRan);
  Press(Key::Enter);
  EXPECT_FALSE(main().lightManager->StartRan);
  EXPECT_TRUE(main().StopAlready);
}

TEST_F(Keys, AKeyDoesNothingItsButtonCouldNot) {
  // No round open: the bet and stop buttons are hidden, and the Start button
  // under the bet button's place is not pressed by Space.
  Ticks(2);
  Press(Key::Space);
  Press(Key::Enter);
  Press(Key::C);
  EXPECT_FALSE(main().IsGameStart);
  EXPECT_EQ(main().passPoint, 0);

  // A window over the buttons takes the key's tap, as it would a finger's.
  OpenRound(100);
  Ticks(2);
  game::UI_Common::Inst->ShowConfirmWindow("?", nullptr, nullptr);
  Ticks(2);
  Press(Key::Space);
  EXPECT_EQ(main().passPoint, 0);
}

// A window with controls of its own where a key's button lies swallows the
// key: the key's finger must not turn the tutorial's card (it covers the
// round's buttons) nor, with Down, ask to buy the doll the collection shows
// over the plunger's knob.
TEST_F(Keys, AWindowWithControlsOverTheButtonSwallowsTheKey) {
  OpenRound(100);
  Ticks(2);
  main().ClickHelp();
  Ticks(20);
  engine::Node* tutorial = At("Game/UIRoot/Common/HowToPlay");
  ASSERT_TRUE(tutorial && tutorial->ActiveInHierarchy());
  // Each key turns the card ("press any key") and none reaches the round below.
  const std::vector<Key> keys = {Key::Space, Key::Enter, Key::C, Key::Down};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Press(keys[i]);
    EXPECT_FALSE(tutorial->child(i)->active_self()) << "step " << i << " turned";
    EXPECT_TRUE(tutorial->child(i + 1)->active_self()) << "step " << i + 1 << " is up";
  }
  EXPECT_EQ(main().passPoint, 0);
  EXPECT_FALSE(ActiveAt("Game/UIRoot/Common/ConfirmWindow"));
  tutorial->SetActive(false);

  game::GameMain::saveData->Ticket = 100000;
  game::UI_Dolls* collection = game::UI_Dolls::Inst();
  ASSERT_TRUE(collection);
  collection->Show();
  Ticks(30);
  Press(Key::Down);
  EXPECT_FALSE(ActiveAt("Game/UIRoot/Common/ConfirmWindow"));
  EXPECT_EQ(game::GameMain::saveData->Ticket, 100000);
  // Once it is closed the key is the plunger's again.
  collection->Close();
  Ticks(2);
  Down(Key::Down);
  Ticks(20);
  EXPECT_GT(KnobPull(), 0.0F);
  Up(Key::Down);
  Ticks(4);
}

// The big win's window closes by a tap anywhere once its count is done; the
// keys are that tap: before the end they do nothing (Escape must not ask to
// exit the game over it), after it Enter, Space and Escape each close it.
TEST_F(Keys, TheBigWinsWindowClosesByKeyOnceItsCountIsDone) {
  for (const Key key : {Key::Back, Key::Enter, Key::Space}) {
    SCOPED_TRACE(static_cast<int>(key));
    OpenRound(100);
    Ticks(2);
    game::UI_Common::Inst->ShowBigPriceHint("x10", 100);
    Ticks(10);
    Press(key);
    EXPECT_TRUE(ActiveAt("Game/UIRoot/Common/BigPrice")) << "closed while it counted";
    EXPECT_FALSE(ActiveAt("Game/UIRoot/Common/ConfirmWindow")) << "a question over the window";
    Ticks(180);
    Press(key);
    EXPECT_FALSE(ActiveAt("Game/UIRoot/Common/BigPrice"));
    EXPECT_FALSE(ActiveAt("Game/UIRoot/Common/ConfirmWindow"));
    EXPECT_EQ(main().passPoint, 0) << "the key reached the round under the window";
  }
}

TEST_F(Keys, CAsksToCloseTheRound) {
  OpenRound(100);
  Ticks(2);
  Press(Key::C);
  EXPECT_TRUE(ActiveAt("Game/UIRoot/Common/ConfirmWindow"));
}

TEST_F(Keys, HeldDownPullsFurtherTheLongerItIsHeldAndReleaseLaunches) {
  OpenRound(100);
  Ticks(2);
  Press(Key::Space);
  Press(Key::Enter);
  Ticks(10);
  BallToShootPoint();
  Down(Key::Down);
  Ticks(12);  // 0.2 s
  const float early = KnobPull();
  Ticks(30);  // 0.7 s
  const float later = KnobPull();
  Ticks(60);  // well past the full pull
  const float full = KnobPull();
  EXPECT_GT(early, 5.0F);
  EXPECT_GT(later, early + 20.0F);
  EXPECT_GE(full, later);
  // The cap holds however long the key is held.
  Ticks(60);
  EXPECT_NEAR(KnobPull(), full, 0.5F);
  Up(Key::Down);
  Ticks(30);
  EXPECT_GT(BallToShootDistance(), 0.05F) << "the release launched no ball";
  EXPECT_NEAR(KnobPull(), 0.0F, 1.0F);
}

}  // namespace
