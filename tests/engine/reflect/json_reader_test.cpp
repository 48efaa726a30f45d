/*
 * Checks what ParseJson makes of a text: the value it hands back, the notes or error text it fills
 * in, and the texts it refuses. Cases sit in tables of literal texts, and values are compared
 * through dump() or get(), so the kind of a number shows as well as its amount. The optional
 * second argument is either a JsonTextNotes or a string for the error.
 */
#include "engine/reflect/json_reader.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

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
    // dump() writes a signed and an unsigned 5 alike, so the kind is asked for separately:
    // nlohmann's own parser would store 5 as unsigned.
    EXPECT_FALSE(value->is_number_unsigned()) << c.text;
  }
}

TEST(JsonReaderTest, TextAfterTheFirstValueIsIgnoredAndRepeatedMembersKeepTheLast) {
  testing_support::LogCapture logs;
  EXPECT_EQ(ParseJson("[1, 2] trailing words")->dump(), "[1,2]");
  EXPECT_EQ(logs.Count(engine::log::Severity::Warning, "goes on after its JSON value"), 1) << "never silently";
  EXPECT_EQ(ParseJson(R"({"a": 1, "a": 2})")->dump(), R"({"a":2})");
  EXPECT_EQ(ParseJson(R"("\u00e9\n")")->get<std::string>(), "\xC3\xA9\n");
}

// What the value does not show comes back as notes: where a number token
// read as 0 sits, and where text after the value begins.
TEST(JsonReaderTest, NotesNameEveryNumberReadAsZeroAndTextAfterTheValue) {
  const struct {
    const char* text;
    std::vector<std::pair<std::string, std::string>> numbers;  // path, token
    // Byte offset of the first character after the value that is not blank: in "[1]  x" the array
    // takes bytes 0 to 2 and the blanks 3 and 4, which gives 5. Blanks alone give no offset.
    std::optional<std::size_t> trailing_at;
  } cases[] = {
      {"1e5", {{"", "1e5"}}, std::nullopt},
      {R"({"a": [1, 2e0, {"b": 18446744073709551615}], "c": 1.5e3})", {{"a[1]", "2e0"}, {"a[2].b", "18446744073709551615"}},
       std::nullopt},
      {"[1]  x", {}, 5},
      {"{}{}", {}, 2},
      {"[1]  \n\t ", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    engine::reflect::JsonTextNotes notes;
    ASSERT_TRUE(ParseJson(c.text, &notes)) << c.text;
    std::vector<std::pair<std::string, std::string>> numbers;
    for (const auto& n : notes.numbers) numbers.emplace_back(n.path, n.token);
    EXPECT_EQ(numbers, c.numbers) << c.text;
    EXPECT_EQ(notes.trailing_at, c.trailing_at) << c.text;
  }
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
  // nested(2) gives "[[]]". The limit is tried from both sides, exactly at kMaxJsonDepth and one
  // level past it.
  const auto nested = [](int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); };
  EXPECT_TRUE(ParseJson(nested(engine::reflect::kMaxJsonDepth)));
  EXPECT_FALSE(ParseJson(nested(engine::reflect::kMaxJsonDepth + 1)));
  EXPECT_FALSE(ParseJson(nested(200000)));
}

}  // namespace
