#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/text/locale.h"
#include "engine/text/number_format.h"
#include "engine/text/printable.h"
#include "engine/text/utf16.h"
#include "engine/text/utf8.h"

namespace {

TEST(NumberFormat, GroupsByLocaleAndFallsBackToEnUsUnderC) {
  EXPECT_EQ(engine::text::FormatGrouped(12345, "en_US"), "12,345");
  EXPECT_EQ(engine::text::FormatGrouped(1234567, "de_DE"), "1.234.567");
  EXPECT_EQ(engine::text::FormatGrouped(999, "en_US"), "999");
  EXPECT_EQ(engine::text::FormatGrouped(-5000, "en_US"), "-5,000");
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(engine::text::DisplayLocaleName(), "en_US");
  EXPECT_EQ(engine::text::FormatGrouped(50000), "50,000") << "C gets grouping too";
  unsetenv("LC_ALL");
}

TEST(Locale, LanguageComesFromTheFirstSetVariable) {
  setenv("LC_ALL", "", 1);
  setenv("LC_MESSAGES", "zh_TW.UTF-8", 1);
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(engine::text::SystemLanguage(), "zh");
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(engine::text::SystemLanguage(), "en");
  setenv("LANG", "zh-Hant", 1);
  EXPECT_EQ(engine::text::SystemLanguage(), "zh");
  setenv("LANG", "C.UTF-8", 1);
  unsetenv("LC_ALL");
}

TEST(Utf16Length, CountsCodeUnits) {
  EXPECT_EQ(engine::text::Utf16Length(""), 0U);
  EXPECT_EQ(engine::text::Utf16Length("abc"), 3U);
  EXPECT_EQ(engine::text::Utf16Length("中文"), 2U);
  EXPECT_EQ(engine::text::Utf16Length("\xF0\x9F\x8E\xB2"), 2U) << "outside the BMP: a surrogate pair";
  EXPECT_EQ(engine::text::Utf16Length("a\xFF" "b"), 3U) << "a broken byte counts once";
  // Well-formed text is counted in place, anything else through the decoder:
  // both must agree with the decoder on every input, e.g. at the edges of
  // each sequence length, surrogates and cut-off sequences.
  for (const char* s : {"\xED\x9F\xBF", "\xED\xA0\x80", "\xE0\xA0\x80", "\xE0\x9F\xBF", "\xF4\x8F\xBF\xBF",
                        "\xF4\x90\x80\x80", "\xF0\x90\x80", "\xC2", "\xC1\xBF", "a\xE4\xB8", "\xE4\xB8\xADz"}) {
    std::size_t decoded = 0;
    for (char32_t cp : engine::text::DecodeUtf8(s)) decoded += cp >= 0x10000 ? 2 : 1;
    EXPECT_EQ(engine::text::Utf16Length(s), decoded) << testing::PrintToString(std::string(s));
  }
}

}  // namespace

// The sequence rules at their edges: the last code point before and the first
// after the surrogates, the last one of all, and the forms just past them.
TEST(Utf8Test, FirstIllFormedSequenceIsFoundAtItsEdges) {
  const struct {
    std::string text;
    std::optional<std::size_t> bad;
  } cases[] = {
      {"", std::nullopt},
      {"plain ascii", std::nullopt},
      {"\xED\x9F\xBF", std::nullopt},          // U+D7FF
      {"\xEE\x80\x80", std::nullopt},          // U+E000
      {"\xF4\x8F\xBF\xBF", std::nullopt},      // U+10FFFF
      {"\xE4\xB8\xAD\xE6\x96\x87", std::nullopt},
      {"ab\xED\xA0\x80", 2},                   // U+D800 encoded
      {"\xED\xBF\xBF", 0},                     // U+DFFF encoded
      {"x\xF4\x90\x80\x80", 1},                // past U+10FFFF
      {"\xE0\x80\xAF", 0},                     // overlong
      {"\xC1\xBF", 0},                         // overlong two-byte
      {"ok\xE4\xB8", 2},                       // cut at the end
      {"\x80", 0},                             // a stray continuation
      {"\xF8\x88\x80\x80\x80", 0},             // a five-byte form
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::text::FirstIllFormedUtf8(c.text), c.bad) << testing::PrintToString(c.text);
  }
}

