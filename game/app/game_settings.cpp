/*
 * Turns text settings into a GameSettings value, from a config file or one key at a time, and
 * writes single settings back to such a file. One table, kKeys, ties each key to a setter that
 * checks the text and stores the result; LoadGameSettings and ApplySetting both go through it, so
 * a key obeys the same rules either way. The settings in force live in one static object, replaced
 * whole by SetCurrentSettings and read through CurrentSettings. Loading, applying and storing do
 * not touch that object by themselves: the caller passes the result on.
 */
#include "game/app/game_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/storage/config_file.h"
#include "engine/storage/data_folder.h"

namespace game {
namespace {

// Read in both directions, by AdVideoModeName and ParseAdVideoMode. The names are also spelled out
// in SetAdVideo's error text and in the help of the ad-video key, so a new mode has to be added
// there too.
constexpr std::array<std::pair<AdVideoMode, std::string_view>, 4> kAdVideoModes{{
    {AdVideoMode::Finish, "finish"},
    {AdVideoMode::Skip, "skip"},
    {AdVideoMode::Fail, "fail"},
    {AdVideoMode::Unavailable, "unavailable"},
}};

// Like the other setters, it parses first and writes to its target only once the value is
// accepted, so a refusal leaves the old value in place. The error pointer may be null.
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
  // from_chars stops at the first character it can't use and still reports success, so the end has
  // to be compared as well: "12s" parses as 12 but stops before the "s" and is refused. An empty
  // text or a number too big for int sets ec.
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
    // Bytes above 127 are refused whether char is signed or not: they are negative and so below
    // the blank, or else above '~'.
    if (c <= ' ' || c > '~') {
      if (error) *error = "an id is printable ASCII without blanks";
      return false;
    }
  }
  target = std::string(value);
  return true;
}

bool SetServer(std::string& target, std::string_view value, std::string* error) {
  // An empty result means the URL was refused; the error pointer is handed on, as no message is
  // written here.
  std::string normal = NormaliseServerUrl(value, error);
  if (normal.empty()) return false;
  target = std::move(normal);
  return true;
}

// A whole number of seconds or bytes in [low, high].
template <class T>
bool SetNumber(T& target, std::string_view value, T low, T high, std::string* error) {
  // The type is named at each call, so the bounds and the parsed number share it. A number that
  // doesn't fit the type sets ec and is refused before the range matters.
  T parsed{};
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
  if (ec != std::errc() || end != value.data() + value.size() || parsed < low || parsed > high) {
    if (error) *error = fmt::format("expected a whole number from {} to {}", low, high);
    return false;
  }
  target = parsed;
  return true;
}

// A folder below a host's root ("ui/") or an extension (".mmpack"): short,
// plain characters, nothing that could climb out of the folder.
bool SetPathPart(std::string& target, std::string_view value, bool folder, std::string* error) {
  // The order counts: front() may only be called once the text is known not to be empty. Any ".."
  // is refused, even inside a name such as "a..b".
  const bool ok = !value.empty() && value.size() <= 64 && value.find("..") == std::string_view::npos &&
                  value.front() != '/' &&
                  std::all_of(value.begin(), value.end(), [folder](char c) {
                    // isalnum is undefined for negative values other than EOF, hence the cast to
                    // unsigned char.
                    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.' ||
                           (folder && c == '/');
                  });
  if (!ok) {
    if (error) *error = folder ? "expected a relative folder such as ui/" : "expected an extension such as .mmpack";
    return false;
  }
  target = std::string(value);
  return true;
}

// The words are matched exactly, so "On" or "on " is refused.
bool SetSwitch(bool& target, std::string_view value, std::string* error) {
  if (value == "on" || value == "true" || value == "yes" || value == "1") {
    target = true;
    return true;
  }
  if (value == "off" || value == "false" || value == "no" || value == "0") {
    target = false;
    return true;
  }
  if (error) *error = fmt::format("\"{}\" is not on or off", value);
  return false;
}

