/*
 * Hands a controller mapping file to SDL and reports how many mappings were added, with 0 for both
 * a missing file and a failed read.
 */
#include "engine/platform/controller_mappings.h"

#include <SDL.h>

#include <system_error>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine::platform {

int LoadControllerMappings(const std::filesystem::path& file) {
  std::error_code ec;
  // With an error_code a failed lookup gives false instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) return 0;
  const int added = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
  if (added < 0) {
    log::Warning(fmt::format("cannot read the controller mappings {}: {}", file.string(), SDL_GetError()));
    return 0;
  }
  log::Info(fmt::format("{} controller mapping(s) from {}", added, file.string()));
  return added;
}

}  // namespace engine::platform
