// The quick PNG reader for sprites: the input is a sprite file's bytes. A
// file it takes must come out as the very surface SDL_image makes of it
// (size, format, pitch and every row), and anything it refuses is left to
// SDL_image; whatever the bytes, neither may crash or read out of bounds.
#include <SDL.h>
#include <SDL_image.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/render/png_read.h"
#include "fuzz/fuzz_support.h"

namespace {

// The reader takes a path, as the sprite cache gives it one.
const std::string& InputFile() {
  static const std::string path = "/tmp/fuzz_png_read." + std::to_string(getpid()) + ".png";
  return path;
}

bool SameSurface(const SDL_Surface* a, const SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h || a->format->format != b->format->format || a->pitch != b->pitch) return false;
  const auto row = static_cast<std::size_t>(a->w) * a->format->BytesPerPixel;
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                    static_cast<const char*>(b->pixels) + y * b->pitch, row) != 0)
      return false;
  }
  return true;
}

// Sets every whole chunk's CRC to match what the fuzzer left in it: a
// mutation would nearly always break one, and the reader would go no
// further than its first check.
void MendCrcs(std::vector<std::uint8_t>& b) {
  for (std::size_t at = 8; at + 12 <= b.size();) {
    const std::size_t length = static_cast<std::size_t>(b[at]) << 24 | static_cast<std::size_t>(b[at + 1]) << 16 |
                               static_cast<std::size_t>(b[at + 2]) << 8 | b[at + 3];
    if (length > b.size() - at - 12) return;
    const auto crc = static_cast<std::uint32_t>(crc32(0, &b[at + 4], static_cast<uInt>(length + 4)));
    for (int k = 0; k < 4; ++k) b[at + 8 + length + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  std::vector<std::uint8_t> bytes(data, data + size);
  MendCrcs(bytes);
  std::FILE* f = std::fopen(InputFile().c_str(), "wb");
  if (f == nullptr) return 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  if (!written) return 0;
  SDL_Surface* quick = engine::render::ReadPlainPng(InputFile());
  if (quick != nullptr) {
    SDL_Surface* slow = IMG_Load(InputFile().c_str());
    fuzz::Check(slow != nullptr, "the quick reader took a file SDL_image refuses");
    fuzz::Check(SameSurface(quick, slow), "the quick reader's surface differs from SDL_image's");
    SDL_FreeSurface(slow);
    SDL_FreeSurface(quick);
  }
  return 0;
}
