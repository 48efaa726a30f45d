#pragma once
// SDL events into the engine's input queue. Positions go from window
// coordinates (or a touch's 0..1 window fraction) to output pixels, then
// through the letterbox to screen coordinates (design pixels, top-left
// origin, y down). The mouse's left button is finger 0, so everything that
// follows a finger (dragging the plunger) works with a mouse; touch fingers
// get ids 1, 2, ... while they are down. Losing focus lifts every finger, so
// a drag never sticks.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/viewport.h"

union SDL_Event;

namespace engine::platform {

// From window coordinates to screen coordinates.
struct PointerMapping {
  render::Viewport viewport;
  // Output pixels per window coordinate (2 on a typical high-DPI display).
  float output_per_window_x = 1;
  float output_per_window_y = 1;
  int window_width = render::kDesignWidth;
  int window_height = render::kDesignHeight;

  Vec2 FromWindow(float x, float y) const {
    return viewport.OutputToScreen({x * output_per_window_x, y * output_per_window_y});
  }
  // A touch position as a fraction of the window.
  Vec2 FromFraction(float fx, float fy) const {
    return FromWindow(fx * static_cast<float>(window_width), fy * static_cast<float>(window_height));
  }
};

Key KeyFromSdl(std::int32_t sdl_keycode);
// F11, and Enter with Alt held: the window switches full screen and the game
// sees Key::Fullscreen (never an Enter).
bool IsFullscreenKey(std::int32_t sdl_keycode, std::uint16_t sdl_modifiers);
// A game controller's button as the key it stands for (SDL's standard
// layout): A bets and presses (Space), X stops the roulette (Enter), Y
// closes the round (C), the d-pad is the arrow keys (its down pulls the
// plunger), the shoulder buttons are Tab and Shift+Tab, B and Back are
// Escape. Other buttons stand for nothing.
Key KeyFromControllerButton(int sdl_button);

class SdlEventTranslator {
 public:
  // Appends what `event` means to the game (possibly nothing).
  void Translate(const SDL_Event& event, const PointerMapping& mapping, std::vector<InputEvent>& out);

  bool mouse_down() const { return mouse_down_; }
  std::size_t fingers_down() const { return fingers_.size(); }

 private:
  int FingerFor(std::int64_t touch, std::int64_t finger);
  void LiftAll(std::vector<InputEvent>& out);

  // The left stick pushed down, up, left or right is that arrow key; it
  // lets go nearer the middle than it took hold, so a stick resting at the
  // threshold does not flutter. Per controller, per key.
  static constexpr int kStickPress = 16000;
  static constexpr int kStickRelease = 8000;
  std::map<std::int32_t, std::map<int, bool>> stick_down_;
  bool tab_back_ = false;  // the Tab key went down with Shift
  bool mouse_down_ = false;
  Vec2 mouse_position_{};
  struct Down {
    int id;
    Vec2 position;
  };
  std::map<std::pair<std::int64_t, std::int64_t>, Down> fingers_;
};

}  // namespace engine::platform
