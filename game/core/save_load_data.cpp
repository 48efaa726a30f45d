#include "game/core/save_load_data.h"

#include <chrono>
#include <set>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/reflect/json_binder.h"
#include "engine/reflect/json_writer.h"
#include "engine/storage/preferences.h"
#include "engine/text/utf16.h"

namespace game {
namespace {

// A fresh key: an earlier unreadable text is never overwritten.
std::string AsideKey(const engine::storage::Preferences& prefs) {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const std::string base = std::string(SaveLoadData::UNREADABLE_PREFIX) + fmt::format("{:%Y%m%dT%H%M%SZ}", now);
  std::string key = base;
  for (int n = 2; prefs.HasKey(key); ++n) key = fmt::format("{}-{}", base, n);
  return key;
}

std::string FirstDuplicateDoll(const PlayerSaveData& data) {
  std::set<std::uint16_t> seen;
  for (const auto& doll : data.dollSave)
    if (!seen.insert(doll.id).second) return std::to_string(doll.id);
  return {};
}

}  // namespace

std::string SaveLoadData::ToJson(const PlayerSaveData& saveData) { return engine::reflect::WriteJson(saveData); }

PlayerSaveData SaveLoadData::LoadDataJ() {
  PlayerSaveData fresh;
  auto* prefs = engine::storage::SharedPreferences();
  if (!prefs) return fresh;
  const auto text = prefs->GetString(SAVE_NAME_J);
  if (!text) return fresh;

  PlayerSaveData loaded;
  const auto report = engine::reflect::ReadJson(*text, loaded);
  std::string why;
  if (!report.valid_json) {
    why = "it is not JSON (" + report.parse_error + ")";
  } else if (!report.was_object) {
    why = "it is not a JSON object";
  } else if (const auto dup = FirstDuplicateDoll(loaded); !dup.empty()) {
    why = "it lists doll " + dup + " twice";
  }
  if (why.empty() && report.failed_members == 0) return loaded;

  // Keep the text where nothing will overwrite it, durably, before the game
  // goes on and the next save replaces "PlayerSaveJ".
  const std::string key = AsideKey(*prefs);
  prefs->SetString(key, *text);
  prefs->Flush();
  if (!why.empty()) {
    engine::log::Error(fmt::format("the stored player record cannot be read: {}; it is kept under \"{}\" and the "
                                   "game starts from a new record",
                                   why, key));
    return fresh;
  }
  // Readable, but some members did not fit: play on with what could be read,
  // and keep the original text for the members that could not.
  engine::log::Error(fmt::format("{} member(s) of the stored player record could not be read; the original text is "
                                 "kept under \"{}\"",
                                 report.failed_members, key));
  return loaded;
}

std::string SaveLoadData::SaveDataJ(const PlayerSaveData& saveData) {
  std::string text = ToJson(saveData);
  auto* prefs = engine::storage::SharedPreferences();
  if (!prefs) {
    engine::log::Error("no preference store: the player record was not saved");
    return text;
  }
  prefs->SetString(SAVE_NAME_J, text);
  if (!prefs->Flush()) {
    // The store keeps the text pending and writes it with the next flush.
    engine::log::Error("the player record could not be written to disk now; it is kept and written at the next save");
    return text;
  }
  engine::log::Info(fmt::format("---  Saving Succed_J... ---       StringLen = {}", engine::text::Utf16Length(text)));
  return text;
}

}  // namespace game
