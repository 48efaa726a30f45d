#include "engine/playback/script_driver.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/test_support.h"

namespace {

using engine::input::ParseScript;
using engine::input::ScriptCommand;

TEST(InputScript, ReadsEveryCommand) {
  const auto script = ParseScript(
      "# walk to the records screen\n"
      "tap Start/Menu/Record\n"
      "tap 360,1000 2\n"
      "press \"Main Panel/Knob\" 1\n"
      "release 1\n"
      "\n"
      "drag 0 360,1000 360,1200 20   # pull the plunger\n"
      "key Back\n"
      "wait 30\n"
      "wait 1.5s\n"
      "screenshot out/menu.png\r\n"
      "quit\n");
  ASSERT_TRUE(script.ok()) << script.errors.front().Text();
  ASSERT_EQ(script.commands.size(), 10U);
  const auto& c = script.commands;
  EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Tap);
  EXPECT_EQ(c[0].path, "Start/Menu/Record");
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].at, (engine::Vec2{360, 1000}));
  EXPECT_EQ(c[1].finger, 2);
  EXPECT_EQ(c[2].path, "Main Panel/Knob");
  EXPECT_EQ(c[2].finger, 1);
  EXPECT_EQ(c[3].kind, ScriptCommand::Kind::Release);
  EXPECT_EQ(c[4].kind, ScriptCommand::Kind::Drag);
  EXPECT_EQ(c[4].to, (engine::Vec2{360, 1200}));
  EXPECT_EQ(c[4].ticks, 20);
  EXPECT_EQ(c[4].line, 7);
  EXPECT_EQ(c[5].key, engine::Key::Back);
  EXPECT_EQ(c[6].ticks, 30);
  EXPECT_EQ(c[7].seconds, 1.5F);
  EXPECT_EQ(c[8].file, "out/menu.png");
  EXPECT_EQ(c[9].kind, ScriptCommand::Kind::Quit);
}

TEST(InputScript, ErrorsCarryTheirLineNumbers) {
  const auto script = ParseScript(
      "tap\n"
      "wait 1.5x\n"
      "key shift\n"
      "drag 0 1,2 3 10\n"
      "tap A -1\n"
      "fly away\n"
      "press \"unclosed\n"
      "wait 10\n"
      "wait -3\n"
      "release 1 2\n");
  ASSERT_EQ(script.errors.size(), 9U);
  const int lines[] = {1, 2, 3, 4, 5, 6, 7, 9, 10};
  for (std::size_t i = 0; i < script.errors.size(); ++i) EXPECT_EQ(script.errors[i].line, lines[i]) << script.errors[i].Text();
  EXPECT_NE(script.errors[5].message.find("unknown command \"fly\""), std::string::npos);
  ASSERT_EQ(script.commands.size(), 1U) << "good lines are still read";
  EXPECT_EQ(script.commands[0].line, 8);
}

// Values past the limits would overflow the tick counts (a wait of 10^8 s
// is 6*10^9 ticks) and leave a finger down for ever.
TEST(InputScript, RefusesValuesThatWouldOverflow) {
  const char* refused[] = {
      "wait 100000000s", "wait 86401s",  "wait 5184001",   "wait 99999999999999999999", "wait 1e30s",
      "wait infs",       "wait nans",    "drag 0 1,2 3,4 2147483647", "drag 0 1,2 3,4 5184001",
  };
  for (const char* line : refused) {
    const auto script = ParseScript(line);
    EXPECT_EQ(script.errors.size(), 1U) << line;
    EXPECT_TRUE(script.commands.empty()) << line;
  }
  const auto longest = ParseScript("wait 86400s\nwait 5184000\ndrag 0 1,2 3,4 5184000\n");
  ASSERT_TRUE(longest.ok()) << longest.errors.front().Text();
  EXPECT_EQ(longest.commands[1].ticks, 5184000);
}

