/*
 * Makes text fit for a terminal or log by turning unsafe bytes into visible escapes. A first pass
 * checks the text and returns a plain copy when nothing needs changing; otherwise a second pass
 * rebuilds it piece by piece.
 */
#include "engine/text/printable.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/text/utf8.h"

namespace engine::text {
namespace {

bool IsControl(unsigned char b) { return (b < 0x20 && b != '\n' && b != '\t') || b == 0x7F; }

}  // namespace

bool IsPrintable(std::string_view text, std::size_t max_bytes) {
  if (text.size() > max_bytes) return false;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (IsControl(b)) return false;
      ++i;
      continue;
    }
    const Utf8Sequence seq = ReadUtf8Sequence(text, i);
    if (seq.length == 0 || (seq.cp >= 0x80 && seq.cp <= 0x9F)) return false;
    i += seq.length;
  }
  return true;
}

std::string Printable(std::string_view text, std::size_t max_bytes) {
  if (IsPrintable(text, max_bytes)) return std::string(text);
  std::string out;
  out.reserve(std::min(text.size(), max_bytes) + 32);
  std::size_t i = 0;
  // The limit is tested between pieces, so no escape or sequence is split and the last one may run
  // past it. With a limit of 10, five 0x1B bytes give three escapes (12 characters), then "... (5
  // bytes)".
  while (i < text.size() && out.size() < max_bytes) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b == '\r') out += "\\r";
      else if (IsControl(b)) out += fmt::format("\\x{:02X}", b);
      else out += static_cast<char>(b);
      ++i;
      continue;
    }
    const Utf8Sequence seq = ReadUtf8Sequence(text, i);
    if (seq.length == 0) {
      out += fmt::format("\\x{:02X}", b);
      // One byte on, so the bytes after it are judged afresh.
      ++i;
    } else if (seq.cp <= 0x9F) {
      out += fmt::format("\\u{:04X}", static_cast<unsigned>(seq.cp));
      i += seq.length;
    } else {
      out.append(text.substr(i, seq.length));
      i += seq.length;
    }
  }
  if (i < text.size()) out += fmt::format("... ({} bytes)", text.size());
  return out;
}

}  // namespace engine::text
