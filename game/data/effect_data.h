#pragma once
// One record of the effect table ("effect"). The record whose ID is a stage
// number describes that stage: ParmA icon, ParmB unlock price in tickets,
// ParmC string id of the name, Discript string id of the description.
// The member names (Gruop, Discript) are spelled as the table file spells them.
#include <cstdint>

#include "engine/reflect/type_descriptor.h"
#include "game/data/data_id_interface.h"

namespace game {

struct EffectData : DataIDInterFace {
  std::uint16_t ID = 0;
  std::uint16_t Gruop = 0;
  std::uint16_t ParmA = 0;
  std::uint16_t ParmB = 0;
  std::uint16_t ParmC = 0;
  std::uint32_t ParmD = 0;
  std::uint32_t ParmE = 0;
  std::uint16_t Discript = 0;

  std::uint32_t GetDictionaryKey() const override { return ID; }
};

MARBLE_RECORD(EffectData, ID, Gruop, ParmA, ParmB, ParmC, ParmD, ParmE, Discript)

}  // namespace game
