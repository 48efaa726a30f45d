#pragma once
// Everything the generator makes, and writing it into the output folder:
//   OUT/Sprites/<name>.png   one PNG per sprite
//   OUT/Audio/<clip>.wav     one WAV per sound clip
//   OUT/sprites.json         the sprite manifest (written last)
//   OUT/contact_sheet.png    all sprites on one sheet, for people only
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/sounds.h"
#include "tools/assetgen/sprite_set.h"

namespace assetgen {

// Every sprite, in manifest order. Doll sprite names that clash with a
// sprite already made are skipped and reported in `warnings`.
SpriteSet MakeAllSprites(const std::vector<DollEntry>& dolls, std::vector<std::string>& warnings);

struct WriteOptions {
  bool contact_sheet = true;
};

// Writes everything under `out`; false with `error` set on the first failure.
bool WriteAssets(const std::filesystem::path& out, const SpriteSet& sprites, const std::vector<SoundClip>& sounds,
                 const WriteOptions& options, std::string& error);

}  // namespace assetgen
