#pragma once
// Holds the data tables (table_list.h) in memory, turns table file texts into tables,
// keeps a load state per table for the download flow, and answers lookups,
// above all the localised text of a string id.
//
// Lookups never fail: a missing id gives a default record or the empty text,
// and a table not loaded yet behaves as an empty one. Lookups hand out copies,
// so a record stays valid when a newer table text replaces the table.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/reflect/type_descriptor.h"
#include "game/data/data_id_interface.h"
#include "game/data/data_utility.h"
#include "game/data/doll_data.h"
#include "game/data/effect_data.h"
#include "game/data/table_registry.h"
#include "game/data/keyed_table.h"
#include "game/data/string_table_data.h"

namespace game {

// The outcome of a download; defined with the download jobs.
enum class DownloadErrorType : std::int32_t;

enum class ReadDataState : std::int32_t {
  Unload = 0,     // nothing requested
  Loading = 1,    // a download of the table file is under way
  ReadError = 2,  // the download failed
  HaveLoad = 3,   // table text has been loaded
};

MARBLE_ENUM(ReadDataState, Unload, Loading, ReadError, HaveLoad)

// Records filed under their GetDictionaryKey(), in the order of the table file.
template <class Content>
using DataTable = KeyedTable<std::uint32_t, Content>;

class DataTableManager {
 public:
  static DataTableManager& Instance();

  // One slot per table kind, indexed by the kind's number (slot 0 is None).
  std::array<ReadDataState, kAllDataTables.size()> DataState{};

  // Replaces the kind's table with the records of `content` (the JSON text of
  // the whole file) and marks the slot HaveLoad. A text that gives no table
  // (empty, not JSON, not an array of records) is logged as an error, leaves
  // the table loaded before and marks the slot ReadError.
  void LoadIntoTable(EnumDataTables kind, std::string_view content);
  void SetFileState(EnumDataTables kind, ReadDataState state);
  // The download of the kind's file failed: the slot becomes ReadError and the
  // table loaded before (if any) stays.
  void LoadTableError(EnumDataTables kind, DownloadErrorType error);

  // Tables 1 to 3 still Unload or Loading.
  std::int32_t RestUnloadTable() const;
  // Every table 1 to 3 has finished, well (HaveLoad) or badly (ReadError).
  bool AllLoaded() const;
  // 1.0 less a quarter for every slot (None included) that is Loading.
  float GetLoadingProgress() const;
  // Nothing to do: start-up and the update flow load the tables.
  void LoadAllTable() {}

  // The text of a string id in the display language with "%n" replaced by the
  // player's name; the empty text for an unknown id or a missing entry.
  // Called for nearly every label refresh, so it hands out a reference and
  // allocates nothing for a text without the placeholder: into the table, or
  // to a copy with the name put in, kept per id and language and made again
  // when the name changes. Valid until the string table is loaded again;
  // copy it to keep it longer.
  // The language texts are looked up in now: the record's LanguageSet (0 when there is no record).
  static std::int32_t CurrentLanguage();
  static const std::string& GetTableString(std::uint32_t id);
  static DollData GetDollData(std::uint32_t id);
  static std::vector<DollData> GetAllDoll();
  static EffectData GetEffData(std::uint32_t id);
  static std::vector<EffectData> GetEffGroup(std::uint16_t group);
  // Every string of the display language, each followed by a line break.
  static std::string GetAllString();
  // Turns the two characters backslash, n of the string table into line breaks.
  static void ReplaceNewlineSymble();

  std::string ToString() const;

  // Fills `map` from a table text; the first record of a key wins. False
  // (after logging why) when the text gives no table: empty, not JSON, or not
  // an array of records.
  template <DataRecord Content>
  static bool LoadData(DataTable<Content>& map, std::string_view text);

  // The records of a table text keyed by the field named `keyField`, which
  // must be a plain field of type Key. Nothing for an empty text.
  template <class Key, class Content>
  static std::optional<KeyedTable<Key, Content>> LoadData(std::string_view keyField, std::string_view text);

  // The records of a table text in file order, duplicates included.
  template <class Content>
  static std::vector<Content> DeserializeJsonString(std::string_view text);

  // The records of a table text, or nothing (after logging why) when it gives
  // no table: empty, not JSON, or not an array of records.
  template <class Content>
  static std::optional<std::vector<Content>> ReadTableText(std::string_view text);

  // The record under `key`, or a new default record.
  template <class Content>
  static Content GetData(const DataTable<Content>& map, std::uint32_t key) {
    if (const Content* record = map.Find(key)) return *record;
    return Content{};
  }

 private:
  DataTableManager() = default;
  void SetSlot(EnumDataTables kind, ReadDataState state);

