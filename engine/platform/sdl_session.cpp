#include "engine/platform/sdl_session.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string_view>

#include <fmt/format.h>

#include "engine/platform/controller_mappings.h"
#include "engine/storage/data_folder.h"

namespace engine::platform {

std::unique_ptr<SdlSession> SdlSession::Start(Mode mode, std::string* error) {
  if (mode == Mode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // Keep the desktop's screen saver working while the game runs windowed.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window class (X11) and app id (Wayland) name the desktop entry, so the
  // desktop shows the entry's icon and name for the window whatever the
  // program file is called. SDL_VIDEO_*_WMCLASS in the environment still wins.
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", kDesktopId);
  SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId);
  SDL_SetHint(SDL_HINT_APP_NAME, "Marble Machine");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    if (mode == Mode::Window) {
      if (error) *error = fmt::format("cannot start SDL's video: {}", SDL_GetError());
      return nullptr;
    }
    // A software renderer on a surface needs no video driver at all.
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
  }
  if (mode == Mode::Window) {
    // With no display SDL falls back to a driver that shows nothing: a
    // window nobody can see, that runs until killed. Only a driver asked for
    // by name (SDL_VIDEODRIVER=dummy in tests) is taken as meant.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
      if (error) *error = fmt::format("no display to open a window on (SDL found only its \"{}\" video driver)", name);
      SDL_Quit();
      return nullptr;
    }
  }
  // Game controllers in a window; without the subsystem the keys and the mouse still play.
  if (mode == Mode::Window && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0 && !storage::DataFolder().empty())
    LoadControllerMappings(storage::DataFolder() / kControllerMappingsFile);
  IMG_Init(IMG_INIT_PNG);
  return std::unique_ptr<SdlSession>(new SdlSession());
}

bool SdlSession::StartAudio(std::string* error) {
  if (audio_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = fmt::format("cannot start SDL's audio: {}", SDL_GetError());
    return false;
  }
  audio_ = true;
  return true;
}

SdlSession::~SdlSession() {
  if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  IMG_Quit();
  SDL_Quit();
}

}  // namespace engine::platform
