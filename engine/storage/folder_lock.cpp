/*
 * Gives a folder one holder at a time through flock on a lock file inside it. Take tries the lock
 * without waiting; on success it writes the process id into the file, and on refusal it reads the
 * id found there for the caller. The lock lasts as long as the FolderLock's descriptor.
 */
#include "engine/storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine::storage {
namespace {

std::string ReadHolder(int fd) {
  char text[32] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return {};
  std::string holder(text, static_cast<std::size_t>(got));
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
  return holder;
}

}  // namespace

FolderLock::Result FolderLock::Take(const std::filesystem::path& folder, std::unique_ptr<FolderLock>* lock,
                                    std::string* holder, std::string* error) {
  const std::filesystem::path file = folder / kLockFileName;
  // Not truncated on open: the holder's id stays readable for a second copy.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = fmt::format("cannot open the lock file {}: {}", file.string(), std::strerror(errno));
    return Result::Failed;
  }
  int locked = 0;
  do locked = ::flock(fd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    // Saved first, because close may overwrite errno.
    const int why = errno;
    if (why == EWOULDBLOCK) {
      *holder = ReadHolder(fd);
      ::close(fd);
      return Result::HeldElsewhere;
    }
    ::close(fd);
    *error = fmt::format("cannot lock {}: {}", file.string(), std::strerror(why));
    return Result::Failed;
  }
  // Ours now: whatever a copy that died left in it is replaced by our id.
  const std::string id = fmt::format("{}\n", ::getpid());
  // Emptied first, as a shorter id would leave old digits behind: 99 written over 12345 would be
  // followed by a stray 45. flock does the excluding, so a failed write is ignored.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t wrote = ::pwrite(fd, id.data(), id.size(), 0);
  }
  lock->reset(new FolderLock(fd));
  return Result::Taken;
}

// Closing the descriptor drops the lock; the file itself stays.
FolderLock::~FolderLock() { ::close(fd_); }

}  // namespace engine::storage
