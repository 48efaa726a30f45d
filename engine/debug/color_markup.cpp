/*
 * Scans the text once, gathering plain characters and cutting a piece whenever a valid tag changes
 * the colour. Open colours sit on a stack above the base colour, so nested tags unwind in reverse
 * order.
 */
#include "engine/debug/color_markup.h"

#include <optional>

namespace engine::debug {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> ParseHex(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha stays 1 when six digits are given: "FF8000" becomes 1, 0.502, 0, 1.
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0F;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace

std::vector<render::TextPiece> SplitColorMarkup(std::string_view text, Color base) {
  std::vector<render::TextPiece> pieces;
  std::vector<Color> stack{base};
  std::string current;
  // Closes the text gathered so far in the top colour, so it must run before the stack changes.
  // Neighbours of equal colour are joined into one piece.
  auto flush = [&] {
    if (current.empty()) return;
    if (!pieces.empty() && pieces.back().color == stack.back()) pieces.back().text += current;
    else pieces.push_back({current, stack.back()});
    current.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '[') {
      const std::size_t close = text.find(']', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        if (tag == "-") {
          flush();
          // The base colour is never popped; a surplus "[-]" just vanishes from the text.
          if (stack.size() > 1) stack.pop_back();
          i = close + 1;
          continue;
        }
        if (auto color = ParseHex(tag)) {
          flush();
          stack.push_back(*color);
          i = close + 1;
          continue;
        }
      }
    }
    // Only the bracket of an unknown tag is taken as text, so in "[[FF0000]x" the second bracket
    // still starts a colour.
    current.push_back(text[i]);
    ++i;
  }
  flush();
  return pieces;
}

}  // namespace engine::debug
