/*
 * Runs SplitColorMarkup over a table of strings and compares the pieces it returns, text and
 * colour, with the expected list; white is the base colour, so text outside a tag must come back
 * white.
 */
#include "engine/debug/color_markup.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::debug::SplitColorMarkup;

TEST(ColorMarkup, TagsStartAndEndColoursAndOtherBracketsAreText) {
  const Color white{1, 1, 1, 1}, red{1, 0, 0, 1}, yellow{1, 1, 0, 1};
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, Color>> pieces;
  };
  // Eight digits carry alpha as well: the 80 in [FF000080] is 128, hence the expected alpha of 128
  // / 255.
  const Case cases[] = {
      {"plain", {{"plain", white}}},
      {"[FF0000]red[-] back", {{"red", red}, {" back", white}}},
      // Unclosed tags stack: each line starts its own colour.
      {"\n[FF0000]a\n[FFFF00]b", {{"\n", white}, {"a\n", red}, {"b", yellow}}},
      {"[ERROR]x [12345] [-]", {{"[ERROR]x [12345] ", white}}},
      {"[ff0000]lower[-][-]", {{"lower", red}}},
      {"[FF000080]half", {{"half", Color{1, 0, 0, 128 / 255.0F}}}},
      {"unclosed [FF0000", {{"unclosed [FF0000", white}}},
  };
  for (const Case& c : cases) {
    const auto pieces = SplitColorMarkup(c.text, white);
    // Stops here on a wrong count, as the loop below indexes both lists.
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].text, c.pieces[i].first) << c.text;
      EXPECT_EQ(pieces[i].color, c.pieces[i].second) << c.text;
    }
  }
}

}  // namespace
