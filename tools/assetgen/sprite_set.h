#pragma once
// The generated sprites, kept by name in the order they were made, and
// what is written from them: one PNG each, the manifest the renderer
// loads sprites by name from, and a contact sheet for people.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// Border widths in pixels (left, top, right, bottom) that a 9-slice
// renderer keeps unscaled.
using NineSlice = std::array<int, 4>;

struct Sprite {
  std::string name;
  std::string group;  // machine, ui, icon, stage, doll, tutorial
  Canvas image;
  std::optional<NineSlice> slice;
};

// A sprite still to be painted.
struct SpriteJob {
  std::string name;
  std::string group;
  std::function<Canvas()> paint;
  std::optional<NineSlice> slice = std::nullopt;
};

class SpriteSet {
 public:
  // Paints the jobs side by side on several threads and adds the sprites
  // in list order.
  void AddPainted(std::vector<SpriteJob> jobs);
  // Adds a sprite; a second sprite of the same name is a programming error
  // in the generator and throws std::logic_error.
  void Add(std::string name, std::string group, Canvas image, std::optional<NineSlice> slice = std::nullopt);
  const Sprite* Find(const std::string& name) const;
  const std::vector<Sprite>& All() const { return sprites_; }

 private:
  std::vector<Sprite> sprites_;
};

// Folder (below the output folder) and manifest name.
inline constexpr const char* kSpriteFolder = "Sprites";
inline constexpr const char* kManifestName = "sprites.json";
inline constexpr int kDesignWidth = 720;
inline constexpr int kDesignHeight = 1280;

// The manifest text: design resolution and, per sprite, name, file (relative
// to the output folder), width, height, group and the 9-slice borders when
// it has them.
std::string ManifestJson(const SpriteSet& set);

// Every sprite on one checkered sheet, in manifest order.
Canvas ContactSheet(const SpriteSet& set);

// Writes a PNG with alpha; false with `error` set when it cannot.
bool SavePng(const Canvas& canvas, const std::filesystem::path& file, std::string& error);

}  // namespace assetgen
