#include "engine/render/png_read.h"

#include <zlib.h>

#if MARBLE_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine::render {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint32_t kMostSide = 1U << 14;

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool ReadWhole(const std::filesystem::path& file, std::vector<std::uint8_t>& out) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size > 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<std::size_t>(size));
    ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  return ok;
}

// Chunks that change nothing SDL_image reads into the pixels.
bool Harmless(const std::uint8_t* type) {
  for (const char* t : {"tEXt", "zTXt", "iTXt", "tIME", "pHYs"})
    if (std::memcmp(type, t, 4) == 0) return true;
  return false;
}

// The zlib stream in `in`, inflated to exactly `size` bytes.
bool Inflate(const std::vector<std::uint8_t>& in, std::uint8_t* out, std::size_t size) {
#if MARBLE_HAVE_LIBDEFLATE
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  if (d == nullptr) return false;
  const bool ok = libdeflate_zlib_decompress(d, in.data(), in.size(), out, size, nullptr) == LIBDEFLATE_SUCCESS;
  libdeflate_free_decompressor(d);
  return ok;
#else
  uLongf got = static_cast<uLongf>(size);
  return uncompress(out, &got, in.data(), static_cast<uLong>(in.size())) == Z_OK && got == size;
#endif
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes a row's filter in place; `prev` is the row above, already undone
// (null for the first row, which has zeros above it).
bool Unfilter(int filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t n, std::size_t bpp) {
  switch (filter) {
    case 0: return true;
    case 1:
      for (std::size_t i = bpp; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      if (prev != nullptr)
        for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, up = prev != nullptr ? prev[i] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + (left + up) / 2);
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, up = prev != nullptr ? prev[i] : 0;
        const int corner = i >= bpp && prev != nullptr ? prev[i - bpp] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + Paeth(left, up, corner));
      }
      return true;
    default: return false;
  }
}

}  // namespace

namespace {

struct Plain {
  std::uint32_t width = 0, height = 0;
  std::size_t bpp = 0;
  std::vector<std::uint8_t> stream;  // the IDAT chunks' bytes, joined
};

// The file's header and image data, when it is such a picture.
bool ParsePlain(const std::filesystem::path& file, Plain& png) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWhole(file, bytes) || bytes.size() < 8 + 25 || std::memcmp(bytes.data(), kSignature, 8) != 0)
    return false;
  bool ended = false;
  for (std::size_t at = 8; !ended;) {
    if (bytes.size() - at < 12) return false;
    const std::uint32_t length = U32(&bytes[at]);
    if (length > bytes.size() - at - 12) return false;
    const std::uint8_t* type = &bytes[at + 4];
    const std::uint8_t* data = type + 4;
    // A damaged chunk is for SDL_image to report.
    if (crc32(0, type, length + 4) != U32(data + length)) return false;
    if (at == 8) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
      png.width = U32(data);
      png.height = U32(data + 4);
      const int depth = data[8], colour = data[9];
      if (png.width == 0 || png.height == 0 || png.width > kMostSide || png.height > kMostSide || depth != 8 ||
          (colour != 2 && colour != 6) || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return false;
      png.bpp = colour == 6 ? 4 : 3;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      png.stream.insert(png.stream.end(), data, data + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else if (!Harmless(type)) {
      return false;
    }
    at += 12 + length;
  }
  return !png.stream.empty();
}

}  // namespace

bool PlainRgbaSize(const std::filesystem::path& file, int* width, int* height) {
  std::uint8_t head[8 + 25];
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return false;
  const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  if (!read || std::memcmp(head, kSignature, 8) != 0 || U32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0)
    return false;
  const std::uint32_t w = U32(head + 16), h = U32(head + 20);
  if (w == 0 || h == 0 || w > kMostSide || h > kMostSide || head[24] != 8 || head[25] != 6) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

bool ReadPlainRgbaInto(const std::filesystem::path& file, std::uint8_t* pixels, int width, int height, int pitch,
                       std::vector<std::uint8_t>& scratch) {
  Plain png;
  if (!ParsePlain(file, png) || png.bpp != 4 || png.width != static_cast<std::uint32_t>(width) ||
      png.height != static_cast<std::uint32_t>(height) || pitch < width * 4)
    return false;
  const std::size_t row_bytes = png.width * 4, stride = row_bytes + 1;
  scratch.resize(stride * png.height);
  if (!Inflate(png.stream, scratch.data(), scratch.size())) return false;
  // Each row copied to its place and unfiltered there, against the row above
  // already in place: the same sums as ReadPlainPng's.
  for (std::uint32_t y = 0; y < png.height; ++y) {
    const std::uint8_t* row = scratch.data() + y * stride;
    std::uint8_t* to = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    std::memcpy(to, row + 1, row_bytes);
    if (!Unfilter(row[0], to, y > 0 ? to - pitch : nullptr, row_bytes, 4)) return false;
    std::memset(to + row_bytes, 0, static_cast<std::size_t>(pitch) - row_bytes);
  }
  return true;
}

SDL_Surface* ReadPlainPng(const std::filesystem::path& file) {
  Plain png;
  if (!ParsePlain(file, png)) return nullptr;
  const std::uint32_t width = png.width, height = png.height;
  const std::size_t bpp = png.bpp;
  const std::vector<std::uint8_t>& stream = png.stream;

  // The rows are inflated, unfiltered and moved up over their filter bytes
  // in one buffer, which then becomes the surface's own: a picture's worth
  // of fresh memory touched once, not three times. (Three-byte rows padded
  // to a longer pitch than they had go to a buffer of their own.)
  const std::size_t row_bytes = width * bpp, stride = row_bytes + 1;
  const std::size_t pitch = (row_bytes + 3) & ~std::size_t{3};
  auto* raw = static_cast<std::uint8_t*>(SDL_malloc(stride * height));
  auto* pixels = pitch <= stride ? raw : static_cast<std::uint8_t*>(SDL_malloc(pitch * height));
  bool ok = raw != nullptr && pixels != nullptr && !stream.empty() && Inflate(stream, raw, stride * height);
  for (std::uint32_t y = 0; ok && y < height; ++y) {
    std::uint8_t* row = raw + y * stride + 1;
    std::uint8_t* to = pixels + y * pitch;  // in place, never past `row`
    ok = Unfilter(row[-1], row, y > 0 ? to - pitch : nullptr, row_bytes, bpp);
    std::memmove(to, row, row_bytes);
    std::memset(to + row_bytes, 0, pitch - row_bytes);
  }
  if (pixels != raw) SDL_free(raw);
  // The surface SDL_image makes: bytes R, G, B (, A) in the order the file has them.
  SDL_Surface* surface =
      ok ? SDL_CreateRGBSurfaceFrom(pixels, static_cast<int>(width), static_cast<int>(height), static_cast<int>(bpp * 8),
                                    static_cast<int>(pitch), 0x000000FF, 0x0000FF00, 0x00FF0000,
                                    bpp == 4 ? 0xFF000000 : 0)
         : nullptr;
  if (surface == nullptr) {
    SDL_free(pixels);
    return nullptr;
  }
  surface->flags &= ~static_cast<Uint32>(SDL_PREALLOC);  // SDL_FreeSurface frees the pixels (with SDL_free)
  return surface;
}

}  // namespace engine::render
