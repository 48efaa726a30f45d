#include "engine/platform/sdl_events.h"

// The SDL adapter is tested with SDL's own event structs; the include path
// of the engine's SDL dependency is not the tests', so name the folder.
#include <SDL2/SDL.h>

#include <gtest/gtest.h>

namespace {

using engine::InputEvent;
using engine::InputEventKind;
using engine::Key;
using engine::platform::PointerMapping;
using engine::platform::SdlEventTranslator;

// A 500 x 500 window on a 2x display: drawable 1000 x 1000, design area
// 563 x 1000 output pixels centred (bars of 218 and 219 pixels).
PointerMapping HighDpiSquare() {
  PointerMapping m;
  m.viewport = engine::render::Viewport::Fit(1000, 1000);
  m.output_per_window_x = 2;
  m.output_per_window_y = 2;
  m.window_width = 500;
  m.window_height = 500;
  return m;
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = id;
  e.tfinger.x = fx;
  e.tfinger.y = fy;
  return e;
}

SDL_Event KeyEvent(SDL_Keycode code, bool down = true, int repeat = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = code;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}

SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

std::vector<InputEvent> Translate(SdlEventTranslator& t, std::initializer_list<SDL_Event> events,
                            const PointerMapping& m = HighDpiSquare()) {
  std::vector<InputEvent> out;
  for (const SDL_Event& e : events) t.Translate(e, m, out);
  return out;
}

TEST(SdlEvents, MouseDragIsFingerZeroInScreenCoordinatesThroughTheLetterbox) {
  SdlEventTranslator t;
  // Window point (250, 250) is the drawable's centre: the screen's centre.
  // Window x 109 is output 218, the content's left edge.
  const auto out = Translate(t, {Mouse(SDL_MOUSEMOTION, 10, 10), Mouse(SDL_MOUSEBUTTONDOWN, 250, 250),
                           Mouse(SDL_MOUSEMOTION, 250, 0), Mouse(SDL_MOUSEBUTTONUP, 250, 500)});
  ASSERT_EQ(out.size(), 3U);  // a move with no button held is nobody's finger
  EXPECT_EQ(out[0].kind, InputEventKind::FingerDown);
  EXPECT_EQ(out[1].kind, InputEventKind::FingerMove);
  EXPECT_EQ(out[2].kind, InputEventKind::FingerUp);
  for (const auto& e : out) EXPECT_EQ(e.finger, 0);
  EXPECT_NEAR(out[0].position.x, 360, 1);
  EXPECT_NEAR(out[0].position.y, 640, 1);
  EXPECT_NEAR(out[1].position.y, 0, 1);
  EXPECT_NEAR(out[2].position.y, 1280, 1);
  const auto edge = Translate(t, {Mouse(SDL_MOUSEBUTTONDOWN, 109, 0)});
  EXPECT_NEAR(edge[0].position.x, 0, 1);
}

TEST(SdlEvents, TheWheelTurnsWhereThePointerIsAndAFlippedWheelTheSameWay) {
  SdlEventTranslator t;
  const auto wheel = [](int y, bool flipped, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.which = which;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
  };
  // The pointer moved without a button: no finger, but the wheel knows where it is.
  const auto out = Translate(t, {Mouse(SDL_MOUSEMOTION, 250, 250), wheel(-2, false), wheel(2, true), wheel(0, false),
                                 wheel(1, false, SDL_TOUCH_MOUSEID)});
  ASSERT_EQ(out.size(), 2U) << "no finger for the move; nothing for a zero or a touch pad's synthetic wheel";
  for (const auto& e : out) {
    EXPECT_EQ(e.kind, InputEventKind::Wheel);
    EXPECT_EQ(e.wheel, -2) << "towards the player, whichever way the device counts";
    EXPECT_NEAR(e.position.x, 360, 1);
    EXPECT_NEAR(e.position.y, 640, 1);
  }
}

TEST(SdlEvents, TouchFingersGetSmallIdsAndTheSyntheticMouseIsIgnored) {
  SdlEventTranslator t;
  const auto out = Translate(t, {Finger(SDL_FINGERDOWN, 900, 0.5F, 0.5F), Mouse(SDL_MOUSEBUTTONDOWN, 250, 250, SDL_TOUCH_MOUSEID),
                           Finger(SDL_FINGERDOWN, 901, 0.5F, 0.25F), Finger(SDL_FINGERMOTION, 901, 0.5F, 0.3F),
                           Finger(SDL_FINGERUP, 900, 0.5F, 0.5F), Finger(SDL_FINGERDOWN, 902, 0.5F, 0.5F)});
  ASSERT_EQ(out.size(), 5U);
  EXPECT_EQ(out[0].finger, 1);
  EXPECT_EQ(out[1].finger, 2);
  EXPECT_EQ(out[2].kind, InputEventKind::FingerMove);
  EXPECT_EQ(out[2].finger, 2);
  EXPECT_EQ(out[3].kind, InputEventKind::FingerUp);
  EXPECT_EQ(out[4].finger, 1);  // the freed id is used again
  EXPECT_NEAR(out[1].position.y, 320, 1);
  // A finger nobody saw go down is not reported.
  EXPECT_TRUE(Translate(t, {Finger(SDL_FINGERUP, 555, 0.1F, 0.1F)}).empty());
}

TEST(SdlEvents, LosingFocusLiftsEveryFingerBeforeTellingTheGame) {
  SdlEventTranslator t;
  Translate(t, {Mouse(SDL_MOUSEBUTTONDOWN, 250, 250), Finger(SDL_FINGERDOWN, 1, 0.5F, 0.5F)});
  const auto out = Translate(t, {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
  ASSERT_EQ(out.size(), 4U);
  EXPECT_EQ(out[0].kind, InputEventKind::FingerUp);
  EXPECT_EQ(out[1].kind, InputEventKind::FingerUp);
  EXPECT_EQ(out[2].kind, InputEventKind::FocusLost);
  EXPECT_EQ(out[3].kind, InputEventKind::FocusGained);
  EXPECT_FALSE(t.mouse_down());
  EXPECT_EQ(t.fingers_down(), 0U);
}

TEST(SdlEvents, KeysQuitAndRepeats) {
  SdlEventTranslator t;
  struct Case {
    SDL_Keycode code;
    Key key;
  };
  for (const Case c : {Case{SDLK_ESCAPE, Key::Back}, Case{SDLK_AC_BACK, Key::Back}, Case{SDLK_F11, Key::Fullscreen},
                       Case{SDLK_F3, Key::DebugOverlay}, Case{SDLK_SPACE, Key::Space}, Case{SDLK_RETURN, Key::Enter},
                       Case{SDLK_DOWN, Key::Down}, Case{SDLK_c, Key::C}, Case{SDLK_a, Key::Other},
                       Case{SDLK_UP, Key::Up}, Case{SDLK_LEFT, Key::Left}, Case{SDLK_RIGHT, Key::Right},
                       Case{SDLK_TAB, Key::Tab}, Case{SDLK_PAGEUP, Key::PageUp}, Case{SDLK_PAGEDOWN, Key::PageDown},
                       Case{SDLK_HOME, Key::Home}, Case{SDLK_END, Key::End}, Case{SDLK_y, Key::Y},
                       Case{SDLK_n, Key::N}}) {
    const auto out = Translate(t, {KeyEvent(c.code), KeyEvent(c.code, true, 1), KeyEvent(c.code, false)});
    ASSERT_EQ(out.size(), 2U) << c.code;  // the repeat is dropped
    EXPECT_EQ(out[0].kind, InputEventKind::KeyDown);
    EXPECT_EQ(out[0].key, c.key);
    EXPECT_EQ(out[1].kind, InputEventKind::KeyUp);
  }
  // Shift+Tab goes back, and lets go as it went down even when Shift is let go first.
  SDL_Event shift_tab = KeyEvent(SDLK_TAB);
  shift_tab.key.keysym.mod = KMOD_LSHIFT;
  auto tabs = Translate(t, {shift_tab, KeyEvent(SDLK_TAB, false), KeyEvent(SDLK_TAB), KeyEvent(SDLK_TAB, false)});
  ASSERT_EQ(tabs.size(), 4U);
  EXPECT_EQ(tabs[0].key, Key::BackTab);
  EXPECT_EQ(tabs[1].key, Key::BackTab);
  EXPECT_EQ(tabs[1].kind, InputEventKind::KeyUp);
  EXPECT_EQ(tabs[2].key, Key::Tab);
  EXPECT_EQ(tabs[3].key, Key::Tab);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  const auto out = Translate(t, {quit});
  ASSERT_EQ(out.size(), 1U);
  EXPECT_EQ(out[0].kind, InputEventKind::QuitRequest);
}

// Alt+Enter is full screen as F11 is, never an Enter; other modifiers leave a key as it is.
TEST(SdlEvents, AltEnterIsTheFullscreenKey) {
  SdlEventTranslator t;
  struct Case {
    SDL_Keycode code;
    Uint16 mod;
    Key key;
  };
  for (const Case c : {Case{SDLK_RETURN, KMOD_LALT, Key::Fullscreen}, Case{SDLK_RETURN, KMOD_RALT, Key::Fullscreen},
                       Case{SDLK_KP_ENTER, KMOD_LALT | KMOD_NUM, Key::Fullscreen},
                       Case{SDLK_RETURN, KMOD_LCTRL, Key::Enter}, Case{SDLK_RETURN, KMOD_NONE, Key::Enter},
                       Case{SDLK_SPACE, KMOD_LALT, Key::Space}, Case{SDLK_F11, KMOD_LSHIFT, Key::Fullscreen}}) {
    SDL_Event down = KeyEvent(c.code);
    down.key.keysym.mod = c.mod;
    const auto out = Translate(t, {down});
    ASSERT_EQ(out.size(), 1U) << c.code << " " << c.mod;
    EXPECT_EQ(out[0].key, c.key) << c.code << " " << c.mod;
  }
}

// A game controller's buttons are the keys they stand for; its left stick
// pushed down is Down, let go nearer the middle than it took hold.
TEST(SdlEvents, GameControllerButtonsAndStickAreKeys) {
  SdlEventTranslator t;
  struct Case {
    int button;
    Key key;
  };
  for (const Case c : {Case{SDL_CONTROLLER_BUTTON_A, Key::Space}, Case{SDL_CONTROLLER_BUTTON_X, Key::Enter},
                       Case{SDL_CONTROLLER_BUTTON_Y, Key::C}, Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
                       Case{SDL_CONTROLLER_BUTTON_B, Key::Back}, Case{SDL_CONTROLLER_BUTTON_BACK, Key::Back},
                       Case{SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up}, Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
                       Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
                       Case{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::BackTab},
                       Case{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::Tab}}) {
    SDL_Event down{}, up{};
    down.type = SDL_CONTROLLERBUTTONDOWN;
    down.cbutton.button = static_cast<Uint8>(c.button);
    up.type = SDL_CONTROLLERBUTTONUP;
    up.cbutton.button = static_cast<Uint8>(c.button);
    const auto out = Translate(t, {down, up});
    ASSERT_EQ(out.size(), 2U) << c.button;
    EXPECT_EQ(out[0].kind, InputEventKind::KeyDown);
    EXPECT_EQ(out[0].key, c.key);
    EXPECT_EQ(out[1].kind, InputEventKind::KeyUp);
  }
  SDL_Event other{};
  other.type = SDL_CONTROLLERBUTTONDOWN;
  other.cbutton.button = SDL_CONTROLLER_BUTTON_LEFTSTICK;
  EXPECT_TRUE(Translate(t, {other}).empty());

  const auto stick = [](int value, int which = 0, int axis = SDL_CONTROLLER_AXIS_LEFTY) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = which;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
  };
  // Down past the threshold once, wobbling above the release point, then back.
  auto out = Translate(t, {stick(5000), stick(20000), stick(12000), stick(25000), stick(4000)});
  ASSERT_EQ(out.size(), 2U);
  EXPECT_EQ(out[0].kind, InputEventKind::KeyDown);
  EXPECT_EQ(out[0].key, Key::Down);
  EXPECT_EQ(out[1].kind, InputEventKind::KeyUp);
  // Each way the stick leans is its own arrow; a lean across lets go of the other way.
  out = Translate(t, {stick(-20000, 1), stick(-30000, 1, SDL_CONTROLLER_AXIS_LEFTX), stick(20000, 1, SDL_CONTROLLER_AXIS_LEFTX),
                      stick(0, 1), stick(0, 1, SDL_CONTROLLER_AXIS_LEFTX)});
  ASSERT_EQ(out.size(), 6U);
  const std::vector<std::pair<InputEventKind, Key>> leans = {
      {InputEventKind::KeyDown, Key::Up},   {InputEventKind::KeyDown, Key::Left}, {InputEventKind::KeyUp, Key::Left},
      {InputEventKind::KeyDown, Key::Right}, {InputEventKind::KeyUp, Key::Up},   {InputEventKind::KeyUp, Key::Right}};
  for (std::size_t i = 0; i < leans.size(); ++i) {
    EXPECT_EQ(out[i].kind, leans[i].first) << i;
    EXPECT_EQ(out[i].key, leans[i].second) << i;
  }
  // Other axes are nothing; a controller pulled out while held lets go.
  EXPECT_TRUE(Translate(t, {stick(30000, 0, SDL_CONTROLLER_AXIS_RIGHTX)}).empty());
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 3;
  out = Translate(t, {stick(30000, 3), removed});
  ASSERT_EQ(out.size(), 2U);
  EXPECT_EQ(out[1].kind, InputEventKind::KeyUp);
}

}  // namespace
