#include "game/app/autoplay_jobs.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <type_traits>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

namespace game {
namespace {

// The report crosses the pipe as its bytes: both ends are the same program.
static_assert(std::is_trivially_copyable_v<AutoplayReport>);

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads exactly `size` bytes; false at an early end (the child died first).
bool ReadAll(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<AutoplayJob> PlanAutoplayJobs(int jobs, std::uint64_t seed, std::int64_t bets) {
  std::vector<AutoplayJob> plan;
  if (jobs < 1) return plan;
  for (int k = 0; k < jobs; ++k) {
    AutoplayJob job;
    job.index = k;
    job.seed = seed + static_cast<std::uint64_t>(k);
    job.bets = bets / jobs + (k < bets % jobs ? 1 : 0);
    plan.push_back(job);
  }
  return plan;
}

void MergeAutoplayReport(AutoplayReport& total, const AutoplayReport& part) {
  total.rounds += part.rounds;
  total.bets += part.bets;
  total.launches += part.launches;
  total.points_bet += part.points_bet;
  total.points_paid += part.points_paid;
  for (std::size_t r = 0; r < total.hits_by_rate.size(); ++r) total.hits_by_rate[r] += part.hits_by_rate[r];
  total.misses += part.misses;
  total.tickets += part.tickets;
  total.coins_spent += part.coins_spent;
  total.coins_refilled += part.coins_refilled;
  total.bonus_targets += part.bonus_targets;
  total.stuck_balls += part.stuck_balls;
  total.ticks += part.ticks;
}

std::optional<AutoplayJob> ForkAutoplayJobs(int jobs, std::uint64_t seed, std::int64_t bets,
                                            AutoplayJobsResult& result) {
  const auto started = std::chrono::steady_clock::now();
  result = {};
  result.jobs = PlanAutoplayJobs(jobs, seed, bets);
  struct Child {
    pid_t pid = -1;
    int fd = -1;
  };
  std::vector<Child> children;
  for (AutoplayJob& job : result.jobs) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      result.error = fmt::format("cannot make a pipe for job {}: {}", job.index + 1, std::strerror(errno));
      break;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The child keeps only its own write end.
      ::close(fds[0]);
      for (const Child& c : children) ::close(c.fd);
      job.report_fd = fds[1];
      return job;
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      result.error = fmt::format("cannot start job {}: {}", job.index + 1, std::strerror(errno));
      break;
    }
    children.push_back({pid, fds[0]});
  }

  // Each child writes its report once, at its end: read them in job order.
  bool first = true;
  for (std::size_t k = 0; k < children.size(); ++k) {
    AutoplayReport part;
    const bool got = ReadAll(children[k].fd, &part, sizeof part);
    ::close(children[k].fd);
    int status = 0;
    while (::waitpid(children[k].pid, &status, 0) < 0 && errno == EINTR) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (code != 0 && result.exit_code == 0) result.exit_code = code;
    if (!got) {
      if (result.error.empty())
        result.error = fmt::format("job {} (seed {}) ended without a report (exit code {})", k + 1,
                                   result.jobs[k].seed, code);
      continue;
    }
    if (first) result.merged.stage = part.stage;
    first = false;
    MergeAutoplayReport(result.merged, part);
  }
  if (children.size() < result.jobs.size() && result.exit_code == 0) result.exit_code = 1;
  if (!result.error.empty() && result.exit_code == 0) result.exit_code = 1;
  result.merged.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return std::nullopt;
}

bool SendAutoplayReport(const AutoplayJob& job, const AutoplayReport& report) {
  if (job.report_fd < 0) return false;
  const bool sent = WriteAll(job.report_fd, &report, sizeof report);
  ::close(job.report_fd);
  return sent;
}

std::string AutoplayJobsResult::Summary() const {
  std::string seeds, shares;
  for (const AutoplayJob& job : jobs) {
    seeds += fmt::format("{}{}", seeds.empty() ? "" : " ", job.seed);
    shares += fmt::format("{}{}", shares.empty() ? "" : " ", job.bets);
  }
  return fmt::format("{}\n  {} jobs on {} processes: seeds {}; bets {}", merged.Summary(), jobs.size(), jobs.size(),
                     seeds, shares);
}

}  // namespace game