// One reader for every caller: what a sequence stands for and how many bytes
// an ill-formed one covers as one U+FFFD (an encoded surrogate all of its own).
TEST(Utf8Test, ASequenceIsReadWithTheStretchAnIllFormedOneCovers) {
  const struct {
    std::string text;
    char32_t cp;
    std::size_t length, span;
    bool surrogate;
  } cases[] = {
      {"A", U'A', 1, 1, false},
      {"\xC3\xA9", 0xE9, 2, 2, false},
      {"\xED\x9F\xBF", 0xD7FF, 3, 3, false},
      {"\xEF\xBF\xBD", 0xFFFD, 3, 3, false},          // the replacement character itself
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, 4, false},
      {"\xED\xA0\x80z", 0xFFFD, 0, 3, true},          // U+D800 encoded: one unit's worth
      {"\xED\xBF\xBF", 0xFFFD, 0, 3, true},           // U+DFFF encoded
      {"\xED\xA0", 0xFFFD, 0, 2, true},                // an encoded surrogate cut at the end
      {"\xED\xA0z", 0xFFFD, 0, 2, true},               // ... or by a plain byte
      {"\xF0\x9F\x98z", 0xFFFD, 0, 3, false},         // cut: the start that could have gone on
      {"\xE4\xB8", 0xFFFD, 0, 2, false},
      {"\xE0\x9F\x80", 0xFFFD, 0, 1, false},          // overlong: the lead alone
      {"\xC0\xAF", 0xFFFD, 0, 1, false},
      {"\xF4\x90\x80\x80", 0xFFFD, 0, 1, false},     // past U+10FFFF
      {"\xF5\x80\x80\x80", 0xFFFD, 0, 1, false},
      {"\x80\x80", 0xFFFD, 0, 1, false},               // a stray continuation
  };
  for (const auto& c : cases) {
    const auto seq = engine::text::ReadUtf8Sequence(c.text, 0);
    const std::string what = testing::PrintToString(c.text);
    EXPECT_EQ(seq.cp, c.cp) << what;
    EXPECT_EQ(seq.length, c.length) << what;
    EXPECT_EQ(seq.span, c.span) << what;
    EXPECT_EQ(seq.surrogate, c.surrogate) << what;
  }
  // Read in the middle of a text, the end of the text is the end.
  EXPECT_EQ(engine::text::ReadUtf8Sequence("ab\xE4\xB8\xAD", 2).length, 3U);
  EXPECT_EQ(engine::text::ReadUtf8Sequence("ab\xE4\xB8", 2).span, 2U);
}

TEST(PrintableTest, ControlsAndBrokenSequencesAreEscapedAndLongTextsCut) {
  using engine::text::Printable;
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain, 中文 and tabs\tand\nnewlines", "plain, 中文 and tabs\tand\nnewlines"},
      {"\x1B]0;owned\x07title", "\\x1B]0;owned\\x07title"},
      {"\x1B[2J\x1B[31mred", "\\x1B[2J\\x1B[31mred"},
      {"cr\rforged", "cr\\rforged"},
      {std::string("nul\0in", 6), "nul\\x00in"},
      {"del\x7F", "del\\x7F"},
      {"c1 \xC2\x9B" "31m", "c1 \\u009B31m"},
      {"raw \x9B byte", "raw \\x9B byte"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.in), c.out) << testing::PrintToString(c.in);

  const std::string huge(50u << 20, 'v');
  const std::string cut = Printable(huge);
  EXPECT_LE(cut.size(), engine::text::kMaxPrintableBytes + 32);
  EXPECT_EQ(cut.substr(0, 8), "vvvvvvvv");
  EXPECT_NE(cut.find("(52428800 bytes)"), std::string::npos) << cut.substr(cut.size() - 40);
  // Cut at a sequence, never inside one, and escapes count towards the bound.
  const std::string chinese = Printable(std::string(3000, '\x1B') + "中文中文", 10);
  EXPECT_EQ(chinese.substr(0, 12), "\\x1B\\x1B\\x1B");
  EXPECT_NE(chinese.find("(3012 bytes)"), std::string::npos) << chinese;
}
