#pragma once
// One copy of the program per data folder: an exclusive lock on an open
// lock file in the folder (flock). The kernel drops it when the holder's
// last descriptor closes, however the process ends, so a crash never blocks
// the next start and a lock file left behind means nothing by itself. The
// holder writes its process id into the file, for the message a second copy
// gives.
#include <filesystem>
#include <memory>
#include <string>

namespace engine::storage {

inline constexpr const char* kLockFileName = "marble.lock";

class FolderLock {
 public:
  enum class Result { Taken, HeldElsewhere, Failed };

  // Tries once, without waiting. Taken: `*lock` holds the folder until it
  // is destroyed. HeldElsewhere: another process holds it; `*holder` is the
  // process id it wrote (empty when it wrote none yet). Failed: the lock
  // file cannot be opened or locked; `*error` says why.
  static Result Take(const std::filesystem::path& folder, std::unique_ptr<FolderLock>* lock, std::string* holder,
                     std::string* error);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine::storage
