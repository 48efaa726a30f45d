#include "engine/platform/sdl_session.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string_view>

#include <fmt/format.h>

#include "engine/platform/controller_mappings.h"
#include "engine/platform/window_hints.h"
#include "engine/storage/data_folder.h"

namespace engine::platform {

std::unique_ptr<SdlSession> SdlSession::Start(Mode mode, std::string* error) {
  if (mode == Mode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  for (const Hint& hint : kVideoHints) SDL_SetHint(hint.name, hint.value);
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
    // window nobody can see, that runs until killed.
    if (OnlyAnInvisibleDriver(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
      const char* driver = SDL_GetCurrentVideoDriver();
      const std::string_view name = driver ? driver : "";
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
