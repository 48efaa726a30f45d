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

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine::render {

// Null when the file is not such a picture or does not read.
SDL_Surface* ReadPlainPng(const std::filesystem::path& file);

// The size of such a picture with alpha (8-bit RGBA), from its header;
// false for any other file.
bool PlainRgbaSize(const std::filesystem::path& file, int* width, int* height);
// Reads such a picture with alpha of `width` x `height` into `pixels`
// (rows of R, G, B, A bytes, `pitch` apart: the bytes ReadPlainPng's surface
// holds), inflating into `scratch`; false, with `pixels` undefined, when the
// file is not one of that size or does not read.
bool ReadPlainRgbaInto(const std::filesystem::path& file, std::uint8_t* pixels, int width, int height, int pitch,
                       std::vector<std::uint8_t>& scratch);

}  // namespace engine::render
