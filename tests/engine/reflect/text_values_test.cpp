/*
 * Checks the conversions between text and numbers and the repair of ill-formed Unicode. Formatting
 * is compared as exact text, while the parsers and RoundToWhole return optionals, empty when the
 * input is malformed or does not fit.
 */
#include "engine/reflect/text_values.h"

#include <gtest/gtest.h>

namespace {

using namespace engine::reflect;

TEST(TextValuesTest, DoubleTextUsesShortestDigitsAndExponentsOutsideFixedRange) {
  // The fixed form reaches down to 0.0001 and stays below 1e15; outside that, the exponent has a
  // sign and at least two digits. Unlike the JSON form, 1E+15 carries no point.
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},          {1.0, "1"},
      {12.5, "12.5"},      {-0.1, "-0.1"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},     {1.5e20, "1.5E+20"},
      {0.0001, "0.0001"},  {0.00001, "1E-05"},
      {-1.5e-7, "-1.5E-07"}, {1e100, "1E+100"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatDoubleText(value), text) << value;
  // Shortest for a float: the same value widened to a double would need 0.10000000149011612.
  EXPECT_EQ(FormatFloatText(0.1F), "0.1");
}

TEST(TextValuesTest, NumberParsingAllowsBlanksAndOneSign) {
  EXPECT_EQ(ParseWholeNumber(" \t+42 \r\n")->magnitude, 42U);
  // The sign is kept apart from the magnitude, so it isn't lost on zero.
  EXPECT_TRUE(ParseWholeNumber("-0")->negative);
  EXPECT_EQ(ParseWholeNumber("18446744073709551615")->magnitude, UINT64_MAX);
  for (const char* bad : {"", " ", "+", "--1", "1 2", "0x10", "18446744073709551616", "1.0"})
    EXPECT_FALSE(ParseWholeNumber(bad)) << bad;
  EXPECT_EQ(*ParseDouble(" -1.5e3 "), -1500.0);
  EXPECT_EQ(*ParseDouble(".5"), 0.5);
  for (const char* bad : {"", "+-1", "1.5x", "inf", "0x1p3", "1e400"}) EXPECT_FALSE(ParseDouble(bad)) << bad;
}

TEST(TextValuesTest, RoundingIsHalfToEvenWithinTheRange) {
  // Rounding comes before the range check: 127.5 ties to the even 128, which signed 8 bits can't
  // hold, while -128.5 ties to -128 and fits. Likewise 4294967295.5 goes up to 2^32, one too many
  // for 32 bits.
  const struct {
    double value;
    bool is_signed;
    int bits;
    std::optional<std::int64_t> expected;
  } cases[] = {
      {12.5, false, 32, 12}, {13.5, false, 32, 14}, {-0.5, false, 32, 0}, {-0.6, false, 32, std::nullopt},
      {-2.5, true, 8, -2},   {127.4, true, 8, 127}, {127.5, true, 8, std::nullopt}, {-128.5, true, 8, -128},
      {4294967295.4, false, 32, 4294967295}, {4294967295.5, false, 32, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto whole = RoundToWhole(c.value, c.is_signed, c.bits);
    // Stops the test when only one side has a value, so that *c.expected below is never read from
    // an empty optional.
    ASSERT_EQ(whole.has_value(), c.expected.has_value()) << c.value;
    if (whole) {
      EXPECT_EQ(whole->AsSigned(), *c.expected) << c.value;
    }
  }
}

TEST(TextValuesTest, IllFormedUtf8BecomesReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"\xFF", r},
      {"a\xC3", "a" + r},
      {"\xED\xA0\x80z", r + "z"},      // an encoded lone surrogate is one replacement
      {"\xF0\x9F\x98z", r + "z"},      // a cut-off sequence is one replacement
      {"\xC0\xAF", r + r},             // overlong form
      {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SanitizeUtf8(in), out);
  // The lone high surrogate is followed by x and becomes one replacement; D83D and DE00 form a
  // pair and give a single four-byte character.
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x\xD83D\xDE00"), r + "x\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(u"\xDE00"), r);
}

}  // namespace
