/*
 * Reads the script or replay a run is given, copies out the preference store, picks the folder a
 * replay plays in, and writes output files. Both readers get their text from one helper, then pass
 * it through the engine's parser. Readers and folder choice report a failure on stderr and return
 * nothing, while WriteWhole leaves its message to the caller.
 */
#include "app/run_files.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "app/stderr_message.h"
#include "engine/playback/script_driver.h"
#include "engine/storage/preferences.h"

namespace app {

namespace {

// The whole of a file the run was given (`what` names it for the message),
// or nothing after saying why. A folder opens as a stream that reads as
// empty, which would pass for an empty script or replay: it is refused.
std::optional<std::string> ReadGivenFile(const std::string& file, std::string_view what) {
  // With an error code the check does not throw: a missing file counts as no folder and is
  // reported by the open below.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    SayOnStderr(fmt::format("the {} {} is a folder, not a file", what, file));
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    SayOnStderr(fmt::format("cannot read the {} {}", what, file));
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Parsing here only checks the script: each error gets its own line, and the caller receives the
// raw text, not the parsed form.
std::optional<std::string> ReadScript(const std::string& file) {
  std::optional<std::string> text = ReadGivenFile(file, "script");
  if (!text) return std::nullopt;
  const engine::input::Script parsed = engine::input::ParseScript(*text);
  if (!parsed.ok()) {
    for (const auto& e : parsed.errors) SayOnStderr(fmt::format("{}: {}", file, e.Text()));
    return std::nullopt;
  }
  return text;
}

// Empty when there is no store; a key without a string value is left out.
engine::input::StoreSnapshot SnapshotStore() {
  engine::input::StoreSnapshot out;
  if (auto* prefs = engine::storage::SharedPreferences())
    for (const std::string& key : prefs->Keys())
      if (auto value = prefs->GetString(key)) out.emplace_back(key, std::move(*value));
  return out;
}

std::optional<engine::input::Replay> ReadReplay(const std::string& file) {
  const std::optional<std::string> text = ReadGivenFile(file, "replay");
  if (!text) return std::nullopt;
  std::string error;
  auto replay = engine::input::Replay::Parse(*text, &error);
  if (!replay) SayOnStderr(fmt::format("{}: {}", file, error));
  return replay;
}

std::optional<std::string> ReplayDataFolder(const RunSettings& options) {
  namespace fs = std::filesystem;
  if (!options.data_dir.empty()) {
    std::error_code ec;
    if (fs::exists(fs::path(options.data_dir) / "preferences.db", ec)) {
      SayOnStderr(fmt::format("--replay starts from the record it carries and would overwrite the one in {}: give an "
                              "empty --data-dir, or none for a temporary one",
                              options.data_dir));
      return std::nullopt;
    }
    return options.data_dir;
  }
  std::error_code ec;
  // Only a name is made here, not the folder: a count of 12345 gives marble-replay-12345.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path dir = fs::temp_directory_path(ec) / fmt::format("marble-replay-{}", stamp);
  return dir.string();
}

// The text goes to a .part file beside the target, so a failed write leaves the old file as it
// was. `error` must not be null.
bool WriteWhole(const std::string& file, const std::string& text, std::string* error) {
  const std::string temp = file + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing first lets the check below see a full disk; the block then closes the stream before
    // the rename.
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