TEST(InputScript, ReadsTheWheelOverAPointOrANode) {
  const auto script = ParseScript("wheel 360,640 -3\nwheel UI_Dolls/Scroll 2.5\nwheel 360,640\nwheel A B\n");
  ASSERT_EQ(script.commands.size(), 2U);
  EXPECT_EQ(script.commands[0].kind, ScriptCommand::Kind::Wheel);
  EXPECT_EQ(script.commands[0].at, (engine::Vec2{360, 640}));
  EXPECT_EQ(script.commands[0].notches, -3);
  EXPECT_EQ(script.commands[1].path, "UI_Dolls/Scroll");
  EXPECT_EQ(script.commands[1].notches, 2.5F);
  ASSERT_EQ(script.errors.size(), 2U);
  EXPECT_EQ(script.errors[0].line, 3);
  EXPECT_EQ(script.errors[1].line, 4);
}

TEST(InputScript, ReadsAHeldKeyAndRefusesHoldsWithoutALength) {
  const auto script = ParseScript("hold Down 60\nhold escape 1\nhold shift-tab 5184000\n");
  ASSERT_TRUE(script.ok()) << script.errors.front().Text();
  ASSERT_EQ(script.commands.size(), 3U);
  EXPECT_EQ(script.commands[0].kind, ScriptCommand::Kind::Hold);
  EXPECT_EQ(script.commands[0].key, engine::Key::Down);
  EXPECT_EQ(script.commands[0].ticks, 60);
  EXPECT_EQ(script.commands[1].key, engine::Key::Back);
  EXPECT_EQ(script.commands[2].key, engine::Key::BackTab);
  // A hold of no ticks would be a key that never went down; the others lack
  // a length, a key, or the key is none the game knows.
  for (const char* line : {"hold down", "hold down 0", "hold down -4", "hold down 5184001", "hold shift 3",
                           "hold 60", "hold down 2.5", "hold down 60 1"}) {
    const auto bad = ParseScript(line);
    EXPECT_EQ(bad.errors.size(), 1U) << line;
    EXPECT_TRUE(bad.commands.empty()) << line;
  }
  // The error says which keys there are, so a script writer need not guess.
  const auto unknown = ParseScript("key shift\n");
  ASSERT_EQ(unknown.errors.size(), 1U);
  EXPECT_NE(unknown.errors[0].message.find("pagedown"), std::string::npos) << unknown.errors[0].message;
}

class Driver : public ui_test::UiFixture {
 protected:
  Driver() { engine.AddSystem(engine::Phase::EndOfFrame, &driver); }
  ~Driver() override { engine.RemoveSystem(&driver); }

  void RunUntilDone(int limit = 200) {
    for (int i = 0; i < limit && !driver.done(); ++i) engine.Tick();
    engine.RunTicks(2);
  }

  engine::input::ScriptDriver driver{engine.scene()};
};

TEST_F(Driver, TapsAButtonFoundByTheEndOfItsPath) {
  engine::Node& menu = AddNode("Menu", 0, -400, &AddNode("Start", 0, 0));
  engine::Node& record = AddNode("Record", 150, 20, &menu);
  auto& button = record.AddComponent<engine::ui::Button>();
  button.size = {120, 60};
  button.center = {10, 0};
  int clicks = 0;
  button.onClick.Add(engine::Callback::Function([&] { ++clicks; }));

  const auto point = driver.ScreenPointOf("Start/Menu/Record");
  ASSERT_TRUE(point.has_value());
  EXPECT_NEAR(point->x, 360 + 160, 1e-3);
  EXPECT_NEAR(point->y, 640 + 380, 1e-3);

  ASSERT_TRUE(driver.LoadText("tap Start/Menu/Record\nwait 3\ntap UIRoot/Start/Menu/Record\ntap Nowhere\n"));
  testing_support::LogCapture logs;
  RunUntilDone();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(driver.failures(), 1);
  EXPECT_TRUE(logs.Contains("no node \"Nowhere\""));
}

