#pragma once
// The one way JSON text comes into the program: every reader (the data
// tables, the player record, scene data, the sprite manifest, settings) goes
// through ParseJson here or through the record binder built on the same
// rules (json_sax_binder.h).
//
// Numbers are read the way the data files expect them: a token without a
// decimal point is a signed 64-bit integer, and a token that is not one
// (1e5, 99999999999999999999, 18446744073709551615) reads as 0; a token with
// a point is a double. The binder never sees an unsigned JSON number. Such a
// token, and text after the first complete value (which is ignored), are
// never dropped silently: they are handed back as notes, or logged as
// warnings when the caller takes no notes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::reflect {

// Deeper nesting than this is refused as invalid, so that nothing downstream
// (dumping a value into a log line, binding it, destroying it) can run out of
// stack.
inline constexpr int kMaxJsonDepth = 512;

// A number token that reads as 0 because it is not a 64-bit integer.
struct UnreadNumber {
  std::string path;   // where in the value: "children[2].layer"; empty for the whole value
  std::string token;  // the token as written
};

// What the text held that the parsed value does not show.
struct JsonTextNotes {
  std::string error;                       // why the text is not JSON; empty when it is
  std::optional<std::size_t> trailing_at;  // offset of text after the value, when there is any
  std::vector<UnreadNumber> numbers;

  // One line per note, for a warning in the log.
  std::vector<std::string> Lines() const;
};

// The parsed value, or nothing when the text is empty, not JSON or nested
// deeper than kMaxJsonDepth; `notes` then says why.
std::optional<nlohmann::json> ParseJson(std::string_view text, JsonTextNotes* notes);

// The same; the notes go to the log as warnings, and `error` (when given)
// says why a text is not JSON.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error = nullptr);

// How a number token reads: the 64-bit integer it names, or 0 (and false)
// when a token without a decimal point is not one. `token` is a token the
// parser reported as a floating-point number.
bool ReadWholeToken(std::string_view token, std::int64_t& value);

// Whether the parser's floating-point token is written with a decimal point
// (and so reads as a double).
inline bool HasDecimalPoint(std::string_view token) { return token.find('.') != std::string_view::npos; }

// "the number 1e5 at children[0].layer is not a 64-bit integer and reads as 0"
std::string UnreadNumberLine(std::string_view path, std::string_view token);

}  // namespace engine::reflect
