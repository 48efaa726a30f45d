#include <gtest/gtest.h>

#include <string>

#include "game/services/common_function.h"
#include "tests/support/test_support.h"

namespace {

using game::CommonFunction;
using engine::log::Severity;

// Cipher texts made independently with (one command line)
//   printf '<text>' | openssl enc -des-cbc -provider legacy -provider default
//     -K <hex of key> -iv <hex of iv> | xxd -p -u
struct KnownAnswer {
  std::string plain;  // as ASCII bytes
  std::string key;
  std::string iv;
  std::string hex;
};

const KnownAnswer kKnownAnswers[] = {
    {"Hello, marble!", "12345678", "abcdefgh", "6B4C1F9743D2DC937711A111283B783B"},
    {"", "12345678", "abcdefgh", "5829BC6376610989"},                                // padding only
    {"12345678", "marbleMK", "00000000", "8D4D46A7BBFF8443F70BF8EA2441103E"},        // a whole block
    {"?? ok", "12345678", "abcdefgh", "FE8B00AA81F9DA54"},
};

TEST(DesTextTest, MatchesAnIndependentImplementationBothWays) {
  for (const auto& c : kKnownAnswers) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(CommonFunction::aesEncryptBase64(c.plain, c.key, c.iv), c.hex);
    EXPECT_EQ(CommonFunction::aesDecryptBase64(c.hex, c.key, c.iv), c.plain);
  }
  // Lower-case hex reads the same.
  EXPECT_EQ(CommonFunction::aesDecryptBase64("6b4c1f9743d2dc937711a111283b783b", "12345678", "abcdefgh"),
            "Hello, marble!");
}

TEST(DesTextTest, NonAsciiBecomesOneQuestionMarkPerCharacter) {
  // Two CJK characters (3 bytes each in UTF-8) and an emoji (4 bytes).
  EXPECT_EQ(CommonFunction::aesEncryptBase64("價格 ok", "12345678", "abcdefgh"), "FE8B00AA81F9DA54");
  const auto hex = CommonFunction::aesEncryptBase64("a\U0001F600b\xFF" "c", "12345678", "abcdefgh");
  ASSERT_TRUE(hex);
  EXPECT_EQ(CommonFunction::aesDecryptBase64(*hex, "12345678", "abcdefgh"), "a?b?c");
  // Decrypted bytes above 0x7F read back as '?' (cipher text of "A\xFF" "B").
  EXPECT_EQ(CommonFunction::aesDecryptBase64("71EB34D22A900C90", "12345678", "abcdefgh"), "A?B");
}

TEST(DesTextTest, KeyParityBitsDoNotMatter) {
  // Each byte of "03254769" differs from "12345678" only in its lowest
  // (parity) bit, so both are the same DES key.
  EXPECT_EQ(CommonFunction::aesEncryptBase64("Hello, marble!", "03254769", "abcdefgh"),
            "6B4C1F9743D2DC937711A111283B783B");
}

TEST(DesTextTest, FailuresAnswerNothingAndSayWhy) {
  const std::string zeros(8, '\0');  // the weak key 0101010101010101 once parity is set
  const std::string weak_other = "\x1E\x1E\x1E\x1E\x0F\x0F\x0F\x0F";  // 1F1F1F1F0E0E0E0E with parity off
  struct Case {
    const char* what;
    bool encrypt;
    std::string text, key, iv;
    const char* reason;
  };
  const Case cases[] = {
      {"short key", true, "x", "1234567", "abcdefgh", "key"},
      {"long key", true, "x", "123456789", "abcdefgh", "key"},
      {"non-ASCII key of 8 bytes", false, "5829BC6376610989", "價格12", "abcdefgh", "key"},
      // Bytes that are not ASCII are refused, never turned into '?': these
      // would otherwise be the keys "abcdefg?" and "1234567?".
      {"key ending in a broken byte", true, "x", "abcdefg\xFF", "abcdefgh", "key"},
      {"9-byte key ending in one character", true, "x", "abcdefg\xC3\xA9", "abcdefgh", "key"},
      {"iv with a Latin-1 byte", false, "5829BC6376610989", "12345678", "1234567\xE9", "initialisation vector"},
      {"9-byte iv ending in one character", true, "x", "12345678", "abcdefg\xC3\xA9", "initialisation vector"},
      // A last odd digit is refused, not ignored.
      {"odd hex digits", false, "6B4C1F9743D2DC937711A111283B783BF", "12345678", "abcdefgh", "odd number"},
      {"one hex digit", false, "6", "12345678", "abcdefgh", "odd number"},
      {"short iv", true, "x", "12345678", "abcdefg", "initialisation vector"},
      {"weak key", true, "x", zeros, "abcdefgh", "weak"},
      {"weak key, parity off", false, "5829BC6376610989", weak_other, "abcdefgh", "weak"},
      {"not hex", false, "5829BC637661098Z", "12345678", "abcdefgh", "not hex"},
      {"empty cipher text", false, "", "12345678", "abcdefgh", "blocks"},
      {"7 bytes", false, "5829BC63766109", "12345678", "abcdefgh", "blocks"},
      {"wrong key", false, "6B4C1F9743D2DC937711A111283B783B", "wrongkey", "abcdefgh", "padding"},
      {"damaged last byte", false, "6B4C1F9743D2DC937711A111283B783C", "12345678", "abcdefgh", "padding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::LogCapture log;
    const auto result = c.encrypt ? CommonFunction::aesEncryptBase64(c.text, c.key, c.iv)
                                  : CommonFunction::aesDecryptBase64(c.text, c.key, c.iv);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(log.Count(Severity::Warning, c.reason), 1);
  }
}

TEST(DesTextTest, RoundTripsAsciiOfEveryLength) {
  std::string text;
  for (int length = 0; length <= 24; ++length) {
    const auto hex = CommonFunction::aesEncryptBase64(text, "k3y!k3y!", "iv-iv-iv");
    ASSERT_TRUE(hex);
    EXPECT_EQ(hex->size(), static_cast<std::size_t>((length / 8 + 1) * 16));
    EXPECT_EQ(CommonFunction::aesDecryptBase64(*hex, "k3y!k3y!", "iv-iv-iv"), text);
    text += static_cast<char>(' ' + (length * 7) % 95);
  }
}

}  // namespace
