/*
 * Maps relative asset names to files under two folders, the asset root and then the generated one,
 * and keeps loaded texts in memory. Both folders are worked out on first use and held in one
 * shared AssetState together with the text cache. Public lookups go through Find, which vets the
 * name before it touches the disk. Nothing here takes a lock.
 */
#include "engine/assets/assets.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/storage/relative_name.h"

#ifndef MARBLE_DATA_FROM_BIN
#define MARBLE_DATA_FROM_BIN "../share/marble-machine"
#endif

namespace engine::assets {
namespace {

struct AssetState {
  std::optional<std::filesystem::path> root;       // resolved on first use
  std::optional<std::filesystem::path> generated;  // the art generator's output, searched second
  std::unordered_map<std::string, std::string> texts;  // by file path
  std::set<std::string> warned_roots;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
AssetState& State() {
  static AssetState state;
  return state;
}

// A variable that is set but empty counts as unset. The choice sticks until SetAssetRoot changes
// it, so later changes to the environment go unseen.
const std::filesystem::path& Root() {
  AssetState& state = State();
  if (!state.root) {
    const char* from_env = std::getenv("MARBLE_ASSET_DIR");
    state.root = (from_env && from_env[0] != '\0') ? std::filesystem::path(from_env) : ProgramDataFolder() / "assets";
  }
  return *state.root;
}

const std::filesystem::path& GeneratedRoot() {
  AssetState& state = State();
  if (!state.generated) {
    const char* from_env = std::getenv("MARBLE_GENERATED_ASSET_DIR");
    state.generated = (from_env && from_env[0] != '\0') ? std::filesystem::path(from_env)
                                                        : ProgramDataFolder() / "generated_assets";
  }
  return *state.generated;
}

// The error_code form reports trouble as false instead of throwing. Links are followed, so a link
// to a file counts, while a folder of the same name does not.
bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The first existing file among `path` and `path` + each extension.
std::optional<std::filesystem::path> Find(std::string_view path, std::initializer_list<std::string_view> extensions,
                                          std::string_view caller) {
  std::string why;
  if (!storage::IsSafeRelativeName(path, &why)) {
    log::Error(fmt::format("{}: refused asset path \"{}\": {}", caller, path, why));
    return std::nullopt;
  }
  const std::filesystem::path& root = Root();
  std::error_code ec;
  // The insert runs only when the folder is missing, and succeeds once per root, so a missing root
  // is reported once and not at every lookup.
  if (!std::filesystem::is_directory(root, ec) && State().warned_roots.insert(root.string()).second) {
    log::Warning(fmt::format("The asset folder {} does not exist; set MARBLE_ASSET_DIR to the game's assets",
                             root.string()));
  }
  // The folder outranks the extension: for "json/doll" with ".json", json/doll and json/doll.json
  // under the root are both tried before either under the generated folder.
  for (const std::filesystem::path* dir : {&root, &GeneratedRoot()}) {
    if (dir->empty()) continue;
    const std::string base = (*dir / std::string(path)).string();
    if (IsFile(base)) return base;
    for (std::string_view ext : extensions) {
      // ".ogg" and "ogg" both turn base "a/b" into "a/b.ogg".
      const std::string candidate = ext.empty() || ext.front() == '.' ? fmt::format("{}{}", base, ext)
                                                                       : fmt::format("{}.{}", base, ext);
      if (IsFile(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace

// Leaves the generated folder as it was first resolved, and remembers which roots were already
// warned about.
void SetAssetRoot(std::filesystem::path root) {
  AssetState& state = State();
  if (root.empty()) {
    state.root.reset();
  } else {
    state.root = std::move(root);
  }
  state.texts.clear();
}

std::filesystem::path AssetRoot() { return Root(); }

std::filesystem::path GeneratedAssetRoot() { return GeneratedRoot(); }

std::filesystem::path ProgramDataFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  // Works on the text of the path alone: a program at /opt/game/bin/run with the default suffix
  // gives /opt/game/share/marble-machine, whether or not that folder exists.
  return (exe.parent_path() / MARBLE_DATA_FROM_BIN).lexically_normal();
}

std::optional<std::string> LoadTextAsset(std::string_view path) {
  const auto file = Find(path, {".json", ".txt", ".xml"}, "LoadTextAsset");
  if (!file) return std::nullopt;
  auto& texts = State().texts;
  // The cache is keyed by the file found, not the name asked for, so "json/doll" and
  // "json/doll.json" can share one text. Find has already run, so even a cached text needs its
  // file to be there still.
  if (const auto it = texts.find(file->string()); it != texts.end()) return it->second;

  std::ifstream in(*file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that never opened reads as empty text, so is_open is what tells a failure from an
  // empty file. Failures are not cached.
  if (!in.is_open() || in.bad()) {
    log::Error(fmt::format("LoadTextAsset: cannot read {}: {}", file->string(), std::strerror(errno)));
    return std::nullopt;
  }
  // rfind with position 0 looks at the start alone, so the rest of a long text is not searched.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return texts.emplace(file->string(), std::move(text)).first->second;
}

std::optional<std::filesystem::path> FindAsset(std::string_view path,
                                               std::initializer_list<std::string_view> extensions) {
  return Find(path, extensions, "FindAsset");
}

void ClearAssetCache() { State().texts.clear(); }

}  // namespace engine::assets
