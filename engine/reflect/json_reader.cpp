#include "engine/reflect/json_reader.h"

#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::reflect {
namespace {

using nlohmann::json;

// Builds the value tree from the parser's events. It differs from the
// library's own builder only in how number tokens become values.
class TreeBuilder {
 public:
  json root;
  std::string error;

  bool null() { return Put(json(nullptr)) != nullptr; }
  bool boolean(bool value) { return Put(json(value)) != nullptr; }
  bool number_integer(std::int64_t value) { return Put(json(value)) != nullptr; }
  bool number_unsigned(std::uint64_t value) {
    // Beyond the signed range the token is not a 64-bit integer.
    const auto as_signed = value <= static_cast<std::uint64_t>(INT64_MAX) ? static_cast<std::int64_t>(value) : 0;
    return Put(json(as_signed)) != nullptr;
  }
  bool number_float(double value, const std::string& token) {
    if (token.find('.') != std::string::npos) return Put(json(value)) != nullptr;
    std::int64_t whole = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), whole);
    if (result.ec != std::errc{} || result.ptr != token.data() + token.size()) whole = 0;
    return Put(json(whole)) != nullptr;
  }
  bool string(std::string& value) { return Put(json(std::move(value))) != nullptr; }
  bool binary(json::binary_t& /*unused*/) { return Fail("binary values are not JSON text"); }

  bool start_object(std::size_t /*unused*/) { return Open(json::object()); }
  bool key(std::string& name) {
    member_ = &(*stack_.back())[name];  // a repeated member name keeps its last value
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t /*unused*/) { return Open(json::array()); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const json::exception& ex) {
    return Fail(ex.what());
  }

 private:
  json* Put(json&& value) {
    if (stack_.empty()) {
      root = std::move(value);
      return &root;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  bool Open(json&& container) {
    if (static_cast<int>(stack_.size()) >= kMaxJsonDepth) return Fail("nesting is deeper than " + std::to_string(kMaxJsonDepth));
    json* placed = Put(std::move(container));
    stack_.push_back(placed);
    return true;
  }

  bool Close() {
    stack_.pop_back();
    return true;
  }

  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }

  std::vector<json*> stack_;
  json* member_ = nullptr;
};

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error) {
  if (text.empty()) {
    if (error != nullptr) *error = "the text is empty";
    return std::nullopt;
  }
  TreeBuilder builder;
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, /*strict=*/false);
  } catch (const json::exception& ex) {
    builder.error = ex.what();
  }
  if (!ok) {
    if (error != nullptr) *error = builder.error.empty() ? "the text is not JSON" : builder.error;
    return std::nullopt;
  }
  return std::move(builder.root);
}

}  // namespace engine::reflect
