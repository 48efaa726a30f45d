#pragma once
// One localised text of the string table ("string"): Content holds the text
// per display language (0 Traditional Chinese, 1 English).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/type_descriptor.h"
#include "game/data/data_id_interface.h"

namespace game {

struct StringTableData : DataIDInterFace {
  // Four empty slots, so that a record without Content answers every language
  // with no text.
  static constexpr std::size_t kDefaultLanguageSlots = 4;

  std::uint16_t ID = 0;
  std::vector<std::string> Content = std::vector<std::string>(kDefaultLanguageSlots);

  std::uint32_t GetDictionaryKey() const override { return ID; }
};

MARBLE_RECORD(StringTableData, ID, Content)

}  // namespace game
