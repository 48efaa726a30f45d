// A whole round played with a game controller, through the real program in
// its window (SDL's dummy driver) and a pad made with SDL's virtual joystick:
// the shoulder button walks the focus ring to Insert Coin and A presses it,
// A turns the tutorial, bets twice, X stops the lamps, the d-pad held down
// pulls the plunger and lets go to launch, Y asks to cash out, the d-pad
// moves between No and Yes, A answers, B closes the exit question and, asked
// again, A on Yes quits. The record on disk then holds the round, and the
// run's replay ends with the same record. (What each
// button is, hot-plug and the mappings are tested in controller_test.cpp.)
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/run_modes.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/key_tap.h"
#include "engine/ui/ui_event_system.h"
#include "game/core/game_main.h"
#include "game/screens/main/ui_main.h"
#include "tests/support/test_support.h"

namespace {

class ControllerRound : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver's window never has the focus, and SDL drops a pad's
    // events while no window of the program has it.
    ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    ::unsetenv("SDL_GAMECONTROLLERCONFIG");
  }
  void TearDown() override {
    if (pad_ != nullptr) SDL_JoystickClose(pad_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }

  // Frames in real time until `done` holds or `limit` ticks have run; false on the limit.
  bool RunUntil(const std::function<bool()>& done, std::uint64_t limit) {
    const std::uint64_t end = session_->engine().ticks_run() + limit;
    while (!done()) {
      if (session_->engine().ticks_run() >= end || !session_->Frame()) return done();
      session_->WaitForNextFrame();
    }
    return true;
  }
  // Runs until `ticks` more ticks have passed (or the run ends).
  void RunTicks(std::uint64_t ticks) {
    const std::uint64_t end = session_->engine().ticks_run() + ticks;
    RunUntil([&] { return session_->engine().ticks_run() >= end; }, ticks + 1);
  }
  // A button pressed for a few ticks and let go, as a thumb does.
  void Press(SDL_GameControllerButton button, std::uint64_t held = 3) {
    SDL_JoystickSetVirtualButton(pad_, button, 1);
    RunTicks(held);
    SDL_JoystickSetVirtualButton(pad_, button, 0);
    RunTicks(6);
  }
  static game::UI_Main& Main() { return *game::UI_Main::Inst; }
  // What the round and the screen are at, for a failure's message.
  std::string Where() {
    std::string out = "balance " + std::to_string(Main().curPoint) + ", bet " + std::to_string(Main().passPoint) +
                      ", stopped " + std::to_string(Main().StopAlready) + ", question " + std::to_string(Asked());
    const engine::Node* close = session_->engine().scene().Find("Game/UIRoot/Main/GamePanel/Close");
    if (close != nullptr) {
      out += ", cash-out active " + std::to_string(close->ActiveInHierarchy());
      if (const auto* b = close->GetComponent<engine::ui::Button>()) {
        const engine::ui::Button* top = engine::ui::TopButtonAt(session_->engine().scene(), b->HitCenterWorld());
        out += ", on top there: " + (top != nullptr ? top->node().Path() : std::string("nothing"));
      }
    }
    return out;
  }
  // A question is on show.
  bool Asked() {
    const engine::Node* window = session_->engine().scene().Find("Game/UIRoot/Common/ConfirmWindow");
    return window != nullptr && window->ActiveInHierarchy();
  }

  testing_support::TempDir dir_;
  std::unique_ptr<app::Session> session_;
  SDL_Joystick* pad_ = nullptr;
  int index_ = -1;
};

