#pragma once
// Which doll pictures to make: the doll table's ids and sprite names
// (its "Art2D" field), or a stand-in list when the table is missing or
// unreadable.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/art.h"

namespace assetgen {

struct DollCatalog {
  std::vector<DollEntry> dolls;
  // Every record skipped and every fallback taken, one line each.
  std::vector<std::string> warnings;
};

// Reads the doll table. A missing or malformed file, or one with no usable
// record, gives DefaultDolls() and says why in `warnings`.
DollCatalog ReadDollCatalog(const std::filesystem::path& file);
// The same from the file's text.
DollCatalog ParseDollCatalog(std::string_view json_text);
// Ids 1..40 named doll_01..doll_40.
std::vector<DollEntry> DefaultDolls();
// Sprite names become file names: letters, digits, '_' and '-', 1 to 64 of them.
bool IsSafeSpriteName(std::string_view name);

}  // namespace assetgen
