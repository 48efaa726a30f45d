// The PNG writer compresses a picture in bands on several threads and joins
// them into one stream: every size must read back, pixel for pixel, through
// the same decoder the game loads its sprites with.
#include "engine/render/png_writer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

struct Size {
  int width, height, pitch_padding;
};

class PngRoundTrip : public ::testing::TestWithParam<Size> {};

// Noise with runs and edges, so the bands hold both matches and literals.
std::vector<std::uint8_t> Picture(int width, int height, int pitch) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0xEE);
  std::uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245U + 12345U;
      std::uint8_t* p = pixels.data() + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * 4;
      const bool plain = (x / 7 + y / 5) % 3 == 0;
      p[0] = plain ? 10 : static_cast<std::uint8_t>(seed >> 24);            // B
      p[1] = plain ? 200 : static_cast<std::uint8_t>(seed >> 16);           // G
      p[2] = static_cast<std::uint8_t>(x * 3 + y);                          // R
      p[3] = plain ? 255 : static_cast<std::uint8_t>((seed >> 8) | 0x10);   // A
    }
  return pixels;
}

TEST_P(PngRoundTrip, ReadsBackPixelForPixel) {
  const Size s = GetParam();
  const int pitch = s.width * 4 + s.pitch_padding;
  const auto pixels = Picture(s.width, s.height, pitch);
  testing_support::TempDir dir;
  const auto file = dir.path() / "shot.png";
  std::string error;
  ASSERT_TRUE(engine::render::WritePngBgra(file, pixels.data(), s.width, s.height, pitch, &error)) << error;

  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(argb, nullptr) << SDL_GetError();
  ASSERT_EQ(argb->w, s.width);
  ASSERT_EQ(argb->h, s.height);
  int wrong = 0;
  for (int y = 0; y < s.height; ++y) {
    const auto* got = static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
    const auto* want = pixels.data() + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int i = 0; i < s.width * 4; ++i) wrong += got[i] != want[i] ? 1 : 0;
  }
  SDL_FreeSurface(argb);
  EXPECT_EQ(wrong, 0);
}

// One row; fewer rows than one band; a band boundary mid-picture at odd
// heights; the screenshot sizes; rows with padding after them (a surface's pitch).
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(Size{1, 1, 0}, Size{5, 63, 0}, Size{33, 129, 0}, Size{17, 1001, 12},
                                           Size{720, 1280, 0}, Size{1080, 1920, 0}, Size{301, 1201, 4}));

TEST(PngWriter, RefusesNoPictureAndAnUnwritablePlace) {
  const std::vector<std::uint8_t> pixels(16, 0);
  std::string error;
  EXPECT_FALSE(engine::render::WritePngBgra("unused.png", pixels.data(), 0, 1, 4, &error));
  EXPECT_NE(error.find("no picture"), std::string::npos) << error;
  EXPECT_FALSE(engine::render::WritePngBgra("unused.png", pixels.data(), 2, 2, 4, &error));  // pitch too short
  EXPECT_FALSE(engine::render::WritePngBgra("/nonexistent/dir/shot.png", pixels.data(), 2, 2, 8, &error));
  EXPECT_NE(error.find("/nonexistent/dir/shot.png"), std::string::npos) << error;
}

}  // namespace
