#pragma once
// Named constants of the game. A namespace rather than a class, so that the
// resource flow can add its server addresses beside these in its own header.
#include <string_view>

#include "game/data/table_registry.h"

namespace game::GLOBALCONST {

// Folder of the built-in table assets (under the asset root).
inline constexpr std::string_view DIR_JSON = "json/";

// File names of the data tables, without folder or extension: views of the
// tables' declaration (table_list.h), which is where a table is added.
namespace DataTableFileName {
inline constexpr std::string_view DOLLDATA = TableFileName(EnumDataTables::DollData);
inline constexpr std::string_view STRINGDATA = TableFileName(EnumDataTables::StringData);
inline constexpr std::string_view EFFECTDATA = TableFileName(EnumDataTables::EffectData);
}  // namespace DataTableFileName

}  // namespace game::GLOBALCONST
