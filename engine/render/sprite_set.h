#pragma once
// Sprites by name: a folder holding a manifest ("sprites.json") and one PNG
// per sprite. The manifest, as the art generator writes it:
//
//   { "design_resolution": [720, 1280],
//     "sprites": [ { "name": "button", "file": "Sprites/button.png",
//                    "width": 200, "height": 80, "group": "ui",
//                    "slice": [24, 24, 24, 24] }, ... ] }
//
// "file" is relative to the manifest's folder and may not leave it; "slice"
// (left, top, right, bottom borders in pixels, kept unscaled) is optional.
// One sprite pixel is one design pixel.
//
// Where the default set is found, first to last: the folder given to
// SetSpriteFolder; the environment variable MARBLE_SPRITE_DIR; the art
// generator's output as the asset library finds it (engine/assets/assets.h:
// MARBLE_GENERATED_ASSET_DIR, else generated_assets/ in the program's data
// folder); the asset root. The first that holds "sprites.json" wins.
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

inline constexpr std::string_view kSpriteManifestName = "sprites.json";

struct SpriteInfo {
  std::string name;
  std::filesystem::path file;  // absolute: the manifest's folder joined with its "file"
  int width = 0;
  int height = 0;
  std::string group;
  std::optional<std::array<int, 4>> slice;  // left, top, right, bottom
};

class SpriteManifest {
 public:
  // Reads `folder`/sprites.json. A manifest that cannot be read or parsed is
  // nullopt with `error` set; a bad entry is skipped with a logged warning.
  static std::optional<SpriteManifest> Load(const std::filesystem::path& folder, std::string* error);

  const SpriteInfo* Find(std::string_view name) const;
  const std::filesystem::path& folder() const { return folder_; }
  std::size_t size() const { return sprites_.size(); }

 private:
  std::filesystem::path folder_;
  std::map<std::string, SpriteInfo, std::less<>> sprites_;
};

// The folder of a sprite set: "" is the default set (what a SpriteItem with
// an empty atlas, or an atlas nobody registered, draws from). An empty
// folder forgets the setting.
void SetSpriteFolder(std::filesystem::path folder, std::string atlas = {});
// The folder that will be used for `atlas`, or empty when none holds a manifest.
std::filesystem::path SpriteFolder(std::string_view atlas = {});
// Where the default set is looked for, in order (for messages).
std::vector<std::filesystem::path> SpriteFolderCandidates();

}  // namespace engine::render
