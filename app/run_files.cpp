#include "app/run_files.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/input/script_driver.h"
#include "engine/storage/preferences.h"

namespace app {

std::optional<std::string> ReadScript(const std::string& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    // A folder opens as a stream that reads as empty: an empty script that does nothing.
    std::fprintf(stderr, "marble: the script %s is a folder, not a file\n", file.c_str());
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "marble: cannot read the script %s\n", file.c_str());
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  const engine::input::Script parsed = engine::input::ParseScript(text.str());
  if (!parsed.ok()) {
    for (const auto& e : parsed.errors) std::fprintf(stderr, "marble: %s: %s\n", file.c_str(), e.Text().c_str());
    return std::nullopt;
  }
  return text.str();
}

engine::input::StoreSnapshot SnapshotStore() {
  engine::input::StoreSnapshot out;
  if (auto* prefs = engine::storage::SharedPreferences())
    for (const std::string& key : prefs->Keys())
      if (auto value = prefs->GetString(key)) out.emplace_back(key, std::move(*value));
  return out;
}

std::optional<engine::input::Replay> ReadReplay(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "marble: cannot read the replay %s\n", file.c_str());
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto replay = engine::input::Replay::Parse(text.str(), &error);
  if (!replay) std::fprintf(stderr, "marble: %s: %s\n", file.c_str(), error.c_str());
  return replay;
}

std::optional<std::string> ReplayDataFolder(const RunSettings& options) {
  namespace fs = std::filesystem;
  if (!options.data_dir.empty()) {
    std::error_code ec;
    if (fs::exists(fs::path(options.data_dir) / "preferences.db", ec)) {
      std::fprintf(stderr,
                   "marble: --replay starts from the record it carries and would overwrite the one in %s: give an "
                   "empty --data-dir, or none for a temporary one\n",
                   options.data_dir.c_str());
      return std::nullopt;
    }
    return options.data_dir;
  }
  std::error_code ec;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path dir = fs::temp_directory_path(ec) / fmt::format("marble-replay-{}", stamp);
  return dir.string();
}

bool WriteWhole(const std::string& file, const std::string& text, std::string* error) {
  const std::string temp = file + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      *error = fmt::format("cannot write {}", temp);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    *error = fmt::format("cannot move {} into place: {}", temp, ec.message());
    return false;
  }
  return true;
}

}  // namespace app
