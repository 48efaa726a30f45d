#pragma once
// The program's persistent data folder: the preference store, the log file
// and downloaded files live here. Files are named relative to the folder;
// a name that could reach outside it (absolute, "..", empty) is refused,
// since such names may come from a downloaded list.
//
// Main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::storage {

// $XDG_DATA_HOME/marble-machine when XDG_DATA_HOME is an absolute path,
// else $HOME/.local/share/marble-machine (HOME from the password database
// when unset), else "marble-machine" under the current folder.
std::filesystem::path DefaultDataFolder();

// Makes `dir` the data folder, creating it (and its parents) when missing.
// Fails, with the reason in *error, when `dir` is empty, is a file, cannot
// be created, or cannot be written (tested by creating and removing a probe
// file). On failure the previous data folder stays in use.
bool InitDataFolder(const std::filesystem::path& dir, std::string* error);

// The folder set by InitDataFolder; empty before that.
const std::filesystem::path& DataFolder();

// Whether `name` is a regular file in the data folder. False for a refused
// name (logged as an error) or before InitDataFolder.
bool FileExists(std::string_view name);

// The whole file. nullopt without a message when it does not exist; nullopt
// with a logged error for a refused name or a read failure.
std::optional<std::string> ReadFile(std::string_view name);

// Replaces the file as a whole: a temporary file in the same folder is
// written, flushed to disk and renamed into place, so a crash or a full disk
// leaves either the old content or the new, never a mix. Missing
// sub-folders of `name` are created. On failure the old file is untouched,
// no temporary file is left and *error says why.
bool WriteFile(std::string_view name, std::string_view content, std::string* error);

}  // namespace engine::storage
