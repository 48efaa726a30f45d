#pragma once
// The packed-asset archive: several asset files in one download, one of them
// the main asset. The layout (all numbers little-endian, no padding):
//
//   8 bytes   "MMPACK01"
//   u32       entry count N (1 to 4096)
//   u32       index of the main asset (below N)
//   N times:  u16 name length, the name (UTF-8), u32 data length
//   the N data blocks, in entry order, back to back, nothing after them
//
// Names are '/'-separated relative names of at most 255 bytes ("..", ".",
// empty parts, a leading "/", backslashes and NUL are refused) and unique;
// the extension says what an entry is (".png" a texture, ".mesh" a mesh,
// anything else plain bytes). tools/resourcegen writes these archives.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/resource.h"

namespace engine::assets {

class AssetPack {
 public:
  struct Entry {
    std::string name;
    std::string data;
  };

  // The archive in `bytes`, or null with the reason in *error.
  static std::unique_ptr<AssetPack> Decode(std::string_view bytes, std::string* error);
  // The archive's bytes (for the tool's tests and the benchmarks).
  static std::string Encode(const std::vector<Entry>& entries, std::size_t main_index);

  const std::vector<Entry>& entries() const { return entries_; }
  const Entry* Find(std::string_view name) const;
  const std::string& main_name() const { return main_name_; }

  // The entry decoded by its extension, once; later calls answer the same
  // object. Null for a missing entry or one that does not decode.
  std::shared_ptr<const Resource> Load(std::string_view name);
  std::shared_ptr<const Resource> MainAsset() { return Load(main_name_); }

  // Drops the entries' bytes. With `unload_taken` the pack also lets go of
  // the objects it decoded; whoever took one keeps it alive as long as they
  // hold it (objects are shared, never destroyed under a holder).
  void Unload(bool unload_taken);
  bool unloaded() const { return unloaded_; }

 private:
  std::vector<Entry> entries_;
  std::string main_name_;
  std::unordered_map<std::string, std::shared_ptr<const Resource>> loaded_;
  bool unloaded_ = false;
};

}  // namespace engine::assets
