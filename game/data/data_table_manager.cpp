/*
 * Turns table texts into shared static tables and answers lookups by id, while the singleton's
 * slots hold each kind's load state. A load parses into a fresh table, swaps it in only on success
 * and records the outcome through SetSlot. The text table also gets its line breaks converted and
 * its "%n" entries indexed, and GetTableString needs that index to line up with the table.
 * Language and player name are read from the save record at each text lookup, so changing either
 * needs no reload.
 */
#include "game/data/data_table_manager.h"

#include "game/core/game_main.h"

namespace game {
namespace {

// The display language and name of the player; no record yet means language
// 0 and no name.
struct Reader {
  std::int32_t language = 0;
  std::string_view name;
};

// The name is a view into the save record, so use the result at once instead of storing it.
Reader CurrentReader() {
  const PlayerSaveData* save = GameMain::saveData.get();
  if (save == nullptr) return {};
  return {save->LanguageSet, save->PlayerName};
}

// The record's entry for a language, or null when it has none.
const std::string* EntryFor(const StringTableData& record, std::int32_t language) {
  if (language < 0 || static_cast<std::size_t>(language) >= record.Content.size()) return nullptr;
  return &record.Content[static_cast<std::size_t>(language)];
}

// The search goes on behind each match in the source, so inserted text is not searched again: a
// player name that itself holds "%n" goes in as it is. `from` must not be empty, or the scan would
// never advance.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  for (auto at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

std::string KindName(EnumDataTables kind) {
  const auto name = engine::reflect::EnumName(kind);
  return name.empty() ? std::to_string(static_cast<std::int32_t>(kind)) : std::string(name);
}

// Replaces `table` when the text gives one; false otherwise.
template <class Content>
bool LoadTable(DataTable<Content>& table, std::string_view content) {
  // LoadData keeps the first record of a key, so filling the live table directly would let old
  // records win over new ones.
  DataTable<Content> loaded;
  if (!DataTableManager::LoadData(loaded, content)) return false;
  table = std::move(loaded);
  return true;
}

}  // namespace

DataTableManager& DataTableManager::Instance() {
  if (!_instance) _instance.reset(new DataTableManager());
  return *_instance;
}

void DataTableManager::LoadIntoTable(EnumDataTables kind, std::string_view content) {
  const bool loaded = VisitDataTable(
      kind,
      [content]<EnumDataTables Kind>(DataTableKind<Kind>) {
        if (!LoadTable(_tables<Kind>, content)) return false;
        // Both steps must follow each load of the texts: an index of the old table would not match
        // the new positions.
        if constexpr (Kind == kTextTable) {
          ReplaceNewlineSymble();
          IndexStrings();
        }
        return true;
      },
      [kind] {
        // A kind that ends up here is logged and still counts as loaded, so it doesn't hold up
        // AllLoaded.
        engine::log::Info(fmt::format(" Table 類型({})尚未讀取", KindName(kind)));
        return true;
      });
  SetSlot(kind, loaded ? ReadDataState::HaveLoad : ReadDataState::ReadError);
}

void DataTableManager::SetFileState(EnumDataTables kind, ReadDataState state) { SetSlot(kind, state); }

void DataTableManager::LoadTableError(EnumDataTables kind, DownloadErrorType /*error*/) {
  SetSlot(kind, ReadDataState::ReadError);
}

void DataTableManager::SetSlot(EnumDataTables kind, ReadDataState state) {
  const auto index = static_cast<std::int32_t>(kind);
  if (index < 0 || static_cast<std::size_t>(index) >= DataState.size()) {
    engine::log::Warning(fmt::format("table kind {} has no load state", index));
    return;
  }
  DataState[static_cast<std::size_t>(index)] = state;
}

std::int32_t DataTableManager::RestUnloadTable() const {
  std::int32_t rest = 0;
  for (std::size_t i = 1; i < DataState.size(); ++i)
    if (DataState[i] == ReadDataState::Unload || DataState[i] == ReadDataState::Loading) ++rest;
  return rest;
}

bool DataTableManager::AllLoaded() const {
  for (std::size_t i = 1; i < DataState.size(); ++i)
    if (DataState[i] != ReadDataState::ReadError && DataState[i] != ReadDataState::HaveLoad) return false;
  return true;
}

// Unload and ReadError slots take nothing off, so the value is 1.0 before any download starts;
// with two of four slots Loading it is 0.5.
float DataTableManager::GetLoadingProgress() const {
  float progress = 1.0F;
  for (const ReadDataState state : DataState)
    if (state == ReadDataState::Loading) progress -= 1.0F / static_cast<float>(DataState.size());
  return progress;
}

// Clears the cached copies too, since they were made from the previous texts. A record with the
// texts "Hi" and "Hi %n" gets the mask 2: only bit 1 is set.
void DataTableManager::IndexStrings() {
  _namedTexts.clear();
  _namedLanguages.assign(_stringDatas.size(), 0);
  std::size_t index = 0;
  for (const auto& [key, record] : _stringDatas) {
    std::uint64_t& named = _namedLanguages[index++];
    for (std::size_t language = 0; language < record.Content.size() && language < 64; ++language)
      if (record.Content[language].find("%n") != std::string::npos) named |= std::uint64_t{1} << language;
  }
}

std::int32_t DataTableManager::CurrentLanguage() { return CurrentReader().language; }

const std::string& DataTableManager::GetTableString(std::uint32_t id) {
  static const std::string kNoText;
  const std::ptrdiff_t index = _stringDatas.IndexOf(id);
  if (index < 0) return kNoText;
  const Reader reader = CurrentReader();
  const std::string* entry = EntryFor(_stringDatas.At(static_cast<std::size_t>(index)), reader.language);
  if (entry == nullptr) return kNoText;
  const std::uint64_t languages = _namedLanguages[static_cast<std::size_t>(index)];
  // EntryFor has already ruled out a negative language. From 64 up the shift would be undefined,
  // so the text itself is searched.
  const bool has_name = reader.language < 64 ? ((languages >> reader.language) & 1U) != 0
                                          : entry->find("%n") != std::string::npos;
  if (!has_name) return *entry;
  // The id fills the high half and the language the low half, so no two pairs share a key.
  const std::uint64_t key = (static_cast<std::uint64_t>(id) << 32) | static_cast<std::uint32_t>(reader.language);
  auto [it, added] = _namedTexts.try_emplace(key);
  NamedText& named = it->second;
  // A new entry's name is empty, so without `added` a player with no name would get the empty
  // text.
  if (added || named.name != reader.name) {
    named.name = std::string(reader.name);
    named.text = ReplaceAll(*entry, "%n", reader.name);
  }
  return named.text;
}

DollData DataTableManager::GetDollData(std::uint32_t id) { return GetData(_dollDatas, id); }

std::vector<DollData> DataTableManager::GetAllDoll() {
  std::vector<DollData> all;
  all.reserve(_dollDatas.size());
  for (const auto& [key, doll] : _dollDatas) all.push_back(doll);
  return all;
}

EffectData DataTableManager::GetEffData(std::uint32_t id) { return GetData(_effectDatas, id); }

std::vector<EffectData> DataTableManager::GetEffGroup(std::uint16_t group) {
  std::vector<EffectData> members;
  for (const auto& [key, effect] : _effectDatas)
    if (effect.Gruop == group) members.push_back(effect);
  return members;
}

std::string DataTableManager::GetAllString() {
  const std::int32_t language = CurrentReader().language;
  std::string all;
  for (const auto& [key, record] : _stringDatas) {
    if (const std::string* entry = EntryFor(record, language)) all += *entry;
    // Added even when the entry is missing, so such a record still gives an empty line.
    all += '\n';
  }
  return all;
}

void DataTableManager::ReplaceNewlineSymble() {
  for (auto& [key, record] : _stringDatas)
    for (std::string& entry : record.Content)
      if (!entry.empty() && entry.find("\\n") != std::string::npos) entry = ReplaceAll(entry, "\\n", "\n");
}

std::string DataTableManager::ToString() const { return "DataTableManager:\nEnd Of DataTableManager\n"; }

}  // namespace game
