// The player record: the input is the stored text; it is loaded, saved and
// loaded again. Whatever the input, the second load gives the record the
// first load gave, and reads the saved text cleanly (nothing kept aside).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/preferences.h"
#include "fuzz/fuzz_support.h"
#include "game/core/save_load_data.h"

namespace {

engine::storage::Preferences& Store() {
  static engine::storage::Preferences* store = [] {
    // tmpfs when there is one: every save is a durable commit.
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string dir = (base / "marble-fuzz-record-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) fuzz::Broken("cannot make a temporary folder");
    std::string error;
    auto prefs = engine::storage::Preferences::Open(std::filesystem::path(dir) / "preferences.db", &error);
    if (!prefs) fuzz::Broken(error);
    engine::storage::SetSharedPreferences(std::move(prefs));
    return engine::storage::SharedPreferences();
  }();
  return *store;
}

int KeptAside(engine::storage::Preferences& prefs) {
  int n = 0;
  for (const auto& key : prefs.Keys())
    if (key.starts_with(game::SaveLoadData::UNREADABLE_PREFIX)) ++n;
  return n;
}

void DropKeptAside(engine::storage::Preferences& prefs) {
  for (const auto& key : prefs.Keys())
    if (key.starts_with(game::SaveLoadData::UNREADABLE_PREFIX)) prefs.DeleteKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  auto& prefs = Store();
  DropKeptAside(prefs);
  prefs.SetString(game::SaveLoadData::SAVE_NAME_J, std::string(fuzz::AsText(data, size)));
  const game::PlayerSaveData first = game::SaveLoadData::LoadDataJ();
  const std::string saved = game::SaveLoadData::SaveDataJ(first);
  const int aside = KeptAside(prefs);
  const game::PlayerSaveData second = game::SaveLoadData::LoadDataJ();
  fuzz::Check(second == first, "the saved record reads back different");
  fuzz::Check(KeptAside(prefs) == aside, "the saved text did not read back cleanly");
  fuzz::Check(game::SaveLoadData::ToJson(second) == saved, "the record writes a different text the second time");
  return 0;
}
