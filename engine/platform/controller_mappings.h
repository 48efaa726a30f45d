#pragma once
// SDL's game controller database: besides the mappings SDL knows and those
// in SDL_GAMECONTROLLERCONFIG (read by SDL when its controller subsystem
// starts), a player may drop a `gamecontrollerdb.txt` (SDL's own format, one
// controller a line, each naming its platform, as in the community
// database) into the data folder for a controller SDL does not know.
#include <filesystem>
#include <string_view>

namespace engine::platform {

inline constexpr std::string_view kControllerMappingsFile = "gamecontrollerdb.txt";

// Adds the mappings in `file` to SDL's (the controller subsystem must be
// started). Returns how many SDL took; 0 when there is no such file. A file
// that cannot be read is logged as a warning; lines SDL cannot read are
// skipped by SDL.
int LoadControllerMappings(const std::filesystem::path& file);

}  // namespace engine::platform
