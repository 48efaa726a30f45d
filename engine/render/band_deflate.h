#pragma once
// A deflate encoder for screenshots' bands of rows, several times faster
// than zlib at its fastest level on such pictures, at about its size.
//
// A band is compressed on its own: its matches reach back only inside it,
// so a band kept from the picture before can stand next to one compressed
// afresh. Its bytes end on a byte boundary, after an empty stored block
// (what zlib's sync flush writes) or, for the last band, after the block
// that finishes the stream, so bands written one after another make one
// deflate stream. The matches it looks for are those of filtered pixel rows:
// a run of one byte, the same bytes a pixel or a row before, and any four
// bytes seen before through a small table; one block of Huffman codes made
// for the band's own symbols, or stored bytes when those would be larger.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::render {

class BandDeflater {
 public:
  BandDeflater();
  BandDeflater(const BandDeflater&) = delete;
  BandDeflater& operator=(const BandDeflater&) = delete;

  // Writes `in` compressed to `out`, which has room for Bound(size) bytes;
  // the bytes written. `row_bytes` is the distance from a byte to the one
  // below it (0 when there are no rows to compare); `last` finishes the
  // stream.
  std::size_t Compress(const std::uint8_t* in, std::size_t size, std::size_t row_bytes, bool last,
                       std::uint8_t* out);

  // The most bytes Compress can add for `size` bytes in.
  static std::size_t Bound(std::size_t size);

 private:
  std::vector<std::uint32_t> table_;   // positions seen, by a hash of four bytes
  std::uint32_t base_ = 0;             // where this band's positions start in `table_`'s numbering
  std::vector<std::uint32_t> tokens_;  // literals and matches of the band
};

}  // namespace engine::render