  static inline std::unique_ptr<DataTableManager> _instance;
  // One table per declared kind.
  template <EnumDataTables Kind>
  static inline DataTable<typename DataTableRecord<Kind>::type> _tables;
  static inline DataTable<DollData>& _dollDatas = _tables<EnumDataTables::DollData>;
  // The one table loaded as Texts: the texts GetTableString looks up.
  static constexpr EnumDataTables kTextTable = [] {
    for (std::size_t i = 0; i < kDataTables.size(); ++i)
      if (kDataTables[i].load == TableLoad::Texts) return kDataTables[i].kind;
    return EnumDataTables::None;
  }();
  static_assert(std::is_same_v<typename DataTableRecord<kTextTable>::type, StringTableData>,
                "one table, of string records, is loaded as the texts");
  static inline DataTable<StringTableData>& _stringDatas = _tables<kTextTable>;
  static inline DataTable<EffectData>& _effectDatas = _tables<EnumDataTables::EffectData>;

  // For GetTableString, beside the string table in its order: which
  // languages of each record hold "%n" (bit n for language n; 64 and up are
  // looked at in the text). The table's own index finds the record.
  static inline std::vector<std::uint64_t> _namedLanguages;
  static void IndexStrings();

  // Texts with "%n", with the player's name put in, by id and language.
  struct NamedText {
    std::string name;
    std::string text;
  };
  static inline std::unordered_map<std::uint64_t, NamedText> _namedTexts;
};

template <class Content>
std::optional<std::vector<Content>> DataTableManager::ReadTableText(std::string_view text) {
  const std::string_view type = engine::reflect::TypeOf<Content>().name;
  if (text.empty()) {
    engine::log::Error(" json String is empty");
    return std::nullopt;
  }
  DeserializedObject<Content> result = std::vector<Content>{};
  std::string parse_error;
  engine::reflect::JsonBindReport report;
  if (!DataUtility::DeserializeObject<Content>(text, result, &parse_error, &report)) return std::nullopt;
  if (!report.valid_json) {
    // Reported, unlike the binder's silence on invalid JSON: a broken file
    // would otherwise leave an empty table and no trace of why.
    engine::log::Error(fmt::format("the {} table text is not valid JSON: {}", type, parse_error));
    return std::nullopt;
  }
  switch (report.shape) {
    case engine::reflect::JsonShape::Object: {
      engine::log::Warning(
          fmt::format("the {} table text holds a single object instead of an array; it is read as one record", type));
      std::vector<Content> list;
      list.push_back(std::move(std::get<Content>(result)));
      return list;
    }
    case engine::reflect::JsonShape::Array:
      if (report.records == 0 && report.skipped_elements > 0) {
        engine::log::Error(fmt::format("the {} table text is an array of {} element(s), none of them a record (an "
                                       "object); the table is not loaded",
                                       type, report.skipped_elements));
        return std::nullopt;
      }
      return std::move(std::get<std::vector<Content>>(result));
    default:
      engine::log::Error(fmt::format("the {} table text is a single value, not an array of records; the table is not "
                                     "loaded",
                                     type));
      return std::nullopt;
  }
}

template <class Content>
std::vector<Content> DataTableManager::DeserializeJsonString(std::string_view text) {
  if (text.empty()) return {};
  auto records = ReadTableText<Content>(text);
  return records ? std::move(*records) : std::vector<Content>{};
}

template <DataRecord Content>
bool DataTableManager::LoadData(DataTable<Content>& map, std::string_view text) {
  auto records = ReadTableText<Content>(text);
  if (!records) return false;
  map.reserve(map.size() + records->size());
  for (auto& record : *records) {
    const std::uint32_t key = record.GetDictionaryKey();
    map.TryAdd(key, std::move(record));
  }
  return true;
}

template <class Key, class Content>
std::optional<KeyedTable<Key, Content>> DataTableManager::LoadData(std::string_view keyField, std::string_view text) {
  KeyedTable<Key, Content> map;
  if (text.empty()) {
    engine::log::Error(" json String is empty");
    return std::nullopt;
  }
  const engine::reflect::Field* field = engine::reflect::FindField(engine::reflect::TypeOf<Content>(), keyField);
  if (field == nullptr || field->IsProperty()) {
    engine::log::Error("指定的KeyField不存在");
    return map;
  }
  if (field->type != &engine::reflect::TypeOf<Key>()) {
    engine::log::Error("指定的KeyField type跟KeyType不同");
    return map;
  }
  auto records = ReadTableText<Content>(text);
  if (!records) return map;
  for (auto& record : *records) {
    const Key key = *static_cast<const Key*>(field->Address(static_cast<const void*>(&record)));
    map.TryAdd(key, std::move(record));
  }
  return map;
}

}  // namespace game
