#include "engine/render/png_writer.h"

#include <zlib.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "engine/render/band_deflate.h"

namespace engine::render {
namespace {

// Rows per band: small enough that a lamp or a counter changing between two
// pictures marks little of the picture for compressing again, large enough
// that the window lost at each band's start costs next to nothing (16 rows
// of a 720-pixel picture are 46 KB, the window 32 KB).
constexpr int kBandRows = 16;
constexpr int kMostThreads = 8;

void PutU32(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v >> 24);
  out[1] = static_cast<std::uint8_t>(v >> 16);
  out[2] = static_cast<std::uint8_t>(v >> 8);
  out[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

// One band of rows and what it was compressed into, kept for the next picture.
struct PngWriter::Band {
  int first_row = 0;
  int rows = 0;
  bool last = false;   // finishes the stream
  bool valid = false;  // `out` holds `source` compressed
  std::vector<std::uint8_t> source;  // the rows last compressed, B, G, R, A, no padding
  std::vector<std::uint8_t> out;  // deflate blocks ending on a byte boundary, `out_size` bytes
  std::size_t out_size = 0;
  uLong raw_size = 0;  // filtered bytes, with each row's filter byte
  uLong adler = 1;     // of the filtered bytes
  uLong crc = 0;       // of `out`
};

// A compressing thread's own encoder and filter buffer, kept between
// pictures so that no picture pays for fresh memory.
struct PngWriter::Worker {
  BandDeflater deflater;
  std::vector<std::uint8_t> raw;

  enum class Result { Kept, Compressed };
  // The band's rows from `pixels`, compressed unless they are the rows it
  // already holds.
  Result Update(Band& band, const std::uint8_t* pixels, int width, int pitch) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    const auto rows_of = [&](int y) { return pixels + static_cast<std::ptrdiff_t>(band.first_row + y) * pitch; };
    if (band.valid) {
      bool same = true;
      for (int y = 0; y < band.rows && same; ++y)
        same = std::memcmp(rows_of(y), band.source.data() + row * static_cast<std::size_t>(y), row) == 0;
      if (same) return Result::Kept;
    }
    band.valid = false;
    band.source.resize(row * static_cast<std::size_t>(band.rows));
    const std::size_t row_bytes = row + 1;
    raw.resize(row_bytes * static_cast<std::size_t>(band.rows));
    for (int y = 0; y < band.rows; ++y) {
      const std::uint8_t* in = rows_of(y);
      std::memcpy(band.source.data() + row * static_cast<std::size_t>(y), in, row);
      std::uint8_t* out = raw.data() + row_bytes * static_cast<std::size_t>(y);
      // The "sub" filter on R, G, B, A: each byte less the same byte of the pixel to its left.
      out[0] = 1;
      std::uint8_t* px = out + 1;
      std::array<std::uint8_t, 4> left{};
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = in + static_cast<std::ptrdiff_t>(x) * 4;
        const std::array<std::uint8_t, 4> rgba{p[2], p[1], p[0], p[3]};
        for (int c = 0; c < 4; ++c) px[x * 4 + c] = static_cast<std::uint8_t>(rgba[c] - left[c]);
        left = rgba;
      }
    }
    band.raw_size = static_cast<uLong>(raw.size());
    band.adler = adler32(1, raw.data(), static_cast<uInt>(raw.size()));

    // The band ends on a byte boundary with the stream still open, so the
    // next band's bytes follow on; the last band finishes it.
    if (band.out.size() < BandDeflater::Bound(raw.size())) band.out.resize(BandDeflater::Bound(raw.size()));
    band.out_size = deflater.Compress(raw.data(), raw.size(), row_bytes, band.last, band.out.data());
    band.crc = crc32(0, band.out.data(), static_cast<uInt>(band.out_size));
    band.valid = true;
    return Result::Compressed;
  }
};

int CoresToUse() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

PngWriter::PngWriter() = default;
PngWriter::~PngWriter() = default;

bool PngWriter::Write(const std::filesystem::path& file, const std::uint8_t* pixels, int width, int height, int pitch,
                      std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = fmt::format("cannot write {}: {}", file.string(), why);
    return false;
  };
  if (width <= 0 || height <= 0 || pitch < width * 4 || width > (1 << 24)) return fail("no picture to write");

  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    bands_.clear();
    bands_.resize(static_cast<std::size_t>((height + kBandRows - 1) / kBandRows));
    for (std::size_t i = 0; i < bands_.size(); ++i) {
      bands_[i].first_row = static_cast<int>(i) * kBandRows;
      bands_[i].rows = std::min(kBandRows, height - bands_[i].first_row);
    }
    bands_.back().last = true;
    bands_count_ = static_cast<int>(bands_.size());
  }
  const std::size_t threads = std::min<std::size_t>(
      bands_.size(), static_cast<std::size_t>(std::min(CoresToUse(), kMostThreads)));
  while (workers_.size() < threads) workers_.push_back(std::make_unique<Worker>());

  std::atomic<std::size_t> next{0};
  std::atomic<int> compressed{0};
  const auto work = [&](Worker* worker) {
    for (std::size_t i = next++; i < bands_.size(); i = next++) {
      switch (worker->Update(bands_[i], pixels, width, pitch)) {
        case Worker::Result::Kept: break;
        case Worker::Result::Compressed: ++compressed; break;
      }
    }
  };
  {
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work, workers_[t].get());
    work(workers_[0].get());
    for (auto& t : helpers) t.join();
  }
  compressed_last_ = compressed;

  // The zlib stream: its header (deflate, 32 KB window, fastest level), the bands, the checksum.
  static constexpr std::uint8_t kStreamHeader[2] = {0x78, 0x01};
  uLong adler = bands_[0].adler;
  uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4), kStreamHeader, 2);
  std::size_t stream_size = 2 + 4;
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    const Band& band = bands_[i];
    if (i > 0) adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.raw_size));
    crc = crc32_combine(crc, band.crc, static_cast<z_off_t>(band.out_size));
    stream_size += band.out_size;
  }
  if (stream_size > 0x7fffffffU) return fail("the picture is too large for one PNG");
  std::array<std::uint8_t, 4> adler_bytes{};
  PutU32(adler_bytes.data(), static_cast<std::uint32_t>(adler));
  crc = crc32(crc, adler_bytes.data(), 4);

  // Signature, header chunk (8 bits, RGBA, deflate, adaptive filters, not
  // interlaced) and the data chunk's length and type.
  std::array<std::uint8_t, 8 + 25 + 8 + 2> head{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::uint8_t* h = head.data() + 8;
  PutU32(h, 13);
  std::memcpy(h + 4, "IHDR", 4);
  PutU32(h + 8, static_cast<std::uint32_t>(width));
  PutU32(h + 12, static_cast<std::uint32_t>(height));
  const std::uint8_t format[5] = {8, 6, 0, 0, 0};
  std::memcpy(h + 16, format, 5);
  PutU32(h + 21, static_cast<std::uint32_t>(crc32(0, h + 4, 17)));
  PutU32(h + 25, static_cast<std::uint32_t>(stream_size));
  std::memcpy(h + 29, "IDAT", 4);
  std::memcpy(h + 33, kStreamHeader, 2);
  std::array<std::uint8_t, 4 + 4 + 12> tail{};
  std::memcpy(tail.data(), adler_bytes.data(), 4);
  PutU32(tail.data() + 4, static_cast<std::uint32_t>(crc));
  PutU32(tail.data() + 8, 0);
  std::memcpy(tail.data() + 12, "IEND", 4);
  PutU32(tail.data() + 16, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("IEND"), 4)));

  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return fail(std::strerror(errno));
  bool written = std::fwrite(head.data(), 1, head.size(), out) == head.size();
  for (const Band& band : bands_)
    written = written && std::fwrite(band.out.data(), 1, band.out_size, out) == band.out_size;
  written = written && std::fwrite(tail.data(), 1, tail.size(), out) == tail.size();
  const int saved_errno = errno;
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) return fail(std::strerror(saved_errno != 0 ? saved_errno : EIO));
  return true;
}

bool WritePngBgra(const std::filesystem::path& file, const std::uint8_t* pixels, int width, int height, int pitch,
                  std::string* error) {
  PngWriter writer;
  return writer.Write(file, pixels, width, height, pitch, error);
}

}  // namespace engine::render
