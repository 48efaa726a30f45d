#include "engine/reflect/json_reader.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using engine::reflect::ParseJson;

TEST(JsonReaderTest, NumberTokensBecomeSigned64BitIntegersOrDoubles) {
  struct Case {
    const char* text;
    const char* dump;  // nlohmann writes a double with a point, an integer without
  };
  const Case cases[] = {
      {"5", "5"},
      {"-5", "-5"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      // Not a valid 64-bit integer: read as 0.
      {"18446744073709551615", "0"},
      {"9223372036854775808", "0"},
      {"-9223372036854775809", "0"},
      {"1e5", "0"},
      {"1E+5", "0"},
      // A point makes a double, exponent or not.
      {"12.5", "12.5"},
      {"1.5e3", "1500.0"},
      {"-0.5", "-0.5"},
  };
  for (const auto& c : cases) {
    const auto value = ParseJson(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(value->dump(), c.dump) << c.text;
    EXPECT_FALSE(value->is_number_unsigned()) << c.text;
  }
}

TEST(JsonReaderTest, TextAfterTheFirstValueIsIgnoredAndRepeatedMembersKeepTheLast) {
  EXPECT_EQ(ParseJson("[1, 2] trailing words")->dump(), "[1,2]");
  EXPECT_EQ(ParseJson(R"({"a": 1, "a": 2})")->dump(), R"({"a":2})");
  EXPECT_EQ(ParseJson(R"("\u00e9\n")")->get<std::string>(), "\xC3\xA9\n");
}

TEST(JsonReaderTest, InvalidTextGivesNoValueAndSaysWhy) {
  const char* cases[] = {"", "   ", "[1,", "{'a': 1}", R"("\ud800")", R"("\udc00x")", "1e400", "\"\xFF\""};
  for (const char* text : cases) {
    std::string error;
    EXPECT_FALSE(ParseJson(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(JsonReaderTest, NestingDeeperThanTheLimitIsRefused) {
  const auto nested = [](int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); };
  EXPECT_TRUE(ParseJson(nested(engine::reflect::kMaxJsonDepth)));
  EXPECT_FALSE(ParseJson(nested(engine::reflect::kMaxJsonDepth + 1)));
  EXPECT_FALSE(ParseJson(nested(200000)));
}

}  // namespace
