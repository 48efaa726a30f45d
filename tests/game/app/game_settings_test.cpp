#include "game/app/game_settings.h"

#include <fstream>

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

  std::ofstream(dir.path() / "marble.conf") << "# test run\n"
                                               "ad-video = skip\n"
                                               "ad-video = sometimes\n"
                                               "ad-game-id = 1234567\n"
                                               "ad-banner-unit = has blanks\n"
                                               "ad-colour = red\n";
  const game::GameSettings read = game::LoadGameSettings();
  EXPECT_EQ(read.ad_video, game::AdVideoMode::Skip);
  EXPECT_EQ(read.ad_game_id, "1234567");
  EXPECT_EQ(read.ad_banner_unit, defaults.ad_banner_unit);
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
  EXPECT_FALSE(game::ApplySetting(s, "ad-video", "Finish", &error));
  EXPECT_FALSE(game::ApplySetting(s, "no-such-key", "1", &error));
  EXPECT_NE(error.find("unknown setting"), std::string::npos);
  EXPECT_EQ(s.ad_video, game::AdVideoMode::Finish);
}

TEST(GameSettingsTest, TheTransferLimitsComeFromTheFileWithinTheirRanges) {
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
  game::GameSettings s;
  std::string error;
  ASSERT_TRUE(game::ApplySetting(s, "http-deadline", "20", &error)) << error;
  ASSERT_TRUE(game::ApplySetting(s, "http-min-rate", "64", &error)) << error;
  EXPECT_EQ(s.resources.http.deadline_seconds, 20);
  EXPECT_EQ(s.resources.http.min_bytes_per_second, 64);
}

}  // namespace
