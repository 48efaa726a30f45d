/*
 * Paints the icon once at full size and derives every other size from that picture. WriteAppIcons
 * saves it as PNG files in a folder per size, and WriteLaunchPicture saves a column of averaged
 * background colours and one icon as BMP files. Both writers return false at the first failure
 * with the reason in error, leaving files already written in place.
 */
#include "tools/assetgen/app_icon.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "tools/assetgen/art.h"

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/palette.h"
#include "tools/assetgen/sprite_set.h"

namespace assetgen {
namespace {

using namespace palette;

// Painted at 512 x 512: a purple cabinet, a gold frame, pins, the row of
// lamps and the steel ball on its way down.
Canvas PaintLarge() {
  Canvas c(512, 512);
  const Shape body = RoundRect({24.f, 24.f, 488.f, 488.f}, 96.f);
  c.Shadow(body, kShadow, {0.f, 10.f}, 18.f);
  c.Fill(body, Linear({0.f, 24.f}, {0.f, 488.f}, Hex(0x8E5CF0), Hex(0x3A1C8C)));
  const Shape field = RoundRect({64.f, 64.f, 448.f, 448.f}, 64.f);
  c.Fill(field, Linear({0.f, 64.f}, {0.f, 448.f}, Hex(0x2A1A5E), Hex(0x120A30)));
  c.Stroke(field, Hex(0xFFD24A), 14.f);
  // Pins in staggered rows.
  for (int row = 0; row < 4; ++row) {
    const float y = 128.f + 52.f * static_cast<float>(row);
    // Odd rows shift by half the 72 pixel spacing. Even rows have five pins, at x = 112 to 400,
    // and odd rows four, at 148 to 364, because the next one would pass 420.
    const float offset = row % 2 == 0 ? 0.f : 36.f;
    for (float x = 112.f + offset; x < 420.f; x += 72.f) {
      c.Fill(Circle({x, y}, 11.f), Radial({x - 3.f, y - 4.f}, 14.f, Hex(0xFFF8D6), Hex(0xB87A1E)));
    }
  }
  // The lamp row at the bottom, lit in the multiplier colours.
  const Color lamps[] = {kRed, kOrange, kMint, kSky, kGrape};
  for (int i = 0; i < 5; ++i) {
    // The centres run from 120 to 392 in steps of 68, which puts the middle lamp at 256, the
    // centre of the canvas.
    const Vec2 p{120.f + 68.f * static_cast<float>(i), 390.f};
    c.Glow(Circle(p, 20.f), WithAlpha(lamps[i], 0.8f), 16.f);
    c.Fill(Circle(p, 20.f), Radial(p - Vec2{5.f, 6.f}, 26.f, kWhite, lamps[i]));
  }
  // The ball, large and shining.
  c.Shadow(Circle({300.f, 262.f}, 44.f), kShadow, {6.f, 10.f}, 14.f);
  SteelBall(c, {300.f, 262.f}, 44.f);
  Sparkle(c, {384.f, 104.f}, 26.f, kWhite);
  return c;
}

}  // namespace

Canvas AppIcon(int size) {
  // Painted on the first call and kept for the rest of the run; callers get a copy or a scaled
  // picture, so they cannot alter it.
  static const Canvas large = PaintLarge();
  if (size == large.Width()) return large;
  Canvas icon(size, size);
  icon.DrawScaled(large, {0.f, 0.f, static_cast<float>(size), static_cast<float>(size)});
  return icon;
}

bool WriteAppIcons(const std::filesystem::path& out, std::string& error) {
  for (const int size : kAppIconSizes) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / "icons" / "hicolor" / dim / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      error = "cannot make " + dir.string() + ": " + ec.message();
      return false;
    }
    if (!SavePng(AppIcon(size), dir / (std::string(kAppIconName) + ".png"), error)) return false;
  }
  return true;
}

namespace {

// Clamps before converting, since a float outside the byte range has no defined result, then
// rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Takes ownership of the surface and frees it whether or not the save worked, so callers must not
// touch it afterwards. The SDL error is read before the free.
bool SaveBmp(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
  const bool saved = surface != nullptr && SDL_SaveBMP(surface, file.string().c_str()) == 0;
  if (!saved) error = "cannot write " + file.string() + ": " + SDL_GetError();
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace

bool WriteLaunchPicture(const std::filesystem::path& out, std::string& error) {
  const std::filesystem::path dir = out / "launch";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot make " + dir.string() + ": " + ec.message();
    return false;
  }
  const Canvas background = MachineBackground();
  SDL_Surface* bands = SDL_CreateRGBSurfaceWithFormat(0, 1, kLaunchBands, 24, SDL_PIXELFORMAT_RGB24);
  if (bands == nullptr) {
    error = std::string("cannot make the launch backdrop: ") + SDL_GetError();
    return false;
  }
  // Whole rows only: a height of 1300 gives 20 rows to each of the 64 bands, and the last 20 rows
  // are not sampled.
  const int rows = background.Height() / kLaunchBands;
  for (int band = 0; band < kLaunchBands; ++band) {
    float sum[3] = {0.f, 0.f, 0.f};
    for (int y = band * rows; y < (band + 1) * rows; ++y)
      for (int x = 0; x < background.Width(); ++x) {
        const Color c = background.Pixel(x, y);
        // Colours are weighted by alpha but divided by the full pixel count below, so a
        // see-through pixel pulls its band towards black.
        sum[0] += c.r * c.a;
        sum[1] += c.g * c.a;
        sum[2] += c.b * c.a;
      }
    // Steps by pitch because SDL may pad a row beyond its three bytes of colour.
    auto* px = static_cast<std::uint8_t*>(bands->pixels) + band * bands->pitch;
    const float n = static_cast<float>(rows * background.Width());
    for (int i = 0; i < 3; ++i) px[i] = Byte(sum[i] / n);
  }
  if (!SaveBmp(bands, dir / "backdrop.bmp", error)) return false;

  const std::vector<std::uint8_t> rgba = AppIcon(kLaunchIconSize).ToRgba8();
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kLaunchIconSize, kLaunchIconSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) {
    error = std::string("cannot make the launch icon: ") + SDL_GetError();
    return false;
  }
  // Copied row by row, since the source is tightly packed at 1024 bytes a row while the surface
  // has its own pitch.
  for (int y = 0; y < kLaunchIconSize; ++y)
    std::copy_n(rgba.data() + static_cast<std::size_t>(y) * kLaunchIconSize * 4, kLaunchIconSize * 4,
                static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
  return SaveBmp(icon, dir / "icon.bmp", error);
}

}  // namespace assetgen
