/*
 * Finds the folder of a sprite set and reads its manifest into a map from name to SpriteInfo.
 * SpriteFolder decides which folder serves an atlas: a named atlas has just the one registered for
 * it, while the empty name walks SpriteFolderCandidates and takes the first that holds a manifest.
 * SpriteManifest::Load then reads such a folder entry by entry. The registered folders are shared
 * by the whole process and are not locked.
 */
#include "engine/render/sprite_set.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/log/log.h"
#include "engine/reflect/json_reader.h"

namespace engine::render {
namespace {

// Made on first use, so it does not depend on the order of static initialization. The empty key is
// the default set, and std::less<> lets a string_view be looked up without building a string.
std::map<std::string, std::filesystem::path, std::less<>>& Folders() {
  static std::map<std::string, std::filesystem::path, std::less<>> folders;
  return folders;
}

bool HasManifest(const std::filesystem::path& folder) {
  std::error_code ec;
  // The error code form answers false for a folder that cannot be examined instead of throwing.
  return !folder.empty() && std::filesystem::is_regular_file(folder / kSpriteManifestName, ec);
}

// A manifest's "file" must name something inside its folder.
bool SafeRelative(const std::string& file) {
  if (file.empty()) return false;
  const std::filesystem::path p(file);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // A single ".." refuses the path wherever it stands: "a/../b.png" fails although it would stay
  // inside, while "Sprites/button.png" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

std::optional<SpriteManifest> SpriteManifest::Load(const std::filesystem::path& folder, std::string* error) {
  const auto path = folder / kSpriteManifestName;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = fmt::format("cannot read {}", path.string());
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = reflect::ParseJson(text.str());
  // A failed parse becomes a null value, which the object check below reports like a wrong layout.
  // That check must also come before json["sprites"], since reading a missing key of a const
  // object is undefined.
  const nlohmann::json json = parsed ? std::move(*parsed) : nlohmann::json();
  if (!json.is_object() || !json.contains("sprites") || !json["sprites"].is_array()) {
    if (error) *error = fmt::format("{} is not a sprite manifest (an object with a \"sprites\" array)", path.string());
    return std::nullopt;
  }
  SpriteManifest manifest;
  manifest.folder_ = folder;
  std::size_t index = 0;
  for (const auto& entry : json["sprites"]) {
    // Counted before any check can skip the entry, so the number in a warning is its place in the
    // array, from 0.
    const std::size_t at = index++;
    auto skip = [&](std::string_view why) {
      log::Warning(fmt::format("{}: sprite entry {} skipped: {}", path.string(), at, why));
    };
    if (!entry.is_object()) { skip("not an object"); continue; }
    const auto name = entry.find("name");
    const auto file = entry.find("file");
    if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) { skip("no name"); continue; }
    if (file == entry.end() || !file->is_string() || !SafeRelative(file->get<std::string>())) {
      skip("no \"file\" inside the manifest's folder");
      continue;
    }
    SpriteInfo info;
    info.name = name->get<std::string>();
    info.file = folder / file->get<std::string>();
    info.width = entry.value("width", 0);
    info.height = entry.value("height", 0);
    if (entry.contains("group") && entry["group"].is_string()) info.group = entry["group"].get<std::string>();
    if (entry.contains("slice")) {
      const auto& s = entry["slice"];
      bool ok = s.is_array() && s.size() == 4;
      std::array<int, 4> borders{};
      // The loop ends at the first bad value, and the borders are stored only when all four pass,
      // so a slice is never half filled.
      for (std::size_t i = 0; ok && i < 4; ++i) {
        ok = s[i].is_number_integer() && s[i].get<int>() >= 0;
        if (ok) borders[i] = s[i].get<int>();
      }
      if (ok) info.slice = borders;
      else skip("\"slice\" is not four non-negative integers");
    }
    if (manifest.sprites_.contains(info.name)) { skip("a second sprite named " + info.name); continue; }
    manifest.sprites_.emplace(info.name, std::move(info));
  }
  return manifest;
}

const SpriteInfo* SpriteManifest::Find(std::string_view name) const {
  const auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

// A SpriteCache that has already tried this atlas keeps the manifest it read; a folder set later
// reaches only sets not yet tried.
void SetSpriteFolder(std::filesystem::path folder, std::string atlas) {
  if (folder.empty()) Folders().erase(atlas);
  else Folders()[std::move(atlas)] = std::move(folder);
}

std::vector<std::filesystem::path> SpriteFolderCandidates() {
  std::vector<std::filesystem::path> out;
  if (auto it = Folders().find(std::string_view{}); it != Folders().end()) out.push_back(it->second);
  if (const char* env = std::getenv("MARBLE_SPRITE_DIR"); env != nullptr && *env != '\0') out.emplace_back(env);
  // Where the asset library finds the generator's output: MARBLE_GENERATED_ASSET_DIR, else
  // generated_assets/ in the program's data folder (installed, or the build's own layout).
  out.push_back(assets::GeneratedAssetRoot());
  out.push_back(assets::AssetRoot());
  return out;
}

std::filesystem::path SpriteFolder(std::string_view atlas) {
  if (!atlas.empty()) {
    const auto it = Folders().find(atlas);
    // A registered folder without a manifest counts as none, which makes SpriteCache use the
    // default set.
    return it != Folders().end() && HasManifest(it->second) ? it->second : std::filesystem::path();
  }
  for (const auto& folder : SpriteFolderCandidates())
    if (HasManifest(folder)) return folder;
  return {};
}

}  // namespace engine::render
