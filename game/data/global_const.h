#pragma once
// Named constants of the game. A namespace rather than a class, so that the
// resource flow can add its server addresses beside these in its own header.
#include <string_view>

namespace game::GLOBALCONST {

// Folder of the built-in table assets (under the asset root).
inline constexpr std::string_view DIR_JSON = "json/";

// File names of the data tables, without folder or extension.
namespace DataTableFileName {
inline constexpr std::string_view DOLLDATA = "doll";
inline constexpr std::string_view STRINGDATA = "string";
inline constexpr std::string_view EFFECTDATA = "effect";
}  // namespace DataTableFileName

}  // namespace game::GLOBALCONST
