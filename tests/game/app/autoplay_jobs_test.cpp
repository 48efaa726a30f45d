// How --jobs shares the bets out and adds the reports up; the processes
// themselves are driven end to end in tests/e2e/autoplay.sh.
#include "game/app/autoplay_jobs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AutoplayJobs, BetsAreSharedAsEvenlyAsTheyGoWithConsecutiveSeeds) {
  struct Case {
    int jobs;
    std::uint64_t seed;
    std::int64_t bets;
    std::vector<std::int64_t> shares;
  };
  const std::vector<Case> cases = {
      {1, 7, 10, {10}},
      {3, 5, 31, {11, 10, 10}},
      {4, 0, 8, {2, 2, 2, 2}},
      {3, 1, 2, {1, 1, 0}},  // more games than bets: the last ones play none
      {2, 18446744073709551615ULL, 3, {2, 1}},  // the seeds wrap round like any unsigned number
  };
  for (const Case& c : cases) {
    const auto plan = game::PlanAutoplayJobs(c.jobs, c.seed, c.bets);
    ASSERT_EQ(plan.size(), c.shares.size());
    std::int64_t total = 0;
    for (std::size_t k = 0; k < plan.size(); ++k) {
      EXPECT_EQ(plan[k].index, static_cast<int>(k));
      EXPECT_EQ(plan[k].seed, c.seed + k);
      EXPECT_EQ(plan[k].bets, c.shares[k]) << c.jobs << " jobs, " << c.bets << " bets, job " << k;
      total += plan[k].bets;
    }
    EXPECT_EQ(total, c.bets);
  }
  EXPECT_TRUE(game::PlanAutoplayJobs(0, 1, 10).empty());
}

}  // namespace
