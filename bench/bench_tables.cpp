// Loading the data tables: the table manager (parse, bind every member with
// its conversion rules, file by id, line breaks) against nlohmann's SAX
// interface binding the same texts straight into plain structs
// (bench/peers/sax_tables.h), and against a bare nlohmann::json::parse of
// them into a tree; and the hot text lookup.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/core/game_main.h"
#include "game/data/data_table_manager.h"
#include "game/data/table_check.h"
#include "peers/sax_tables.h"

namespace {

using game::DataTableManager;
using game::EnumDataTables;

// A table shaped like the built-in ones, for when an asset is missing and for
// the large-table case.
std::string SyntheticTable(EnumDataTables kind, int records) {
  std::string text = "[\n";
  for (int i = 1; i <= records; ++i) {
    if (i > 1) text += ",\n";
    switch (kind) {
      case EnumDataTables::DollData:
        text += fmt::format(
            R"({{"ID": {0}, "Art2D": "doll_{0:02}", "NameID": {1}, "Kind": 1, "Page": 1, "StackAmount": 1, "Lv": 1, )"
            R"("Dmg": 0, "Spd": 0, "Dur": 0, "Descripts": {2}, "Eff": 0, "Price": {3}}})",
            i, 7000 + i, 8000 + i, 5 * i);
        break;
      case EnumDataTables::EffectData:
        text += fmt::format(
            R"({{"ID": {0}, "Gruop": 1, "ParmA": {1}, "ParmB": {2}, "ParmC": {3}, "ParmD": 0, "ParmE": 0, "Discript": {4}}})",
            i, 20 + i, 50 * i, 6000 + i, 6100 + i);
        break;
      default:
        text += fmt::format(R"({{"ID": {0}, "Content": ["第 {0} 行的文字\\n第二行", "Text number {0}\\nsecond line %n"]}})",
                            i);
        break;
    }
  }
  return text + "\n]\n";
}

std::string ReadAsset(const char* name, EnumDataTables kind, int fallback_records) {
  const auto path = std::filesystem::path(MARBLE_ASSET_DIR) / "json" / name;
  std::ifstream file(path, std::ios::binary);
  if (!file) return SyntheticTable(kind, fallback_records);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Tables {
  std::string doll = ReadAsset("doll.json", EnumDataTables::DollData, 36);
  std::string text = ReadAsset("string.json", EnumDataTables::StringData, 150);
  std::string effect = ReadAsset("effect.json", EnumDataTables::EffectData, 8);
};

const Tables& BuiltIn() {
  static const Tables tables;
  return tables;
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_LoadThreeTablesThroughManager(benchmark::State& state) {
  const Tables& t = BuiltIn();
  auto& manager = DataTableManager::Instance();
  for (auto _ : state) {
    manager.LoadIntoTable(EnumDataTables::DollData, t.doll);
    manager.LoadIntoTable(EnumDataTables::StringData, t.text);
    manager.LoadIntoTable(EnumDataTables::EffectData, t.effect);
    benchmark::ClobberMemory();
  }
  SetBytes(state, t.doll.size() + t.text.size() + t.effect.size());
}
BENCHMARK(BM_LoadThreeTablesThroughManager);

void BM_ParseThreeTablesBare(benchmark::State& state) {
  const Tables& t = BuiltIn();
  for (auto _ : state) {
    auto doll = nlohmann::json::parse(t.doll);
    auto text = nlohmann::json::parse(t.text);
    auto effect = nlohmann::json::parse(t.effect);
    benchmark::DoNotOptimize(doll);
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(effect);
  }
  SetBytes(state, t.doll.size() + t.text.size() + t.effect.size());
}
BENCHMARK(BM_ParseThreeTablesBare);

// What the peer loads that the manager does not (empty when both hold the
// same records in the same order with the same texts in both languages).
std::string PeerDiffers(const Tables& t) {
  auto& manager = DataTableManager::Instance();
  manager.LoadIntoTable(EnumDataTables::DollData, t.doll);
  manager.LoadIntoTable(EnumDataTables::StringData, t.text);
  manager.LoadIntoTable(EnumDataTables::EffectData, t.effect);
  bare_tables::Table<bare_tables::Doll> dolls;
  bare_tables::Table<bare_tables::Text> texts;
  bare_tables::Table<bare_tables::Effect> effects;
  bare_tables::Load<bare_tables::Doll>(t.doll, bare_tables::kDollMembers, dolls);
  bare_tables::Load<bare_tables::Text>(t.text, bare_tables::kTextMembers, texts);
  bare_tables::ReplaceLineBreaks(texts);
  bare_tables::Load<bare_tables::Effect>(t.effect, bare_tables::kEffectMembers, effects);

  const auto game_dolls = DataTableManager::GetAllDoll();
  if (game_dolls.size() != dolls.rows.size()) return "the number of dolls";
  for (std::size_t i = 0; i < dolls.rows.size(); ++i) {
    const auto& a = game_dolls[i];
    const auto& b = dolls.rows[i];
    if (std::tie(a.ID, a.Art2D, a.NameID, a.Kind, a.Page, a.StackAmount, a.Lv, a.Dmg, a.Spd, a.Dur, a.Descripts, a.Eff,
                 a.Price) != std::tie(b.ID, b.Art2D, b.NameID, b.Kind, b.Page, b.StackAmount, b.Lv, b.Dmg, b.Spd,
                                      b.Dur, b.Descripts, b.Eff, b.Price))
      return fmt::format("doll {}", b.ID);
  }
  for (const auto& b : effects.rows) {
    const auto a = DataTableManager::GetEffData(b.ID);
    if (std::tie(a.ID, a.Gruop, a.ParmA, a.ParmB, a.ParmC, a.ParmD, a.ParmE, a.Discript) !=
        std::tie(b.ID, b.Gruop, b.ParmA, b.ParmB, b.ParmC, b.ParmD, b.ParmE, b.Discript))
      return fmt::format("effect {}", b.ID);
  }
  game::GameMain::saveData = std::make_unique<game::PlayerSaveData>();
  std::string differs;
  for (const std::int32_t language : {0, 1}) {
    game::GameMain::saveData->LanguageSet = language;
    std::string all;
    for (const auto& record : texts.rows) {
      if (static_cast<std::size_t>(language) < record.Content.size()) all += record.Content[static_cast<std::size_t>(language)];
      all += '\n';
    }
    if (all != DataTableManager::GetAllString()) differs = fmt::format("the texts of language {}", language);
  }
  game::GameMain::saveData.reset();
  return differs;
}

// The peer of loading: the same three texts bound by nlohmann's SAX
// interface into plain structs with the same number rules, filed by ID, line
// breaks made.
void BM_LoadThreeTablesBareSax(benchmark::State& state) {
  const Tables& t = BuiltIn();
  bare_tables::Table<bare_tables::Doll> dolls;
  bare_tables::Table<bare_tables::Text> texts;
  bare_tables::Table<bare_tables::Effect> effects;
  if (const std::string differs = PeerDiffers(t); !differs.empty()) {
    state.SkipWithError(("the peer does not load what the game loads: " + differs).c_str());
    return;
  }
  for (auto _ : state) {
    bare_tables::Load<bare_tables::Doll>(t.doll, bare_tables::kDollMembers, dolls);
    bare_tables::Load<bare_tables::Text>(t.text, bare_tables::kTextMembers, texts);
    bare_tables::ReplaceLineBreaks(texts);
    bare_tables::Load<bare_tables::Effect>(t.effect, bare_tables::kEffectMembers, effects);
    benchmark::DoNotOptimize(dolls);
    benchmark::DoNotOptimize(texts);
    benchmark::DoNotOptimize(effects);
    benchmark::ClobberMemory();
  }
  SetBytes(state, t.doll.size() + t.text.size() + t.effect.size());
}
BENCHMARK(BM_LoadThreeTablesBareSax);

// The exact check a table passes at start-up and before it is stored (a
// parse, the duplicate-member pass and a conversion of every member), against
// the same bare parse.
void BM_CheckThreeTables(benchmark::State& state) {
  const Tables& t = BuiltIn();
  for (auto _ : state) {
    auto doll = game::TableTextProblem(EnumDataTables::DollData, t.doll);
    auto text = game::TableTextProblem(EnumDataTables::StringData, t.text);
    auto effect = game::TableTextProblem(EnumDataTables::EffectData, t.effect);
    benchmark::DoNotOptimize(doll);
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(effect);
  }
  SetBytes(state, t.doll.size() + t.text.size() + t.effect.size());
}
BENCHMARK(BM_CheckThreeTables);

// A string table of 5000 records: how loading scales past the built-in size.
const std::string& LargeStringTable() {
  static const std::string text = SyntheticTable(EnumDataTables::StringData, 5000);
  return text;
}

void BM_LoadLargeStringTableThroughManager(benchmark::State& state) {
  auto& manager = DataTableManager::Instance();
  for (auto _ : state) {
    manager.LoadIntoTable(EnumDataTables::StringData, LargeStringTable());
    benchmark::ClobberMemory();
  }
  SetBytes(state, LargeStringTable().size());
}
BENCHMARK(BM_LoadLargeStringTableThroughManager)->Unit(benchmark::kMillisecond);

void BM_ParseLargeStringTableBare(benchmark::State& state) {
  for (auto _ : state) {
    auto value = nlohmann::json::parse(LargeStringTable());
    benchmark::DoNotOptimize(value);
  }
  SetBytes(state, LargeStringTable().size());
}
BENCHMARK(BM_ParseLargeStringTableBare)->Unit(benchmark::kMillisecond);

// One label refresh: the text of a string id in the player's language, with
// and without the "%n" placeholder to replace. Its peer is a bare hash map
// from id to text that returns a reference.
void BM_GetTableString(benchmark::State& state) {
  const bool with_placeholder = state.range(0) != 0;
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::StringData,
                                             R"([{"ID": 4001, "Content": ["累積得分", "Total points won by all your rounds"]},
                                                 {"ID": 4002, "Content": ["你好 %n", "Hello %n, welcome back to the machine"]}])");
  game::GameMain::saveData = std::make_unique<game::PlayerSaveData>();
  game::GameMain::saveData->LanguageSet = 1;
  game::GameMain::saveData->PlayerName = "Marble";
  const std::uint32_t id = with_placeholder ? 4002 : 4001;
  for (auto _ : state) {
    const std::string& text = DataTableManager::GetTableString(id);
    benchmark::DoNotOptimize(&text);
    benchmark::DoNotOptimize(text.size());
  }
  game::GameMain::saveData.reset();
}
BENCHMARK(BM_GetTableString)->Arg(0)->Arg(1)->ArgName("placeholder");

void BM_BareHashMapLookup(benchmark::State& state) {
  std::unordered_map<std::uint32_t, std::string> texts;
  texts.emplace(4001, "Total points won by all your rounds");
  texts.emplace(4002, "Hello %n, welcome back to the machine");
  const std::uint32_t id = 4001;
  for (auto _ : state) {
    const auto it = texts.find(id);
    const std::string& text = it == texts.end() ? texts.begin()->second : it->second;
    benchmark::DoNotOptimize(&text);
    benchmark::DoNotOptimize(text.size());
  }
}
BENCHMARK(BM_BareHashMapLookup);

}  // namespace
