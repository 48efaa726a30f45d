#pragma once
// ASCII-only text helpers, for names the program compares itself (file names, table kinds):
// they must not depend on the process locale, which a player's system sets.
#include <string>
#include <string_view>

namespace engine::text {

// `text` with A-Z turned to a-z; every other byte, UTF-8 included, stays as it is.
inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace engine::text
