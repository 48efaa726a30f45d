/*
 * Parses text with colour tags into runs of one colour each, and checks the runs against a table.
 * An opening tag sets the colour for what follows and a close tag returns to the one before, so
 * tags can nest. Anything that is not a valid tag stays in the text as written.
 */
#include "engine/ui/color_markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Color;

constexpr Color kBase{0.5F, 0.5F, 0.5F, 0.8F};
// Tags give red, green and blue only; the 0.8 alpha is carried over from the base colour.
constexpr Color kRed{1, 0, 0, 0.8F};
constexpr Color kGreen{0, 1, 0, 0.8F};

struct Piece {
  std::string text;
  Color color;
};

struct Case {
  const char* name;
  const char* text;
  std::vector<Piece> pieces;
};

TEST(ColorMarkup, ParsesTagsIntoColouredPieces) {
  const Case cases[] = {
      {"plain", "hello", {{"hello", kBase}}},
      {"one colour", "a[FF0000]b[-]c", {{"a", kBase}, {"b", kRed}, {"c", kBase}}},
      {"lower-case hex", "[ff0000]x[-]", {{"x", kRed}}},
      {"nested", "[FF0000]r[00FF00]g[-]r[-]p", {{"r", kRed}, {"g", kGreen}, {"r", kRed}, {"p", kBase}}},
      {"unterminated runs to the end", "a[00FF00]b and more", {{"a", kBase}, {"b and more", kGreen}}},
      {"bad hex is text", "[GG0000]x", {{"[GG0000]x", kBase}}},
      {"short hex is text", "[FF00]x", {{"[FF00]x", kBase}}},
      {"eight digits are text", "[FF0000FF]x", {{"[FF0000FF]x", kBase}}},
      {"other tags are text", "[b]bold[/b]", {{"[b]bold[/b]", kBase}}},
      {"lone bracket", "a [ b", {{"a [ b", kBase}}},
      {"unmatched close is dropped", "a[-]b", {{"ab", kBase}}},
      {"same colour joins", "[FF0000]a[-][FF0000]b[-]", {{"ab", kRed}}},
      {"tags only", "[FF0000][-]", {}},
      {"empty", "", {}},
      {"line breaks kept", "[FF0000]a\nb[-]", {{"a\nb", kRed}}},
      {"utf-8 passes through", "[00FF00]金幣[-]x", {{"金幣", kGreen}, {"x", kBase}}},
  };
  for (const Case& c : cases) {
    const auto pieces = engine::ui::ParseColorMarkup(c.text, kBase);
    // Stops the test on a different count, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.name;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].text, c.pieces[i].text) << c.name << " piece " << i;
      EXPECT_EQ(pieces[i].color, c.pieces[i].color) << c.name << " piece " << i;
    }
  }
}

TEST(ColorMarkup, StripKeepsOnlyTheText) {
  EXPECT_EQ(engine::ui::StripColorMarkup("x [FFFF00]10[-] = [00FF00]20"), "x 10 = 20");
  // Stripping follows the same rule as parsing: a tag with bad hex digits is text and stays.
  EXPECT_EQ(engine::ui::StripColorMarkup("[GG0000]"), "[GG0000]");
}

}  // namespace