TEST_F(ControllerRound, AWholeRoundWithThePadAloneChangesTheRecord) {
  app::RunSettings settings;
  settings.data_dir = dir_.path().string();
  settings.seed = 3;
  settings.record = (dir_.path() / "pad.replay").string();
  session_ = std::make_unique<app::Session>(settings, app::PickRunMode(settings), std::chrono::steady_clock::now());
  ASSERT_TRUE(session_->Start());
  ASSERT_NE(session_->window(), nullptr);

  // Plugged in once the game runs, as a player would.
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Round Pad";
  index_ = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index_, 0) << SDL_GetError();
  pad_ = SDL_JoystickOpen(index_);
  ASSERT_NE(pad_, nullptr) << SDL_GetError();
  ASSERT_TRUE(RunUntil([&] { return session_->window()->controllers() == 1U; }, 30)) << "the pad was not opened";
  ASSERT_TRUE(RunUntil([] { return game::UI_Main::Inst != nullptr; }, 30)) << "the main screen did not start";
  RunTicks(10);
  const std::int32_t money = game::GameMain::saveData->Money;

  // The right shoulder is Tab: the first brings the ring out on the coin
  // counter, three more reach Insert Coin, and A presses it.
  for (int i = 0; i < 4; ++i) Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(Main().IsGameStart) << "A on Insert Coin opened no round";
  RunTicks(30);
  // The first round's tutorial: five cards, each turned by A, the last one's button closes it.
  for (int i = 0; i < 5; ++i) Press(SDL_CONTROLLER_BUTTON_A);
  const int balance = Main().curPoint;
  Press(SDL_CONTROLLER_BUTTON_A);
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Main().passPoint, 2) << "A bets while the ring is away";
  EXPECT_EQ(Main().curPoint, balance - 2);
  Press(SDL_CONTROLLER_BUTTON_X);
  ASSERT_TRUE(Main().StopAlready) << "X stops the lamps";
  RunTicks(30);

  // The d-pad held down pulls the plunger as Down does; let go, it launches,
  // and the ball ends the bet where it lands.
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
  RunTicks(70);
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
  ASSERT_TRUE(RunUntil([&] { return Main().passPoint == 0; }, 60 * 12)) << "the ball never ended the bet: " << Where();
  const int after_bet = Main().curPoint;
  EXPECT_GE(after_bet, balance - 2) << "a bet ends with its points lost or paid";

  // A hit's payout shows over the buttons for a moment, a big one in a window
  // of its own, which B closes. (Which it is depends on the frames the
  // presses fell in: the lamps and the pins draw on one random stream.)
  const auto cash_out_free = [&] { return engine::ui::KeyTap::Bound(session_->engine().scene(), engine::Key::C); };
  const auto big_win = [&] {
    const engine::Node* window = session_->engine().scene().Find("Game/UIRoot/Common/BigPrice");
    return window != nullptr && window->ActiveInHierarchy();
  };
  ASSERT_TRUE(RunUntil([&] { return cash_out_free() || big_win(); }, 600)) << Where();
  if (big_win()) {
    RunTicks(180);  // its count runs to the end first, as a tap must wait for
    Press(SDL_CONTROLLER_BUTTON_B);
    RunTicks(30);
    EXPECT_FALSE(big_win()) << "B closes the big win's window";
  }
  ASSERT_TRUE(RunUntil(cash_out_free, 600)) << "the cash-out button never came free: " << Where();

  // Y asks to cash out. The first d-pad press shows the ring on Yes, Right
  // goes to No, Left back to Yes, and A answers.
  Press(SDL_CONTROLLER_BUTTON_Y);
  ASSERT_TRUE(Asked()) << "Y asks to cash out";
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  Press(SDL_CONTROLLER_BUTTON_A);
  RunTicks(10);
  EXPECT_EQ(Main().curPoint, 0) << "Yes cashed the balance out";
  EXPECT_EQ(game::GameMain::saveData->Ticket, after_bet);
  ASSERT_TRUE(Main()._gStart);
  EXPECT_TRUE(Main()._gStart->ActiveInHierarchy()) << "Insert Coin is back";

  // B on the main screen asks to exit; B again is No; asked again, the
  // first A shows the ring on Yes, the second quits.
  Press(SDL_CONTROLLER_BUTTON_B);
  ASSERT_TRUE(Asked()) << "B asks to exit";
  Press(SDL_CONTROLLER_BUTTON_B);
  RunTicks(30);
  EXPECT_FALSE(Asked()) << "B closed the question";
  EXPECT_FALSE(session_->engine().quit_requested()) << "B said No";
  Press(SDL_CONTROLLER_BUTTON_B);
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(session_->engine().quit_requested()) << "the first A only shows the ring";
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(session_->engine().quit_requested()) << "Yes on the exit question quits";
  EXPECT_FALSE(session_->Frame()) << "the run is over";
  SDL_JoystickClose(pad_);
  pad_ = nullptr;
  SDL_JoystickDetachVirtual(index_);
  index_ = -1;
  EXPECT_EQ(session_->Finish(), 0);

  // On disk: the round's coins spent, the two points bet, one bet ended, the
  // balance cashed out as tickets.
  std::string error;
  auto store = engine::storage::Preferences::Open(dir_.path() / "preferences.db", &error);
  ASSERT_TRUE(store) << error;
  const auto text = store->GetString("PlayerSaveJ");
  ASSERT_TRUE(text);
  const auto record = nlohmann::json::parse(*text);
  EXPECT_EQ(record["Money"].get<int>(), money - 10);
  EXPECT_EQ(record["Record_CoinCount"].get<int>(), 2);
  int ended = 0;
  for (const char* k : {"Record_P0", "Record_P2", "Record_P4", "Record_P6", "Record_P8", "Record_P10"})
    ended += record[k].get<int>();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(record["Ticket"].get<int>(), after_bet);
  EXPECT_FALSE(record["FirstPlay"].get<bool>());
  store.reset();

  // The pad's buttons were recorded as the keys they play: the replay, headless,
  // ends with the same store.
  std::ifstream file(settings.record);
  const std::string replay_text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(replay_text.find("key-down down"), std::string::npos) << "the held d-pad is not in the replay";
  app::RunSettings replay;
  replay.headless = true;
  replay.replay = settings.record;
  replay.data_dir = (dir_.path() / "replayed").string();
  app::Session again(replay, app::PickRunMode(replay), std::chrono::steady_clock::now());
  ASSERT_TRUE(again.Start());
  while (again.Frame()) {
  }
  EXPECT_EQ(again.Finish(), 0) << "the replay ended with another record";
}

}  // namespace
