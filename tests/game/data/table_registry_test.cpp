/*
 * Holds the different views of the table declaration to one another: lookup by file name, the
 * annotation on each enumerator, the compile-time visitor and the list printed by the server
 * folder tool. Each view is compared with the declared tables or with a list spelled out here, so
 * a table added or reordered in one place but not in the others shows up as a failure.
 */
#include "game/data/table_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "game/data/doll_data.h"
#include "game/data/global_const.h"
#include "game/data/effect_data.h"
#include "game/data/string_table_data.h"

namespace {

using engine::reflect::TypeOf;
using game::EnumClassValue;
using game::EnumDataTables;

TEST(TableRegistryTest, FileNamesMatchExactly) {
  // The whole name must match, including case, with no trimming and no extension. The empty name
  // gives None, the kind whose own file name is empty.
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
  // The list above must cover every kind in the same order, None included. Checking the size first
  // also keeps the index into kAllDataTables within range.
  ASSERT_EQ(std::size(cases), game::kAllDataTables.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(game::kAllDataTables[i], c.kind);
    const EnumClassValue* annotation = nullptr;
    ASSERT_TRUE(EnumClassValue::Retrieve(c.kind, annotation));
    // Compares addresses: Retrieve must hand out the very annotation that FindAnnotation finds,
    // not an equal copy.
    EXPECT_EQ(annotation, engine::reflect::FindAnnotation<EnumClassValue>(c.kind));
    EXPECT_EQ(EnumClassValue::GetFileName(c.kind), c.file);
    EXPECT_EQ(EnumClassValue::GetClassType(c.kind), c.type);
  }
}

TEST(TableRegistryTest, NumberOutsideTheEnumerationHasNoAnnotation) {
  const auto stray = static_cast<EnumDataTables>(7);
  // Gives the pointer a non-null start, so the null seen afterwards can only have come from
  // Retrieve.
  const EnumClassValue placeholder;
  const EnumClassValue* annotation = &placeholder;  // must be cleared
  EXPECT_FALSE(EnumClassValue::Retrieve(stray, annotation));
  EXPECT_EQ(annotation, nullptr);
  // No file name at all, which differs from None, whose name is present but empty.
  EXPECT_FALSE(EnumClassValue::GetFileName(stray));
  EXPECT_EQ(EnumClassValue::GetClassType(stray), nullptr);
  // A valid kind still gives null when asked for a type of annotation it does not carry.
  EXPECT_EQ(engine::reflect::FindAnnotation<game::StringValue>(EnumDataTables::DollData), nullptr);
}

TEST(TableRegistryTest, FileNameIsStoredInLowerCase) {
  // The constructor lowers the case, but lookup does not lower its argument: "String" finds
  // nothing in the test above.
  const EnumClassValue value(&TypeOf<game::DollData>(), "Doll_Table");
  EXPECT_EQ(value.FileName(), "doll_table");
  EXPECT_EQ(EnumClassValue(&TypeOf<game::DollData>()).FileName(), "");
  EXPECT_EQ(EnumClassValue().ClassType(), nullptr);
}

TEST(TableRegistryTest, TheDeclarationNumbersTheKindsAndTheVisitorAgreesWithTheAnnotations) {
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < game::kDataTables.size(); ++i) {
    const game::DataTableDeclaration& table = game::kDataTables[i];
    // Ties position to number: the table at index 0 must have kind 1, the next kind 2. Reordering
    // the declaration without renumbering the enumeration fails here.
    EXPECT_EQ(static_cast<std::size_t>(table.kind), i + 1) << table.fileName;
    EXPECT_EQ(game::FindDataTable(table.kind), &table);
    // insert reports false in `second` for a name already present, which would make lookup by file
    // name ambiguous.
    EXPECT_TRUE(names.insert(table.fileName).second) << "two tables named " << table.fileName;
    EXPECT_EQ(EnumClassValue::GetEnumDataTables(table.fileName), table.kind);
  }
  // Turns a run-time kind into a compile-time one: the visitor calls the first lambda with a tag
  // type naming the record, or the second when no table fits. Both must return the same pointer
  // type, hence the cast of nullptr.
  const auto record_of = [](EnumDataTables kind) {
    return game::VisitDataTable(
        kind,
        []<EnumDataTables Kind>(game::DataTableKind<Kind>) {
          return &TypeOf<typename game::DataTableKind<Kind>::Record>();
        },
        [] { return static_cast<const engine::reflect::TypeDescriptor*>(nullptr); });
  };
  for (const EnumDataTables kind : game::kAllDataTables) EXPECT_EQ(record_of(kind), EnumClassValue::GetClassType(kind));
  EXPECT_EQ(record_of(static_cast<EnumDataTables>(-1)), nullptr);
  EXPECT_EQ(game::FindDataTable(EnumDataTables::None), nullptr);
  EXPECT_EQ(game::GLOBALCONST::DataTableFileName::STRINGDATA, "string");
}

// The server folder tool reads the same declaration: it must serve exactly
// the tables the server may update, in the order the game requests them.
TEST(TableRegistryTest, TheServerFolderToolServesTheDeclaredTables) {
  // One name per line in declaration order, each ending in a newline, to match the tool's output
  // exactly.
  std::string expected;
  for (const game::DataTableDeclaration& table : game::kDataTables)
    if (table.source == game::TableSource::Updatable) expected += std::string(table.fileName) + "\n";
  // Standard error is merged into the output, so a Python failure appears in the comparison's
  // message instead of being lost.
  const std::string command =
      std::string("python3 '") + MARBLE_ASSET_DIR + "/../tools/resourcegen/make_server.py' --list-tables 2>&1";
  // The deleter closes the pipe on every way out of the test, and unique_ptr does not call it for
  // a null pipe.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  std::string listed;
  // fgets keeps the newline and reads at most 255 characters at a time; appending the pieces keeps
  // longer lines whole.
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) listed += buffer;
  EXPECT_EQ(listed, expected);
}

}  // namespace
