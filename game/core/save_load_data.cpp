#include "game/core/save_load_data.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <set>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/log/log.h"
#include "engine/time/local_clock.h"
#include "engine/reflect/json_binder.h"
#include "engine/reflect/json_writer.h"
#include "engine/storage/preferences.h"
#include "engine/text/utf16.h"

namespace game {
namespace {

// Now in UTC seconds, from the game's clock: a recorded or replayed run's
// follows its ticks (so its replay names a record it puts aside the same
// way), and that clock is local time, less the zone's offset now. Held to
// the years 1970 to 9999.
std::time_t NowUtcSeconds() {
  const std::time_t real = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  if (!engine::LocalClock::fixed()) return real;
  std::tm local{};
  localtime_r(&real, &local);
  const std::int64_t since =
      engine::LocalClock::Between(engine::LocalClock::kUnixEpochTicks, engine::LocalClock::NowTicks());
  const std::int64_t seconds = since / engine::LocalClock::kTicksPerSecond - local.tm_gmtoff;
  return static_cast<std::time_t>(std::clamp<std::int64_t>(seconds, 0, 253'402'300'799));
}

// A fresh key: an earlier unreadable text is never overwritten. The time is
// UTC, as the "Z" says.
std::string AsideKey(const engine::storage::Preferences& prefs) {
  const std::time_t now = NowUtcSeconds();
  const std::string base =
      std::string(SaveLoadData::UNREADABLE_PREFIX) + fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(now));
  std::string key = base;
  for (int n = 2; prefs.HasKey(key); ++n) key = fmt::format("{}-{}", base, n);
  return key;
}

// A doll listed more than once keeps its first entry (its purchase date);
// each later one is dropped with a warning.
int DropRepeatedDolls(PlayerSaveData& data) {
  std::set<std::uint16_t> seen;
  std::vector<DollSave> kept;
  int dropped = 0;
  for (auto& doll : data.dollSave) {
    if (seen.insert(doll.id).second) {
      kept.push_back(std::move(doll));
      continue;
    }
    ++dropped;
    engine::log::Warning(fmt::format("the stored player record lists doll {} more than once; the entry bought \"{}\" "
                                     "is dropped",
                                     doll.id, doll.buy_date));
  }
  data.dollSave = std::move(kept);
  return dropped;
}

// Stored values the game can never have made, set back into their range with
// a warning each: counters below 0 become 0 (see record_counters.h), volumes
// go into 0 to 1 (not a number: the new-record 1), an unknown language is 0.
int BringIntoRange(PlayerSaveData& data) {
  int fixed = 0;
  const auto counter = [&](auto& value, std::string_view name) {
    if (value >= 0) return;
    engine::log::Warning(fmt::format("the stored player record's {} is {}, below 0; it is read as 0", name, value));
    value = 0;
    ++fixed;
  };
  counter(data.Money, "Money");
  counter(data.Ticket, "Ticket");
  counter(data.Record_Score, "Record_Score");
  counter(data.Record_TotalMoney, "Record_TotalMoney");
  counter(data.Record_CoinCount, "Record_CoinCount");
  counter(data.Record_P2, "Record_P2");
  counter(data.Record_P4, "Record_P4");
  counter(data.Record_P6, "Record_P6");
  counter(data.Record_P8, "Record_P8");
  counter(data.Record_P10, "Record_P10");
  counter(data.Record_P0, "Record_P0");
  counter(data.Record_Ticket, "Record_Ticket");
  const auto volume = [&](float& value, std::string_view name) {
    if (value >= 0.0F && value <= 1.0F) return;
    const float read = std::isnan(value) ? 1.0F : std::clamp(value, 0.0F, 1.0F);
    engine::log::Warning(fmt::format("the stored player record's {} is {}, outside 0 to 1; it is read as {}", name,
                                     value, read));
    value = read;
    ++fixed;
  };
  volume(data.Sound_Volume, "Sound_Volume");
  volume(data.BGM_Volume, "BGM_Volume");
  if (data.LanguageSet != 0 && data.LanguageSet != 1) {
    engine::log::Warning(fmt::format("the stored player record's LanguageSet is {}, not 0 or 1; it is read as 0",
                                     data.LanguageSet));
    data.LanguageSet = 0;
    ++fixed;
  }
  return fixed;
}

std::string Differences(const engine::reflect::JsonReadReport& report, int changed) {
  std::vector<std::string> parts;
  if (report.failed_members > 0) parts.push_back(fmt::format("{} member(s) could not be read", report.failed_members));
  if (report.unread_numbers > 0) parts.push_back(fmt::format("{} number(s) read as 0", report.unread_numbers));
  if (report.duplicate_members > 0) parts.push_back(fmt::format("{} member(s) named twice", report.duplicate_members));
  if (report.trailing_text) parts.push_back("text after the record ignored");
  if (changed > 0) parts.push_back(fmt::format("{} value(s) set back into range or dropped", changed));
  return fmt::format("{}", fmt::join(parts, "; "));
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
  }
  int changed = 0;
  if (why.empty()) changed = DropRepeatedDolls(loaded) + BringIntoRange(loaded);
  if (why.empty() && report.Clean() && changed == 0) return loaded;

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
  // Readable, but not everything in it could be taken as written: play on
  // with what could be read, and keep the original text for the rest.
  engine::log::Error(fmt::format("the stored player record was not read exactly as written ({}); the original text "
                                 "is kept under \"{}\"",
                                 Differences(report, changed), key));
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
