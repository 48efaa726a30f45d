#pragma once
// A screenshot with no display: the scene (and the debug overlay when it is
// on) drawn by the software renderer into a surface of the given size, then
// written as a PNG.
#include <filesystem>
#include <string>

#include "engine/scene/scene.h"

namespace engine::debug {
class Overlay;
}

namespace engine::render {

// False with `error` set when the surface cannot be made or the file not written.
bool RenderScreenshot(Scene& scene, debug::Overlay* overlay, int width, int height, const std::filesystem::path& file,
                      std::string* error);

}  // namespace engine::render
