// Game controllers through SDL's virtual joystick (the test machine has no
// pad): plugged in while the window runs, its buttons, d-pad and stick play
// the game's keys, pulled out it lets go; mappings from the environment and
// from the data folder's gamecontrollerdb.txt decide what its buttons are.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/controller_mappings.h"
#include "engine/platform/sdl_session.h"
#include "engine/platform/window.h"
#include "engine/storage/data_folder.h"
#include "tests/support/test_support.h"

namespace {

using engine::Input;
using engine::InputEventKind;
using engine::Key;
using engine::platform::SdlSession;
using engine::platform::Window;

class Controllers : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy driver's window never has the focus, and SDL drops a pad's
    // events while no window of the program has it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    std::string error;
    ASSERT_TRUE(engine::storage::InitDataFolder(dir_.path(), &error)) << error;
    Input::Reset();
  }
  void TearDown() override {
    window_.reset();
    session_.reset();
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    Input::Reset();
  }
  void Start() {
    std::string error;
    session_ = SdlSession::Start(SdlSession::Mode::Window, &error);
    ASSERT_TRUE(session_) << error;
    window_ = Window::Open({}, &error);
    ASSERT_TRUE(window_) << error;
  }
  // A pad with SDL's standard layout: every button and axis SDL names.
  static int Attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x1234;
    desc.product_id = 0x5678;
    desc.name = "Test Pad";
    return SDL_JoystickAttachVirtualEx(&desc);
  }
  // The keys that went down after pumping the window's events for a tick.
  std::set<Key> Pump() {
    window_->PumpEvents();
    (void)Input::BeginTick();
    std::set<Key> down;
    for (const Key k : {Key::Space, Key::Enter, Key::C, Key::Back, Key::Up, Key::Down, Key::Left, Key::Right,
                        Key::Tab, Key::BackTab})
      if (Input::KeyPressed(k)) down.insert(k);
    return down;
  }
  std::string GuidOfFirst() {
    char text[64] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(0), text, sizeof text);
    return text;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<SdlSession> session_;
  std::unique_ptr<Window> window_;
};

TEST_F(Controllers, APadPluggedInPlaysTheKeysAndLetsGoWhenPulledOut) {
  Start();
  EXPECT_EQ(window_->controllers(), 0U);
  const int index = Attach();
  ASSERT_GE(index, 0) << SDL_GetError();
  Pump();
  ASSERT_EQ(window_->controllers(), 1U) << "opened as it was plugged in";
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_TRUE(pad);
  struct Case {
    int button;
    Key key;
  };
  for (const Case c : {Case{SDL_CONTROLLER_BUTTON_A, Key::Space}, Case{SDL_CONTROLLER_BUTTON_B, Key::Back},
                       Case{SDL_CONTROLLER_BUTTON_X, Key::Enter}, Case{SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
                       Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
                       Case{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::Tab}}) {
    SDL_JoystickSetVirtualButton(pad, c.button, 1);
    EXPECT_EQ(Pump(), std::set<Key>{c.key}) << c.button;
    SDL_JoystickSetVirtualButton(pad, c.button, 0);
    Pump();
    EXPECT_FALSE(Input::KeyHeld(c.key)) << c.button;
  }
  // The stick held down is the plunger's Down; pulled out, the pad lets go.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000);
  EXPECT_EQ(Pump(), std::set<Key>{Key::Down});
  EXPECT_TRUE(Input::KeyHeld(Key::Down));
  SDL_JoystickClose(pad);
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  Pump();
  EXPECT_FALSE(Input::KeyHeld(Key::Down)) << "a pad pulled out lets go";
  EXPECT_EQ(window_->controllers(), 0U);
  // And plugged in again, it plays again.
  const int again = Attach();
  Pump();
  EXPECT_EQ(window_->controllers(), 1U);
  SDL_Joystick* pad2 = SDL_JoystickOpen(again);
  SDL_JoystickSetVirtualButton(pad2, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(Pump(), std::set<Key>{Key::Space});
  SDL_JoystickClose(pad2);
  SDL_JoystickDetachVirtual(again);
}

// What a button is comes from SDL's database: a mapping in the environment,
// or in the data folder's file, says the pad's first button is B (back) or X
// (stop) instead of A.
TEST_F(Controllers, MappingsFromTheEnvironmentAndTheDataFolderAreHonoured) {
  Start();
  ASSERT_GE(Attach(), 0);
  const std::string guid = GuidOfFirst();
  SDL_JoystickDetachVirtual(0);
  window_.reset();
  session_.reset();

  setenv("SDL_GAMECONTROLLERCONFIG", (guid + ",Env Pad,a:b1,b:b0,x:b2,").c_str(), 1);
  Start();
  int index = Attach();
  Pump();
  ASSERT_EQ(window_->controllers(), 1U);
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  SDL_JoystickSetVirtualButton(pad, 0, 1);
  EXPECT_EQ(Pump(), std::set<Key>{Key::Back}) << "button 0 is B by the environment's mapping";
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  window_.reset();
  session_.reset();
  unsetenv("SDL_GAMECONTROLLERCONFIG");

  {
    std::ofstream file(dir_.path() / std::string(engine::platform::kControllerMappingsFile));
    // As in SDL's community database, each line names its platform.
    file << "# a pad of the player's own\n" << guid << ",File Pad,a:b1,b:b2,x:b0,platform:Linux,\nnot a mapping\n";
  }
  Start();
  index = Attach();
  Pump();
  ASSERT_EQ(window_->controllers(), 1U);
  EXPECT_STREQ(SDL_GameControllerNameForIndex(index), "File Pad");
  pad = SDL_JoystickOpen(index);
  SDL_JoystickSetVirtualButton(pad, 0, 1);
  EXPECT_EQ(Pump(), std::set<Key>{Key::Enter}) << "button 0 is X by the data folder's mapping";
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
}

}  // namespace
