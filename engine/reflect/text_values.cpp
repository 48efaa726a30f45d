/*
 * Converts between text and numbers and repairs ill-formed Unicode. Parsing trims blanks, takes
 * one sign off and then reads the rest in full or gives nothing. Whole numbers travel as a sign
 * and a magnitude, and FitsInteger checks them against the target type as a separate step.
 * Formatting has two routes from the shortest digits: Decompose feeds the ordinary text, while
 * JsonFloatText keeps the result recognisable as a JSON decimal. No state is kept between calls.
 */
#include "engine/reflect/text_values.h"

#include "engine/text/ascii.h"
#include "engine/text/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace engine::reflect {
namespace {

// Unlike std::isspace, this does not depend on the locale and accepts negative char values.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits a leading sign off; false when nothing follows it.
bool TakeSign(std::string_view& text, bool& negative) {
  negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  return !text.empty();
}

// The sign is taken off first because from_chars accepts a minus but not a plus. "+1.5e3" gives
// 1500 and "-nan" a plain NaN; an empty text or a lone sign gives nothing.
template <class F>
std::optional<F> ParseFloating(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!TakeSign(text, negative)) return std::nullopt;
  if (text::AsciiEqualIgnoringCase(text, "infinity")) {
    return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
  }
  if (text::AsciiEqualIgnoringCase(text, "nan")) return std::numeric_limits<F>::quiet_NaN();
  // from_chars would also take "inf" and a second sign; only digits or a point may follow the sign.
  if (!IsDigit(text.front()) && text.front() != '.') return std::nullopt;
  F value{};
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
  // Rejects values out of range, such as "1e999" for a double, and anything left after the number,
  // as in "1.5x".
  if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
  return negative ? -value : value;
}

