#pragma once
// The JSON binder behind DataUtility: fills described records from parsed
// JSON objects. The conversion rules and failure logs are engine::reflect's
// (see engine/reflect/json_binder.h).
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/reflect/json_binder.h"
#include "engine/reflect/type_descriptor.h"

namespace game {

class Util {
 public:
  // The top-level binder: a failed member logs six error lines.
  template <class T>
  static T& toObject(T& target, const nlohmann::json& dict) {
    return engine::reflect::BindRecord(dict, target, engine::reflect::BindLevel::TopLevel);
  }

  // The nested binder, for a record of any described type: a failed member
  // logs two error lines, a null member the information line "Null".
  static void* toObject(void* target, const engine::reflect::TypeDescriptor& type, const nlohmann::json& dict) {
    engine::reflect::BindRecord(dict, type, target, engine::reflect::BindLevel::Nested);
    return target;
  }

  // `value` converted to `type` into `out`; the failure when it cannot be
  // (then `out` is unchanged).
  static std::optional<engine::reflect::ConvertFailure> convertObject(const nlohmann::json& value,
                                                                      const engine::reflect::TypeDescriptor& type,
                                                                      void* out) {
    return engine::reflect::ConvertValue(value, type, out);
  }

  // `value` as a T, or nothing when it cannot be converted.
  template <class T>
  static std::optional<T> convertObject(const nlohmann::json& value) {
    T out{};
    if (engine::reflect::ConvertValue(value, out)) return std::nullopt;
    return out;
  }
};

}  // namespace game
