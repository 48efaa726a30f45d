// The data tables through the binder: each of the three tables loads the
// input through the table manager (the streaming binder), a few lookups run,
// and the records the stream gives are compared with what the tree binder
// gives for the same text.
#include <string>
#include <vector>

#include "engine/reflect/json_binder.h"
#include "engine/reflect/json_reader.h"
#include "engine/reflect/json_stream_binder.h"
#include "engine/reflect/json_writer.h"
#include "fuzz/fuzz_support.h"
#include "game/data/data_table_manager.h"

namespace {

template <class T>
std::vector<std::string> Written(const std::vector<T>& records) {
  std::vector<std::string> out;
  out.reserve(records.size());
  for (const T& record : records) out.push_back(engine::reflect::WriteJson(record));
  return out;
}

// The streaming binder and the tree binder read the same records.
template <class T>
void SameAsTheTree(std::string_view text) {
  engine::reflect::JsonTextNotes notes;
  const auto value = engine::reflect::ParseJson(text, &notes);
  T one{};
  std::vector<T> list;
  const auto report = engine::reflect::BindJsonText(text, &one, &list);
  fuzz::Check(report.valid_json == value.has_value(), "stream and tree disagree on whether the text is JSON");
  if (!value) return;
  fuzz::Check(report.notes.trailing_at.has_value() == notes.trailing_at.has_value(),
              "stream and tree disagree on text after the value");
  std::vector<T> tree;
  if (value->is_object()) {
    tree.emplace_back();
    engine::reflect::BindRecord(*value, tree.back());
    fuzz::Check(report.shape == engine::reflect::JsonShape::Object, "the stream missed the object");
    list = {one};
  } else if (value->is_array()) {
    for (const auto& element : *value) {
      if (!element.is_object()) continue;
      tree.emplace_back();
      engine::reflect::BindRecord(element, tree.back());
    }
  } else {
    list.clear();
  }
  fuzz::Check(Written(list) == Written(tree), "stream and tree bound different records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::string_view text = fuzz::AsText(data, size);
  using game::EnumDataTables;
  auto& manager = game::DataTableManager::Instance();
  manager.LoadIntoTable(EnumDataTables::DollData, text);
  manager.LoadIntoTable(EnumDataTables::StringData, text);
  manager.LoadIntoTable(EnumDataTables::EffectData, text);
  for (const auto& doll : game::DataTableManager::GetAllDoll()) {
    (void)doll.GetName();
    (void)game::DataTableManager::GetTableString(doll.ID);
  }
  (void)game::DataTableManager::GetAllString();
  SameAsTheTree<game::DollData>(text);
  SameAsTheTree<game::StringTableData>(text);
  SameAsTheTree<game::EffectData>(text);
  return 0;
}
