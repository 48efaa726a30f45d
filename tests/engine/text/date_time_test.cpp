// A local time held in date-time ticks is written as it reads, whatever the
// machine's time zone, and no tick value can upset it.
#include "engine/text/date_time.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// 2026-12-24 10:04:48 in date-time ticks (100 ns from 0001-01-01).
constexpr std::int64_t kChristmasEve = 639'337'034'880'000'000;

class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    if (const char* was = std::getenv("TZ")) saved_ = was;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST(DateTimeTicks, WritesTheLocalTimeAsItReadsInEveryZone) {
  for (const char* zone : {"UTC", "Asia/Taipei", "America/Los_Angeles"}) {
    SCOPED_TRACE(zone);
    ZoneGuard guard(zone);
    EXPECT_EQ(engine::text::FormatDateTimeTicks(kChristmasEve, "en_US"), "12/24/26, 10:04:48\u202fAM");
  }
}

TEST(DateTimeTicks, AnyTickValueGivesSomeText) {
  for (std::int64_t ticks : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}, std::int64_t{0},
                             std::numeric_limits<std::int64_t>::max()})
    EXPECT_FALSE(engine::text::FormatDateTimeTicks(ticks, "en_US").empty()) << ticks;
}

}  // namespace
