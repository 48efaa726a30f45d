#include "game/data/table_registry.h"

#include <gtest/gtest.h>

#include "game/data/doll_data.h"
#include "game/data/effect_data.h"
#include "game/data/string_table_data.h"

namespace {

using engine::reflect::TypeOf;
using game::EnumClassValue;
using game::EnumDataTables;

TEST(TableRegistryTest, FileNamesMatchExactly) {
  const std::pair<const char*, EnumDataTables> cases[] = {
      {"doll", EnumDataTables::DollData},   {"string", EnumDataTables::StringData},
      {"effect", EnumDataTables::EffectData}, {"String", EnumDataTables::None},
      {" doll", EnumDataTables::None},      {"doll.json", EnumDataTables::None},
      {"", EnumDataTables::None},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(EnumClassValue::GetEnumDataTables(name), kind) << name;
}

TEST(TableRegistryTest, EveryKindCarriesItsRecordTypeAndFileName) {
  const struct {
    EnumDataTables kind;
    const char* file;
    const engine::reflect::TypeDescriptor* type;
  } cases[] = {
      {EnumDataTables::None, "", nullptr},
      {EnumDataTables::DollData, "doll", &TypeOf<game::DollData>()},
      {EnumDataTables::StringData, "string", &TypeOf<game::StringTableData>()},
      {EnumDataTables::EffectData, "effect", &TypeOf<game::EffectData>()},
  };
  ASSERT_EQ(std::size(cases), game::kAllDataTables.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(game::kAllDataTables[i], c.kind);
    const EnumClassValue* annotation = nullptr;
    ASSERT_TRUE(EnumClassValue::Retrieve(c.kind, annotation));
    EXPECT_EQ(annotation, engine::reflect::FindAnnotation<EnumClassValue>(c.kind));
    EXPECT_EQ(EnumClassValue::GetFileName(c.kind), c.file);
    EXPECT_EQ(EnumClassValue::GetClassType(c.kind), c.type);
  }
}

TEST(TableRegistryTest, NumberOutsideTheEnumerationHasNoAnnotation) {
  const auto stray = static_cast<EnumDataTables>(7);
  const EnumClassValue placeholder;
  const EnumClassValue* annotation = &placeholder;  // must be cleared
  EXPECT_FALSE(EnumClassValue::Retrieve(stray, annotation));
  EXPECT_EQ(annotation, nullptr);
  EXPECT_FALSE(EnumClassValue::GetFileName(stray));
  EXPECT_EQ(EnumClassValue::GetClassType(stray), nullptr);
  EXPECT_EQ(engine::reflect::FindAnnotation<game::StringValue>(EnumDataTables::DollData), nullptr);
}

TEST(TableRegistryTest, FileNameIsStoredInLowerCase) {
  const EnumClassValue value(&TypeOf<game::DollData>(), "Doll_Table");
  EXPECT_EQ(value.FileName(), "doll_table");
  EXPECT_EQ(EnumClassValue(&TypeOf<game::DollData>()).FileName(), "");
  EXPECT_EQ(EnumClassValue().ClassType(), nullptr);
}

}  // namespace
