#pragma once
// What every window of the game is opened with, in one place: the game's own
// window (window.cpp) and the launcher's (app/launch_main.cpp), which opens
// the same window before the game's code is loaded and hands it over. Data
// and plain functions only: the launcher calls SDL through pointers of its own.
#include <SDL.h>

#include "engine/platform/sdl_session.h"  // kDesktopId
#include "engine/render/viewport.h"

namespace engine::platform {

inline constexpr const char* kWindowTitle = "Marble Machine";
inline constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
inline constexpr int kMinimumWindowWidth = 180;
inline constexpr int kMinimumWindowHeight = 320;

// A window with no size of its own: the design aspect at about 85% of the
// display's usable height (`usable_height`, 0 when unknown).
inline void DefaultWindowSize(int usable_height, int& width, int& height) {
  const int room = usable_height > 0 ? usable_height * 85 / 100 : 900;
  height = room < 320 ? 320 : room > render::kDesignHeight ? render::kDesignHeight : room;
  width = height * render::kDesignWidth / render::kDesignHeight;
}

struct Hint {
  const char* name;
  const char* value;
};

// Set before SDL's video starts.
inline constexpr Hint kVideoHints[] = {
    // Keep the desktop's screen saver working while the game runs windowed.
    {SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1"},
    // The window class (X11) and app id (Wayland) name the desktop entry, so the
    // desktop shows the entry's icon and name for the window whatever the
    // program file is called. SDL_VIDEO_*_WMCLASS in the environment still wins.
    {"SDL_VIDEO_X11_WMCLASS", kDesktopId},
    {"SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId},
    {SDL_HINT_APP_NAME, "Marble Machine"},
};

// Set before the window and its renderer are made.
inline constexpr Hint kWindowHints[] = {
    // Smooth scaling for sprites drawn at other sizes than their own.
    {SDL_HINT_RENDER_SCALE_QUALITY, "1"},
    // Leave the desktop compositor alone: this is a windowed game, not a benchmark.
    {SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0"},
};

// The renderer asked for first; software drawing when there is none.
inline constexpr Uint32 RendererFlags(bool vsync) {
  return SDL_RENDERER_ACCELERATED | (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
}

// With no display SDL falls back on a driver that shows nothing (its dummy
// or offscreen one): only one asked for by name (`asked`, SDL_VIDEODRIVER=dummy
// in tests) is taken as meant.
inline bool OnlyAnInvisibleDriver(const char* driver, const char* asked) {
  if (driver == nullptr) return true;
  const auto same = [](const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
  };
  const bool invisible = same(driver, "offscreen") || same(driver, "dummy");
  return invisible && !(asked != nullptr && same(driver, asked));
}

}  // namespace engine::platform
