/*
 * Opens the game's SDL window and renderer, or adopts the pair handed over through
 * TakeLaunchWindow, and feeds the engine's input queue. PumpEvents drains SDL's events: each one
 * first updates the window's own state in HandleWindowEvent, then passes through the translator,
 * and the results are filtered before they are queued. The size and place outside full screen are
 * kept in normal_, so that leaving full screen and the next start can both return to them. The
 * launch pair is file-level state that ends in one of two ways: Window::Open takes it, or
 * CloseLaunchWindow destroys it.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/platform/window_hints.h"

namespace engine::platform {
namespace {

// The window the launcher showed its picture in, until a Window takes it.
SDL_Window* g_launch_window = nullptr;
// Set and cleared together with g_launch_window, so a non-null window implies a renderer.
SDL_Renderer* g_launch_renderer = nullptr;

// Whether any display shows part of a window at (x, y) of this size.
bool OnSomeDisplay(int x, int y, int width, int height) {
  const SDL_Rect window{x, y, width, height};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{0, 0, 0, 0};
    // Rectangles that only touch do not intersect: beside a display starting at x = 0, a window
    // 800 wide is seen at x = -799 but not at -800. A display whose bounds cannot be read is
    // skipped.
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_HasIntersection(&window, &bounds)) return true;
  }
  return false;
}

}  // namespace

void TakeLaunchWindow(SDL_Window* window, SDL_Renderer* renderer) {
  // Half a pair is ignored, and whatever was stored before stays.
  if (window == nullptr || renderer == nullptr) return;
  g_launch_window = window;
  g_launch_renderer = renderer;
}

void CloseLaunchWindow() {
  // Emptying the pointers first makes a second call harmless. After Window::Open has taken the
  // pair this finds null and returns, leaving SDL running for the game.
  SDL_Window* window = std::exchange(g_launch_window, nullptr);
  SDL_Renderer* renderer = std::exchange(g_launch_renderer, nullptr);
  // With SDL's video shut down the window and its renderer went with it.
  if (window == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  int width = options.width, height = options.height;
  // One missing dimension is enough to compute both, so 800 x 0 counts as unset.
  if (width <= 0 || height <= 0) {
    SDL_Rect usable{0, 0, 0, 0};
    DefaultWindowSize(SDL_GetDisplayUsableBounds(0, &usable) == 0 ? usable.h : 0, width, height);
  }
  // Hints that SDL reads while it creates a window or renderer have to be set before either is
  // made.
  for (const Hint& hint : kWindowHints) SDL_SetHint(hint.name, hint.value);
  // Owned from here on, so each early return below runs the destructor, which releases whatever
  // had been made by then.
  std::unique_ptr<Window> w(new Window());
  // Wayland gives a window no place of its own to know or to set.
  const char* driver = SDL_GetCurrentVideoDriver();
  w->position_known_ = !(driver && std::string_view(driver) == "wayland");
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  // A saved place is used only when both coordinates exist and some of the window would show
  // there; otherwise it stays centred.
  if (w->position_known_ && options.x && options.y && OnSomeDisplay(*options.x, *options.y, width, height)) {
    x = *options.x;
    y = *options.y;
  }
  if (g_launch_window != nullptr) {
    // The launcher's window already shows a picture: it becomes this one,
    // made what it is to be where the launcher guessed otherwise.
    w->window_ = std::exchange(g_launch_window, nullptr);
    w->renderer_ = std::exchange(g_launch_renderer, nullptr);
    const bool full = (SDL_GetWindowFlags(w->window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    int shown_width = 0, shown_height = 0, shown_x = 0, shown_y = 0;
    SDL_GetWindowSize(w->window_, &shown_width, &shown_height);
    SDL_GetWindowPosition(w->window_, &shown_x, &shown_y);
    if (full != options.fullscreen) SDL_SetWindowFullscreen(w->window_, options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // A full screen window is not resized; the size asked for is kept in normal_ for when it
    // leaves full screen.
    const bool resized = !options.fullscreen && (shown_width != width || shown_height != height);
    if (resized) SDL_SetWindowSize(w->window_, width, height);
    // SDL_WINDOWPOS_CENTERED is a marker, not a coordinate, so without a saved place the
    // launcher's window stays where it is.
    const bool moved = w->position_known_ && x != SDL_WINDOWPOS_CENTERED && (shown_x != x || shown_y != y);
    if (moved) SDL_SetWindowPosition(w->window_, x, y);
    if (full != options.fullscreen || resized || moved)
      log::Info(fmt::format("the launch window ({}x{} at {},{}{}) made the game's", shown_width, shown_height, shown_x,
                            shown_y, full ? ", full screen" : ""));
    if (options.title != SDL_GetWindowTitle(w->window_)) SDL_SetWindowTitle(w->window_, options.title.c_str());
  } else {
    w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height,
                                  kWindowFlags | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (w->window_ == nullptr) {
      if (error) *error = fmt::format("cannot open a window: {}", SDL_GetError());
      return nullptr;
    }
  }
  // Opened full screen, the window's own size and place are the ones asked for.
  w->normal_.width = width;
  w->normal_.height = height;
  // A centred window leaves x and y empty here; a later move event or ToggleFullscreen fills them
  // in.
  if (w->position_known_ && x != SDL_WINDOWPOS_CENTERED) {
    w->normal_.x = x;
    w->normal_.y = y;
  }
  SDL_SetWindowMinimumSize(w->window_, kMinimumWindowWidth, kMinimumWindowHeight);
  // A renderer taken from the launcher is kept as it is. Otherwise the accelerated one is tried
  // first and software drawing is the fallback.
  if (w->renderer_ == nullptr) {
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, RendererFlags(options.vsync));
    if (w->renderer_ == nullptr) {
      log::Warning(fmt::format("no accelerated renderer ({}); drawing in software", SDL_GetError()));
      w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (w->renderer_ == nullptr) {
    if (error) *error = fmt::format("cannot make a renderer for the window: {}", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(w->renderer_, &info);
  // Read back from the renderer, since a software fallback or the launcher's renderer may not
  // match options.vsync.
  w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  int dw = 0, dh = 0;
  SDL_GetRendererOutputSize(w->renderer_, &dw, &dh);
  log::Info(fmt::format("window {}x{} (drawable {}x{}), renderer {}{}{}", width, height, dw, dh,
                        info.name ? info.name : "?", w->vsync_ ? ", vsync" : "", options.fullscreen ? ", full screen" : ""));
  return w;
}

Window::~Window() {
  // SDL must still be running here, so a Window has to be destroyed before the SdlSession, whose
  // destructor calls SDL_Quit.
  for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

PointerMapping Window::Mapping() const {
  PointerMapping m;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // If the output size cannot be read, the window size stands in for it and both scales come out
  // as 1.
  if (SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0) {
    dw = ww;
    dh = wh;
  }
  m.viewport = render::Viewport::Fit(dw, dh);
  m.window_width = ww;
  m.window_height = wh;
  // A window 1280 wide with 2560 output pixels gives 2, so x = 100 in the window is output pixel
  // 200. A zero width gives 1 instead of a division by zero.
  m.output_per_window_x = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1;
  m.output_per_window_y = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1;
  return m;
}

void Window::HandleWindowEvent(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
      // The added event carries a device index but the removed event an instance id, so the map is
      // keyed by the instance id for the removal to find its controller.
      controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      log::Info(fmt::format("game controller \"{}\" connected", SDL_GameControllerName(pad)));
    }
    return;
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
      SDL_GameControllerClose(it->second);
      controllers_.erase(it);
      log::Info("game controller disconnected");
    }
    return;
  }
  // Repeats are skipped, or holding the key would flip the mode back and forth. The translator
  // still sees this event afterwards and reports Key::Fullscreen.
  if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && IsFullscreenKey(e.key.keysym.sym, e.key.keysym.mod))
    ToggleFullscreen();
  if (e.type != SDL_WINDOWEVENT) return;
  // Kept apart from the switch below because some events, such as SHOWN and SIZE_CHANGED, both ask
  // for a redraw and change other state.
  switch (e.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: redraw_ = true; break;
    default: break;
  }
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
    // Out of full screen the window's own size and place are what the next start opens with.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Sizes reported in full screen are left out, as they would overwrite the size to come back
      // to.
      if (!fullscreen() && e.window.data1 > 0 && e.window.data2 > 0) {
        normal_.width = e.window.data1;
        normal_.height = e.window.data2;
      }
      break;
    case SDL_WINDOWEVENT_MOVED:
      if (!fullscreen() && position_known_) {
        normal_.x = e.window.data1;
        normal_.y = e.window.data2;
      }
      break;
    case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
    case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
    case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
    default: break;
  }
}

bool Window::PumpEvents() {
  bool quit = false;
  // One mapping serves the whole batch of events.
  const PointerMapping mapping = Mapping();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    HandleWindowEvent(e);
    if (e.type == SDL_QUIT) quit = true;
    scratch_.clear();
    // Runs even with player input off, so the translator's record of held fingers and buttons
    // keeps up; only the queueing below is held back.
    translator_.Translate(e, mapping, scratch_);
    for (const InputEvent& ie : scratch_)
      // Typing is only input while a text field has the keyboard.
      if ((player_input_ && (ie.kind != InputEventKind::Text || Input::TextCaptured())) ||
          ie.kind == InputEventKind::QuitRequest)
        Input::Queue(ie);
  }
  return quit;
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::ToggleFullscreen() {
  const bool to_full = !fullscreen();
  // Has to be read before the switch, because afterwards SDL reports the full screen size.
  if (to_full) normal_ = NormalNow();  // what to come back to, and to open with next time
  redraw_ = true;
  if (SDL_SetWindowFullscreen(window_, to_full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Warning(fmt::format("cannot switch fullscreen: {}", SDL_GetError()));
    return;
  }
  if (!to_full && normal_.width > 0 && normal_.height > 0) {
    // Back to the window it was (a window opened full screen has no size of its own to SDL yet).
    SDL_SetWindowSize(window_, normal_.width, normal_.height);
    // Without a known place, as on Wayland, only the size is restored.
    if (normal_.x && normal_.y) SDL_SetWindowPosition(window_, *normal_.x, *normal_.y);
  }
}

WindowPlacement Window::placement() const {
  if (fullscreen()) {
    // normal_ itself never has its fullscreen flag set; only this copy does.
    WindowPlacement kept = normal_;
    kept.fullscreen = true;
    return kept;
  }
  return NormalNow();
}

WindowPlacement Window::NormalNow() const {
  WindowPlacement now;
  SDL_GetWindowSize(window_, &now.width, &now.height);
  // Left empty when unknown, so that a start from this placement centres the window.
  if (position_known_) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    now.x = x;
    now.y = y;
  }
  return now;
}

void Window::Present() { SDL_RenderPresent(renderer_); }

}  // namespace engine::platform