TEST_F(Driver, DragsAndHoldsWithItsOwnFinger) {
  engine::Node& n = AddNode("Slider", 0, 0);
  auto& fg = AddNode("Fg", 0, 0, &n).AddComponent<engine::ui::Sprite>();
  fg.width = 400;
  n.AddComponent<engine::ui::Button>().size = {400, 80};
  auto& slider = n.AddComponent<engine::ui::Slider>();
  slider.foreground = &fg;
  slider.set_value(0);

  driver.Drag(3, ui_test::Screen(-200, 0), ui_test::Screen(0, 0), 4);
  for (int i = 0; i < 5; ++i) engine.Tick();  // the down and three of the four moves have arrived
  EXPECT_NEAR(slider.value(), 0.375F, 1e-4);
  EXPECT_EQ(runtime.events().Captured(3), n.GetComponent<engine::ui::Button>());
  RunUntilDone();
  EXPECT_NEAR(slider.value(), 0.5F, 1e-4);
  EXPECT_EQ(runtime.events().Captured(3), nullptr);
}

TEST_F(Driver, KeysWaitsScreenshotsAndQuit) {
  std::vector<std::string> shots;
  driver.SetScreenshotHandler([&](const std::string& f) { shots.push_back(f); });
  ASSERT_TRUE(driver.LoadText("key back\nwait 0.5s\nscreenshot a.png\nquit\n"));
  engine.Tick();  // queues the key
  engine.Tick();
  EXPECT_TRUE(engine::Input::KeyPressed(engine::Key::Back));
  engine.Tick();
  EXPECT_FALSE(engine::Input::KeyHeld(engine::Key::Back));
  engine.RunTicks(29);
  EXPECT_TRUE(shots.empty()) << "0.5 s is 30 ticks";
  engine.Tick();
  EXPECT_EQ(shots, (std::vector<std::string>{"a.png"}));
  EXPECT_TRUE(engine.quit_requested());
  EXPECT_TRUE(driver.done());
}

// A held key is down for exactly its ticks, pressed once at the start and let
// go at the end, and the next command waits for it; `key` is a hold of one.
TEST_F(Driver, HoldsAKeyDownForItsTicks) {
  using engine::Input;
  using engine::Key;
  struct Case {
    const char* script;
    Key key;
    int held;
  };
  for (const Case c : {Case{"hold down 5\nkey y\n", Key::Down, 5}, Case{"hold enter 1\nkey y\n", Key::Enter, 1},
                       Case{"key space\nkey y\n", Key::Space, 1}}) {
    ASSERT_TRUE(driver.LoadText(c.script)) << c.script;
    int held = 0, pressed = 0, tick_of_y = -1;
    for (int tick = 0; tick < 20; ++tick) {
      engine.Tick();
      held += Input::KeyHeld(c.key) ? 1 : 0;
      pressed += Input::KeyPressed(c.key) ? 1 : 0;
      if (Input::KeyPressed(Key::Y)) {
        tick_of_y = tick;
        EXPECT_FALSE(Input::KeyHeld(c.key)) << c.script << ": let go before the next";
      }
    }
    EXPECT_EQ(held, c.held) << c.script;
    EXPECT_EQ(pressed, 1) << c.script;
    // The held key came in the tick after the first, the key after it the
    // tick after the hold ended.
    EXPECT_EQ(tick_of_y, c.held + 2) << c.script;
    EXPECT_TRUE(driver.done());
  }
  // Made in code, a hold of no ticks still goes down and up.
  driver.HoldKey(Key::Down, 0);
  int held = 0;
  for (int tick = 0; tick < 5; ++tick) {
    engine.Tick();
    held += Input::KeyHeld(Key::Down) ? 1 : 0;
  }
  EXPECT_EQ(held, 1);
}

// The bot feeds the driver for as long as it plays: what has run must go,
// or a million bets hold every tap they ever made.
TEST_F(Driver, DropsTheCommandsItHasRun) {
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 20; ++i) driver.TapAt({10, 10}).Wait(1);
    EXPECT_EQ(driver.queued(), 40U);
    RunUntilDone(400);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(driver.queued(), 0U);
  }
  // Made in code, a wait past the limit is held to it rather than overflowing.
  driver.Drag(0, {1, 1}, {2, 2}, std::numeric_limits<int>::max());
  engine.Tick();
  EXPECT_FALSE(driver.done());
}

}  // namespace
