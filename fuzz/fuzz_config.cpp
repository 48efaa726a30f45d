// The config file ("marble.conf"): the input is the file's text, parsed and
// applied to the game's settings through the same key table the program
// uses. Every good line has a key, and Find answers the last line of a key.
#include <string>

#include "engine/storage/config_file.h"
#include "fuzz/fuzz_support.h"
#include "game/app/game_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const auto config = engine::storage::ConfigFile::Parse(fuzz::AsText(data, size), "marble.conf");
  int last_line = 0;
  for (const auto& entry : config.entries()) {
    fuzz::Check(!entry.key.empty(), "an entry without a key");
    fuzz::Check(entry.line > last_line, "entries out of line order");
    last_line = entry.line;
    const auto* found = config.Find(entry.key);
    fuzz::Check(found != nullptr && found->line >= entry.line, "Find does not answer the last line of a key");
  }
  game::GameSettings settings;
  engine::storage::ConfigKeys keys;
  for (const game::SettingKey& key : game::SettingKeys()) {
    keys.Add(std::string(key.name), [&settings, set = key.set](std::string_view value, std::string* error) {
      return set(settings, value, error);
    });
  }
  keys.Apply(config);
  return 0;
}
