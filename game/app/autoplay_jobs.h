#pragma once
// Self-play at scale: `--autoplay N --jobs J` plays J independent games at
// once, one process each, so they share nothing (no scene, no store, no
// random source). Job k (0-based) plays its share of the N bets with seed
// S + k; the parent waits for all of them and adds their figures up into one
// report. The same seed and the same J give the same report (timings aside).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/app/autoplay.h"

namespace game {

struct AutoplayJob {
  int index = 0;              // 0-based
  std::uint64_t seed = 0;     // S + index
  std::int64_t bets = 0;      // this job's share of the bets
  int report_fd = -1;         // where the child sends its report
};

struct AutoplayJobsResult {
  AutoplayReport merged;                  // the sum of every job's figures; seconds is the wall time of all
  std::vector<AutoplayJob> jobs;          // in job order
  int processes = 0;                      // games started (a job with no bets starts none)
  int exit_code = 0;                      // the first non-zero exit code of a job, else 0
  std::string error;                      // why a job gave no report
  std::string Summary() const;            // the merged summary plus the jobs line
};

// Splits `bets` as evenly as it goes (the first jobs take one more).
std::vector<AutoplayJob> PlanAutoplayJobs(int jobs, std::uint64_t seed, std::int64_t bets);

// Forks one child process per job. In a child it returns that child's job:
// the caller plays it, hands the report to SendAutoplayReport and exits with
// its own exit code. In the parent it returns nullopt once every child has
// ended, with `result` filled. Call it before any thread is started.
std::optional<AutoplayJob> ForkAutoplayJobs(int jobs, std::uint64_t seed, std::int64_t bets,
                                            AutoplayJobsResult& result);

// In a child: the report goes up to the parent. False when it cannot be sent.
bool SendAutoplayReport(const AutoplayJob& job, const AutoplayReport& report);

// Adds `part`'s counts into `total` (the stage is the first job's).
void MergeAutoplayReport(AutoplayReport& total, const AutoplayReport& part);

}  // namespace game
