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

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// The full path of `name`, or nullopt with the reason in *why.
std::optional<std::filesystem::path> Resolve(std::string_view name, std::string* why) {
  if (CurrentFolder().empty()) {
    *why = "the data folder is not set up yet";
    return std::nullopt;
  }
  std::string reason;
  if (!IsSafeRelativeName(name, &reason)) {
    *why = fmt::format("refused file name \"{}\": {}", name, reason);
    return std::nullopt;
  }
  return CurrentFolder() / std::filesystem::path(std::string(name));
}

bool ProbeWritable(const std::filesystem::path& dir, std::string* error) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path probe = dir / fmt::format(".write-probe-{}-{}", ::getpid(), counter.fetch_add(1));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetError(error, fmt::format("data folder {} cannot be written: {}", dir.string(), std::strerror(errno)));
    return false;
  }
  ::close(fd);
  if (::unlink(probe.c_str()) != 0) {
    SetError(error, fmt::format("data folder {}: cannot remove the probe file {}: {}", dir.string(), probe.string(),
                                std::strerror(errno)));
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path DefaultDataFolder() {
  // The XDG base-directory rules say a relative XDG_DATA_HOME is to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return std::filesystem::path(xdg) / kFolderName;
  }
  const char* home = std::getenv("HOME");
  if (!home || home[0] == '\0') {
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / kFolderName;
  return std::filesystem::current_path() / kFolderName;
}

bool InitDataFolder(const std::filesystem::path& dir, std::string* error) {
  if (dir.empty()) {
    SetError(error, "no data folder given (empty path)");
    return false;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(dir, ec).lexically_normal();
  if (ec) {
    SetError(error, fmt::format("data folder {}: {}", dir.string(), ec.message()));
    return false;
  }
  const auto status = std::filesystem::status(folder, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    SetError(error, fmt::format("data folder {} is a file, not a folder", folder.string()));
    return false;
  }
  if (!std::filesystem::exists(status)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      SetError(error, fmt::format("cannot create data folder {}: {}", folder.string(), ec.message()));
      return false;
    }
  }
  if (!ProbeWritable(folder, error)) return false;
  CurrentFolder() = folder;
  return true;
}

const std::filesystem::path& DataFolder() { return CurrentFolder(); }

bool FileExists(std::string_view name) {
  std::string why;
  const auto path = Resolve(name, &why);
  if (!path) {
    log::Error(fmt::format("FileExists: {}", why));
    return false;
  }
  std::error_code ec;
  return std::filesystem::is_regular_file(*path, ec);
}

std::optional<std::string> ReadFile(std::string_view name) {
  std::string why;
  const auto path = Resolve(name, &why);
  if (!path) {
    log::Error(fmt::format("ReadFile: {}", why));
    return std::nullopt;
  }
  std::error_code ec;
  const auto status = std::filesystem::status(*path, ec);
  if (!std::filesystem::exists(status)) return std::nullopt;
  if (!std::filesystem::is_regular_file(status)) {
    log::Error(fmt::format("ReadFile: {} is not a regular file", path->string()));
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !in.is_open()) {
    log::Error(fmt::format("ReadFile: cannot read {}: {}", path->string(), std::strerror(errno)));
    return std::nullopt;
  }
  return content;
}

bool WriteFile(std::string_view name, std::string_view content, std::string* error) {
  std::string why;
  const auto path = Resolve(name, &why);
  if (!path) {
    SetError(error, fmt::format("WriteFile: {}", why));
    return false;
  }
  if (path->has_parent_path() && path->parent_path() != CurrentFolder()) {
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
