#include "tools/assetgen/doll_catalog.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace assetgen {
namespace {

// Pads to two digits without cutting longer ids: 7 gives doll_07 and 123 gives doll_123.
std::string DefaultName(std::uint32_t id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "doll_%02u", static_cast<unsigned>(id));
  return buf;
}

// Takes over the warnings gathered so far, so notes on skipped records stay ahead of the reason
// for falling back.
DollCatalog Fallback(std::vector<std::string> warnings, const std::string& why) {
  warnings.push_back(why + "; making the stand-in dolls 1..40 (doll_01..doll_40)");
  return {DefaultDolls(), std::move(warnings)};
}

}  // namespace

bool IsSafeSpriteName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char ch : name) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                    ch == '-';
    if (!ok) return false;
  }
  return true;
}

std::vector<DollEntry> DefaultDolls() {
  std::vector<DollEntry> out;
  for (std::uint32_t id = 1; id <= 40; ++id) out.push_back({id, DefaultName(id)});
  return out;
}

DollCatalog ParseDollCatalog(std::string_view json_text) {
  const nlohmann::json root = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return Fallback({}, "doll table is not valid JSON");
  if (!root.is_array()) return Fallback({}, "doll table is not a JSON array");

  DollCatalog out;
  std::set<std::uint32_t> ids;
  std::set<std::string> names;
  for (std::size_t i = 0; i < root.size(); ++i) {
    const nlohmann::json& rec = root[i];
    const std::string where = "doll record " + std::to_string(i);
    if (!rec.is_object()) {
      out.warnings.push_back(where + " is not an object; skipped");
      continue;
    }
    const auto id_it = rec.find("ID");
    // The tests run left to right, so get is reached only for integers: 5.0 and "5" are refused
    // first. An unsigned value too big for int64 turns negative and is refused too.
    if (id_it == rec.end() || !id_it->is_number_integer() || id_it->get<std::int64_t>() < 0 ||
        id_it->get<std::int64_t>() > 65535) {
      out.warnings.push_back(where + " has no ID from 0 to 65535; skipped");
      continue;
    }
    const auto id = static_cast<std::uint32_t>(id_it->get<std::int64_t>());
    std::string name = DefaultName(id);
    const auto art = rec.find("Art2D");
    // An Art2D that is absent, empty or not a string leaves the default name, with no warning.
    if (art != rec.end() && art->is_string() && !art->get<std::string>().empty()) name = art->get<std::string>();
    if (!IsSafeSpriteName(name)) {
      out.warnings.push_back(where + " (ID " + std::to_string(id) +
                             ") has an Art2D that cannot be a file name (letters, digits, _ and - only); skipped");
      continue;
    }
    // A record dropped below for its name has still claimed its ID, so a later record with that ID
    // is skipped too.
    if (!ids.insert(id).second) {
      out.warnings.push_back(where + " repeats ID " + std::to_string(id) + "; skipped");
      continue;
    }
    if (!names.insert(name).second) {
      out.warnings.push_back(where + " repeats the sprite name " + name + "; skipped");
      continue;
    }
    out.dolls.push_back({id, std::move(name)});
  }
  if (out.dolls.empty()) return Fallback(std::move(out.warnings), "doll table has no usable record");
  return out;
}

DollCatalog ReadDollCatalog(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fallback({}, "no doll table at " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return ParseDollCatalog(text.str());
}

}  // namespace assetgen
