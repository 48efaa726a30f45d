#pragma once
// Lays a coloured text out in lines: "\n" breaks a line; with a wrap width,
// lines also break between words (after spaces) and between CJK characters,
// never before closing punctuation such as "，" or "。"; a word wider than the
// line breaks between characters. Widths come from a measurer, so layout can
// be tested without a font. Output units are whatever the measurer uses (the
// renderer measures in output pixels).
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"

#include "engine/text/utf8.h"

namespace engine::render {

using text::AppendUtf8;
using text::DecodeUtf8;

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual float Width(std::string_view utf8) = 0;
  virtual float LineHeight() = 0;
};

// Another measurer's widths with `extra` pixels after every character: what
// a text drawn with tracking takes.
class TrackedMeasurer final : public TextMeasurer {
 public:
  TrackedMeasurer(TextMeasurer& inner, float extra) : inner_(inner), extra_(extra) {}
  float Width(std::string_view utf8) override {
    return inner_.Width(utf8) + extra_ * static_cast<float>(DecodeUtf8(utf8).size());
  }
  float LineHeight() override { return inner_.LineHeight(); }

 private:
  TextMeasurer& inner_;
  float extra_;
};

// Characters of one piece on one line, placed from the line's left edge.
struct TextRun {
  std::string text;
  Color color{};
  float x = 0;
  float width = 0;
};

struct TextLine {
  std::vector<TextRun> runs;  // empty for an empty line
  float width = 0;            // trailing spaces not counted
};

struct TextLayout {
  std::vector<TextLine> lines;
  float line_height = 0;
  float width = 0;  // the widest line
  // A word wider than the wrap width had to be broken between characters.
  bool broke_words = false;
  float height() const { return line_height * static_cast<float>(lines.size()); }
};

// `wrap_width` <= 0 wraps nothing: only "\n" breaks lines.
TextLayout LayoutText(const std::vector<TextPiece>& pieces, float wrap_width, TextMeasurer& measurer);

// Decodes UTF-8; an ill-formed byte becomes U+FFFD and decoding goes on.

// Characters between which a line may break on either side (ideographs,
// kana, hangul, full-width forms).
bool IsCjkBreakable(char32_t cp);

}  // namespace engine::render
