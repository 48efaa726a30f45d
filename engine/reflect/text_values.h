#pragma once
// Number and text helpers shared by the JSON binder and writer and the XML
// reader: integer and float parsing with the blanks and signs the data files
// use, number formatting, and UTF-8 clean-up.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::reflect {

// An integer of either sign and any 64-bit magnitude, so that both Int64 and
// UInt64 ranges can be checked without overflow.
struct WholeNumber {
  bool negative = false;
  std::uint64_t magnitude = 0;

  static WholeNumber FromSigned(std::int64_t value);
  static WholeNumber FromUnsigned(std::uint64_t value) { return {false, value}; }
  std::int64_t AsSigned() const;  // only when it fits
};

// True when `value` lies within a signed or unsigned integer of `bits` bits.
bool FitsInteger(WholeNumber value, bool is_signed, int bits);

// Blanks as the number parsers see them: tab, line feed, vertical tab, form
// feed, carriage return and space.
std::string_view TrimBlanks(std::string_view text);

// Decimal integer with optional surrounding blanks and one leading sign.
std::optional<WholeNumber> ParseWholeNumber(std::string_view text);

// A decimal number (point and exponent allowed) with optional surrounding
// blanks and a leading sign; also "Infinity", "-Infinity" and "NaN" in any
// letter case. Out of range gives nothing.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour; nothing
// when the result does not fit the integer type.
std::optional<WholeNumber> RoundToWhole(double value, bool is_signed, int bits);

// The ordinary text of a double: the shortest digits that read back to the
// same value, in fixed form for exponents -4 to 14 and otherwise as
// "1.5E+20"; "NaN", "Infinity", "-Infinity".
std::string FormatDoubleText(double value);
// The same for a float: the shortest digits that read back to the same float.
std::string FormatFloatText(float value);

// A JSON number that reads back to the same value (shortest round-trip form);
// an exponent form always carries a decimal point, so that the number is
// never mistaken for a 64-bit integer token. Null for NaN and infinities.
std::string FormatJsonFloat(float value);
std::string FormatJsonDouble(double value);

// Appends `text` with every ill-formed UTF-8 sequence replaced by U+FFFD
// (an encoded surrogate counts as one sequence).
void AppendSanitizedUtf8(std::string& out, std::string_view text);
std::string SanitizeUtf8(std::string_view text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace engine::reflect
