/*
 * Packs a band of bytes into a byte-aligned piece of a deflate stream. A greedy pass turns the
 * input into tokens and counts the symbols they need; the counts give length-limited Huffman
 * codes, and the exact size in bits then decides between writing the tokens and storing the bytes
 * as they are. All output goes through one bit writer over the caller's buffer. The hash table,
 * its running base and the token list live on in the object between bands, so one object must not
 * compress two bands at once.
 */
#include "engine/render/band_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace engine::render {
namespace {

constexpr int kLitLenCodes = 286;
constexpr int kDistCodes = 30;
constexpr int kLengthCodes = 19;
constexpr int kMaxBits = 15;
// The header writes each of these lengths in 3 bits, so 7 is the largest that fits.
constexpr int kMaxLengthBits = 7;  // of the code that codes the code lengths
constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kWindow = 32768;
constexpr std::size_t kStoredMost = 65535;
constexpr int kHashBits = 14;

// The length and distance codes, their extra bits and first values.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                     33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code lengths' own code lengths are written in.
constexpr std::array<std::uint8_t, kLengthCodes> kLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                 11, 4,  12, 3, 13, 2, 14, 1, 15};

// Lookup from a match's length or distance to its code, so that coding a token takes no search.
// Length 12 gives 8, which is symbol 265 with base 11 and one extra bit.
struct Tables {
  std::array<std::uint8_t, kMaxMatch + 1> length_code{};  // match length -> code - 257
  std::array<std::uint8_t, 512> dist_code{};              // see DistCode
  Tables() {
    for (std::size_t c = 0; c < kLengthBase.size(); ++c) {
      const std::size_t end = c + 1 < kLengthBase.size() ? kLengthBase[c + 1] : kMaxMatch + 1;
      for (std::size_t len = kLengthBase[c]; len < end && len <= kMaxMatch; ++len)
        length_code[len] = static_cast<std::uint8_t>(c);
    }
    length_code[kMaxMatch] = 28;  // 258 has a code of its own, not 227 + 31
    for (std::size_t c = 0; c < kDistBase.size(); ++c) {
      const std::size_t first = kDistBase[c] - 1, count = std::size_t{1} << kDistExtra[c];
      for (std::size_t d = first; d < first + count; ++d) {
        // Distances up to 256 have a slot each. Beyond that the codes start on multiples of 128
        // and span at least 128 distances, so one slot per 128 is enough. Distance 1000 has d =
        // 999, slot 256 + 7 and code 19, whose base is 769.
        if (d < 256) dist_code[d] = static_cast<std::uint8_t>(c);
        else dist_code[256 + (d >> 7)] = static_cast<std::uint8_t>(c);
      }
    }
  }
  int DistCode(std::uint32_t dist) const {
    const std::uint32_t d = dist - 1;
    return d < 256 ? dist_code[d] : dist_code[256 + (d >> 7)];
  }
};

const Tables& Codes() {
  static const Tables tables;
  return tables;
}

std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// How many bytes from `a` on equal those from `b` on, at most `limit`.
std::size_t Extend(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
  std::size_t len = 0;
  while (len + 8 <= limit) {
    const std::uint64_t x = Load64(a + len) ^ Load64(b + len);
    // The lowest set bit lies in the first differing byte because the machine loads bytes
    // little-endian. If the XOR has its lowest set bit at 16, two more bytes are equal.
    if (x != 0) return len + static_cast<std::size_t>(std::countr_zero(x)) / 8;
    len += 8;
  }
  while (len < limit && a[len] == b[len]) ++len;
  return len;
}

