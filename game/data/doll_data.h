#pragma once
// One collectible doll of the doll table ("doll"). Member names are the JSON
// member names of the table file.
#include <cstdint>
#include <string>

#include "engine/reflect/type_descriptor.h"
#include "game/data/data_id_interface.h"

namespace game {

struct DollData : DataIDInterFace {
  std::uint16_t ID = 0;  // also the id in the player's owned-doll entries
  std::string Art2D;     // sprite that pictures the doll
  std::uint16_t NameID = 0;
  std::uint8_t Kind = 0;  // Kind .. Eff are carried in the table, not read by the game
  std::uint8_t Page = 0;
  std::uint16_t StackAmount = 0;
  std::uint8_t Lv = 0;
  std::uint16_t Dmg = 0;
  std::uint16_t Spd = 0;
  std::uint16_t Dur = 0;
  std::uint16_t Descripts = 0;  // string id of the description
  std::uint16_t Eff = 0;
  std::uint32_t Price = 0;  // in tickets

  std::uint32_t GetDictionaryKey() const override { return ID; }

  // The texts of NameID and Descripts in the current display language.
  std::string GetName() const;
  std::string GetDiscript() const;
};

MARBLE_RECORD(DollData, ID, Art2D, NameID, Kind, Page, StackAmount, Lv, Dmg, Spd, Dur, Descripts, Eff, Price)

}  // namespace game
