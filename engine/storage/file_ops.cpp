#include "engine/storage/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/storage/durable_writes.h"

namespace engine::storage {
namespace {

std::string Errno(int err) { return std::strerror(err); }

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// The rename is only durable once the folder's entry is on disk too.
bool SyncFolder(const std::filesystem::path& folder, std::string* error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, fmt::format("cannot open folder {} to sync it: {}", folder.string(), Errno(errno)));
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  if (!ok) SetError(error, fmt::format("cannot sync folder {}: {}", folder.string(), Errno(err)));
  return ok;
}

bool WriteAll(int fd, std::string_view content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view content, std::string* error,
                         std::string* warning) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  // Same folder as the target, so the rename never crosses file systems.
  const std::filesystem::path temp =
      folder / fmt::format(".{}.tmp-{}-{}", target.filename().string(), ::getpid(), counter.fetch_add(1));

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, fmt::format("cannot create {}: {}", temp.string(), Errno(errno)));
    return false;
  }
  std::string step;
  int err = 0;
  if (!WriteAll(fd, content)) {
    step = "write";
  } else if (::fsync(fd) != 0) {
    step = "flush to disk";
  }
  err = errno;
  if (::close(fd) != 0 && step.empty()) {
    step = "close";
    err = errno;
  }
  if (step.empty() && std::rename(temp.c_str(), target.c_str()) != 0) {
    step = fmt::format("rename into place as {}", target.string());
    err = errno;
  }
  if (!step.empty()) {
    ::unlink(temp.c_str());
    SetError(error, fmt::format("cannot {} {}: {}", step, temp.string(), Errno(err)));
    return false;
  }
  // The new content is in place either way; a failed folder sync only means
  // a power cut could still bring back the old file.
  std::string sync_error;
  if (!SyncFolder(folder, &sync_error)) {
    if (warning != nullptr) *warning = std::move(sync_error);
    else log::Warning(sync_error);
  }
  NoteDurableWrite();
  return true;
}

MoveResult MoveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return MoveResult::kMoved;
  if (errno == EEXIST) return MoveResult::kTargetExists;
  if (errno != EINVAL && errno != ENOSYS) {
    SetError(error, fmt::format("cannot move {} to {}: {}", from.string(), to.string(), Errno(errno)));
    return MoveResult::kFailed;
  }
#endif
  // A file system without no-replace renames: a hard link fails on an
  // existing name just as atomically; then drop the old name.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return MoveResult::kMoved;
  }
  if (errno == EEXIST) return MoveResult::kTargetExists;
  // No hard links either (FAT): check, then rename; the gap between the two
  // is the best such a file system allows.
  std::error_code ec;
  if (std::filesystem::exists(to, ec)) return MoveResult::kTargetExists;
  if (std::rename(from.c_str(), to.c_str()) == 0) return MoveResult::kMoved;
  SetError(error, fmt::format("cannot move {} to {}: {}", from.string(), to.string(), Errno(errno)));
  return MoveResult::kFailed;
}

}  // namespace engine::storage
