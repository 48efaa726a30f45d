#include "engine/render/png_writer.h"

#include <zlib.h>

#if MARBLE_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <climits>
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

// The checksums of a band: libdeflate's run several times faster than
// zlib's; zlib joins them (libdeflate has no way to).
uLong Adler32(const std::uint8_t* p, std::size_t n) {
#if MARBLE_HAVE_LIBDEFLATE
  return libdeflate_adler32(1, p, n);
#else
  return adler32_z(1, p, n);
#endif
}

uLong Crc32(uLong crc, const std::uint8_t* p, std::size_t n) {
#if MARBLE_HAVE_LIBDEFLATE
  return libdeflate_crc32(static_cast<std::uint32_t>(crc), p, n);
#else
  return crc32_z(crc, p, n);
#endif
}

// Bytes that are written over before they are read: a plain array, not a
// vector, whose growth would fill it with zeros first (fresh pages touched
// for nothing: the compressed bytes of a band use a tenth of its room).
class Buffer {
 public:
  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  // Room for `n` bytes; what it held is lost when it grows.
  void Reserve(std::size_t n) {
    if (n <= capacity_) return;
    bytes_.reset(new std::uint8_t[n]);
    capacity_ = n;
  }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t capacity_ = 0;
};

// One row filtered with "sub", each pixel's B, G, R, A turned into PNG's R,
// G, B, A and less the pixel to its left, a pixel (four bytes) at a time.
void SubFilterRow(const std::uint8_t* in, int width, std::uint8_t* out) {
  std::uint32_t left = 0;
  for (int x = 0; x < width; ++x) {
    std::uint32_t v;
    std::memcpy(&v, in + static_cast<std::ptrdiff_t>(x) * 4, 4);
    const std::uint32_t rgba = (v & 0xFF00FF00U) | (v >> 16 & 0xFFU) | (v & 0xFFU) << 16;
    // Byte-wise rgba - left, no borrow from one byte into the next.
    const std::uint32_t diff = ((rgba | 0x80808080U) - (left & 0x7F7F7F7FU)) ^ ((rgba ^ ~left) & 0x80808080U);
    std::memcpy(out + static_cast<std::ptrdiff_t>(x) * 4, &diff, 4);
    left = rgba;
  }
}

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
  Buffer source;  // the rows last compressed, B, G, R, A, no padding
  Buffer out;     // deflate blocks ending on a byte boundary, `out_size` bytes
  std::size_t out_size = 0;
  uLong raw_size = 0;  // filtered bytes, with each row's filter byte
  uLong adler = 1;     // of the filtered bytes
  uLong crc = 0;       // of `out`
};

// A compressing thread's own encoder and filter buffer, kept between
// pictures so that no picture pays for fresh memory.
struct PngWriter::Worker {
  BandDeflater deflater;
  Buffer raw;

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
    band.source.Reserve(row * static_cast<std::size_t>(band.rows));
    const std::size_t row_bytes = row + 1;
    const std::size_t raw_size = row_bytes * static_cast<std::size_t>(band.rows);
    raw.Reserve(raw_size);
    for (int y = 0; y < band.rows; ++y) {
      const std::uint8_t* in = rows_of(y);
      std::memcpy(band.source.data() + row * static_cast<std::size_t>(y), in, row);
      std::uint8_t* out = raw.data() + row_bytes * static_cast<std::size_t>(y);
      out[0] = 1;
      SubFilterRow(in, width, out + 1);
    }
    band.raw_size = static_cast<uLong>(raw_size);
    band.adler = Adler32(raw.data(), raw_size);

    // The band ends on a byte boundary with the stream still open, so the
    // next band's bytes follow on; the last band finishes it.
    band.out.Reserve(BandDeflater::Bound(raw_size));
    band.out_size = deflater.Compress(raw.data(), raw_size, row_bytes, band.last, band.out.data());
    band.crc = Crc32(0, band.out.data(), band.out_size);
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
  uLong crc = Crc32(Crc32(0, reinterpret_cast<const std::uint8_t*>("IDAT"), 4), kStreamHeader, 2);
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
  crc = Crc32(crc, adler_bytes.data(), 4);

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
  PutU32(h + 21, static_cast<std::uint32_t>(Crc32(0, h + 4, 17)));
  PutU32(h + 25, static_cast<std::uint32_t>(stream_size));
  std::memcpy(h + 29, "IDAT", 4);
  std::memcpy(h + 33, kStreamHeader, 2);
  std::array<std::uint8_t, 4 + 4 + 12> tail{};
  std::memcpy(tail.data(), adler_bytes.data(), 4);
  PutU32(tail.data() + 4, static_cast<std::uint32_t>(crc));
  PutU32(tail.data() + 8, 0);
  std::memcpy(tail.data() + 12, "IEND", 4);
  PutU32(tail.data() + 16, static_cast<std::uint32_t>(Crc32(0, reinterpret_cast<const std::uint8_t*>("IEND"), 4)));

  // The whole file in as few calls as the system takes, over the bytes of a
  // file of that name from before (a series written again costs no freeing
  // and fetching of its pages), cut to its new length at the end.
  std::vector<iovec> parts;
  parts.reserve(bands_.size() + 2);
  parts.push_back({head.data(), head.size()});
  for (Band& band : bands_) parts.push_back({band.out.data(), band.out_size});
  parts.push_back({tail.data(), tail.size()});
  std::size_t file_size = 0;
  for (const iovec& part : parts) file_size += part.iov_len;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return fail(std::strerror(errno));
  bool written = true;
  int why = 0;
  for (std::size_t first = 0; written && first < parts.size();) {
    const int count = static_cast<int>(std::min<std::size_t>(parts.size() - first, IOV_MAX));
    const ssize_t n = ::writev(fd, parts.data() + first, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      written = false;
      why = errno;
      break;
    }
    // A short write leaves the rest of a part for the next call.
    for (std::size_t done = static_cast<std::size_t>(n); done > 0 && first < parts.size();) {
      iovec& part = parts[first];
      const std::size_t take = std::min(done, part.iov_len);
      part.iov_base = static_cast<std::uint8_t*>(part.iov_base) + take;
      part.iov_len -= take;
      done -= take;
      if (part.iov_len == 0) ++first;
    }
    while (first < parts.size() && parts[first].iov_len == 0) ++first;
  }
  struct stat kind {};
  if (written && ::fstat(fd, &kind) == 0 && S_ISREG(kind.st_mode) && ::ftruncate(fd, static_cast<off_t>(file_size)) != 0) {
    written = false;
    why = errno;
  }
  if (::close(fd) != 0 && written) {
    written = false;
    why = errno;
  }
  if (!written) return fail(std::strerror(why != 0 ? why : EIO));
  return true;
}

bool WritePngBgra(const std::filesystem::path& file, const std::uint8_t* pixels, int width, int height, int pitch,
                  std::string* error) {
  PngWriter writer;
  return writer.Write(file, pixels, width, height, pitch, error);
}

}  // namespace engine::render
