#pragma once
// The one persisted player record and its owned-doll entries. Member order is
// the order of the members in the stored JSON text: never reorder.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct DollSave {
  std::uint16_t id = 0;
  std::string buy_date;

  DollSave() = default;
  explicit DollSave(std::uint16_t doll_id) : id(doll_id) {}
  bool operator==(const DollSave&) const = default;
};

struct PlayerSaveData {
  std::int32_t UID = 0;
  std::string PlayerName;
  std::string StatusTag = "- - - -";
  std::string Inheritcode = "- - - -";
  bool FirstLogin = true;
  bool FirstPlay = true;
  std::int32_t LanguageSet = 0;  // 0 Traditional Chinese, 1 English
  std::int32_t Record_Score = 0;
  std::int32_t Money = 50;
  std::int32_t Ticket = 0;
  std::int64_t TimeTicks = 0;  // 100 ns ticks since 0001-01-01 local time; 0 = never
  float Sound_Volume = 1.0F;
  float BGM_Volume = 1.0F;
  bool IsCollectOpen = true;
  std::vector<DollSave> dollSave;
  std::vector<std::int32_t> stageSave;
  std::int32_t CurrentStage = 1;
  std::int64_t Record_TotalMoney = 0;
  std::int64_t Record_CoinCount = 0;
  std::int32_t Record_P2 = 0;
  std::int32_t Record_P4 = 0;
  std::int32_t Record_P6 = 0;
  std::int32_t Record_P8 = 0;
  std::int32_t Record_P10 = 0;
  std::int32_t Record_P0 = 0;
  std::int32_t Record_Ticket = 0;

  bool operator==(const PlayerSaveData&) const = default;
};

}  // namespace game
