/*
 * Turns the window's placement into key = value lines and back. Loading checks each entry by
 * itself, logs what it cannot use, and only at the end keeps width with height and x with y as
 * pairs. Saving leaves out a pair that is not set, so the next load finds the default there.
 */
#include "app/window_state.h"

#include <charconv>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/storage/config_file.h"
#include "engine/storage/data_folder.h"

namespace app {
namespace {

constexpr int kLargest = 16384;  // as --window-size

// The whole text must be a number from lo to hi: "12px" stops from_chars before the end and is
// refused. On a refusal *out keeps its old value.
bool WholeNumber(std::string_view text, int lo, int hi, int* out) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc{} || ptr != end || value < lo || value > hi) return false;
  *out = value;
  return true;
}

}  // namespace

engine::platform::WindowPlacement LoadWindowPlacement() {
  engine::platform::WindowPlacement placement;
  const auto file = engine::storage::ConfigFile::Read(kWindowStateFile);
  int width = 0, height = 0;
  for (const engine::storage::ConfigEntry& entry : file.entries()) {
    int value = 0;
    bool good = true;
    if (entry.key == "width") good = WholeNumber(entry.value, 1, kLargest, &width);
    else if (entry.key == "height") good = WholeNumber(entry.value, 1, kLargest, &height);
    else if (entry.key == "x") good = WholeNumber(entry.value, -kLargest * 4, kLargest * 4, &value), placement.x = value;
    else if (entry.key == "y") good = WholeNumber(entry.value, -kLargest * 4, kLargest * 4, &value), placement.y = value;
    else if (entry.key == "fullscreen") {
      good = entry.value == "yes" || entry.value == "no";
      placement.fullscreen = entry.value == "yes";
    } else {
      engine::log::Warning(fmt::format("{}:{}: unknown key \"{}\"; line skipped", kWindowStateFile, entry.line, entry.key));
      continue;
    }
    if (!good) {
      engine::log::Warning(
          fmt::format("{}:{}: {} = \"{}\" is not usable; line skipped", kWindowStateFile, entry.line, entry.key, entry.value));
      // The comma expressions above have already stored value, still 0 after a refusal, so it is
      // cleared here; otherwise a bad line would pass for a real position of 0.
      if (entry.key == "x") placement.x.reset();
      if (entry.key == "y") placement.y.reset();
    }
  }
  // A size is both or neither; a place too.
  if (width > 0 && height > 0) {
    placement.width = width;
    placement.height = height;
  }
  // A file with x = 40 and no usable y ends with neither.
  if (!placement.x || !placement.y) placement.x.reset(), placement.y.reset();
  return placement;
}

void SaveWindowPlacement(const engine::platform::WindowPlacement& placement) {
  std::string text = "# The game's window at its last quit, written by the game (settings go in marble.conf).\n";
  if (placement.width > 0 && placement.height > 0)
    text += fmt::format("width = {}\nheight = {}\n", placement.width, placement.height);
  // Tests presence, not value: 0 is a real coordinate and is written, unlike a size of 0.
  if (placement.x && placement.y) text += fmt::format("x = {}\ny = {}\n", *placement.x, *placement.y);
  text += fmt::format("fullscreen = {}\n", placement.fullscreen ? "yes" : "no");
  std::string error;
  if (!engine::storage::WriteFile(kWindowStateFile, text, &error, engine::storage::Place::Config))
    engine::log::Warning(fmt::format("the window's size and place were not kept: {}", error));
}

}  // namespace app
