/*
 * Checks the text that WriteJson and its helpers produce, and that ReadJson turns it back into an
 * equal record. Some tests compare exact text, which fixes member order, escapes and number forms;
 * others write a record, read it into a second one and compare the two. The number forms matter
 * because the reader takes a token with an exponent but no point as 0. The last test uses random
 * bytes and a slow, simple escaper as its yardstick.
 */
#include "engine/reflect/json_writer.h"

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/reflect/json_binder.h"
#include "engine/reflect/text_values.h"
#include "tests/engine/reflect/sample_records.h"

namespace {

using engine::reflect::ReadJson;
using engine::reflect::WriteJson;
using reflect_test::AllKinds;
using reflect_test::Inner;

TEST(JsonWriterTest, WritesMembersInDeclaredOrderCompactly) {
  EXPECT_EQ(WriteJson(Inner{3, "a\"b\\c\n\t\x01/\xC3\xA9"}), R"({"id":3,"label":"a\"b\\c\n\t\u0001/)" "\xC3\xA9" R"("})");
  AllKinds record;
  record.inners = {Inner{1, "x"}};
  EXPECT_EQ(WriteJson(record),
            R"({"flag":false,"i8":0,"u8":0,"i16":0,"u16":0,"i32":0,"u32":0,"i64":0,"u64":0,"f32":0,"f64":0,)"
            R"("text":"start","colour":0,"tiny":0,"inner":{"id":0,"label":"inner"},"texts":["a","b"],)"
            R"("numbers":[9],"inners":[{"id":1,"label":"x"}]})");
}

TEST(JsonWriterTest, RecordReadsBackMemberForMember) {
  AllKinds record;
  record.flag = true;
  record.i8 = -128;
  record.u8 = 255;
  record.i16 = -32768;
  record.u16 = 65535;
  record.i32 = std::numeric_limits<std::int32_t>::min();
  record.u32 = 4294967295U;
  record.i64 = std::numeric_limits<std::int64_t>::min();
  // Beyond Int64 a bare number would read as 0, so this one makes the trip as quoted text.
  record.u64 = std::numeric_limits<std::uint64_t>::max();
  record.f32 = 0.3F;
  // Comes back only because it is written as 1.0e+300; the token 1e300 would read as 0.
  record.f64 = 1e300;
  record.text = "- - - -\r\n\"\\\x1F \xE4\xB8\xAD";
  record.colour = reflect_test::Colour::Blue;
  record.tiny = reflect_test::Tiny::High;
  record.inner = {65535, ""};
  record.texts = {};
  record.numbers = {1, -2, 3};
  record.inners = {Inner{1, "a"}, Inner{2, "b"}};
  const std::string text = WriteJson(record);
  AllKinds back;
  // An empty array in the text must replace what the field holds, so the target starts with
  // elements that have to go.
  back.texts = {"not", "empty"};
  const auto report = ReadJson(text, back);
  EXPECT_TRUE(report.Clean()) << text;
  EXPECT_EQ(back, record) << text;
}

// Every float must come back bit for bit (apart from the sign of zero)
// through the decimal text and the reader's double.
TEST(JsonWriterTest, FloatsReadBackToTheSameValue) {
  std::vector<float> values = {0.1F,
                               1e20F,
                               16777216.0F,
                               123456790000.0F,
                               1e15F,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               -0.0F};
  // The fixed seed gives the same floats on each run. Every 32-bit draw is taken as the bits of a
  // float, which spreads the values over all exponents, and infinities and NaNs are dropped
  // because they are written as null.
  std::mt19937 random(12345);
  while (values.size() < 20000) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(f)) values.push_back(f);
  }
  for (const float f : values) {
    AllKinds record;
    record.f32 = f;
    // Three times a float is exact in a double and can't overflow it, yet often needs more digits
    // than a float holds, so the double path gets values of its own.
    record.f64 = static_cast<double>(f) * 3.0;
    const std::string text = WriteJson(record);
    AllKinds back;
    // Clean() looks at failed members, and a number token that reads as 0 is not one of them; only
    // comparing the values below would catch it.
    ASSERT_TRUE(ReadJson(text, back).Clean()) << text;
    ASSERT_EQ(back.f32, f) << text;
    ASSERT_EQ(back.f64, record.f64) << text;
  }
}

