#include "game/app/game_settings.h"

#include <array>
#include <charconv>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/storage/config_file.h"

namespace game {
namespace {

constexpr std::array<std::pair<AdVideoMode, std::string_view>, 4> kAdVideoModes{{
    {AdVideoMode::Finish, "finish"},
    {AdVideoMode::Skip, "skip"},
    {AdVideoMode::Fail, "fail"},
    {AdVideoMode::Unavailable, "unavailable"},
}};

bool SetAdVideo(GameSettings& settings, std::string_view value, std::string* error) {
  const auto mode = ParseAdVideoMode(value);
  if (!mode) {
    if (error) *error = fmt::format("\"{}\" is not one of finish, skip, fail, unavailable", value);
    return false;
  }
  settings.ad_video = *mode;
  return true;
}

bool SetVideoSeconds(GameSettings& settings, std::string_view value, std::string* error) {
  int seconds = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  if (ec != std::errc() || end != value.data() + value.size() || seconds < 1 || seconds > 60) {
    if (error) *error = fmt::format("\"{}\" is not a whole number of seconds from 1 to 60", value);
    return false;
  }
  settings.ad_video_seconds = seconds;
  return true;
}

// An id goes to the ad network as it is: printable ASCII without blanks.
bool SetId(std::string& target, std::string_view value, std::string* error) {
  if (value.empty() || value.size() > 128) {
    if (error) *error = "expected an id of 1 to 128 characters";
    return false;
  }
  for (const char c : value) {
    if (c <= ' ' || c > '~') {
      if (error) *error = "an id is printable ASCII without blanks";
      return false;
    }
  }
  target = std::string(value);
  return true;
}

const std::array<SettingKey, 5> kKeys{{
    {"ad-video", "What the stand-in ad service does: finish, skip, fail or unavailable", true, SetAdVideo},
    {"ad-video-seconds", "How long the stand-in's video runs, in seconds of game time (1 to 60)", false,
     SetVideoSeconds},
    {"ad-game-id", "The ad network's game id", false,
     [](GameSettings& s, std::string_view v, std::string* e) { return SetId(s.ad_game_id, v, e); }},
    {"ad-video-placement", "The rewarded video's placement id", false,
     [](GameSettings& s, std::string_view v, std::string* e) { return SetId(s.ad_video_placement, v, e); }},
    {"ad-banner-unit", "The banner's unit id", false,
     [](GameSettings& s, std::string_view v, std::string* e) { return SetId(s.ad_banner_unit, v, e); }},
}};

GameSettings& Current() {
  static GameSettings settings;
  return settings;
}

}  // namespace

std::string_view AdVideoModeName(AdVideoMode mode) {
  for (const auto& [m, name] : kAdVideoModes)
    if (m == mode) return name;
  return "?";
}

std::optional<AdVideoMode> ParseAdVideoMode(std::string_view text) {
  for (const auto& [m, name] : kAdVideoModes)
    if (name == text) return m;
  return std::nullopt;
}

std::span<const SettingKey> SettingKeys() { return kKeys; }

bool ApplySetting(GameSettings& settings, std::string_view key, std::string_view value, std::string* error) {
  for (const SettingKey& k : kKeys) {
    if (k.name != key) continue;
    GameSettings changed = settings;
    if (!k.set(changed, value, error)) return false;
    settings = std::move(changed);
    return true;
  }
  if (error) *error = fmt::format("unknown setting \"{}\"", key);
  return false;
}

GameSettings LoadGameSettings(std::string_view file) {
  GameSettings settings;
  engine::storage::ConfigKeys keys;
  for (const SettingKey& k : kKeys) {
    keys.Add(std::string(k.name), [&settings, set = k.set](std::string_view value, std::string* error) {
      return set(settings, value, error);
    });
  }
  const engine::storage::ConfigFile config = engine::storage::ConfigFile::Read(file);
  const int taken = keys.Apply(config);
  if (taken > 0) engine::log::Info(fmt::format("{}: {} setting(s) read", file, taken));
  return settings;
}

const GameSettings& CurrentSettings() { return Current(); }
void SetCurrentSettings(GameSettings settings) { Current() = std::move(settings); }

}  // namespace game
