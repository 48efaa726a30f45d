// The screenshots' deflate encoder: the input is cut into bands (its first
// bytes say where and how long a row is), the bands are compressed one after
// another into one stream, and zlib must inflate that stream to exactly the
// input, each band within the encoder's bound. A picture the encoder gets
// wrong is a screenshot no viewer opens.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/band_deflate.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Band sizes from the first two bytes, so a band can be tiny, a few rows,
  // or longer than the window; the third byte the row length (0: no rows).
  const std::size_t band = 1 + (static_cast<std::size_t>(data[0]) << 8 | data[1]) % 70000;
  const std::size_t row = data[2] % 9 == 0 ? 0 : 1 + data[2] % 97;
  data += 3;
  size -= 3;
  engine::render::BandDeflater deflater;
  std::vector<std::uint8_t> stream;
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(band, size - at);
    // Exactly the room the bound promises: a byte past it is a sanitizer report.
    const std::size_t before = stream.size(), room = engine::render::BandDeflater::Bound(n);
    stream.resize(before + room);
    std::vector<std::uint8_t> out(room);
    const std::size_t written = deflater.Compress(data + at, n, row, at + n == size, out.data());
    fuzz::Check(written <= room, "a band over its bound");
    std::copy_n(out.begin(), written, stream.begin() + static_cast<std::ptrdiff_t>(before));
    stream.resize(before + written);
    at += n;
  } while (at < size);

  std::vector<std::uint8_t> back(size + 1);
  z_stream z{};
  fuzz::Check(inflateInit2(&z, -15) == Z_OK, "zlib does not start");
  z.next_in = stream.data();
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = back.data();
  z.avail_out = static_cast<uInt>(back.size());
  const int result = inflate(&z, Z_FINISH);
  const std::size_t got = back.size() - z.avail_out;
  inflateEnd(&z);
  fuzz::Check(result == Z_STREAM_END, "the stream does not inflate to its end");
  fuzz::Check(got == size && std::equal(data, data + size, back.begin()), "the stream inflates to other bytes");
  return 0;
}
