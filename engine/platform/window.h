#pragma once
// The game's desktop window: resizable, high-DPI aware (drawn at the
// drawable's full resolution), F11 or Alt+Enter for fullscreen, with a vsynced renderer.
// It pumps SDL's events into the engine's input queue.
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/sdl_events.h"

struct SDL_Window;
struct SDL_Renderer;

struct _SDL_GameController;

namespace engine::platform {

// What a window is to be opened as again: its size and place when it is not
// full screen (the place only where the platform tells it), and whether it
// is full screen.
struct WindowPlacement {
  int width = 0;
  int height = 0;
  std::optional<int> x;
  std::optional<int> y;
  bool fullscreen = false;
};

}  // namespace engine::platform

namespace engine::platform {

struct WindowOptions {
  // 0 x 0: the design aspect at about 85% of the display's usable height.
  int width = 0;
  int height = 0;
  // Where the window's top-left corner goes; centred without one, or when
  // no display shows any of the window there.
  std::optional<int> x;
  std::optional<int> y;
  bool fullscreen = false;  // desktop full screen from the start
  std::string title = "Marble Machine";
  bool vsync = true;
};

// The window and renderer a launcher opened (and drew its launch picture in)
// before the game's code was loaded: the next Window::Open takes them over
// instead of opening another window, and makes them what it was asked for.
void TakeLaunchWindow(SDL_Window* window, SDL_Renderer* renderer);
// A run that ended before it opened its window (a refused flag, a folder in
// use) closes the launcher's, and SDL with it.
void CloseLaunchWindow();

class Window {
 public:
  // Needs SDL's video subsystem; null with `error` set when no window can be made.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  SDL_Window* sdl_window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool vsync() const { return vsync_; }

  // Handles every pending event: window state here, the rest into the
  // engine's input queue. True when a quit was asked for.
  bool PumpEvents();
  // Minimised or hidden: the loop stops ticking.
  bool paused() const { return minimized_ || hidden_; }
  // Has the keyboard focus; true until the window is told it lost it (a
  // window on a driver without focus, such as SDL's dummy one, counts as focused).
  bool focused() const { return focused_; }
  // Whether the picture on screen may be gone (the window was exposed,
  // resized, shown or switched full screen) since the last call.
  bool TakeRedrawRequest() { return std::exchange(redraw_, false); }
  // F11 and Alt+Enter.
  void ToggleFullscreen();
  bool fullscreen() const;
  // As it is now, for the next start.
  WindowPlacement placement() const;
  PointerMapping Mapping() const;
  void Present();
  // Off: the mouse, touches, keys and focus changes are not queued (a replay
  // is playing); closing the window still quits.
  void set_player_input(bool on) { player_input_ = on; }
  // Game controllers open now (connected and known to SDL's database).
  std::size_t controllers() const { return controllers_.size(); }

 private:
  Window() = default;
  void HandleWindowEvent(const union SDL_Event& event);
  WindowPlacement NormalNow() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  bool minimized_ = false;
  bool hidden_ = false;
  bool player_input_ = true;
  bool focused_ = true;
  bool redraw_ = true;
  WindowPlacement normal_;  // the size and place out of full screen, kept while full screen
  bool position_known_ = true;  // false where windows cannot know their place (Wayland)
  SdlEventTranslator translator_;
  std::vector<InputEvent> scratch_;
  // Game controllers opened as SDL announces them, by joystick instance id.
  std::map<std::int32_t, ::_SDL_GameController*> controllers_;
};

}  // namespace engine::platform