TEST(JsonWriterTest, ExponentFormsCarryAPointAndNonFiniteValuesAreNull) {
  EXPECT_EQ(engine::reflect::FormatJsonFloat(1e20F), "1.0e+20");
  EXPECT_EQ(engine::reflect::FormatJsonDouble(1e300), "1.0e+300");
  EXPECT_EQ(engine::reflect::FormatJsonDouble(1.5e-7), "1.5e-07");
  EXPECT_EQ(engine::reflect::FormatJsonDouble(2e21), "2.0e+21");
  EXPECT_EQ(engine::reflect::FormatJsonFloat(std::numeric_limits<float>::quiet_NaN()), "null");
  AllKinds record;
  record.f32 = std::numeric_limits<float>::infinity();
  AllKinds back;
  // Differs from both the default 0 and the infinity written, so a null that touched the field
  // would show.
  back.f32 = 2.0F;
  EXPECT_TRUE(ReadJson(WriteJson(record), back).Clean());
  EXPECT_EQ(back.f32, 2.0F);  // null leaves the field alone
}

TEST(JsonWriterTest, CustomTypesWriteThroughTheirCodec) {
  const reflect_test::Placed placed{"pin", {1.0F, 0.5F}, {{2, 3}}};
  const std::string text = WriteJson(placed);
  EXPECT_EQ(text, R"({"name":"pin","at":[1,0.5],"path":[[2,3]]})");
  reflect_test::Placed back;
  EXPECT_TRUE(ReadJson(text, back).Clean());
  EXPECT_EQ(back, placed);
}

TEST(JsonWriterTest, IllFormedUtf8IsWrittenAsReplacementCharacters) {
  // The literal is split after \xFF because a hex escape takes every hex digit that follows, and b
  // is one.
  const std::string text = WriteJson(Inner{1, "a\xFF" "b"});
  EXPECT_EQ(text, "{\"id\":1,\"label\":\"a\xEF\xBF\xBD" "b\"}");
  Inner back;
  EXPECT_TRUE(ReadJson(text, back).Clean());
}

// The writer copies plain characters a run at a time and checks UTF-8 as it
// goes; whatever the bytes, it must write exactly what escaping the
// sanitized text one character at a time writes, and nlohmann must read it
// back as that text. Random byte strings, weighted towards the interesting
// bytes (escapes, lead and continuation bytes, surrogates).
TEST(JsonWriterTest, AnyBytesAreEscapedLikeTheSanitizedTextOneCharacterAtATime) {
  const auto reference = [](std::string_view raw) {
    std::string out = "\"";
    for (const char c : engine::reflect::SanitizeUtf8(raw)) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"') out += "\\\"";
      else if (c == '\\') out += "\\\\";
      else if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == '\t') out += "\\t";
      else if (c == '\b') out += "\\b";
      else if (c == '\f') out += "\\f";
      else if (u < 0x20) out += fmt::format("\\u{:04x}", u);
      else out.push_back(c);
    }
    return out + "\"";
  };
  const unsigned char interesting[] = {'"', '\\', '\n', 0x01, 0x1F, 0x7F, 0x80, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0,
                                       0xA0, 0xED, 0x9F, 0xEF, 0xF0, 0x90, 0xF4, 0x8F, 0xF5, 0xFF, 'a', ' '};
  std::mt19937 random(2026);
  for (int n = 0; n < 20000; ++n) {
    // Lengths run from 0 to 23, so the empty string and sequences cut off by the end of the text
    // both turn up.
    std::string raw(random() % 24, '\0');
    for (char& c : raw)
      c = static_cast<char>(random() % 2 ? interesting[random() % sizeof interesting] : random() % 256);
    std::string written;
    engine::reflect::AppendJsonString(written, raw);
    ASSERT_EQ(written, reference(raw)) << "for the bytes of test " << n;
    // Independent of the reference above: a mistake shared by writer and reference would still
    // have to get past nlohmann's parser.
    ASSERT_EQ(nlohmann::json::parse(written).get<std::string>(), engine::reflect::SanitizeUtf8(raw));
  }
  // Long plain runs between escapes, and a text appended after other output.
  std::string out = "x";
  // The x must survive, since AppendJsonString adds to the string it is given and does not clear
  // it.
  engine::reflect::AppendJsonString(out, std::string(300, 'a') + "\"\xE4\xB8\xAD" + std::string(300, 'b'));
  EXPECT_EQ(out, "x\"" + std::string(300, 'a') + "\\\"\xE4\xB8\xAD" + std::string(300, 'b') + "\"");
}

}  // namespace
