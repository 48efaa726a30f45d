#include "engine/render/png_writer.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>
#include <zlib.h>

#include <fmt/format.h>

namespace engine::render {
namespace {

struct PngError {
  char text[256] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Plain C state only between setjmp and a longjmp out of libpng.
bool Encode(std::FILE* out, png_bytep* rows, int width, int height, PngError& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(error.text, sizeof error.text, "libpng could not start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (error.text[0] == '\0') std::snprintf(error.text, sizeof error.text, "libpng could not start");
    return false;
  }
  png_init_io(png, out);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_set_bgr(png);  // the rows are B, G, R, A
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngBgra(const std::filesystem::path& file, const std::uint8_t* pixels, int width, int height, int pitch,
                  std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = fmt::format("cannot write {}: {}", file.string(), why);
    return false;
  };
  if (width <= 0 || height <= 0 || pitch < width * 4) return fail("no picture to write");
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return fail(std::strerror(errno));
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
  PngError png_error;
  const bool encoded = Encode(out, rows.data(), width, height, png_error);
  const bool written = std::ferror(out) == 0;
  const int saved_errno = errno;
  const bool closed = std::fclose(out) == 0;
  if (!encoded) return fail(png_error.text);
  if (!written || !closed) return fail(std::strerror(saved_errno != 0 ? saved_errno : EIO));
  return true;
}

}  // namespace engine::render
