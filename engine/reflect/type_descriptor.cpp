/*
 * Searches type descriptors and holds temporary values whose type is known only at run time. The
 * lookups scan in stored order and return a pointer to the first match, or null.
 */
#include "engine/reflect/type_descriptor.h"
#include "engine/text/ascii.h"

namespace engine::reflect {
namespace {

}  // namespace

// Nested arrays add one pair of brackets per level.
std::string TypeName(const TypeDescriptor& type) {
  if (type.kind == Kind::Array && type.element != nullptr) return TypeName(*type.element) + "[]";
  return std::string(type.name);
}

const Field* FindField(const TypeDescriptor& record, std::string_view name) {
  for (const auto& field : record.fields)
    if (field.name == name) return &field;
  return nullptr;
}

const EnumEntry* FindEnumerator(const TypeDescriptor& enumeration, std::int64_t value) {
  for (const auto& entry : enumeration.enumerators)
    if (entry.value == value) return &entry;
  return nullptr;
}

const EnumEntry* FindEnumeratorIgnoringCase(const TypeDescriptor& enumeration, std::string_view name) {
  for (const auto& entry : enumeration.enumerators)
    if (text::AsciiEqualIgnoringCase(entry.name, name)) return &entry;
  return nullptr;
}

TempValue::TempValue(const TypeDescriptor& type)
    : type_(type), storage_(::operator new(type.size, std::align_val_t(type.align))) {
  // A destructor does not run for an object whose constructor threw, so the storage is freed here.
  try {
    type_.construct(storage_);
  } catch (...) {
    ::operator delete(storage_, std::align_val_t(type_.align));
    throw;
  }
}

TempValue::~TempValue() {
  // The value must be destroyed before its memory goes, and the alignment must match the
  // allocation.
  type_.destroy(storage_);
  ::operator delete(storage_, std::align_val_t(type_.align));
}

}  // namespace engine::reflect
