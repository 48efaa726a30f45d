#include "engine/render/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace engine::render {
namespace {

// Rows per strip at least this many: fewer would cost more in the lost
// window at each strip's start than the threads win.
constexpr int kRowsPerStripAtLeast = 64;
constexpr int kMostStrips = 8;

// One band of rows, filtered and compressed on its own: a raw deflate stream
// that starts with an empty window and ends on a byte boundary (a sync
// flush; the last band finishes the stream), so the bands' outputs joined in
// order are one valid zlib stream. Their checksums are combined after.
struct Strip {
  int first_row = 0;
  int rows = 0;
  std::vector<std::uint8_t> out;
  uLong adler = 1;
  uLong raw_size = 0;
  bool ok = false;
};

void CompressStrip(Strip& strip, bool last, const std::uint8_t* pixels, int width, int pitch) {
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 4 + 1;
  std::vector<std::uint8_t> raw(row_bytes * static_cast<std::size_t>(strip.rows));
  for (int y = 0; y < strip.rows; ++y) {
    const std::uint8_t* in = pixels + static_cast<std::ptrdiff_t>(strip.first_row + y) * pitch;
    std::uint8_t* row = raw.data() + row_bytes * static_cast<std::size_t>(y);
    // The "sub" filter on R, G, B, A: each byte less the same byte of the pixel to its left.
    row[0] = 1;
    std::uint8_t* px = row + 1;
    std::array<std::uint8_t, 4> left{};
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = in + static_cast<std::ptrdiff_t>(x) * 4;
      const std::array<std::uint8_t, 4> rgba{p[2], p[1], p[0], p[3]};
      for (int c = 0; c < 4; ++c) px[x * 4 + c] = static_cast<std::uint8_t>(rgba[c] - left[c]);
      left = rgba;
    }
  }
  strip.raw_size = static_cast<uLong>(raw.size());
  strip.adler = adler32(1, raw.data(), static_cast<uInt>(raw.size()));

  z_stream z{};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  strip.out.resize(deflateBound(&z, strip.raw_size) + 16);
  z.next_in = raw.data();
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = strip.out.data();
  z.avail_out = static_cast<uInt>(strip.out.size());
  const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  strip.ok = last ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0;
  // Cut to what deflate wrote. erase, not resize: resize's growing path (never taken here) made
  // GCC 12 at -O1 with the sanitizers warn of an impossible huge memset.
  strip.out.erase(strip.out.begin() + (z.next_out - strip.out.data()), strip.out.end());
  deflateEnd(&z);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, std::size_t size) {
  PutU32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool WritePngBgra(const std::filesystem::path& file, const std::uint8_t* pixels, int width, int height, int pitch,
                  std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = fmt::format("cannot write {}: {}", file.string(), why);
    return false;
  };
  if (width <= 0 || height <= 0 || pitch < width * 4 || width > (1 << 24)) return fail("no picture to write");

  const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  const int strips = std::clamp(std::min(height / kRowsPerStripAtLeast, std::min(cores, kMostStrips)), 1, kMostStrips);
  std::vector<Strip> bands(static_cast<std::size_t>(strips));
  for (int i = 0; i < strips; ++i) {
    bands[static_cast<std::size_t>(i)].first_row = height * i / strips;
    bands[static_cast<std::size_t>(i)].rows = height * (i + 1) / strips - height * i / strips;
  }
  {
    std::vector<std::thread> helpers;
    for (int i = 1; i < strips; ++i)
      helpers.emplace_back(CompressStrip, std::ref(bands[static_cast<std::size_t>(i)]), i == strips - 1, pixels, width,
                           pitch);
    CompressStrip(bands[0], strips == 1, pixels, width, pitch);
    for (auto& t : helpers) t.join();
  }
  uLong adler = bands[0].adler;
  std::size_t compressed = 0;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    if (!bands[i].ok) return fail("zlib could not compress the picture");
    if (i > 0) adler = adler32_combine(adler, bands[i].adler, static_cast<z_off_t>(bands[i].raw_size));
    compressed += bands[i].out.size();
  }

  std::vector<std::uint8_t> png;
  png.reserve(compressed + 128);
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  png.insert(png.end(), kSignature, kSignature + 8);
  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, not interlaced
  PutChunk(png, "IHDR", header.data(), header.size());
  // The zlib stream: its header (deflate, 32 KB window, fastest level), the bands, the checksum.
  std::vector<std::uint8_t> stream;
  stream.reserve(compressed + 6);
  stream.insert(stream.end(), {0x78, 0x01});
  for (const Strip& band : bands) stream.insert(stream.end(), band.out.begin(), band.out.end());
  PutU32(stream, static_cast<std::uint32_t>(adler));
  PutChunk(png, "IDAT", stream.data(), stream.size());
  PutChunk(png, "IEND", nullptr, 0);

  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return fail(std::strerror(errno));
  const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
  const int saved_errno = errno;
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) return fail(std::strerror(saved_errno != 0 ? saved_errno : EIO));
  return true;
}

}  // namespace engine::render
