#pragma once
// The registry of data tables, read from their one declaration
// (table_list.h): the kinds, each carrying a constant annotation with its
// record type and file name, and the ways to walk and visit them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/reflect/enum_annotations.h"
#include "engine/reflect/type_descriptor.h"
#include "game/data/table_list.h"

namespace game {

// How a table's text becomes the table (see table_list.h).
enum class TableLoad { Records, Texts };
// Whether the resource server may replace the built-in table.
enum class TableSource { BuiltInOnly, Updatable };

enum class EnumDataTables : std::int32_t {
  None = 0,
#define MARBLE_TABLE_KIND(kind, record, file, load, source) kind,
  MARBLE_DATA_TABLES(MARBLE_TABLE_KIND)
#undef MARBLE_TABLE_KIND
};

#define MARBLE_TABLE_NAME(kind, record, file, load, source) , kind
MARBLE_ENUM(EnumDataTables, None MARBLE_DATA_TABLES(MARBLE_TABLE_NAME))
#undef MARBLE_TABLE_NAME

// One table as table_list.h declares it.
struct DataTableDeclaration {
  EnumDataTables kind;
  std::string_view recordName;
  std::string_view fileName;
  TableLoad load;
  TableSource source;
};

// Every declared table in declared order (None has no table).
inline constexpr std::array kDataTables = {
#define MARBLE_TABLE_DECLARATION(kind, record, file, load, source) \
  DataTableDeclaration{EnumDataTables::kind, #record, file, TableLoad::load, TableSource::source},
    MARBLE_DATA_TABLES(MARBLE_TABLE_DECLARATION)
#undef MARBLE_TABLE_DECLARATION
};

// Every kind in declared order, None included: code that walks all tables
// walks this.
inline constexpr auto kAllDataTables = [] {
  std::array<EnumDataTables, kDataTables.size() + 1> all{};
  all[0] = EnumDataTables::None;
  for (std::size_t i = 0; i < kDataTables.size(); ++i) all[i + 1] = kDataTables[i].kind;
  return all;
}();

// Where a kind is in kDataTables; kNoDataTable for None and for numbers
// outside the list. (Indexes, not pointers: the sanitizer build's null checks
// are not constant expressions.)
inline constexpr std::size_t kNoDataTable = static_cast<std::size_t>(-1);
constexpr std::size_t DataTableIndex(EnumDataTables kind) {
  for (std::size_t i = 0; i < kDataTables.size(); ++i)
    if (kDataTables[i].kind == kind) return i;
  return kNoDataTable;
}

// The declaration of a kind; null for None and for numbers outside the list.
inline const DataTableDeclaration* FindDataTable(EnumDataTables kind) {
  const std::size_t index = DataTableIndex(kind);
  return index == kNoDataTable ? nullptr : &kDataTables[index];
}

// The kind's file name; empty for None.
constexpr std::string_view TableFileName(EnumDataTables kind) {
  const std::size_t index = DataTableIndex(kind);
  return index == kNoDataTable ? std::string_view{} : kDataTables[index].fileName;
}

// The record type of a kind, for code that handles every table alike.
template <EnumDataTables Kind>
struct DataTableRecord;
#define MARBLE_TABLE_RECORD(kind, record, file, load, source) \
  template <>                                                 \
  struct DataTableRecord<EnumDataTables::kind> {              \
    using type = record;                                      \
  };
MARBLE_DATA_TABLES(MARBLE_TABLE_RECORD)
#undef MARBLE_TABLE_RECORD

// A table kind as a type: what VisitDataTable hands to its visitor.
template <EnumDataTables Kind>
struct DataTableKind {
  using Record = typename DataTableRecord<Kind>::type;
  static constexpr EnumDataTables kind = Kind;
  static constexpr const DataTableDeclaration& declaration = kDataTables[DataTableIndex(Kind)];
};

// Calls visit(DataTableKind<kind>{}) for a declared kind and returns what it
// returns; calls none() for None and for numbers outside the list.
template <class Visit, class None>
decltype(auto) VisitDataTable(EnumDataTables kind, Visit&& visit, None&& none) {
  switch (kind) {
#define MARBLE_TABLE_CASE(kind, record, file, load, source) \
  case EnumDataTables::kind:                                \
    return visit(DataTableKind<EnumDataTables::kind>{});
    MARBLE_DATA_TABLES(MARBLE_TABLE_CASE)
#undef MARBLE_TABLE_CASE
    default: break;
  }
  return none();
}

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