// Code lengths of at most `limit` bits for symbols of the given counts;
// unused symbols get none. At least two symbols get one, so that every
// decoder reads the code as complete.
void CodeLengths(const std::uint32_t* count, int n, int limit, std::uint8_t* lengths) {
  // Weights with their symbols below them, sorted as plain numbers.
  std::array<std::uint64_t, kLitLenCodes> sorted{};
  int used = 0;
  for (int s = 0; s < n; ++s) {
    lengths[s] = 0;
    // With the symbol in the low 16 bits, equal counts sort by symbol number, so the result
    // depends on the counts alone.
    if (count[s] != 0) sorted[used++] = static_cast<std::uint64_t>(count[s]) << 16 | static_cast<std::uint64_t>(s);
  }
  // Pads with unused symbols at weight 1. A band without matches still gets two distance codes of
  // one bit each.
  for (int s = 0; used < 2 && s < n; ++s)
    if (count[s] == 0) sorted[used++] = std::uint64_t{1} << 16 | static_cast<std::uint64_t>(s);
  std::sort(sorted.begin(), sorted.begin() + used);
  std::array<std::uint32_t, kLitLenCodes> weight{};
  std::array<std::uint16_t, kLitLenCodes> symbol{};
  for (int i = 0; i < used; ++i) {
    weight[i] = static_cast<std::uint32_t>(sorted[i] >> 16);
    symbol[i] = static_cast<std::uint16_t>(sorted[i] & 0xFFFF);
  }

  // Moffat and Katajainen's in-place minimum-redundancy lengths (weights ascending).
  std::uint32_t* a = weight.data();
  const int m = used;
  // First pass: builds the tree in place. a[next] takes the weight of a new inner node made from
  // the two lightest of the remaining leaves and earlier nodes; once a node is used up, its slot
  // holds its parent's index instead. Weights 1, 1, 2, 4 leave the parents 1 and 2 in slots 0 and
  // 1.
  a[0] += a[1];
  int root = 0, leaf = 2;
  for (int next = 1; next < m - 1; ++next) {
    if (leaf >= m || a[root] < a[leaf]) {
      a[next] = a[root];
      a[root++] = static_cast<std::uint32_t>(next);
    } else {
      a[next] = a[leaf++];
    }
    // The node being built sits at `next`, so `root` must stay below it or the node would be added
    // to itself.
    if (leaf >= m || (root < next && a[root] < a[leaf])) {
      a[next] += a[root];
      a[root++] = static_cast<std::uint32_t>(next);
    } else {
      a[next] += a[leaf++];
    }
  }
  // Second pass: the tree's top is at depth 0 and each inner node lies one below its parent. Going
  // downwards in index works because a parent's index is higher than its child's. The example
  // gives the depths 2, 1, 0.
  a[m - 2] = 0;
  for (int next = m - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
  int avail = 1, inner = 0, depth = 0, next = m - 1;
  root = m - 2;
  // Third pass: at each depth, the places not taken by inner nodes become leaves, filled from the
  // heaviest weight down. The example ends as lengths 3, 3, 2, 1 for the weights 1, 1, 2, 4.
  while (avail > 0) {
    while (root >= 0 && static_cast<int>(a[root]) == depth) {
      ++inner;
      --root;
    }
    while (avail > inner) {
      a[next--] = static_cast<std::uint32_t>(depth);
      --avail;
    }
    avail = 2 * inner;
    ++depth;
    inner = 0;
  }

  // Lengths over the limit: the deepest codes moved up until the code is
  // complete again (the longest lengths stay with the rarest symbols).
  std::array<int, 33> of_length{};
  // Depths past 32 are counted at 32 to stay inside the array. Both limits in use are lower, so
  // those codes are folded down to the limit below anyway.
  for (int i = 0; i < m; ++i) ++of_length[std::min<std::uint32_t>(a[i], 32)];
  int deepest = 0;
  for (int len = 32; len > 0 && deepest == 0; --len)
    if (of_length[len] != 0) deepest = len;
  if (deepest > limit) {
    for (int len = limit + 1; len <= 32; ++len) {
      of_length[limit] += of_length[len];
      of_length[len] = 0;
    }
    // Code space used, in units of one code of `limit` bits; a complete code uses exactly 1 <<
    // limit. Lengths 1 to 7 and two of 8, with limit 7, fold to three codes of 7 bits and a total
    // of 129, one over 128.
    std::uint32_t total = 0;
    for (int len = limit; len > 0; --len) total += static_cast<std::uint32_t>(of_length[len]) << (limit - len);
    while (total != (1U << limit)) {
      // Takes one code away from the limit and hangs it beside the deepest shorter code, which
      // grows by a bit. The number of symbols stays the same and the total falls by exactly 1. In
      // the example the 6-bit code goes and there are four of 7 bits, total 128.
      --of_length[limit];
      for (int len = limit - 1; len > 0; --len)
        if (of_length[len] != 0) {
          --of_length[len];
          of_length[len + 1] += 2;
          break;
        }
      --total;
    }
  }
  // The rarest symbols (first) take the longest codes.
  int i = 0;
  for (int len = std::min(deepest, limit); len > 0; --len)
    for (int k = 0; k < of_length[len]; ++k) lengths[symbol[i++]] = static_cast<std::uint8_t>(len);
}

// Canonical codes for the lengths, bit-reversed (deflate writes codes from their first bit).
void CodesOf(const std::uint8_t* lengths, int n, std::uint16_t* codes) {
  static const auto kReversed = [] {
    std::array<std::uint8_t, 256> r{};
    for (int v = 0; v < 256; ++v)
      for (int b = 0; b < 8; ++b) r[v] = static_cast<std::uint8_t>(r[v] | (((v >> b) & 1) << (7 - b)));
    return r;
  }();
  std::array<std::uint16_t, kMaxBits + 2> of_length{}, next{};
  for (int s = 0; s < n; ++s) ++of_length[lengths[s]];
  // Unused symbols take up no code space; counting them would shift the first code of every
  // length.
  of_length[0] = 0;
  std::uint16_t code = 0;
  for (int len = 1; len <= kMaxBits; ++len) {
    // The first code of a length follows the last one of the length before, with a bit appended.
    // Lengths 2, 1, 3, 3 start at 0, 10 and 110 in binary, giving the codes 10, 0, 110, 111.
    code = static_cast<std::uint16_t>((code + of_length[len - 1]) << 1);
    next[len] = code;
  }
  for (int s = 0; s < n; ++s) {
    const int len = lengths[s];
    if (len == 0) {
      codes[s] = 0;
      continue;
    }
    const std::uint32_t c = next[len]++;
    // Reverses all 16 bits by swapping the two reversed bytes, then shifts out the unused ones.
    // The 3-bit code 110 becomes 0x6000 and, shifted by 13, 011.
    const std::uint32_t reversed = static_cast<std::uint32_t>(kReversed[c & 0xFF]) << 8 | kReversed[c >> 8];
    codes[s] = static_cast<std::uint16_t>(reversed >> (16 - len));
  }
}

// Collects bits from the lowest up and writes them out 32 at a time. It neither owns the buffer
// nor checks its end; the caller must provide the room.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : out_(out), at_(out) {}
  // `bits` of at most 32 bits.
  void Put(std::uint64_t value, int bits) {
    // `value` must have no bits set above `bits`, or they would run into the next field. Fewer
    // than 32 bits are waiting here, so 32 more still fit in the 64-bit accumulator.
    acc_ |= value << filled_;
    filled_ += bits;
    if (filled_ >= 32) {
      const auto word = static_cast<std::uint32_t>(acc_);
      std::memcpy(at_, &word, 4);  // the stream is little-endian by bytes
      at_ += 4;
      acc_ >>= 32;
      filled_ -= 32;
    }
  }
  // Up to the next byte boundary; the bytes written in all.
  std::size_t Flush() {
    // The last byte is filled up with zero bits: 11 waiting bits make two bytes. With nothing
    // waiting, nothing is written, so a second call is harmless.
    while (filled_ > 0) {
      *at_++ = static_cast<std::uint8_t>(acc_);
      acc_ >>= 8;
      filled_ = std::max(0, filled_ - 8);
    }
    return static_cast<std::size_t>(at_ - out_);
  }
  void Bytes(const std::uint8_t* p, std::size_t n) {  // on a byte boundary (after Flush)
    // Also keeps the null pointer of an empty stored block away from memcpy.
    if (n == 0) return;
    std::memcpy(at_, p, n);
    at_ += n;
  }

 private:
  std::uint8_t* out_;
  std::uint8_t* at_;
  std::uint64_t acc_ = 0;
  int filled_ = 0;
};

