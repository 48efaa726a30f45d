#pragma once
// ASCII-only text helpers, for names the program compares itself (file names, table kinds,
// script verbs, URL schemes): they must not depend on the process locale, which a player's
// system sets.
#include <string>
#include <string_view>

namespace engine::text {

// A-Z turned to a-z; every other byte, UTF-8 included, stays as it is.
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// Whether `a` and `b` are the same but for the case of A-Z.
constexpr bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Whether `text` begins with `prefix` but for the case of A-Z.
constexpr bool AsciiStartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiEqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace engine::text
