#pragma once
// A quick reader for the plain PNGs the game's art generator writes: 8-bit
// RGB or RGBA, not interlaced, no palette, no transparency or colour chunks.
// The whole stream is inflated in one call (libdeflate where the build has
// it) and the rows unfiltered in place, several times faster than SDL_image
// reading row by row through libpng. The surface is the one SDL_image makes
// of such a file, in the same format with the same bytes, so everything
// drawn from it is the same. Any other PNG, or a file that is not one, is
// not read here: the caller hands it to SDL_image, which reads it or says
// what is wrong with it.
#include <SDL.h>

#include <filesystem>

namespace engine::render {

// Null when the file is not such a picture or does not read.
SDL_Surface* ReadPlainPng(const std::filesystem::path& file);

}  // namespace engine::render