// Stored blocks of `n` bytes (at least one block, of none when `n` is 0).
std::size_t PutStored(BitWriter& w, const std::uint8_t* in, std::size_t n, bool last) {
  std::size_t done = 0;
  do {
    const std::size_t part = std::min(n - done, kStoredMost);
    const bool final_block = last && done + part == n;
    // One bit for the final block and two zero bits for the stored type; the length has to start
    // on a byte boundary, hence the flush.
    w.Put(final_block ? 1 : 0, 3);
    w.Flush();
    // The length and its complement, low byte first: 5 bytes give 05 00 FA FF, and an empty block
    // 00 00 FF FF.
    const std::uint8_t head[4] = {static_cast<std::uint8_t>(part), static_cast<std::uint8_t>(part >> 8),
                                  static_cast<std::uint8_t>(~part), static_cast<std::uint8_t>(~part >> 8)};
    w.Bytes(head, 4);
    w.Bytes(in + done, part);
    done += part;
  } while (done < n);
  return w.Flush();
}

}  // namespace

BandDeflater::BandDeflater() : table_(std::size_t{1} << kHashBits, 0) {}

// Compress writes Huffman codes only when they come out smaller than stored blocks, so the stored
// blocks' five-byte headers are the worst case, with some room to spare. 65536 bytes give 65567.
std::size_t BandDeflater::Bound(std::size_t size) { return size + 5 * (size / kStoredMost + 2) + 16; }

