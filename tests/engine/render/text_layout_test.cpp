/*
 * Checks how text is broken into lines and placed as runs, with a measurer of fixed widths so that
 * each expected break can be worked out by hand. A table of strings and wrap widths goes through
 * LayoutText, and Lines flattens each result to one string a line for comparison. A separate test
 * looks at the runs themselves: their text, colour and place.
 */
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::render::LayoutText;
using engine::render::TextPiece;

// Latin 10 units a character, CJK 20; lines 30 high.
class FixedMeasurer final : public engine::render::TextMeasurer {
 public:
  // Adds up decoded characters, not bytes: "Coins 金幣" is 50 + 10 + 40 = 100 units, too wide for
  // its wrap of 60.
  float Width(std::string_view utf8) override {
    float w = 0;
    for (char32_t cp : engine::render::DecodeUtf8(utf8)) w += engine::render::IsCjkBreakable(cp) ? 20 : 10;
    return w;
  }
  float LineHeight() override { return 30; }
};

std::vector<std::string> Lines(const engine::render::TextLayout& layout) {
  std::vector<std::string> out;
  for (const auto& line : layout.lines) {
    std::string text;
    for (const auto& run : line.runs) text += run.text;
    out.push_back(text);
  }
  return out;
}

struct WrapCase {
  const char* name;
  std::string text;
  float wrap;
  std::vector<std::string> lines;
};

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrap, BreaksWhereAllowed) {
  FixedMeasurer m;
  const auto& c = GetParam();
  const auto layout = LayoutText({{c.text, Color{}}}, c.wrap, m);
  EXPECT_EQ(Lines(layout), c.lines);
  // A wrap of 0 sets no limit, so the bound becomes a width no line here reaches.
  for (const auto& line : layout.lines) EXPECT_LE(line.width, c.wrap > 0 ? c.wrap : 1e9F) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrap,
    ::testing::Values(
        WrapCase{"words", "one two three", 75, {"one two", "three"}},
        WrapCase{"no wrap width", "one two three", 0, {"one two three"}},
        WrapCase{"line breaks kept", "a\n\nb", 100, {"a", "", "b"}},
        // 20 units a character: four fit in 85.
        WrapCase{"chinese by character", "中文字體測試", 85, {"中文字體", "測試"}},
        // "。" may not begin a line: it goes down with the character before it.
        WrapCase{"closing punctuation", "中文字體。", 85, {"中文字", "體。"}},
        WrapCase{"mixed", "Coins 金幣", 60, {"Coins", "金幣"}},
        WrapCase{"word too long", "abcdefghij", 45, {"abcd", "efgh", "ij"}},
        WrapCase{"ill-formed byte", "a\xFF" "b", 0, {"a\xEF\xBF\xBD" "b"}}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in these names: "no wrap width"
      // becomes "no_wrap_width".
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(TextLayout, PiecesBecomeRunsPlacedSideBySide) {
  FixedMeasurer m;
  const Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
  // No space parts "ab" from "cd", so two pieces share a line: four characters fill 40 of the 45
  // units.
  const auto layout = LayoutText({{"ab", white}, {"cd ef", red}, {"g", white}}, 45, m);
  ASSERT_EQ(Lines(layout), (std::vector<std::string>{"abcd", "efg"}));
  const auto& first = layout.lines[0].runs;
  ASSERT_EQ(first.size(), 2U);
  EXPECT_EQ(first[1].text, "cd");
  EXPECT_EQ(first[1].color, red);
  EXPECT_FLOAT_EQ(first[1].x, 20);
  // The space at the wrap belongs to no line.
  EXPECT_FLOAT_EQ(layout.lines[0].width, 40);
  EXPECT_FLOAT_EQ(layout.height(), 60);
}

}  // namespace
