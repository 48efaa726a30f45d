#pragma once
// The registry of data tables: each table kind carries a constant annotation
// with its record type and file name.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/reflect/enum_annotations.h"
#include "engine/reflect/type_descriptor.h"

namespace game {

enum class EnumDataTables : std::int32_t {
  None = 0,
  DollData = 1,
  StringData = 2,
  EffectData = 3,
};

MARBLE_ENUM(EnumDataTables, None, DollData, StringData, EffectData)

// Every kind in declared order, None included: code that walks all tables
// walks this.
inline constexpr std::array<EnumDataTables, 4> kAllDataTables = {
    EnumDataTables::None, EnumDataTables::DollData, EnumDataTables::StringData, EnumDataTables::EffectData};

// The annotation of a table kind: the record type and the file name (stored
// in lower case).
class EnumClassValue {
 public:
  EnumClassValue() = default;
  explicit EnumClassValue(const engine::reflect::TypeDescriptor* classType) : _classType(classType) {}
  EnumClassValue(const engine::reflect::TypeDescriptor* classType, std::string_view fileName);

  const std::string& FileName() const { return _fileName; }
  const engine::reflect::TypeDescriptor* ClassType() const { return _classType; }

  // The file name of a kind; nothing for a kind without annotation.
  static std::optional<std::string> GetFileName(EnumDataTables value);
  // The record type of a kind; null for None or a kind without annotation.
  static const engine::reflect::TypeDescriptor* GetClassType(EnumDataTables value);
  // The kind's annotation: true and `annotation` set, or false and null.
  static bool Retrieve(EnumDataTables value, const EnumClassValue*& annotation);
  // The kind whose file name is exactly `name` (case-sensitive), else None.
  static EnumDataTables GetEnumDataTables(std::string_view name);

 private:
  std::string _fileName;
  const engine::reflect::TypeDescriptor* _classType = nullptr;
};

// Annotations of the same family that attach texts to enumeration values; no
// enumeration of the game carries them yet.
class StringValue {
 public:
  explicit StringValue(std::string value) : _value(std::move(value)) {}
  const std::string& Value() const { return _value; }

 private:
  std::string _value;
};

class DoubleStringValue {
 public:
  DoubleStringValue(std::string kind, std::string content) : _kind(std::move(kind)), _content(std::move(content)) {}
  const std::string& Kind() const { return _kind; }
  const std::string& Content() const { return _content; }

 private:
  std::string _kind;
  std::string _content;
};

}  // namespace game

template <>
struct engine::reflect::EnumAnnotations<game::EnumDataTables> {
  using Annotation = game::EnumClassValue;
  static std::span<const Annotated<game::EnumDataTables, Annotation>> Table();
};
