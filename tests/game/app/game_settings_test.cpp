/*
 * Checks how game settings are read from marble.conf, applied one key at a time and written back.
 * The tests that use the file first point InitDataFolder at a fresh temporary directory, so
 * loading, storing and the tests' own streams all meet in the same marble.conf. The others call
 * ApplySetting on a local GameSettings and need no folder. A refused value must leave the field as
 * it was, and the refusal is seen as a false return with an error text, or as a logged warning
 * when the file is loaded.
 */
#include "game/app/game_settings.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/storage/data_folder.h"
#include "tests/support/test_support.h"

namespace {

using engine::log::Severity;

TEST(GameSettingsTest, DefaultsThenConfigFileWithBadValuesSkipped) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  ASSERT_TRUE(engine::storage::InitDataFolder(dir.path(), nullptr));
  const game::GameSettings defaults = game::LoadGameSettings();
  EXPECT_EQ(defaults.ad_video, game::AdVideoMode::Finish);
  EXPECT_FALSE(defaults.ad_game_id.empty());

  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is loaded again.
  std::ofstream(dir.path() / "marble.conf") << "# test run\n"
                                               "ad-video = skip\n"
                                               "ad-video = sometimes\n"
                                               "ad-game-id = 1234567\n"
                                               "ad-banner-unit = has blanks\n"
                                               "ad-colour = red\n";
  const game::GameSettings read = game::LoadGameSettings();
  // The bad second ad-video line keeps the value from the line before it; it does not fall back to
  // the default, Finish.
  EXPECT_EQ(read.ad_video, game::AdVideoMode::Skip);
  EXPECT_EQ(read.ad_game_id, "1234567");
  EXPECT_EQ(read.ad_banner_unit, defaults.ad_banner_unit);
  // Line numbers in warnings count the comment line too: "# test run" is 1, so "sometimes" is on
  // 3, "has blanks" on 5 and ad-colour on 6.
  EXPECT_EQ(log.Count(Severity::Warning, "marble.conf:3: ad-video"), 1);
  EXPECT_EQ(log.Count(Severity::Warning, "marble.conf:5: ad-banner-unit"), 1);
  EXPECT_EQ(log.Count(Severity::Warning, "marble.conf:6: unknown key"), 1);
}

TEST(GameSettingsTest, ApplySettingTakesEveryModeAndRefusesTheRest) {
  for (const auto mode : {game::AdVideoMode::Finish, game::AdVideoMode::Skip, game::AdVideoMode::Fail,
                          game::AdVideoMode::Unavailable}) {
    game::GameSettings s;
    std::string error;
    EXPECT_TRUE(game::ApplySetting(s, "ad-video", game::AdVideoModeName(mode), &error)) << error;
    EXPECT_EQ(s.ad_video, mode);
  }
  game::GameSettings s;
  std::string error;
  // Case matters: the loop above had the spelling from AdVideoModeName accepted, and this
  // capitalised one is refused.
  EXPECT_FALSE(game::ApplySetting(s, "ad-video", "Finish", &error));
  EXPECT_FALSE(game::ApplySetting(s, "no-such-key", "1", &error));
  EXPECT_NE(error.find("unknown setting"), std::string::npos);
  EXPECT_EQ(s.ad_video, game::AdVideoMode::Finish);
}

TEST(GameSettingsTest, TheTransferLimitsComeFromTheFileWithinTheirRanges) {
  // The two keys differ at zero: a rate of 0 is taken, a deadline of 0 is not. "1e3" is refused,
  // not read as 1000.
  const struct {
    const char* key;
    const char* value;
    bool taken;
  } cases[] = {
      {"http-deadline", "20", true},   {"http-deadline", "0", false},  {"http-deadline", "3601", false},
      {"http-min-rate", "0", true},    {"http-min-rate", "64", true},  {"http-min-rate", "-1", false},
      {"http-min-rate", "1e3", false},
  };
  for (const auto& c : cases) {
    game::GameSettings s;
    std::string error;
    EXPECT_EQ(game::ApplySetting(s, c.key, c.value, &error), c.taken) << c.key << " = " << c.value;
  }
  // Both keys go into one object, so applying the second must not disturb the first.
  game::GameSettings s;
  std::string error;
  ASSERT_TRUE(game::ApplySetting(s, "http-deadline", "20", &error)) << error;
  ASSERT_TRUE(game::ApplySetting(s, "http-min-rate", "64", &error)) << error;
  EXPECT_EQ(s.resources.http.deadline_seconds, 20);
  EXPECT_EQ(s.resources.http.min_bytes_per_second, 64);
}

}  // namespace

namespace {

// A setting the game writes (reduce motion, from Settings): its own line is
// replaced or added, every other line stays as it was, and reading the file
// back gives the value.
TEST(GameSettingsTest, StoreSettingRewritesOnlyItsOwnLine) {
  testing_support::TempDir dir;
  ASSERT_TRUE(engine::storage::InitDataFolder(dir.path(), nullptr));
  const struct {
    const char* name;
    const char* before;  // nullptr: no file yet
    const char* after;
  } cases[] = {
      {"no file", nullptr, "reduce-motion = on\n"},
      {"added after the rest", "# mine\nad-video = skip", "# mine\nad-video = skip\nreduce-motion = on\n"},
      {"replaced in place", "ad-video = skip\n  reduce-motion= off\nad-game-id = 1\n",
       "ad-video = skip\nreduce-motion = on\nad-game-id = 1\n"},
      {"a second line of the key dropped", "reduce-motion = off\nreduce-motion = off\n", "reduce-motion = on\n"},
      {"a key that only starts the same stays", "reduce-motion-extra = 1\n", "reduce-motion-extra = 1\nreduce-motion = on\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the previous one's file. Where there is none, as before the first
    // case, remove just returns false.
    std::filesystem::remove(dir.path() / "marble.conf");
    if (c.before) std::ofstream(dir.path() / "marble.conf") << c.before;
    std::string error;
    ASSERT_TRUE(game::StoreSetting("reduce-motion", "on", &error)) << error;
    std::ifstream in(dir.path() / "marble.conf");
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, c.after);
    EXPECT_TRUE(game::LoadGameSettings().reduce_motion);
  }
  std::string error;
  // The last case left "reduce-motion = on" in the file, so this replaces an existing line with
  // the opposite value.
  ASSERT_TRUE(game::StoreSetting("reduce-motion", "off", &error)) << error;
  EXPECT_FALSE(game::LoadGameSettings().reduce_motion);
  game::GameSettings s;
  EXPECT_FALSE(game::ApplySetting(s, "reduce-motion", "maybe", &error));
  EXPECT_NE(error.find("on or off"), std::string::npos);
}

}  // namespace
