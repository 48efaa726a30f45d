#include "app/command_line.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/exit_codes.h"
#include "app/help_footer.h"
#include "app/stderr_message.h"
#include "engine/playback/replay.h"
#include "game/app/game_settings.h"

namespace app {
namespace {

// Every flag's value is checked by one rule before anything starts: a bad
// value gets one line naming the flag and what it takes, and exit code 1.
// `why_not` returns what is wrong with the text, or nothing when it is good.
CLI::Validator Checked(std::function<std::string(const std::string&)> why_not) {
  return CLI::Validator([why_not = std::move(why_not)](std::string& text) { return why_not(text); }, "");
}

// The usual form: `ok` says whether the text is acceptable, `accepts` what is.
CLI::Validator Accepts(std::string accepts, std::function<bool(const std::string&)> ok) {
  return Checked([accepts = std::move(accepts), ok = std::move(ok)](const std::string& text) {
    return ok(text) ? std::string() : fmt::format("expects {}, not \"{}\"", accepts, text);
  });
}

// A whole number in decimal digits only ("1e3", "-1", "+2", " 5" are not),
// from lo to hi.
std::optional<std::uint64_t> PlainNumber(std::string_view text, std::uint64_t lo, std::uint64_t hi) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || text[0] < '0' || text[0] > '9' || ec != std::errc{} || ptr != end || value < lo || value > hi)
    return std::nullopt;
  return value;
}

// A whole number by the rule above; `what` names it for the message.
CLI::Validator WholeNumber(std::string_view what, std::uint64_t lo, std::uint64_t hi) {
  return Accepts(fmt::format("{} from {} to {}", what, lo, hi),
                 [lo, hi](const std::string& text) { return PlainNumber(text, lo, hi).has_value(); });
}

}  // namespace

std::optional<WindowSize> ParseWindowSize(const std::string& text) {
  // Both sides by the rule every number follows: " 10x10" and "+10x+10" are not sizes.
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto width = PlainNumber(std::string_view(text).substr(0, x), 1, 16384);
  const auto height = PlainNumber(std::string_view(text).substr(x + 1), 1, 16384);
  if (!width || !height) return std::nullopt;
  return WindowSize{static_cast<int>(*width), static_cast<int>(*height)};
}

std::optional<int> ParseCommandLine(int argc, char** argv, RunSettings& options) {
  CLI::App cli{"Marble Machine: a table-top marble machine arcade game", std::string(kProgramName)};
  cli.set_version_flag("--version", std::string(kProgramName) + " " + MARBLE_VERSION);
  cli.footer(kHelpFooter);
  constexpr std::uint64_t kMaxFrames = engine::input::Replay::kMaxTicks;  // a replay is held to the same
  constexpr std::uint64_t kMaxBets = 1'000'000'000;
  auto* headless = cli.add_flag("--headless", options.headless, "Run without a window or audio device");
  cli.add_option("--frames", options.frames, "Run N ticks of 1/60 s, then quit as the player would")
      ->check(WholeNumber("a whole number of ticks", 0, kMaxFrames));
  cli.add_option("--seed", options.seed, "Seed every random source, for a deterministic run")
      ->check(WholeNumber("a whole number", 0, UINT64_MAX));
  cli.add_option("--data-dir", options.data_dir,
                 "Folder for the saves, the log and downloaded tables (default: "
                 "$XDG_DATA_HOME/marble-machine)")
      // An empty name would quietly fall back on the default folder, the player's own.
      ->check(Accepts("a folder name", [](const std::string& text) { return !text.empty(); }));
  cli.add_option("--window-size", options.window_size,
                 "Window size in pixels, WxH (default: fit the screen); with --screenshot the picture's size "
                 "(default 720x1280)")
      ->check(Accepts("a size WxH from 1x1 to 16384x16384, e.g. 720x1280",
                      [](const std::string& text) { return ParseWindowSize(text).has_value(); }));
  cli.add_option("--screenshot", options.screenshot,
                 "With --headless: after the run (--frames or --script) draw one frame offscreen and write it as "
                 "a PNG")
      ->needs(headless);
  cli.add_option("--script", options.script,
                 "Drive the input from a script file; the run ends when the script does (then --screenshot)");
  cli.add_option("--sprite-dir", options.sprite_dir,
                 "Folder holding sprites.json and the sprites (default: MARBLE_SPRITE_DIR, then generated_assets in "
                 "../share/marble-machine from the program)")
      ->check(Accepts("a folder that exists", [](const std::string& text) {
        std::error_code ec;
        return std::filesystem::is_directory(text, ec);
      }));
  auto* autoplay =
      cli.add_option("--autoplay", options.autoplay,
                     "With --headless: a bot plays N bets through the same buttons and physics, then prints a summary")
          ->check(WholeNumber("a whole number of bets", 1, kMaxBets))
          ->needs(headless);
  auto* jobs_flag =
      cli.add_option("--jobs", options.jobs,
                     "With --autoplay: J independent games at once, one process each, seeds S, S+1, ... (S from "
                     "--seed, default 1), each in the folder job-K of the data folder; one merged summary")
          ->check(WholeNumber("a whole number of games", 1, 256))
          ->needs(autoplay);
  cli.add_option("--stage", options.stage, "With --autoplay: the stage to play (1 to 8)")
      ->check(WholeNumber("a stage number", 1, 8))
      ->needs(autoplay);
  cli.add_flag("--verbose", options.verbose, "Echo every log line to stderr, not only warnings and errors");
  cli.add_flag("--debug", options.debug, "Show the debug overlays from the start (F3 toggles them)");
  cli.add_option("--record", options.record,
                 "Write the run's replay (seed, starting record, input, final record) to FILE")
      ->excludes(jobs_flag);  // every game would write the same file
  auto* replay_flag =
      cli.add_option("--replay", options.replay,
                     "Play a replay written by --record, headless or in the window, on a store of its own");
  // --record with --replay is allowed: the replay of a replay is the same file, byte for byte.
  for (const char* other : {"--seed", "--script", "--autoplay", "--frames"}) replay_flag->excludes(other);
  // The settings that are also flags (the config file takes the same keys).
  for (const game::SettingKey& key : game::SettingKeys()) {
    if (!key.flag) continue;
    const std::string name(key.name);
    cli.add_option_function<std::string>(
           "--" + name, [&options, name](const std::string& value) { options.settings.emplace_back(name, value); },
           std::string(key.help) + fmt::format(" (also \"{}\" in {})", name, game::kConfigFileName))
        ->check(Checked([name](const std::string& value) {
          game::GameSettings scratch;
          std::string error;
          return game::ApplySetting(scratch, name, value, &error) ? std::string() : error;
        }));
  }
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here with 0; every other parser error is a
    // usage error, exit 1, whatever number CLI11 gives it.
    if (e.get_exit_code() == 0) return cli.exit(e);
    SayOnStderr(fmt::format("{} ({} --help lists the flags)", e.what(), kProgramName));
    return kExitUsage;
  }
  return std::nullopt;
}

}  // namespace app
