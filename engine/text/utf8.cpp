/*
 * Decodes, checks and writes UTF-8. The scanning functions step through a text with one sequence
 * reader, so they agree on what is ill-formed. A length of 0 is its failure signal, and each
 * caller must then choose its own step, or it would loop forever.
 */
#include "engine/text/utf8.h"

namespace engine::text {

// `i` must lie inside `s`: the lead byte is read without a bounds test.
Utf8Sequence ReadUtf8Sequence(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, 1, 1, false};
  // The lead byte gives the length and the range of the second byte that
  // keeps the sequence short, in range and (but for ED) off the surrogates.
  std::size_t length = 0;
  char32_t cp = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0F;
    // A lower second byte would encode a value below 0x800, an overlong form; the F0 limit does
    // the same below 0x10000, and the F4 one stops at U+10FFFF.
    if (b0 == 0xE0) lo = 0xA0;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  }
  Utf8Sequence seq;
  // Stray continuations, C0, C1 and F5 to FF end here with the defaults: U+FFFD, length 0, span 1.
  if (length == 0) return seq;
  std::size_t k = 1;
  while (k < length && i + k < s.size()) {
    const unsigned char b = byte(i + k);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
    // Each continuation adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
    cp = (cp << 6) | (b & 0x3F);
    ++k;
  }
  seq.span = k;
  // ED A0..BF: the shape of a sequence, the code of a UTF-16 surrogate.
  seq.surrogate = b0 == 0xED && k >= 2 && byte(i + 1) >= 0xA0;
  if (k == length && !seq.surrogate) {
    seq.cp = cp;
    seq.length = length;
  }
  return seq;
}

std::optional<std::size_t> FirstIllFormedUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Sequence seq = ReadUtf8Sequence(s, i);
    if (seq.length == 0) return i;
    i += seq.length;
  }
  return std::nullopt;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Sequence seq = ReadUtf8Sequence(s, i);
    out.push_back(seq.cp);
    // Steps one byte, not `span`: a cut-off E4 B8 gives two U+FFFD.
    i += seq.length == 0 ? 1 : seq.length;
  }
  return out;
}

// The size alone picks one to four bytes; the caller must pass a valid code point.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace engine::text
