/*
 * Loads an image into packed RGB bytes and measures what share of a box's pixels pass a test or
 * differ from another picture. Load returns either a filled picture or one with zero width and an
 * error text. Both measurements turn the design box into a clamped pixel span and walk it through
 * At.
 */
#include "tests/game/e2e/screenshot_pixels.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <SDL_image.h>

namespace e2e_pixels {

Picture Picture::Load(const std::filesystem::path& file) {
  Picture picture;
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) {
    picture.error_ = "cannot read " + file.string() + ": " + IMG_GetError();
    return picture;
  }
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) {
    picture.error_ = std::string("cannot convert ") + file.string() + ": " + SDL_GetError();
    return picture;
  }
  picture.width_ = rgb->w;
  picture.height_ = rgb->h;
  picture.rgb_.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h) * 3);
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y) {
    // SDL may pad rows out to the pitch; copying row by row drops the padding, as At expects
    // exactly width * 3 bytes per row.
    const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch;
    std::copy(row, row + rgb->w * 3, picture.rgb_.begin() + static_cast<std::ptrdiff_t>(y) * rgb->w * 3);
  }
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return picture;
}

// No bounds check: x and y must lie inside the picture, as the clamped spans ensure for the loops
// below.
Rgb Picture::At(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
  return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

// Flips y, as rows count downward. On a 360 x 640 picture the box {0, 540, 200, 100} becomes x 130
// to 230 and y 25 to 75, ends excluded.
Picture::Span Picture::ToPixels(Box box) const {
  const float sx = static_cast<float>(width_) / 720.0F;
  const float sy = static_cast<float>(height_) / 1280.0F;
  const auto clampx = [&](float v) { return std::clamp(static_cast<int>(v), 0, width_); };
  const auto clampy = [&](float v) { return std::clamp(static_cast<int>(v), 0, height_); };
  return {clampx((360 + box.x - box.w / 2) * sx), clampy((640 - box.y - box.h / 2) * sy),
          clampx((360 + box.x + box.w / 2) * sx), clampy((640 - box.y + box.h / 2) * sy)};
}

double Picture::Share(Box box, const std::function<bool(Rgb)>& match) const {
  if (!ok()) return 0;
  const Span s = ToPixels(box);
  long all = 0;
  long hits = 0;
  for (int y = s.y0; y < s.y1; ++y) {
    for (int x = s.x0; x < s.x1; ++x) {
      ++all;
      if (match(At(x, y))) ++hits;
    }
  }
  return all > 0 ? static_cast<double>(hits) / static_cast<double>(all) : 0;
}

double Picture::ShareDifferent(const Picture& other, Box box, int tolerance) const {
  // Pictures that failed to load or differ in size count as wholly different; a box covering no
  // pixels gives 0.
  if (!ok() || !other.ok() || other.width_ != width_ || other.height_ != height_) return 1;
  const Span s = ToPixels(box);
  long all = 0;
  long differ = 0;
  for (int y = s.y0; y < s.y1; ++y) {
    for (int x = s.x0; x < s.x1; ++x) {
      ++all;
      const Rgb a = At(x, y);
      const Rgb b = other.At(x, y);
      if (std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance || std::abs(a.b - b.b) > tolerance) ++differ;
    }
  }
  return all > 0 ? static_cast<double>(differ) / static_cast<double>(all) : 0;
}

}  // namespace e2e_pixels
