#pragma once
// Whole-file writes into the data folder on a thread of their own, in the
// order they were posted. A durable write syncs the file and its folder,
// which takes 10 to 25 ms on an ordinary disk: more than a frame. The main
// thread posts the write and collects the outcome on a later frame.
//
// Names are checked on the posting thread (as WriteFile checks them); the
// worker only writes. Destroying the queue finishes every posted write.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::storage {

// Whether any queue has writes not yet taken (a headless run keeps real
// time while one has).
bool AnyWriteOutstanding();

class WriteQueue {
 public:
  struct Result {
    std::uint64_t ticket = 0;
    std::string name;
    bool ok = false;
    std::string error;
    std::string warning;  // written, but the folder could not be synced
  };

  WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;
  ~WriteQueue();

  // Queues a write of `content` to `name` in the data folder. A refused name
  // (or no data folder) finishes at once as a failure, reported through
  // TakeFinished like any other.
  std::uint64_t Post(std::string_view name, std::string content);
  // The writes that have finished since the last call, in posting order.
  std::vector<Result> TakeFinished();
  // Posted writes not yet taken by TakeFinished.
  std::size_t outstanding() const;
  // Waits until every posted write has been done.
  void Drain();

 private:
  struct Job {
    std::uint64_t ticket;
    std::string name;
    std::filesystem::path path;
    std::string content;
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<Job> jobs_;
  std::vector<Result> finished_;
  std::uint64_t next_ticket_ = 1;
  std::size_t outstanding_ = 0;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine::storage
