#include "game/data/table_registry.h"

#include "engine/text/ascii.h"

#include "game/data/doll_data.h"
#include "game/data/effect_data.h"
#include "game/data/global_const.h"
#include "game/data/string_table_data.h"

namespace game {
using engine::text::AsciiLower;

EnumClassValue::EnumClassValue(const engine::reflect::TypeDescriptor* classType, std::string_view fileName)
    : _fileName(AsciiLower(fileName)), _classType(classType) {}

std::optional<std::string> EnumClassValue::GetFileName(EnumDataTables value) {
  const EnumClassValue* annotation = nullptr;
  if (!Retrieve(value, annotation)) return std::nullopt;
  return annotation->FileName();
}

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
  if (name == GLOBALCONST::DataTableFileName::DOLLDATA) return EnumDataTables::DollData;
  if (name == GLOBALCONST::DataTableFileName::STRINGDATA) return EnumDataTables::StringData;
  if (name == GLOBALCONST::DataTableFileName::EFFECTDATA) return EnumDataTables::EffectData;
  return EnumDataTables::None;
}

}  // namespace game

std::span<const engine::reflect::Annotated<game::EnumDataTables, game::EnumClassValue>>
engine::reflect::EnumAnnotations<game::EnumDataTables>::Table() {
  using game::EnumClassValue;
  using game::EnumDataTables;
  namespace names = game::GLOBALCONST::DataTableFileName;
  // Made on first use: the record descriptors it points at are constants, and
  // nothing here depends on the order in which files are initialised.
  static const std::array<Annotated<EnumDataTables, EnumClassValue>, 4> table = {{
      {EnumDataTables::None, EnumClassValue(nullptr, "")},
      {EnumDataTables::DollData, EnumClassValue(&TypeOf<game::DollData>(), names::DOLLDATA)},
      {EnumDataTables::StringData, EnumClassValue(&TypeOf<game::StringTableData>(), names::STRINGDATA)},
      {EnumDataTables::EffectData, EnumClassValue(&TypeOf<game::EffectData>(), names::EFFECTDATA)},
  }};
  return table;
}
