// The screenshots' deflate encoder: bands compressed one by one and written
// one after another must inflate, through zlib, to the bytes they were made
// of, whatever those bytes hold (runs, rows repeated, noise that is stored,
// far repeats outside the window, skewed symbol counts whose codes must be
// cut to fifteen bits).
#include "engine/render/band_deflate.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Next(std::uint32_t& seed) {
  seed = seed * 1103515245U + 12345U;
  return seed >> 8;
}

Bytes Noise(std::size_t n, std::uint32_t seed) {
  Bytes b(n);
  for (auto& v : b) v = static_cast<std::uint8_t>(Next(seed));
  return b;
}

// Rows of `row` bytes, each the one above with a few bytes changed.
Bytes Rows(std::size_t row, int rows) {
  Bytes line = Noise(row, 7), b;
  std::uint32_t seed = 99;
  for (int y = 0; y < rows; ++y) {
    b.insert(b.end(), line.begin(), line.end());
    for (int k = 0; k < 5; ++k) line[Next(seed) % row] ^= 0x41;
  }
  return b;
}

// A block of noise, then gap bytes of one value, then the block again.
Bytes RepeatAfter(std::size_t gap) {
  const Bytes block = Noise(64, 3);
  Bytes b(64 + gap + 64, 0x55);
  for (std::size_t i = 0; i < 64; ++i) b[i] = b[64 + gap + i] = block[i];
  return b;
}

// Symbols with counts along the Fibonacci numbers, scattered: their best
// codes run past fifteen bits.
Bytes Skewed() {
  Bytes b;
  std::uint32_t a = 1, c = 1;
  for (int s = 0; s < 26; ++s) {
    b.insert(b.end(), a, static_cast<std::uint8_t>(s * 9 + 1));
    const std::uint32_t next = a + c;
    a = c;
    c = next;
  }
  std::uint32_t seed = 5;
  for (std::size_t i = b.size() - 1; i > 0; --i) std::swap(b[i], b[Next(seed) % (i + 1)]);
  return b;
}

Bytes Inflate(const Bytes& stream, std::size_t expected, std::string* error) {
  z_stream z{};
  Bytes out(expected + 1);
  if (inflateInit2(&z, -15) != Z_OK) return {};
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  if (result != Z_STREAM_END) *error = z.msg != nullptr ? z.msg : "the stream does not end";
  else if (z.avail_in != 0) *error = "bytes after the stream's end";
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  return out;
}

struct Case {
  const char* what;
  std::vector<Bytes> bands;
  std::size_t row_bytes;
};

TEST(BandDeflater, BandsWrittenOneAfterAnotherInflateToTheirBytes) {
  const Bytes ramp = [] {
    Bytes b;
    for (int i = 0; i < 5000; ++i) b.push_back(static_cast<std::uint8_t>(i / 3));
    return b;
  }();
  const std::vector<Case> cases = {
      {"one byte", {{42}}, 0},
      {"an empty last band", {Bytes{1, 2, 3}, Bytes{}}, 0},
      {"one value, runs longer than a match", {Bytes(100000, 0)}, 0},
      {"a pattern a pixel long", {[] {
         Bytes b;
         for (int i = 0; i < 3000; ++i) b.push_back(static_cast<std::uint8_t>("\x01\x02\xfe\x00"[i % 4]));
         return b;
       }()},
       0},
      {"a slow ramp", {ramp}, 0},
      {"rows like the row above", {Rows(2881, 16), Rows(2881, 7)}, 2881},
      {"rows too long for the window to reach the one above", {Rows(40000, 3)}, 40000},
      {"noise, stored", {Noise(1000, 1)}, 0},
      {"noise over several stored blocks", {Noise(200000, 2)}, 0},
      {"a repeat at the window's far end", {RepeatAfter(32768 - 64)}, 0},
      {"a repeat just past the window", {RepeatAfter(32768 - 63)}, 0},
      {"skewed counts", {Skewed()}, 0},
      {"stored and coded bands mixed", {Noise(700, 3), Bytes(5000, 9), Noise(70000, 4), ramp, Bytes{7}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::render::BandDeflater deflater;
    Bytes stream, expected;
    for (std::size_t i = 0; i < c.bands.size(); ++i) {
      const std::size_t before = stream.size(), room = engine::render::BandDeflater::Bound(c.bands[i].size());
      stream.resize(before + room);
      const std::size_t written = deflater.Compress(c.bands[i].data(), c.bands[i].size(), c.row_bytes,
                                                    i + 1 == c.bands.size(), stream.data() + before);
      EXPECT_LE(written, room);
      stream.resize(before + written);
      expected.insert(expected.end(), c.bands[i].begin(), c.bands[i].end());
    }
    std::string error;
    const Bytes got = Inflate(stream, expected.size(), &error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(got == expected) << got.size() << " bytes against " << expected.size();
  }
}

// One encoder serves many bands in turn: a band's matches must not reach
// into the band before, which a kept band may no longer stand beside.
TEST(BandDeflater, ABandInflatesOnItsOwnAfterOthers) {
  engine::render::BandDeflater deflater;
  const Bytes block = Noise(3000, 11);
  Bytes scratch(engine::render::BandDeflater::Bound(block.size()));
  for (int i = 0; i < 3; ++i) deflater.Compress(block.data(), block.size(), 0, false, scratch.data());
  Bytes alone(engine::render::BandDeflater::Bound(block.size()));
  alone.resize(deflater.Compress(block.data(), block.size(), 0, true, alone.data()));
  std::string error;
  EXPECT_TRUE(Inflate(alone, block.size(), &error) == block);
  EXPECT_EQ(error, "");
}

}  // namespace
