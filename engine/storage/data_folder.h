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

// Where a file lives. The data folder holds the record and the downloaded
// tables; the player's settings and the program's log have folders of their
// own by the XDG base-directory rules. Until those are set (a run given one
// folder keeps everything in it, and so do tests), they are the data folder.
enum class Place { Data, Config, State };

// The folder `place` has by default: DefaultDataFolder(); for Config
// $XDG_CONFIG_HOME/marble-machine (else $HOME/.config/marble-machine); for
// State $XDG_STATE_HOME/marble-machine (else $HOME/.local/state/marble-machine).
// A relative XDG variable is ignored, as the rules say.
std::filesystem::path DefaultFolder(Place place);

// Makes `dir` the data folder, creating it (and its parents) when missing.
// Fails, with the reason in *error, when `dir` is empty, is a file, cannot
// be created, or cannot be written (tested by creating and removing a probe
// file). On failure the previous data folder stays in use.
bool InitDataFolder(const std::filesystem::path& dir, std::string* error);

// The folder set by InitDataFolder; empty before that.
const std::filesystem::path& DataFolder();

// Makes `dir` the folder of `place` (Config or State), with InitDataFolder's
// checks; for Data it is InitDataFolder.
bool InitFolder(Place place, const std::filesystem::path& dir, std::string* error);

// The folder of `place`: the data folder for Data, and for the others until set.
const std::filesystem::path& Folder(Place place);

// Moves `name` from the folder `from` into the folder `to` once: when it is in
// `from` and not yet in `to` (renamed, or copied and then removed across file
// systems, so it is never lost). Returns what was done, for the log: empty
// when there was nothing to move; when both exist the one in `to` is kept and
// the old one is left where it is.
std::string MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to, std::string_view name);

// Whether `name` is a regular file in the data folder (or `place`'s folder; so below). False for a refused
// name (logged as an error) or before InitDataFolder.
bool FileExists(std::string_view name, Place place = Place::Data);

// The whole file. nullopt without a message when it does not exist; nullopt
// with a logged error for a refused name or a read failure.
std::optional<std::string> ReadFile(std::string_view name, Place place = Place::Data);

// Replaces the file as a whole: a temporary file in the same folder is
// written, flushed to disk and renamed into place, so a crash or a full disk
// leaves either the old content or the new, never a mix. Missing
// sub-folders of `name` are created. On failure the old file is untouched,
// no temporary file is left and *error says why.
bool WriteFile(std::string_view name, std::string_view content, std::string* error, Place place = Place::Data);

}  // namespace engine::storage
