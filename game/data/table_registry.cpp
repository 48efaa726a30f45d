/*
 * Answers lookups between table kinds, file names and record types. Questions that start from a
 * kind go through Retrieve to the annotations built by Table() at the end, while the search by
 * file name scans kDataTables directly. Both come from the same declared list.
 */
#include "game/data/table_registry.h"

#include "engine/text/ascii.h"


namespace game {
using engine::text::AsciiLower;

EnumClassValue::EnumClassValue(const engine::reflect::TypeDescriptor* classType, std::string_view fileName)
    : _fileName(AsciiLower(fileName)), _classType(classType) {}

std::optional<std::string> EnumClassValue::GetFileName(EnumDataTables value) {
  const EnumClassValue* annotation = nullptr;
  if (!Retrieve(value, annotation)) return std::nullopt;
  return annotation->FileName();
}

// Null can also come from a found annotation, since the entry for None carries no record type.
const engine::reflect::TypeDescriptor* EnumClassValue::GetClassType(EnumDataTables value) {
  const EnumClassValue* annotation = nullptr;
  if (!Retrieve(value, annotation)) return nullptr;
  return annotation->ClassType();
}

bool EnumClassValue::Retrieve(EnumDataTables value, const EnumClassValue*& annotation) {
  annotation = engine::reflect::FindAnnotation<EnumClassValue>(value);
  return annotation != nullptr;
}

EnumDataTables EnumClassValue::GetEnumDataTables(std::string_view name) {
  // Compares with the name as declared, not the lowered copy in the annotation: doll gives
  // DollData, Doll gives None.
  for (const DataTableDeclaration& table : kDataTables)
    if (name == table.fileName) return table.kind;
  return EnumDataTables::None;
}

}  // namespace game

std::span<const engine::reflect::Annotated<game::EnumDataTables, game::EnumClassValue>>
engine::reflect::EnumAnnotations<game::EnumDataTables>::Table() {
  using game::EnumClassValue;
  using game::EnumDataTables;
  // Made on first use: the record descriptors it points at are constants, and
  // nothing here depends on the order in which files are initialised.
  static const std::array<Annotated<EnumDataTables, EnumClassValue>, game::kAllDataTables.size()> table = {{
      {EnumDataTables::None, EnumClassValue(nullptr, "")},
#define MARBLE_TABLE_ANNOTATION(kind, record, file, load, source) \
  {EnumDataTables::kind, EnumClassValue(&TypeOf<game::record>(), file)},
      MARBLE_DATA_TABLES(MARBLE_TABLE_ANNOTATION)
#undef MARBLE_TABLE_ANNOTATION
  }};
  // The span views the static array, so it and pointers into it stay valid after the call.
  return table;
}
