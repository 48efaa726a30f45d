#pragma once
// What every window of the game is opened with, in one place: the game's own
// window (window.cpp) and the launcher's (app/launch_main.cpp), which opens
// the same window before the game's code is loaded and hands it over. Header
// only and plain SDL, as the launcher links nothing else.
#include <SDL.h>

#include "engine/platform/sdl_session.h"  // kDesktopId
#include "engine/render/viewport.h"

namespace engine::platform {

inline constexpr const char* kWindowTitle = "Marble Machine";
inline constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
inline constexpr int kMinimumWindowWidth = 180;
inline constexpr int kMinimumWindowHeight = 320;

// A window with no size of its own: the design aspect at about 85% of the
// display's usable height.
inline void DefaultWindowSize(int& width, int& height) {
  SDL_Rect usable{0, 0, 0, 0};
  int room = 900;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) room = usable.h * 85 / 100;
  height = room < 320 ? 320 : room > render::kDesignHeight ? render::kDesignHeight : room;
  width = height * render::kDesignWidth / render::kDesignHeight;
}

// Before SDL's video starts.
inline void SetVideoHints() {
  // Keep the desktop's screen saver working while the game runs windowed.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window class (X11) and app id (Wayland) name the desktop entry, so the
  // desktop shows the entry's icon and name for the window whatever the
  // program file is called. SDL_VIDEO_*_WMCLASS in the environment still wins.
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", kDesktopId);
  SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId);
  SDL_SetHint(SDL_HINT_APP_NAME, "Marble Machine");
}

// Before the window and its renderer are made.
inline void SetWindowHints() {
  // Smooth scaling for sprites drawn at other sizes than their own.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Leave the desktop compositor alone: this is a windowed game, not a benchmark.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

// The renderer asked for first; software drawing when there is none.
inline constexpr Uint32 RendererFlags(bool vsync) {
  return SDL_RENDERER_ACCELERATED | (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
}

// No display but a driver that shows nothing (SDL falls back on its dummy or
// offscreen one): only one asked for by name (SDL_VIDEODRIVER=dummy in tests)
// is taken as meant.
inline bool OnlyAnInvisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  const bool invisible = SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return invisible && !(asked && SDL_strcmp(driver, asked) == 0);
}

}  // namespace engine::platform
