// The PNG writer compresses a picture in bands on several threads and joins
// them into one stream, and a writer kept for a series compresses again only
// the bands that changed: every size and every picture of a series must read
// back, pixel for pixel, through the same decoder the game loads its sprites
// with.
#include "engine/render/png_writer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <string>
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

// Bytes of `file`'s picture that differ from `pixels`; -1 when it does not
// load or has another size.
int WrongBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& pixels, int width, int height,
               int pitch) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (loaded == nullptr) {
    ADD_FAILURE() << IMG_GetError();
    return -1;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (argb == nullptr || argb->w != width || argb->h != height) {
    SDL_FreeSurface(argb);
    return -1;
  }
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    const auto* got = static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
    const auto* want = pixels.data() + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int i = 0; i < width * 4; ++i) wrong += got[i] != want[i] ? 1 : 0;
  }
  SDL_FreeSurface(argb);
  return wrong;
}

TEST_P(PngRoundTrip, ReadsBackPixelForPixel) {
  const Size s = GetParam();
  const int pitch = s.width * 4 + s.pitch_padding;
  const auto pixels = Picture(s.width, s.height, pitch);
  testing_support::TempDir dir;
  const auto file = dir.path() / "shot.png";
  std::string error;
  ASSERT_TRUE(engine::render::WritePngBgra(file, pixels.data(), s.width, s.height, pitch, &error)) << error;
  EXPECT_EQ(WrongBytes(file, pixels, s.width, s.height, pitch), 0);
}

// One row; fewer rows than one band; a band boundary mid-picture at odd
// heights; the screenshot sizes; rows with padding after them (a surface's pitch).
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(Size{1, 1, 0}, Size{5, 63, 0}, Size{33, 129, 0}, Size{17, 1001, 12},
                                           Size{720, 1280, 0}, Size{1080, 1920, 0}, Size{301, 1201, 4}));

// One writer for a series, as the screenshots use it: each picture is
// compared with the one before, band by band (16 rows each), and only the
// bands that changed are compressed again. Every file of the series must
// still be the whole picture.
TEST(PngWriter, ASeriesCompressesOnlyTheBandsThatChanged) {
  struct Step {
    const char* what;
    int width, height, pitch_padding;
    std::vector<int> changed_rows;  // rows whose first pixel differs from the plain picture
    int bands, compressed;
  };
  // 100 rows: six bands of 16 and a last one of 4, the one that finishes the stream.
  const std::vector<Step> steps = {
      {"the first picture", 64, 100, 0, {}, 7, 7},
      {"the same again", 64, 100, 0, {}, 7, 0},
      {"one pixel in the third band", 64, 100, 0, {40}, 7, 1},
      {"and one in the short last band", 64, 100, 0, {40, 99}, 7, 1},
      {"both back as they were", 64, 100, 0, {}, 7, 2},
      {"the first and last row of one band", 64, 100, 0, {16, 31}, 7, 1},
      {"the same rows, padded rows", 64, 100, 8, {16, 31}, 7, 0},
      {"another size starts afresh", 33, 40, 0, {}, 3, 3},
      {"back to the first size", 64, 100, 0, {16, 31}, 7, 7},
  };
  engine::render::PngWriter writer;
  testing_support::TempDir dir;
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const int pitch = step.width * 4 + step.pitch_padding;
    auto pixels = Picture(step.width, step.height, pitch);
    for (int row : step.changed_rows) pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(pitch)] ^= 0x5a;
    const auto file = dir.path() / ("shot" + std::to_string(n++) + ".png");
    std::string error;
    ASSERT_TRUE(writer.Write(file, pixels.data(), step.width, step.height, pitch, &error)) << error;
    EXPECT_EQ(writer.bands_last(), step.bands);
    EXPECT_EQ(writer.bands_compressed_last(), step.compressed);
    EXPECT_EQ(WrongBytes(file, pixels, step.width, step.height, pitch), 0);
  }
}

// A file is written over the one of the same name from before, in place:
// a longer one must leave none of its bytes behind, and a shorter one
// must be grown, each the same file as one written where there was none.
TEST(PngWriter, WritesOverAFileFromBeforeAsIfThereWasNone) {
  testing_support::TempDir dir;
  const auto fresh = dir.path() / "fresh.png";
  const auto reused = dir.path() / "reused.png";
  const auto big = Picture(300, 200, 300 * 4);
  const auto small = Picture(20, 10, 20 * 4);
  std::string error;
  for (const auto* order : {&big, &small, &big}) {
    const int width = order == &big ? 300 : 20, height = order == &big ? 200 : 10;
    ASSERT_TRUE(engine::render::WritePngBgra(reused, order->data(), width, height, width * 4, &error)) << error;
    std::filesystem::remove(fresh);
    ASSERT_TRUE(engine::render::WritePngBgra(fresh, order->data(), width, height, width * 4, &error)) << error;
    EXPECT_EQ(std::filesystem::file_size(reused), std::filesystem::file_size(fresh));
    EXPECT_EQ(WrongBytes(reused, *order, width, height, width * 4), 0);
  }
}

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
