#pragma once
// Built-in assets, found by path below the asset root the way the game asks
// for them: without an extension ("json/doll" finds json/doll.json).
//
// The root is, first to last: what SetAssetRoot was given; the environment
// variable MARBLE_ASSET_DIR; the program's data folder found from where the
// program itself lies: <bin>/../share/marble-machine/assets (the relative
// part comes from the install layout). An installed program finds its
// assets there, and the build puts the same layout beside its programs
// (<build>/share/marble-machine, links to the source tree's assets/ and the
// art generator's output), so no path of the build is compiled in.
//
// The art generator's output (sprites, sounds) is searched second, in
// MARBLE_GENERATED_ASSET_DIR or else generated_assets/ beside the root.
//
// Paths are '/'-separated and relative; a path that could reach outside the
// root (absolute, "..", empty parts) is refused with a logged error.
//
// Main thread only.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine::assets {

// Sets the root and empties the text cache. An empty path goes back to the
// default (the environment variable, then the built-in folder), read afresh.
void SetAssetRoot(std::filesystem::path root);
std::filesystem::path AssetRoot();
// Where the generated art is looked for (may not exist).
std::filesystem::path GeneratedAssetRoot();
// The folder of the program's data: <folder of the running program>/
// MARBLE_DATA_FROM_BIN (../share/marble-machine); empty when the program's
// own path cannot be read.
std::filesystem::path ProgramDataFolder();

// The whole text of the asset at `path`, trying the name as given, then
// with ".json", ".txt" and ".xml" appended. A leading UTF-8 byte order mark
// is dropped. nullopt, without a message, when there is no such asset. Each
// file is read at most once per run; later calls answer from memory.
std::optional<std::string> LoadTextAsset(std::string_view path);

// The file of the asset at `path`: the name as given, then with each of
// `extensions` appended in order (written with or without the leading dot,
// e.g. {".ogg", ".wav"}). nullopt, without a message, when none exists.
std::optional<std::filesystem::path> FindAsset(std::string_view path,
                                               std::initializer_list<std::string_view> extensions);

// Forgets every cached text, so the next load reads the files again.
void ClearAssetCache();

}  // namespace engine::assets
