#pragma once
// Builds an nlohmann::json value from the parser's events with the number
// rules of json_reader.h, the depth limit, and notes of the number tokens
// that read as 0. Used by ParseJson and by the record binder, which gathers
// the values it does not bind in place (arrays, custom values) this way.
// Internal to engine/reflect.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/json_reader.h"

namespace engine::reflect::detail {

class TreeBuilder {
 public:
  using json = nlohmann::json;

  // `path` names where the value sits, for the notes; `numbers` receives
  // them (may be null); `depth` is the nesting already around the value.
  TreeBuilder(std::string path, std::vector<UnreadNumber>* numbers, int depth = 0)
      : base_path_(std::move(path)), numbers_(numbers), outer_depth_(depth) {}

  json root;
  std::string error;

  // The first value has been completed.
  bool done() const { return started_ && stack_.empty(); }

  bool null() { return Put(json(nullptr)); }
  bool boolean(bool value) { return Put(json(value)); }
  bool number_integer(std::int64_t value) { return Put(json(value)); }
  bool number_unsigned(std::uint64_t value) {
    if (value <= static_cast<std::uint64_t>(INT64_MAX)) return Put(json(static_cast<std::int64_t>(value)));
    Note(std::to_string(value));
    return Put(json(std::int64_t{0}));
  }
  bool number_float(double value, const std::string& token) {
    if (HasDecimalPoint(token)) return Put(json(value));
    std::int64_t whole = 0;
    if (!ReadWholeToken(token, whole)) Note(token);
    return Put(json(whole));
  }
  bool string(std::string& value) { return Put(json(std::move(value))); }
  bool binary(json::binary_t& /*unused*/) { return Fail("binary values are not JSON text"); }

  bool start_object(std::size_t /*unused*/) { return Open(json::object()); }
  bool key(std::string& name) {
    Level& level = stack_.back();
    level.member = &(*level.value)[name];  // a repeated member name keeps its last value
    if (numbers_ != nullptr) level.key = name;
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t /*unused*/) { return Open(json::array()); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const json::exception& ex) {
    return Fail(ex.what());
  }

  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }

 private:
  struct Level {
    json* value = nullptr;
    json* member = nullptr;  // objects: where the next value goes
    std::string key;         // objects: the member being read, for the notes
    std::size_t index = 0;   // arrays: the next element's index
  };

  bool Put(json&& value) {
    Place(std::move(value));
    return true;
  }

  json* Place(json&& value) {
    started_ = true;
    if (stack_.empty()) {
      root = std::move(value);
      return &root;
    }
    Level& parent = stack_.back();
    if (parent.value->is_array()) {
      ++parent.index;
      parent.value->push_back(std::move(value));
      return &parent.value->back();
    }
    *parent.member = std::move(value);
    return parent.member;
  }

  bool Open(json&& container) {
    if (outer_depth_ + static_cast<int>(stack_.size()) >= kMaxJsonDepth)
      return Fail("nesting is deeper than " + std::to_string(kMaxJsonDepth));
    json* placed = Place(std::move(container));
    stack_.push_back(Level{placed, nullptr, {}, 0});
    return true;
  }

  bool Close() {
    stack_.pop_back();
    return true;
  }

  void Note(std::string token) {
    if (numbers_ == nullptr) return;
    std::string path = base_path_;
    for (std::size_t i = 0; i < stack_.size(); ++i) {
      const Level& level = stack_[i];
      if (level.value->is_array()) {
        // An outer array's element is the container open now, already counted.
        const bool inner = i + 1 == stack_.size();
        path += '[' + std::to_string(inner ? level.index : level.index - 1) + ']';
      } else {
        if (!path.empty()) path += '.';
        path += level.key;
      }
    }
    numbers_->push_back({std::move(path), std::move(token)});
  }

  std::string base_path_;
  std::vector<UnreadNumber>* numbers_;
  int outer_depth_;
  bool started_ = false;
  std::vector<Level> stack_;
};

}  // namespace engine::reflect::detail