std::size_t BandDeflater::Compress(const std::uint8_t* in, std::size_t size, std::size_t row_bytes, bool last,
                                   std::uint8_t* out) {
  const Tables& t = Codes();
  BitWriter w(out);

  // Positions in the table are counted on from band to band, so that the
  // table never needs clearing: one below `base_` belongs to a band before.
  if (base_ > 0xF0000000U - size) {
    std::fill(table_.begin(), table_.end(), 0);
    base_ = 0;
  }
  const std::uint32_t base = base_ + 1;  // 0 in the table: never seen
  // The first band of 100 bytes uses the numbers 1 to 100 and leaves 101 here; the next one starts
  // at 102, so everything already in the table is below its base.
  base_ = base + static_cast<std::uint32_t>(size);
  // A distance past the window has no code, so such rows are not compared.
  if (row_bytes > kWindow) row_bytes = 0;

  // Matches and literals, counted as they are found.
  std::array<std::uint32_t, kLitLenCodes> lit_count{};
  std::array<std::uint32_t, kDistCodes> dist_count{};
  tokens_.clear();
  tokens_.reserve(size + 1);
  std::size_t i = 0;
  while (i < size) {
    std::size_t best = 0, best_dist = 0;
    if (i + kMinMatch <= size) {
      const std::size_t limit = std::min(kMaxMatch, size - i);
      const std::uint8_t* p = in + i;
      const std::uint32_t here = Load32(p);
      // Keeps a candidate only if it is strictly longer, so on a tie the distance tried first
      // stays. The caller makes sure that `dist` does not reach before the band. Source and match
      // may overlap: 100 equal bytes become one literal and a match of 99 at distance 1.
      const auto consider = [&](std::size_t dist) {
        if (best < limit && Load32(p - dist) == here) {
          const std::size_t len = Extend(p + 4, p - dist + 4, limit - 4) + 4;
          if (len > best) {
            best = len;
            best_dist = dist;
          }
        }
      };
      if (i >= 1) consider(1);
      if (i >= 4) consider(4);
      if (row_bytes != 0 && i >= row_bytes) consider(row_bytes);
      std::uint32_t& slot = table_[(here * 2654435761U) >> (32 - kHashBits)];
      // The old entry is read before the slot is overwritten, or the position would find itself.
      // Different bytes can share a slot; `consider` compares the four bytes again, so a collision
      // gives no false match.
      const std::uint32_t seen = slot;
      slot = base + static_cast<std::uint32_t>(i);
      if (seen >= base) {
        const std::size_t dist = i - (seen - base);
        if (dist <= kWindow && dist != best_dist) consider(dist);
      }
    }
    if (best >= kMinMatch) {
      // The length needs 9 bits and the distance at most 16, so a match fits in 32 bits. A literal
      // is the bare byte and leaves the distance part 0, which tells the two apart when they are
      // written.
      tokens_.push_back(static_cast<std::uint32_t>(best_dist << 9 | best));
      ++lit_count[257 + t.length_code[best]];
      ++dist_count[t.DistCode(static_cast<std::uint32_t>(best_dist))];
      i += best;
    } else {
      tokens_.push_back(in[i]);
      ++lit_count[in[i]];
      ++i;
    }
  }
  lit_count[256] = 1;  // the block's end

  std::array<std::uint8_t, kLitLenCodes> lit_len{};
  CodeLengths(lit_count.data(), kLitLenCodes, kMaxBits, lit_len.data());
  std::array<std::uint8_t, kDistCodes> dist_len{};
  CodeLengths(dist_count.data(), kDistCodes, kMaxBits, dist_len.data());
  // Trailing unused codes are left out, down to the fewest the header can express: 257 literal and
  // length codes, and one distance code.
  int lit_codes = kLitLenCodes, dist_codes = kDistCodes;
  while (lit_codes > 257 && lit_len[lit_codes - 1] == 0) --lit_codes;
  while (dist_codes > 1 && dist_len[dist_codes - 1] == 0) --dist_codes;
  // Both codes' lengths in one sequence, as the block's header has them.
  std::array<std::uint8_t, kLitLenCodes + kDistCodes> lengths{};
  std::memcpy(lengths.data(), lit_len.data(), static_cast<std::size_t>(lit_codes));
  std::memcpy(lengths.data() + lit_codes, dist_len.data(), static_cast<std::size_t>(dist_codes));
  const int all = lit_codes + dist_codes;

  // The lengths run-length coded: 16 repeats the length before 3 to 6
  // times, 17 and 18 write 3 to 10 and 11 to 138 zeros.
  std::array<std::uint16_t, kLitLenCodes + kDistCodes> runs{};  // symbol | extra value << 5
  int run_count = 0;
  std::array<std::uint32_t, kLengthCodes> length_count{};
  const auto add = [&](int sym, int extra) {
    runs[run_count++] = static_cast<std::uint16_t>(sym | extra << 5);
    ++length_count[sym];
  };
  // Runs may cross from the literal lengths into the distance lengths, since a decoder reads both
  // as one sequence. 150 zeros become two of symbol 18, for 138 and 12.
  for (int k = 0; k < all;) {
    const int v = lengths[k];
    int run = 1;
    while (k + run < all && lengths[k + run] == v) ++run;
    k += run;
    if (v == 0) {
      while (run >= 11) {
        const int r = std::min(run, 138);
        add(18, r - 11);
        run -= r;
      }
      if (run >= 3) {
        add(17, run - 3);
        run = 0;
      }
    } else {
      // The length itself must come first because 16 repeats the one before it. Seven 8s become an
      // 8 and a 16 with extra value 3, six repeats.
      add(v, 0);
      --run;
      while (run >= 3) {
        const int r = std::min(run, 6);
        add(16, r - 3);
        run -= r;
      }
    }
    for (; run > 0; --run) add(v, 0);
  }
  std::array<std::uint8_t, kLengthCodes> length_len{};
  CodeLengths(length_count.data(), kLengthCodes, kMaxLengthBits, length_len.data());
  int order_count = kLengthCodes;
  while (order_count > 4 && length_len[kLengthOrder[order_count - 1]] == 0) --order_count;

  // The block's size in bits, to weigh against storing the bytes as they are.
  std::uint64_t bits = 3 + 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(order_count);
  for (int s = 0; s < kLengthCodes; ++s)
    bits += static_cast<std::uint64_t>(length_count[s]) * (length_len[s] + (s == 16 ? 2 : s == 17 ? 3 : s == 18 ? 7 : 0));
  for (int s = 0; s < kLitLenCodes; ++s)
    bits += static_cast<std::uint64_t>(lit_count[s]) * (lit_len[s] + (s > 256 ? kLengthExtra[s - 257] : 0));
  for (int s = 0; s < kDistCodes; ++s)
    bits += static_cast<std::uint64_t>(dist_count[s]) * (dist_len[s] + kDistExtra[s]);
  const std::size_t stored = size + 5 * (size / kStoredMost + 1);

  // A band that isn't the last pays up to five bytes more for the empty stored block behind it.
  // Nothing has been put into the writer yet, so the stored blocks start clean at `out`.
  if ((bits + 7) / 8 + (last ? 0 : 5) >= stored) return PutStored(w, in, size, last);
  {
    std::array<std::uint16_t, kLitLenCodes> lit_code{};
    std::array<std::uint16_t, kDistCodes> dist_code{};
    std::array<std::uint16_t, kLengthCodes> length_code{};
    CodesOf(lit_len.data(), kLitLenCodes, lit_code.data());
    CodesOf(dist_len.data(), kDistCodes, dist_code.data());
    CodesOf(length_len.data(), kLengthCodes, length_code.data());
    w.Put(last ? 1 : 0, 1);
    w.Put(2, 2);  // Huffman codes of the block's own
    w.Put(static_cast<std::uint64_t>(lit_codes - 257), 5);
    w.Put(static_cast<std::uint64_t>(dist_codes - 1), 5);
    w.Put(static_cast<std::uint64_t>(order_count - 4), 4);
    for (int k = 0; k < order_count; ++k) w.Put(length_len[kLengthOrder[k]], 3);
    for (int k = 0; k < run_count; ++k) {
      const int sym = runs[k] & 31, extra = runs[k] >> 5;
      w.Put(length_code[sym], length_len[sym]);
      if (sym == 16) w.Put(static_cast<std::uint64_t>(extra), 2);
      else if (sym == 17) w.Put(static_cast<std::uint64_t>(extra), 3);
      else if (sym == 18) w.Put(static_cast<std::uint64_t>(extra), 7);
    }
    // Replays the tokens in the order deflate wants: length code, its extra bits, distance code,
    // its extra bits. Length 12 at distance 1000 is symbol 265 with extra 1, then distance code 19
    // with extra 231 in 8 bits.
    for (const std::uint32_t token : tokens_) {
      const std::uint32_t dist = token >> 9;
      if (dist == 0) {
        w.Put(lit_code[token], lit_len[token]);
        continue;
      }
      const std::uint32_t len = token & 511;
      const int lc = t.length_code[len];
      w.Put(lit_code[257 + lc], lit_len[257 + lc]);
      w.Put(len - kLengthBase[lc], kLengthExtra[lc]);
      const int dc = t.DistCode(dist);
      w.Put(dist_code[dc], dist_len[dc]);
      w.Put(dist - kDistBase[dc], kDistExtra[dc]);
    }
    w.Put(lit_code[256], lit_len[256]);
    // The empty stored block brings the stream to a byte boundary without ending it, so the next
    // band can simply be appended.
    return last ? w.Flush() : PutStored(w, nullptr, 0, false);
  }
}

}  // namespace engine::render
