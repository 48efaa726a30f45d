#pragma once
// Writes described values as compact JSON: a record is an object whose
// members are named after its fields in declared order; integers (64-bit
// ones too) are unquoted, except an unsigned one above the signed 64-bit range,
// which is written as a decimal text so that it reads back; floats use the shortest form that reads back to the
// same value, enumerations are written as their number, texts get the usual
// escapes (ill-formed UTF-8 becomes U+FFFD so that the output is always JSON).
#include <string>

#include "engine/reflect/type_descriptor.h"

namespace engine::reflect {

void AppendJson(std::string& out, const TypeDescriptor& type, const void* value);
void AppendJsonString(std::string& out, std::string_view text);

inline std::string WriteJson(const TypeDescriptor& type, const void* value) {
  std::string out;
  AppendJson(out, type, value);
  return out;
}

template <class T>
std::string WriteJson(const T& value) {
  return WriteJson(TypeOf<T>(), &value);
}

}  // namespace engine::reflect
