#pragma once
// Writes 32-bit pixels as a PNG with fast settings: zlib level 1 and the
// "sub" row filter. Screenshots are test artefacts, written often and looked
// at now and then: a picture a few tenths larger than the smallest is a fair
// price for writing it several times faster than the default level.
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::render {

// `pixels` holds `height` rows of `width` pixels, `pitch` bytes apart, each
// pixel 4 bytes in the order B, G, R, A (SDL's ARGB8888 on a little-endian
// machine). False with `error` set when the file cannot be written.
bool WritePngBgra(const std::filesystem::path& file, const std::uint8_t* pixels, int width, int height, int pitch,
                  std::string* error);

}  // namespace engine::render
