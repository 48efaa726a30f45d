#include "game/app/autoplay_jobs.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <type_traits>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/stop_signals.h"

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

struct Child {
  std::size_t job = 0;  // index into the plan
  pid_t pid = -1;       // -1 once it has been waited for
  int fd = -1;
};

// Waits until `fd` can be read (a report, or its end), passing a stop signal
// the parent gets on to every game still playing, once: each then quits as a
// player would, saves, and sends what it played.
void AwaitReport(int fd, const std::vector<Child>& children, bool& passed_on) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    if (const int signal = engine::StopSignal(); signal != 0 && !passed_on) {
      passed_on = true;
      for (const Child& c : children)
        if (c.pid > 0) ::kill(c.pid, signal);
    }
    const int n = ::poll(&p, 1, 100);
    if (n > 0 || (n < 0 && errno != EINTR)) return;
  }
}

// In a new game, before anything else: it leaves the terminal's signals to
// the parent (which passes them on, so that a game never gets one twice), it
// is told to stop when the parent is gone, and a report to a parent that is
// gone is an ordinary failed write, not the end of the process.
void BecomeAGame(pid_t parent) {
  ::setpgid(0, 0);
  ::signal(SIGPIPE, SIG_IGN);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have gone before the line above.
  if (::getppid() != parent) ::raise(SIGTERM);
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
  const pid_t parent = ::getpid();
  std::vector<Child> children;
  std::size_t wanted = 0;
  for (AutoplayJob& job : result.jobs) {
    // More games than bets: the games with none have nothing to play or report.
    if (job.bets <= 0) continue;
    ++wanted;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      result.error = fmt::format("cannot make a pipe for job {}: {}", job.index + 1, std::strerror(errno));
      break;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      BecomeAGame(parent);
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
    children.push_back({static_cast<std::size_t>(&job - result.jobs.data()), pid, fds[0]});
  }
  result.processes = static_cast<int>(children.size());

  // Each child writes its report once, at its end: read them in job order.
  bool first = true;
  bool passed_on = false;
  for (Child& child : children) {
    AutoplayReport part;
    AwaitReport(child.fd, children, passed_on);
    const bool got = ReadAll(child.fd, &part, sizeof part);
    ::close(child.fd);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    child.pid = -1;
    const std::size_t k = child.job;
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
  if (children.size() < wanted && result.exit_code == 0) result.exit_code = 1;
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
  return fmt::format("{}\n  {} jobs on {} processes: seeds {}; bets {}", merged.Summary(), jobs.size(), processes,
                     seeds, shares);
}

}  // namespace game
