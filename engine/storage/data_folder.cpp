/*
 * Keeps the paths of the data, config and state folders in function-local statics and does file
 * work on names relative to them. An Init call checks a folder through MakeFolder and stores it
 * only on success; from then on Folder gives it out. FileExists, ReadFile and WriteFile turn a
 * name into a path through Resolve, which refuses until a folder is set. MoveIntoPlace stands
 * apart: it works on two folders passed in by the caller.
 */
#include "engine/storage/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/storage/file_ops.h"
#include "engine/storage/relative_name.h"

namespace engine::storage {
namespace {

constexpr const char* kFolderName = "marble-machine";

std::filesystem::path& CurrentFolder() {
  static std::filesystem::path folder;
  return folder;
}

// Every place but Config maps to the state path here, Data included, so InitFolder and Folder deal
// with Data before they call this.
std::filesystem::path& PlaceFolder(Place place) {
  static std::filesystem::path config, state;
  return place == Place::Config ? config : state;
}

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// The full path of `name`, or nullopt with the reason in *why.
std::optional<std::filesystem::path> Resolve(std::string_view name, Place place, std::string* why) {
  const std::filesystem::path& folder = Folder(place);
  if (folder.empty()) {
    *why = "the data folder is not set up yet";
    return std::nullopt;
  }
  std::string reason;
  // This check has to come before the join below: appending an absolute path with / would replace
  // the folder rather than extend it.
  if (!IsSafeRelativeName(name, &reason)) {
    *why = fmt::format("refused file name \"{}\": {}", name, reason);
    return std::nullopt;
  }
  return folder / std::filesystem::path(std::string(name));
}

// $HOME, else the password database's home; empty when neither is known.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset. If the password lookup finds nothing, home stays null or empty
  // and the result is an empty string.
  if (!home || home[0] == '\0') {
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  return home ? std::string(home) : std::string();
}

// Creating a real file catches a read-only file system as well as missing permissions. The process
// id and the counter keep probe names apart between processes and calls, and O_EXCL makes the open
// fail rather than reuse a file that is already there.
bool ProbeWritable(const std::filesystem::path& dir, std::string_view what, std::string* error) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path probe = dir / fmt::format(".write-probe-{}-{}", ::getpid(), counter.fetch_add(1));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetError(error, fmt::format("{} {} cannot be written: {}", what, dir.string(), std::strerror(errno)));
    return false;
  }
  ::close(fd);
  if (::unlink(probe.c_str()) != 0) {
    SetError(error, fmt::format("{} {}: cannot remove the probe file {}: {}", what, dir.string(), probe.string(),
                                std::strerror(errno)));
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path DefaultDataFolder() { return DefaultFolder(Place::Data); }

std::filesystem::path DefaultFolder(Place place) {
  const char* variable = place == Place::Data ? "XDG_DATA_HOME" : place == Place::Config ? "XDG_CONFIG_HOME" : "XDG_STATE_HOME";
  const std::filesystem::path under_home = place == Place::Data     ? std::filesystem::path(".local") / "share"
                                           : place == Place::Config ? std::filesystem::path(".config")
                                                                    : std::filesystem::path(".local") / "state";
  // The XDG base-directory rules say a relative XDG_*_HOME is to be ignored.
  if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/') return std::filesystem::path(xdg) / kFolderName;
  if (const std::string home = HomeFolder(); !home.empty()) return std::filesystem::path(home) / under_home / kFolderName;
  // Without a home folder the three places share one parent, so Config and State get sub-folders
  // of it: run from /tmp, Config is /tmp/marble-machine/config.
  const char* last = place == Place::Data ? "" : place == Place::Config ? "config" : "state";
  return std::filesystem::current_path() / kFolderName / last;
}

namespace {

// The checks every folder gets: absolute, a folder (made when missing), writable.
std::optional<std::filesystem::path> MakeFolder(const std::filesystem::path& dir, std::string_view what, std::string* error) {
  if (dir.empty()) {
    SetError(error, fmt::format("no {} given (empty path)", what));
    return std::nullopt;
  }
  std::error_code ec;
  // Made absolute once here, so a later change of the working directory does not move the folder.
  const std::filesystem::path folder = std::filesystem::absolute(dir, ec).lexically_normal();
  if (ec) {
    SetError(error, fmt::format("{} {}: {}", what, dir.string(), ec.message()));
    return std::nullopt;
  }
  // status follows symbolic links, so a link to a folder passes as a folder.
  const auto status = std::filesystem::status(folder, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    SetError(error, fmt::format("{} {} is a file, not a folder", what, folder.string()));
    return std::nullopt;
  }
  if (!std::filesystem::exists(status)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      SetError(error, fmt::format("cannot create {} {}: {}", what, folder.string(), ec.message()));
      return std::nullopt;
    }
  }
  // The probe comes last because it needs the folder to exist.
  if (!ProbeWritable(folder, what, error)) return std::nullopt;
  return folder;
}

}  // namespace

bool InitDataFolder(const std::filesystem::path& dir, std::string* error) {
  const auto folder = MakeFolder(dir, "data folder", error);
  if (!folder) return false;
  CurrentFolder() = *folder;
  return true;
}

// The reference is to the stored path itself, so its value changes under a caller that holds it
// when InitDataFolder succeeds again.
const std::filesystem::path& DataFolder() { return CurrentFolder(); }

bool InitFolder(Place place, const std::filesystem::path& dir, std::string* error) {
  if (place == Place::Data) return InitDataFolder(dir, error);
  const auto folder = MakeFolder(dir, place == Place::Config ? "config folder" : "state folder", error);
  if (!folder) return false;
  PlaceFolder(place) = *folder;
  return true;
}

const std::filesystem::path& Folder(Place place) {
  // The fallback is decided on each call, so an unset Config or State follows a data folder that
  // is set later.
  if (place == Place::Data || PlaceFolder(place).empty()) return CurrentFolder();
  return PlaceFolder(place);
}

// Neither folder is created here: `to` must already exist for the move to succeed.
std::string MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to, std::string_view name) {
  namespace fs = std::filesystem;
  const fs::path old_file = from / std::string(name);
  const fs::path new_file = to / std::string(name);
  std::error_code ec;
  // Without the equivalent test, one folder given twice would look like a file present in both
  // places. equivalent returns false when it fails, for example on a missing folder, and the file
  // checks then decide.
  if (fs::equivalent(from, to, ec) || !fs::is_regular_file(old_file, ec)) return {};
  // rename replaces an existing target, so this check must come before it.
  if (fs::exists(new_file, ec)) {
    return fmt::format("{} is in {} and in {}: the one in {} is used, the old one left where it is", name,
                       from.string(), to.string(), to.string());
  }
  fs::rename(old_file, new_file, ec);
  if (ec == std::errc::cross_device_link) {
    // Another file system: a whole copy first, and the old file goes only once the copy is complete.
    std::string write_error;
    // The stream closes when the lambda returns, before the old file is removed. is_open tells a
    // failed open from an empty file, as both yield an empty string.
    const std::optional<std::string> content = [&]() -> std::optional<std::string> {
      std::ifstream in(old_file, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (in.bad() || !in.is_open()) return std::nullopt;
      return text;
    }();
    if (!content || !WriteFileAtomically(new_file, *content, &write_error))
      return fmt::format("{} could not be copied from {} to {} ({}): it stays where it was", name, from.string(),
                         to.string(), content ? write_error : std::string("unreadable"));
    ec.clear();
    fs::remove(old_file, ec);
    return fmt::format("{} moved from {} to {}", name, from.string(), to.string());
  }
  // ec still holds the result of the rename here, because the copy branch has returned.
  if (ec) return fmt::format("{} could not be moved from {} to {}: {}", name, from.string(), to.string(), ec.message());
  return fmt::format("{} moved from {} to {}", name, from.string(), to.string());
}

bool FileExists(std::string_view name, Place place) {
  std::string why;
  const auto path = Resolve(name, place, &why);
  if (!path) {
    log::Error(fmt::format("FileExists: {}", why));
    return false;
  }
  std::error_code ec;
  return std::filesystem::is_regular_file(*path, ec);
}

std::optional<std::string> ReadFile(std::string_view name, Place place) {
  std::string why;
  const auto path = Resolve(name, place, &why);
  if (!path) {
    log::Error(fmt::format("ReadFile: {}", why));
    return std::nullopt;
  }
  std::error_code ec;
  const auto status = std::filesystem::status(*path, ec);
  // ConfigFile::Read relies on this silent case to treat a missing file as an empty config.
  if (!std::filesystem::exists(status)) return std::nullopt;
  // Checked before the open, since opening a named pipe for reading can block until a writer
  // appears.
  if (!std::filesystem::is_regular_file(status)) {
    log::Error(fmt::format("ReadFile: {} is not a regular file", path->string()));
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  // istreambuf_iterator copies the raw bytes, white space included. An empty file gives an empty
  // string, not nullopt.
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !in.is_open()) {
    log::Error(fmt::format("ReadFile: cannot read {}: {}", path->string(), std::strerror(errno)));
    return std::nullopt;
  }
  return content;
}

bool WriteFile(std::string_view name, std::string_view content, std::string* error, Place place) {
  std::string why;
  const auto path = Resolve(name, place, &why);
  if (!path) {
    SetError(error, fmt::format("WriteFile: {}", why));
    return false;
  }
  // A name such as "a/b.txt" needs folder a first, because WriteFileAtomically puts its temporary
  // file beside the target and creates no folders.
  if (path->has_parent_path() && path->parent_path() != Folder(place)) {
    std::error_code ec;
    std::filesystem::create_directories(path->parent_path(), ec);
    if (ec) {
      SetError(error, fmt::format("WriteFile: cannot create folder {}: {}", path->parent_path().string(), ec.message()));
      return false;
    }
  }
  std::string write_error;
  if (!WriteFileAtomically(*path, content, &write_error)) {
    SetError(error, fmt::format("WriteFile: {}", write_error));
    return false;
  }
  return true;
}

}  // namespace engine::storage