// The sign, the digits without the point, and the decimal exponent of the
// shortest scientific form, e.g. 1234.5 -> ("12345", 3).
struct ShortestDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Needs a finite value, since infinities and NaN have no exponent to split at. For example
// -0.00025 prints as "-2.5e-04" and becomes negative, "25", -4.
template <class F>
ShortestDigits Decompose(F value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  ShortestDigits out;
  if (!text.empty() && text.front() == '-') {
    out.negative = true;
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') out.digits.push_back(c);
  const auto exponent_text = text.substr(e + 1);
  std::string_view exp = exponent_text;
  bool negative_exponent = false;
  // The exponent is printed with a plus when it is not negative, which from_chars would refuse for
  // an integer.
  TakeSign(exp, negative_exponent);
  int magnitude = 0;
  std::from_chars(exp.data(), exp.data() + exp.size(), magnitude);
  out.exponent = negative_exponent ? -magnitude : magnitude;
  return out;
}

// An exponent form without a point would read back as an integer token.
std::string WithPointBeforeExponent(std::string text) {
  // "1e+20" becomes "1.0e+20"; "1.5e+20" stays as it is.
  const auto e = text.find('e');
  if (e != std::string::npos && text.find('.') == std::string::npos) text.insert(e, ".0");
  return text;
}

template <class F>
std::string ShortestText(F value, std::chars_format format) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  return std::string(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// With no format given, to_chars picks the shorter of fixed and scientific, and fixed on a tie:
// 10000.0 gives "10000" but 100000.0 gives "1e+05".
template <class F>
std::string ShortestText(F value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// Large whole values in fixed form would overflow the 64-bit integer token.
template <class F>
std::string JsonFloatText(F value) {
  std::string text = ShortestText(value);
  // The double 9223372036854775808 is shorter in fixed form, yet one past the largest signed
  // 64-bit integer, so it is written as 9.223372036854776e+18. Smaller whole values may stay bare,
  // such as 3.
  if (text.find_first_of(".e") == std::string::npos && std::fabs(static_cast<double>(value)) >= 1e15)
    text = ShortestText(value, std::chars_format::scientific);
  return WithPointBeforeExponent(std::move(text));
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

WholeNumber WholeNumber::FromSigned(std::int64_t value) {
  if (value >= 0) return {false, static_cast<std::uint64_t>(value)};
  // Negate in unsigned arithmetic so that INT64_MIN has a magnitude too.
  return {true, ~static_cast<std::uint64_t>(value) + 1U};
}

std::int64_t WholeNumber::AsSigned() const {
  if (!negative) return static_cast<std::int64_t>(magnitude);
  // 2^63 has no positive signed counterpart to negate, so the minimum is returned directly.
  if (magnitude == (std::uint64_t{1} << 63)) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(magnitude);
}

// For 8 signed bits the limit is 128: -128 fits, 128 does not. `bits` must be at least 1 for the
// shift to be valid.
bool FitsInteger(WholeNumber value, bool is_signed, int bits) {
  if (is_signed) {
    const std::uint64_t limit = std::uint64_t{1} << (bits - 1);  // |min|; max is limit - 1
    return value.negative ? value.magnitude <= limit : value.magnitude < limit;
  }
  // "-0" parses as negative with magnitude 0 and still fits.
  if (value.negative) return value.magnitude == 0;
  // Must come before the shift below, because shifting a 64-bit value by 64 is undefined.
  if (bits >= 64) return true;
  return value.magnitude < (std::uint64_t{1} << bits);
}

// The result is a view into the caller's characters and must not outlive them; a text of blanks
// only gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<WholeNumber> ParseWholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  WholeNumber out;
  if (!TakeSign(text, out.negative)) return std::nullopt;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Checked before multiplying, since unsigned overflow would wrap silently. After
    // 1844674407370955161 a digit 5 is accepted and gives the 64-bit maximum, while a 6 is
    // refused.
    if (out.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    out.magnitude = out.magnitude * 10 + digit;
  }
  return out;
}

std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }

std::optional<WholeNumber> RoundToWhole(double value, bool is_signed, int bits) {
  if (!std::isfinite(value)) return std::nullopt;
  // Rounds from the floor up: 2.5 has the even floor 2 and stays there, 3.5 goes to 4, and -2.5
  // has the odd floor -3 and goes to -2.
  double rounded = std::floor(value);
  const double rest = value - rounded;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  if (is_signed) {
    // The upper bound is exclusive because 2^63 - 1 has no exact double, whereas 2^63 has. For 8
    // bits, 127.4 fits as 127 but 127.5 rounds to 128 and gives nothing.
    const double limit = std::ldexp(1.0, bits - 1);
    if (rounded < -limit || rounded >= limit) return std::nullopt;
  } else {
    // The range is tested after rounding, so -0.5 becomes 0 and is accepted. The cast below relies
    // on this test, as converting an out-of-range double is undefined.
    if (rounded < 0.0 || rounded >= std::ldexp(1.0, bits)) return std::nullopt;
  }
  WholeNumber out;
  out.negative = rounded < 0.0;
  out.magnitude = static_cast<std::uint64_t>(std::fabs(rounded));
  return out;
}

namespace {

// NaN and infinities must be dealt with before Decompose, which needs a finite value.
template <class F>
std::string FormatNumberText(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  const ShortestDigits d = Decompose(value);
  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent > -5 && d.exponent < 15) {
    if (d.exponent >= 0) {
      // Digits before the point: 1234.5 is ("12345", 3), so four digits precede it. 1500 is ("15",
      // 3) and gets two zeros appended.
      const int whole = d.exponent + 1;
      if (n <= whole) {
        out += d.digits;
        out.append(static_cast<std::size_t>(whole - n), '0');
      } else {
        out += d.digits.substr(0, static_cast<std::size_t>(whole));
        out += '.';
        out += d.digits.substr(static_cast<std::size_t>(whole));
      }
    } else {
      out += "0.";
      // 0.00025 is ("25", -4): three zeros follow the point before the digits.
      out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
      out += d.digits;
    }
    return out;
  }
  out += d.digits.front();
  if (n > 1) {
    out += '.';
    out += d.digits.substr(1);
  }
  out += d.exponent < 0 ? "E-" : "E+";
  const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
  // The exponent has at least two digits, so 1e-7 reads "1E-07".
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
  return out;
}

}  // namespace

std::string FormatDoubleText(double value) { return FormatNumberText(value); }
std::string FormatFloatText(float value) { return FormatNumberText(value); }

std::string FormatJsonFloat(float value) {
  if (!std::isfinite(value)) return "null";
  std::string text = JsonFloatText(value);
  // The reader turns a decimal token into a double and narrows it; make sure
  // that path gives the same float, or fall back to the double's own digits.
  double back = 0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  // Widening a float to double is exact, so the double's own digits read back to that double and
  // narrow to the same float.
  if (static_cast<float>(back) != value) text = JsonFloatText(static_cast<double>(value));
  return text;
}

std::string FormatJsonDouble(double value) {
  if (!std::isfinite(value)) return "null";
  return JsonFloatText(value);
}

void AppendSanitizedUtf8(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out.push_back(static_cast<char>(b0));
      ++i;
      continue;
    }
    // One U+FFFD for each ill-formed stretch (an encoded surrogate is one).
    const text::Utf8Sequence seq = text::ReadUtf8Sequence(text, i);
    if (seq.length > 0)
      out.append(text.substr(i, seq.length));
    else
      out += kReplacement;
    // span moves past copied and replaced stretches alike; the loop ends only because it is at
    // least 1.
    i += seq.span;
  }
}

std::string SanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendSanitizedUtf8(out, text);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // ++i then skips the low half, which would otherwise be read as unpaired.
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      text::AppendUtf8(out, cp);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      out += kReplacement;
    } else {
      text::AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace engine::reflect