// Searched from the top by ApplySetting and walked in full by LoadGameSettings. The array size is
// written out and has to grow with each new entry.
const std::array<SettingKey, 15> kKeys{{
    {"ad-video", "What the stand-in ad service does: finish, skip, fail or unavailable", true, SetAdVideo},
    {"ad-video-seconds", "How long the stand-in's video runs, in seconds of game time (1 to 60)", false,
     SetVideoSeconds},
    {"ad-game-id", "The ad network's game id", false,
     [](GameSettings& s, std::string_view v, std::string* e) { return SetId(s.ad_game_id, v, e); }},
    {"ad-video-placement", "The rewarded video's placement id", false,
     [](GameSettings& s, std::string_view v, std::string* e) { return SetId(s.ad_video_placement, v, e); }},
    {"ad-banner-unit", "The banner's unit id", false,
     [](GameSettings& s, std::string_view v, std::string* e) { return SetId(s.ad_banner_unit, v, e); }},
    {"resource-server",
     "The resource server's URL (http://host:port); the game checks it for newer tables at start-up", true,
     [](GameSettings& s, std::string_view v, std::string* e) { return SetServer(s.resources.server, v, e); }},
    {"ui-folder", "Folder of the UI archives on a file host", false,
     [](GameSettings& s, std::string_view v, std::string* e) { return SetPathPart(s.resources.ui_folder, v, true, e); }},
    {"ui-extension", "Extension of the UI archives", false,
     [](GameSettings& s, std::string_view v, std::string* e) {
       return SetPathPart(s.resources.ui_extension, v, false, e);
     }},
    {"http-connect-timeout", "Seconds a download may take to connect", false,
     [](GameSettings& s, std::string_view v, std::string* e) {
       return SetNumber<long>(s.resources.http.connect_timeout_seconds, v, 1, 600, e);
     }},
    {"http-stall-timeout", "Seconds without data after which a download is given up", false,
     [](GameSettings& s, std::string_view v, std::string* e) {
       return SetNumber<long>(s.resources.http.stall_timeout_seconds, v, 1, 600, e);
     }},
    {"http-deadline", "Seconds a download may take in all, however it goes", false,
     [](GameSettings& s, std::string_view v, std::string* e) {
       return SetNumber<long>(s.resources.http.deadline_seconds, v, 1, 3600, e);
     }},
    {"http-min-rate", "Fewest bytes a second a download must bring, over each stall-timeout window (0: no minimum)",
     false,
     [](GameSettings& s, std::string_view v, std::string* e) {
       // The upper bound is 1 << 30, that is 1073741824 bytes a second; 0 is let through because
       // it switches the minimum off.
       return SetNumber<std::int64_t>(s.resources.http.min_bytes_per_second, v, 0, std::int64_t{1} << 30, e);
     }},
    {"http-max-bytes", "Largest body a download may have, in bytes", false,
     [](GameSettings& s, std::string_view v, std::string* e) {
       return SetNumber<std::int64_t>(s.resources.http.max_body_bytes, v, 1, std::int64_t{1} << 30, e);
     }},
    {"resource-centre-url", "Base URL the resource centre fetches mesh and texture archives from", false,
     [](GameSettings& s, std::string_view v, std::string* e) {
       if (!SetServer(s.resources.resources_url, v, e)) return false;
       // SetServer has just replaced the whole text, so setting the key again does not pile up
       // slashes.
       s.resources.resources_url += '/';
       return true;
     }},
    {"reduce-motion", "on: no screen shakes, flashes or ball trail (Settings switches it too)", true,
     [](GameSettings& s, std::string_view v, std::string* e) { return SetSwitch(s.reduce_motion, v, e); }},
}};

// Built on the first call, which makes it usable whatever order other static objects are
// initialised in.
GameSettings& Current() {
  static GameSettings settings;
  return settings;
}

}  // namespace

std::string_view AdVideoModeName(AdVideoMode mode) {
  for (const auto& [m, name] : kAdVideoModes)
    if (m == mode) return name;
  // Reached only by a value that has no entry in the table.
  return "?";
}

std::optional<AdVideoMode> ParseAdVideoMode(std::string_view text) {
  for (const auto& [m, name] : kAdVideoModes)
    if (name == text) return m;
  return std::nullopt;
}

std::span<const SettingKey> SettingKeys() { return kKeys; }

// Finds the key and runs its setter; an unknown key and a refused value both return false, with
// the reason in error.
bool ApplySetting(GameSettings& settings, std::string_view key, std::string_view value, std::string* error) {
  for (const SettingKey& k : kKeys) {
    if (k.name != key) continue;
    // The setter works on a copy, so the caller's settings change only when it succeeds, even for
    // a setter that takes more than one step.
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
    // The setter is copied into the lambda, while settings is captured by reference; that holds
    // because keys is a local too and is applied before the function returns.
    keys.Add(std::string(k.name), [&settings, set = k.set](std::string_view value, std::string* error) {
      return set(settings, value, error);
    });
  }
  const engine::storage::ConfigFile config = engine::storage::ConfigFile::Read(file);
  const int taken = keys.Apply(config);
  if (taken > 0) engine::log::Info(fmt::format("{}: {} setting(s) read", file, taken));
  return settings;
}

// The reference is to the one static object, so it shows the new values after a later
// SetCurrentSettings.
const GameSettings& CurrentSettings() { return Current(); }
void SetCurrentSettings(GameSettings settings) { Current() = std::move(settings); }

// Rewrites the file as text, line by line, so that comments, unknown keys and the order of the
// other lines survive. The value goes in as given, without passing through the key's setter.
bool StoreSetting(std::string_view key, std::string_view value, std::string* error, std::string_view file) {
  // A file that can't be read counts as empty: the loop is skipped and the new file holds just
  // this one setting.
  const std::string old = engine::storage::ReadFile(file).value_or(std::string());
  std::string out;
  bool replaced = false;
  std::size_t at = 0;
  while (at < old.size()) {
    std::size_t end = old.find('\n', at);
    // A last line without a newline runs to the end of the text; at then becomes size + 1, which
    // ends the loop, and the line gets its newline on output.
    if (end == std::string::npos) end = old.size();
    const std::string_view line(old.data() + at, end - at);
    // The key's own line: its name, then blanks, then '='.
    std::string_view rest = line.substr(line.find_first_not_of(" \t") == std::string_view::npos
                                            ? line.size()
                                            : line.find_first_not_of(" \t"));
    bool ours = false;
    // The prefix alone is not enough. With key "ad-video", the line "ad-video-seconds = 5" also
    // matches, but "-seconds = 5" is left over and doesn't start with '=', so the line is kept. In
    // "ad-video = skip" what is left after the blanks is "= skip", so that line is ours.
    if (rest.starts_with(key)) {
      rest.remove_prefix(key.size());
      rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t") == std::string_view::npos
                                                   ? rest.size()
                                                   : rest.find_first_not_of(" \t")));
      ours = rest.starts_with('=');
    }
    // The first line with the key is replaced where it stands; later duplicates match neither
    // branch and are dropped, so the key ends up in the file once.
    if (ours && !replaced) {
      out += fmt::format("{} = {}\n", key, value);
      replaced = true;
    } else if (!ours) {
      out.append(line);
      out += '\n';
    }
    at = end + 1;
  }
  // A key that is only present in a commented-out line counts as missing, since that line starts
  // with the comment sign, and is added at the end.
  if (!replaced) out += fmt::format("{} = {}\n", key, value);
  return engine::storage::WriteFile(file, out, error);
}

}  // namespace game
