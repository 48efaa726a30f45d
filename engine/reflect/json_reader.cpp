/*
 * Turns a JSON text into a value tree by running the library's event parser over a builder. The
 * builder keeps the tree and any parse error, while number and trailing-text notes go straight
 * into the caller's notes. One ParseJson overload hands those notes back; the other wraps it and
 * logs them as warnings.
 */
#include "engine/reflect/json_reader.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/reflect/json_tree_builder.h"

namespace engine::reflect {
namespace {

using nlohmann::json;

// The tree builder, told apart from a parse error: text after a complete
// value is noted, not an error.
class RootBuilder : public detail::TreeBuilder {
 public:
  RootBuilder(std::string_view text, JsonTextNotes& notes)
      : TreeBuilder({}, &notes.numbers), text_(text), notes_(notes) {}

  bool parse_error(std::size_t position, const std::string& /*token*/, const json::exception& ex) {
    // The position counts characters read, so the offset is one less: in "{} ]" the parser stops
    // after 4, giving offset 3.
    if (done()) {
      // The parser stops on the first character it cannot take after the
      // value (a few characters further for a word such as "true").
      notes_.trailing_at = std::min(position > 0 ? position - 1 : 0, text_.size());
      return false;
    }
    return Fail(ex.what());
  }

 private:

  std::string_view text_;
  JsonTextNotes& notes_;
};

}  // namespace

bool ReadWholeToken(std::string_view token, std::int64_t& value) {
  value = 0;
  std::int64_t whole = 0;
  const auto result = std::from_chars(token.data(), token.data() + token.size(), whole);
  // Both checks are needed: "1e5" converts to 1 without an error but stops at the "e". Going
  // through `whole` keeps that partial 1 out of `value`, which stays 0.
  if (result.ec != std::errc{} || result.ptr != token.data() + token.size()) return false;
  value = whole;
  return true;
}

std::string UnreadNumberLine(std::string_view path, std::string_view token) {
  if (path.empty()) return fmt::format("the number {} is not a 64-bit integer and reads as 0", token);
  return fmt::format("the number {} at {} is not a 64-bit integer and reads as 0", token, path);
}

std::vector<std::string> JsonTextNotes::Lines() const {
  std::vector<std::string> lines;
  for (const auto& number : numbers) lines.push_back(UnreadNumberLine(number.path, number.token));
  if (trailing_at) {
    lines.push_back(
        fmt::format("the text goes on after its JSON value (near offset {}); the rest is ignored", *trailing_at));
  }
  return lines;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, JsonTextNotes* notes) {
  JsonTextNotes local;
  JsonTextNotes& out = notes != nullptr ? *notes : local;
  // Clears what an earlier call left; a stale trailing_at would make a failed parse pass for a
  // success below.
  out = {};
  if (text.empty()) {
    out.error = "the text is empty";
    return std::nullopt;
  }
  RootBuilder builder(text, out);
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, /*strict=*/true);
  } catch (const json::exception& ex) {
    builder.error = ex.what();
  }
  // The parser also returns false when it stops at trailing text, so only trailing_at tells that
  // success from a real failure.
  if (!ok && !out.trailing_at) {
    out.error = builder.error.empty() ? "the text is not JSON" : builder.error;
    out.numbers.clear();
    return std::nullopt;
  }
  return std::move(builder.root);
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error) {
  JsonTextNotes notes;
  auto value = ParseJson(text, &notes);
  if (!value) {
    // Written only on failure, and a failed parse logs nothing here.
    if (error != nullptr) *error = notes.error;
    return value;
  }
  for (const auto& line : notes.Lines()) log::Warning(fmt::format("JSON text: {}", line));
  return value;
}

}  // namespace engine::reflect
