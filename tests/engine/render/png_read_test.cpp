// The quick PNG reader must give the very surface SDL_image gives (format,
// pitch, every byte of every row) for the plain PNGs it takes, whatever row
// filters the writer chose, and take nothing else: other kinds and damaged
// files are left to SDL_image.
#include "engine/render/png_read.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the highest byte first, as PNG wants its numbers: 33 becomes 0, 0, 0, 33.
void PutU32(Bytes& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Appends one chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers type and data, which is why the two are joined in body first. The type must have
// at least four characters.
void Chunk(Bytes& out, const char* type, const Bytes& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutU32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// Picks whichever neighbour (left, above, above left) lies nearest to a + b - c. With 10, 20 and
// 15 the estimate is 15, the distances are 5, 5 and 0, and c is chosen. Ties go to a, then b; a
// decoder breaks them the same way, so the order of the tests matters.
int PaethOf(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

struct Picture {
  const char* what;
  int width, height;
  int colour = 6;     // 6 RGBA, 2 RGB, 0 grey, 3 palette
  int depth = 8;
  int interlace = 0;
  // Row y uses entry y modulo the size, so the list may not be empty: {1, 2} gives 1, 2, 1, 2 and
  // so on.
  std::vector<int> filters;  // row filters, in turn
  std::vector<std::pair<const char*, Bytes>> extra;  // chunks before the data
};

int Channels(int colour) { return colour == 6 ? 4 : colour == 2 ? 3 : 1; }

// The file's bytes: rows of made-up pixels, each filtered as asked.
Bytes Encode(const Picture& p) {
  // Bytes per pixel, the distance back to the left neighbour: 4 for RGBA at depth 8, and 8 at
  // depth 16. Depths below 8 would not come out as whole bytes.
  const int bpp = Channels(p.colour) * p.depth / 8;
  const std::size_t row = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(bpp);
  Bytes pixels(row * static_cast<std::size_t>(p.height));
  // Seeded from the size alone, so a picture has the same pixels on every run.
  std::uint32_t seed = static_cast<std::uint32_t>(p.width * 31 + p.height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    seed = seed * 1103515245U + 12345U;
    // Smooth with noise on top, so every filter has work and alpha varies.
    pixels[i] = static_cast<std::uint8_t>(i / 7 + ((seed >> 16) & 15));
  }
  Bytes raw;
  for (int y = 0; y < p.height; ++y) {
    // The number is written to the file as given, even one PNG does not define, such as 5; the row
    // is then left unpredicted, as with 0.
    const int filter = p.filters[static_cast<std::size_t>(y) % p.filters.size()];
    raw.push_back(static_cast<std::uint8_t>(filter));
    const std::uint8_t* cur = &pixels[row * static_cast<std::size_t>(y)];
    const std::uint8_t* up = y > 0 ? cur - row : nullptr;
    for (std::size_t i = 0; i < row; ++i) {
      // Neighbours are taken from the unfiltered pixels, because a decoder predicts from the rows
      // it has already restored. Those left of the first pixel or above the first row count as 0.
      const int a = i >= static_cast<std::size_t>(bpp) ? cur[i - static_cast<std::size_t>(bpp)] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= static_cast<std::size_t>(bpp) ? up[i - static_cast<std::size_t>(bpp)] : 0;
      const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? PaethOf(a, b, c) : 0;
      // The cast wraps modulo 256: 3 with a prediction of 10 is stored as 249, and the decoder's
      // 249 + 10 wraps back to 3.
      raw.push_back(static_cast<std::uint8_t>(cur[i] - predicted));
    }
  }
  Bytes packed(compressBound(static_cast<uLong>(raw.size())));
  // Goes in as the room available and comes back as the length used, to which packed is then cut.
  uLongf size = static_cast<uLongf>(packed.size());
  compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(size);

  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes head;
  PutU32(head, static_cast<std::uint32_t>(p.width));
  PutU32(head, static_cast<std::uint32_t>(p.height));
  head.insert(head.end(), {static_cast<std::uint8_t>(p.depth), static_cast<std::uint8_t>(p.colour), 0, 0,
                           static_cast<std::uint8_t>(p.interlace)});
  Chunk(out, "IHDR", head);
  for (const auto& [type, data] : p.extra) Chunk(out, type, data);
  if (p.colour == 3) {
    Bytes palette;
    // All 256 entries are filled, so every pixel byte is a valid index.
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {static_cast<std::uint8_t>(i), 7, 9});
    Chunk(out, "PLTE", palette);
  }
  // The data in two chunks, as writers split it.
  const std::size_t half = packed.size() / 2;
  // The cut falls at an arbitrary place in a single zlib stream, so a reader has to carry its
  // inflate state from one chunk to the next.
  Chunk(out, "IDAT", Bytes(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(half)));
  Chunk(out, "IDAT", Bytes(packed.begin() + static_cast<std::ptrdiff_t>(half), packed.end()));
  Chunk(out, "IEND", {});
  return out;
}

std::filesystem::path Save(const testing_support::TempDir& dir, const std::string& name, const Bytes& bytes) {
  const auto file = dir.path() / name;
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // when its path is returned. A file of the same name is replaced.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  return file;
}

TEST(PlainPngReader, GivesTheSurfaceSdlImageGives) {
  const std::vector<Picture> pictures = {
      {"RGBA, no filter", 7, 5, 6, 8, 0, {0}, {}},
      {"RGBA, sub and up (the art generator's)", 33, 20, 6, 8, 0, {1, 2}, {}},
      {"RGBA, every filter in turn", 17, 11, 6, 8, 0, {0, 1, 2, 3, 4}, {}},
      {"RGBA, average and Paeth on the first row", 9, 4, 6, 8, 0, {3, 4}, {}},
      {"RGB one pixel wide", 1, 6, 2, 8, 0, {0, 1, 2, 3, 4}, {}},
      {"RGB rows padded past their filter byte", 2, 40, 2, 8, 0, {4, 3, 2, 1}, {}},
      {"RGB, odd width", 5, 9, 2, 8, 0, {2, 4}, {}},
      {"RGBA with text and a pixel size", 12, 3, 6, 8, 0, {1}, {{"tEXt", Bytes{'a', 0, 'b'}},
                                                             {"pHYs", Bytes{0, 0, 11, 19, 0, 0, 11, 19, 1}}}},
  };
  testing_support::TempDir dir;
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.what);
    const auto file = Save(dir, "p.png", Encode(p));
    SDL_Surface* ours = engine::render::ReadPlainPng(file);
    SDL_Surface* theirs = IMG_Load(file.string().c_str());
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr) << IMG_GetError();
    EXPECT_EQ(SDL_GetPixelFormatName(ours->format->format), SDL_GetPixelFormatName(theirs->format->format));
    EXPECT_EQ(ours->w, theirs->w);
    EXPECT_EQ(ours->h, theirs->h);
    ASSERT_EQ(ours->pitch, theirs->pitch);
    // SDL gives surfaces with alpha a blending mode by default, so equal pixels alone would not
    // make the two surfaces draw alike.
    SDL_BlendMode a = SDL_BLENDMODE_NONE, b = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(ours, &a);
    SDL_GetSurfaceBlendMode(theirs, &b);
    EXPECT_EQ(a, b);
    int wrong_rows = 0;
    // Only pixel bytes are compared, not the padding SDL adds to reach a multiple of four: an RGB
    // row five pixels wide has 15 bytes in a pitch of 16.
    const int row = theirs->w * theirs->format->BytesPerPixel;
    for (int y = 0; y < theirs->h; ++y)
      wrong_rows += std::memcmp(static_cast<const std::uint8_t*>(ours->pixels) + y * ours->pitch,
                                static_cast<const std::uint8_t*>(theirs->pixels) + y * theirs->pitch,
                                static_cast<std::size_t>(row)) != 0;
    EXPECT_EQ(wrong_rows, 0);
    // Read into memory of its own (a texture's, with a longer pitch): the same bytes, RGBA only.
    int w = 0, h = 0;
    const bool rgba = p.colour == 6;
    EXPECT_EQ(engine::render::PlainRgbaSize(file, &w, &h), rgba);
    if (rgba) {
      EXPECT_EQ(w, theirs->w);
      EXPECT_EQ(h, theirs->h);
      // Eight bytes more than a row needs, so a reader that packed its rows tightly would put the
      // second one in the wrong place.
      const int pitch = row + 8;
      std::vector<std::uint8_t> into(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h), 0xAB);
      std::vector<std::uint8_t> scratch;
      ASSERT_TRUE(engine::render::ReadPlainRgbaInto(file, into.data(), w, h, pitch, scratch));
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        wrong += std::memcmp(into.data() + y * pitch, static_cast<const std::uint8_t*>(theirs->pixels) + y * theirs->pitch,
                             static_cast<std::size_t>(row)) != 0;
      EXPECT_EQ(wrong, 0);
      // One pixel wider still fits the pitch, so the refusal has to come from comparing the size
      // with the file's.
      EXPECT_FALSE(engine::render::ReadPlainRgbaInto(file, into.data(), w + 1, h, pitch, scratch));  // another size
    }
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}

