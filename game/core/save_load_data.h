#pragma once
// Keeps the player record as one JSON text in the preference store.
#include <string>

#include "engine/reflect/type_descriptor.h"
#include "game/core/player_save_data.h"

namespace game {

// The stored member order is the declared order of the record.
MARBLE_RECORD(DollSave, id, buy_date)
MARBLE_RECORD(PlayerSaveData, UID, PlayerName, StatusTag, Inheritcode, FirstLogin, FirstPlay, LanguageSet,
              Record_Score, Money, Ticket, TimeTicks, Sound_Volume, BGM_Volume, IsCollectOpen, dollSave, stageSave,
              CurrentStage, Record_TotalMoney, Record_CoinCount, Record_P2, Record_P4, Record_P6, Record_P8,
              Record_P10, Record_P0, Record_Ticket)

class SaveLoadData {
 public:
  static constexpr const char* SAVE_NAME_J = "PlayerSaveJ";
  // Where a stored text that could not be read is kept, with a time after it.
  static constexpr const char* UNREADABLE_PREFIX = "PlayerSaveJ.unreadable-";

  // The stored record, or a new one when there is none. A stored text that
  // cannot be read (not JSON, not an object) is kept under another key and
  // reported, and a new record is returned. A text that reads only in part
  // (a member that does not fit, a number that reads as 0, a doll listed
  // twice, a counter below 0, text after the record) gives what could be
  // read, and is kept aside too: the player loses nothing that a maintainer
  // cannot bring back. The key ends in the UTC time it was kept.
  static PlayerSaveData LoadDataJ();
  // Stores the record, flushes the store and returns the text.
  static std::string SaveDataJ(const PlayerSaveData& saveData);

  static std::string ToJson(const PlayerSaveData& saveData);
};

}  // namespace game
