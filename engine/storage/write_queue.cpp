/*
 * Runs posted file writes on one worker thread and hands their outcomes back. Post puts a job in
 * jobs_, Run writes it and moves the outcome to finished_, and TakeFinished empties that. mutex_
 * guards this shared state; a write counts as outstanding until its result is taken, not merely
 * until it is done.
 */
#include "engine/storage/write_queue.h"

#include <fmt/format.h>

#include <atomic>

#include "engine/storage/data_folder.h"
#include "engine/storage/file_ops.h"
#include "engine/storage/relative_name.h"

namespace engine::storage {
namespace {
std::atomic<std::size_t> g_outstanding{0};
}  // namespace

bool AnyWriteOutstanding() { return g_outstanding.load() > 0; }

// worker_ is declared last, so the members Run uses exist before the thread starts.
WriteQueue::WriteQueue() : worker_([this] { Run(); }) {}

WriteQueue::~WriteQueue() {
  {
    // Without the lock, the worker could test stopping_, miss the notification and sleep forever,
    // hanging the join.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
  // Results nobody took would otherwise keep AnyWriteOutstanding true after the queue is gone.
  g_outstanding -= outstanding_;
}

std::uint64_t WriteQueue::Post(std::string_view name, std::string content) {
  std::string why;
  const bool safe = IsSafeRelativeName(name, &why);
  if (safe && DataFolder().empty()) why = "there is no data folder";
  std::lock_guard lock(mutex_);
  const std::uint64_t ticket = next_ticket_++;
  ++outstanding_;
  ++g_outstanding;
  if (!why.empty()) {
    finished_.push_back(
        {ticket, std::string(name), false, fmt::format("WriteFile: refused name \"{}\": {}", name, why), {}});
    return ticket;
  }
  jobs_.push_back({ticket, std::string(name), DataFolder() / std::string(name), std::move(content)});
  wake_.notify_one();
  return ticket;
}

std::vector<WriteQueue::Result> WriteQueue::TakeFinished() {
  std::lock_guard lock(mutex_);
  std::vector<Result> out;
  out.swap(finished_);
  outstanding_ -= out.size();
  g_outstanding -= out.size();
  return out;
}

std::size_t WriteQueue::outstanding() const {
  std::lock_guard lock(mutex_);
  return outstanding_;
}

void WriteQueue::Drain() {
  std::unique_lock lock(mutex_);
  // An empty jobs_ is not enough: the worker removes a job before writing it, so busy_ covers that
  // one.
  drained_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void WriteQueue::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) break;  // stopping, and every posted write is done
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Unlocked during the disk work, so Post and TakeFinished need not wait for a sync.
    lock.unlock();
    std::error_code ec;
    if (job.path.has_parent_path()) std::filesystem::create_directories(job.path.parent_path(), ec);
    std::string error;
    std::string warning;
    const bool ok = WriteFileAtomically(job.path, job.content, &error, &warning);
    lock.lock();
    busy_ = false;
    finished_.push_back({job.ticket, std::move(job.name), ok, ok ? std::string() : "WriteFile: " + error, warning});
    if (jobs_.empty()) drained_.notify_all();
  }
  drained_.notify_all();
}

}  // namespace engine::storage
