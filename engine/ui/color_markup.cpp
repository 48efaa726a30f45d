/*
 * Splits text into coloured runs in one left-to-right pass. A stack holds the open colours,
 * innermost last, and each recognised tag pushes or pops it. Stripping joins the pieces of the
 * same parse, so both agree on what counts as a tag.
 */
#include "engine/ui/color_markup.h"

#include "engine/scenedata/value_codecs.h"

namespace engine::ui {
namespace {

enum class Tag { None, Push, Pop };

// The tag starting at text[i] ('['), with its length and colour.
Tag ReadTag(std::string_view text, std::size_t i, std::size_t& length, Color& color) {
  if (text.compare(i, 3, "[-]") == 0) {
    length = 3;
    return Tag::Pop;
  }
  // The length test must come first, as it keeps text[i + 7] in range.
  if (i + 8 <= text.size() && text[i + 7] == ']' && ParseHexColor(text.substr(i + 1, 6), color)) {
    length = 8;
    return Tag::Push;
  }
  return Tag::None;
}

}  // namespace

std::vector<render::TextPiece> ParseColorMarkup(std::string_view text, Color base) {
  std::vector<render::TextPiece> pieces;
  std::vector<Color> stack{base};
  std::string run;
  auto flush = [&] {
    if (run.empty()) return;
    // "[FF0000]a[FF0000]b" ends up as one piece, "ab".
    if (!pieces.empty() && pieces.back().color == stack.back())
      pieces.back().text += run;
    else
      pieces.push_back({run, stack.back()});
    run.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '[') {
      std::size_t length = 0;
      Color color;
      const Tag tag = ReadTag(text, i, length, color);
      if (tag != Tag::None) {
        // Text gathered so far belongs to the old colour, so it goes out before the stack changes.
        flush();
        if (tag == Tag::Push) {
          color.a = stack.back().a;
          stack.push_back(color);
        } else if (stack.size() > 1) {
          // The base stays at the bottom, so stack.back() is valid.
          stack.pop_back();
        }
        i += length;
        continue;
      }
    }
    run += text[i++];
  }
  flush();
  return pieces;
}

std::string StripColorMarkup(std::string_view text) {
  std::string out;
  for (const auto& piece : ParseColorMarkup(text, Color{})) out += piece.text;
  return out;
}

}  // namespace engine::ui
