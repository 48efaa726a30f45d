#pragma once
// The files a run reads and writes besides the store: the input script, the
// replay it plays and the one it records.
#include <optional>
#include <string>

#include "app/run_settings.h"
#include "engine/playback/replay.h"

namespace app {

// The script's text, checked before anything starts; nullopt (after saying
// why) when it cannot be used.
std::optional<std::string> ReadScript(const std::string& file);

// The replay's text, checked before anything starts; nullopt (after saying why) when it cannot be used.
std::optional<engine::input::Replay> ReadReplay(const std::string& file);

// A replay plays on a store of its own: a fresh temporary folder, or an
// empty one the player names, never the player's own record. Nullopt (after
// saying why) when the named folder already holds a record.
std::optional<std::string> ReplayDataFolder(const RunSettings& settings);

// Every key and value of the shared preference store.
engine::input::StoreSnapshot SnapshotStore();

// Writes `text` to `file` through a temporary beside it, so a cut-off run leaves no half replay.
bool WriteWhole(const std::string& file, const std::string& text, std::string* error);

}  // namespace app
