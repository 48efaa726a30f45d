#pragma once
// Reads JSON text into nlohmann::json values the way the data files expect
// their numbers: a token without a decimal point is a signed 64-bit integer
// (a token that is not one, such as 1e5 or a number beyond 64 bits, reads as
// 0); a token with a point is a double. The binder never sees an unsigned
// JSON number. Text after the first complete value is ignored.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::reflect {

// Deeper nesting than this is refused as invalid, so that nothing downstream
// (dumping a value into a log line, destroying it) can run out of stack.
inline constexpr int kMaxJsonDepth = 512;

// The parsed value, or nothing when the text is empty or not JSON; `error`
// (when given) then says why.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error = nullptr);

}  // namespace engine::reflect
