#pragma once
// Input for the current tick. Backends (the SDL window, the scripted driver,
// tests) queue events at any time; the engine's input phase applies them at
// the start of a tick, so every component of the tick sees the same state.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

// Space bets, Enter stops the roulette, Down pulls the plunger, C closes the
// round (the scene binds them to buttons); Back is Escape.
// The keys the game knows; a controller's buttons arrive as the same keys.
// `Any` is no key of its own: KeyPressed(Any) is true when any key went down
// (but the fullscreen, overlay and mute switches), KeyHeld(Any) while one is held.
enum class Key { Back, Fullscreen, DebugOverlay, Space, Enter, Down, C, Backspace, Other, M, Up, Left, Right, Tab, BackTab, PageUp,
                 PageDown, Home, End, Y, N, Any };

// Command: an instruction from the program driving the game rather than from
// a player (the self-playing bot's own hand on its purse or on a stuck ball);
// `text` holds it, and the engine's command handler carries it out (Engine::Command).
enum class InputEventKind { FingerDown, FingerMove, FingerUp, KeyDown, KeyUp, FocusGained, FocusLost, QuitRequest, Text, Wheel, Command };

struct InputEvent {
  InputEventKind kind = InputEventKind::FingerDown;
  int finger = 0;     // finger id for finger events; the mouse is finger 0
  Vec2 position{};    // screen position in design pixels, origin top-left
  Key key = Key::Other;
  // Made by the game from another event (a key playing a finger on its
  // button): a recording leaves it out, since replaying the key makes it again.
  bool derived = false;
  std::string text{};  // Text: what was typed (UTF-8); Command: the instruction
  // Wheel: notches turned, positive away from the player (scrolls towards the
  // start of a list); `position` is where the pointer is.
  float wheel = 0;
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int finger = 0;
  Vec2 position{};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static void Queue(const InputEvent& event);
  // The input phase: turns queued events into this tick's state and returns
  // the focus and quit events for the engine to hand on.
  static std::vector<InputEvent> BeginTick();

  // Touches down during this tick (began, moved, stationary) and those that
  // ended in it.
  static const std::vector<Touch>& Touches();
  static const Touch* FindTouch(int finger);
  // Where the pointer (the most recent finger) was last seen, in design pixels.
  static Vec2 PointerPosition();
  // Wheel notches turned during this tick (positive away from the player),
  // and where the pointer was then.
  static float WheelDelta();
  static Vec2 WheelPosition();
  static bool KeyPressed(Key key);  // went down during this tick
  // Whether KeyPressed answers true for some key: most ticks no key goes
  // down, and a component that only reads keys can stop there.
  static bool AnyKeyPressed();
  static bool KeyHeld(Key key);
  // While a text field has the keyboard, keys do not reach the game:
  // KeyPressed and KeyHeld answer false for every key but the overlay and
  // fullscreen switches, and the field reads them with KeyTyped and TypedText.
  static void SetTextCapture(bool on);
  static bool TextCaptured();
  static bool KeyTyped(Key key);  // went down during this tick, captured or not
  // Text typed during this tick (UTF-8).
  static const std::string& TypedText();
  static void Reset();
  // Told of every event as the input phase applies it, in order (a replay
  // recorder); an empty function stops it.
  static void SetObserver(std::function<void(const InputEvent&)> observer);
  // Tells the observer of an event applied outside the input phase (a
  // command carried out between two ticks), as if the next tick applied it first.
  static void Observe(const InputEvent& event);
};

}  // namespace engine
