#pragma once
// The game's settings: defaults here, then the config file in the data
// folder ("marble.conf"), then the command line. Every key lives in one
// table (SettingKeys), which both the config file and the program's flags
// read, so a setting is added in one place.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/resources/resource_settings.h"

namespace game {

// What the stand-in ad service does with a rewarded video.
enum class AdVideoMode {
  Finish,       // the video plays; watched to its end it reports finished
  Skip,         // the video plays and reports skipped
  Fail,         // showing fails at once
  Unavailable,  // the video is never ready
};

std::string_view AdVideoModeName(AdVideoMode mode);
std::optional<AdVideoMode> ParseAdVideoMode(std::string_view text);

struct GameSettings {
  AdVideoMode ad_video = AdVideoMode::Finish;
  // How long the stand-in's video runs, in seconds of game time.
  int ad_video_seconds = 5;
  // The ad network's ids. Placeholders: a real build sets its own in the
  // config file; nothing in the code depends on their values.
  std::string ad_game_id = "0000000";
  std::string ad_video_placement = "rewardedVideo";
  std::string ad_banner_unit = "banner";
  // Live updates: the resource server (none by default: nothing is
  // fetched), the UI kind's folder and extension, the HTTP limits.
  ResourceServerSettings resources;
  // No shakes, flashes or ball trail, for players who need calm motion.
  // Set from Settings too, which writes it to the config file.
  bool reduce_motion = false;
};

// One key: its name in the config file (and `--name` on the command line
// when `flag` is set), a help line, and how its value text is taken.
struct SettingKey {
  std::string_view name;
  std::string_view help;
  bool flag;
  bool (*set)(GameSettings& settings, std::string_view value, std::string* error);
};

std::span<const SettingKey> SettingKeys();

// Sets one key from its text; false (with *error) for an unknown key or a
// value the key does not take, leaving `settings` as it was.
bool ApplySetting(GameSettings& settings, std::string_view key, std::string_view value, std::string* error);

inline constexpr std::string_view kConfigFileName = "marble.conf";

// Defaults, then `file` in the config folder (a missing file is no error; bad
// lines and values are logged and skipped).
GameSettings LoadGameSettings(std::string_view file = kConfigFileName);

// The settings of this run: set by the program before the scene is built;
// defaults until then.
const GameSettings& CurrentSettings();
void SetCurrentSettings(GameSettings settings);

// Writes `key = value` into `file` in the data folder: the line of that key
// is replaced (or added at the end), every other line is kept as it was.
// False, with *error, when the file cannot be written.
bool StoreSetting(std::string_view key, std::string_view value, std::string* error,
                  std::string_view file = kConfigFileName);

}  // namespace game