TEST(PlainPngReader, LeavesOtherKindsAndDamagedFilesToSdlImage) {
  const Picture plain{"plain", 8, 8, 6, 8, 0, {1}, {}};
  const Bytes good = Encode(plain);
  Bytes bad_crc = good;
  // Skips the 8-byte signature, the chunk's length and type, and its 13 data bytes; flipping one
  // bit there leaves the header itself intact.
  bad_crc[8 + 8 + 13] ^= 1;  // the header chunk's checksum
  // The checksums and the zlib stream are sound here, so only the filter byte gives a reason to
  // refuse.
  Bytes bad_filter = Encode(Picture{"filter 5", 8, 8, 6, 8, 0, {5}, {}});
  const std::vector<std::pair<const char*, Bytes>> files = {
      {"grey", Encode(Picture{"grey", 8, 8, 0, 8, 0, {0}, {}})},
      {"palette", Encode(Picture{"palette", 8, 8, 3, 8, 0, {0}, {}})},
      {"16 bits a channel", Encode(Picture{"16", 8, 8, 6, 16, 0, {0}, {}})},
      {"interlaced", Encode(Picture{"interlaced", 8, 8, 6, 8, 1, {0}, {}})},
      {"a transparent colour", Encode(Picture{"tRNS", 8, 8, 2, 8, 0, {0}, {{"tRNS", Bytes{0, 1, 0, 2, 0, 3}}}})},
      {"a gamma", Encode(Picture{"gAMA", 8, 8, 6, 8, 0, {0}, {{"gAMA", Bytes{0, 0, 0xB1, 0x8F}}}})},
      {"a damaged checksum", bad_crc},
      {"cut short", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
      {"an unknown row filter", bad_filter},
      {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
      {"empty", Bytes{}},
  };
  testing_support::TempDir dir;
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    const auto file = Save(dir, "f.png", bytes);
    SDL_Surface* ours = engine::render::ReadPlainPng(file);
    EXPECT_EQ(ours, nullptr);
    // Does nothing for null, and releases the surface if the expectation above failed.
    SDL_FreeSurface(ours);
    // Some pass the header (a damaged body, an unknown filter): reading into memory still refuses them.
    std::vector<std::uint8_t> into(8 * 8 * 4), scratch;
    // The encoded pictures are all 8 by 8, so for them the size asked for matches and cannot be
    // the reason for refusing.
    EXPECT_FALSE(engine::render::ReadPlainRgbaInto(file, into.data(), 8, 8, 8 * 4, scratch));
  }
  // A missing file gives null too, like a kind the reader does not take.
  EXPECT_EQ(engine::render::ReadPlainPng(dir.path() / "missing.png"), nullptr);
}

}  // namespace
