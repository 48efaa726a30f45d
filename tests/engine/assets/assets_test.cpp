/*
 * Checks how asset names are turned into files under a root folder, and how that root is chosen.
 * Most tests fill a temporary root with small files, then ask for them with and without extensions
 * and compare the text or path found. The root is process-wide state, so whoever sets it must
 * reset it, and the last test also puts the environment back. File contents are cached between
 * loads until the cache is cleared.
 */
#include "engine/assets/assets.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
namespace assets = engine::assets;
using engine::log::Severity;

class AssetsTest : public testing::Test {
 protected:
  void SetUp() override { assets::SetAssetRoot(root_.path()); }
  // An empty path drops the override, so later tests do not inherit a root whose folder is deleted
  // with this fixture.
  void TearDown() override { assets::SetAssetRoot({}); }
  // Creates the parent folders, then replaces the file. The stream is a temporary, so the text is
  // on disk when Put returns.
  void Put(const std::string& name, const std::string& text) {
    fs::create_directories((root_.path() / name).parent_path());
    std::ofstream(root_.path() / name, std::ios::binary | std::ios::trunc) << text;
  }
  testing_support::TempDir root_;
  testing_support::LogCapture log_;
};

TEST_F(AssetsTest, TextAssetIsFoundByNameThenByExtension) {
  Put("json/doll.json", "[doll]");
  Put("both", "exact");
  Put("both.json", "json");
  Put("notes.txt", "txt");
  Put("notes.xml", "xml");
  Put("UIPanel/Settings.xml", "<panel/>");
  Put("marked.json", "\xEF\xBB\xBF{}");
  // A folder whose name matches the .json try must be passed over, so that the search goes on to
  // folder.txt.
  fs::create_directories(root_.path() / "folder.json");
  Put("folder.txt", "the file, not the folder");
  struct Case {
    const char* path;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"json/doll", "[doll]"},
      {"json/doll.json", "[doll]"},
      {"both", "exact"},
      {"notes", "txt"},  // .txt comes before .xml
      {"UIPanel/Settings", "<panel/>"},
      {"marked", "{}"},  // byte order mark dropped
      {"folder", "the file, not the folder"},
      {"json/missing", std::nullopt},
      {"json", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(assets::LoadTextAsset(c.path), c.expected);
  }
  EXPECT_TRUE(log_.entries().empty());  // a missing asset is not worth a message
}

TEST_F(AssetsTest, PathsEscapingTheRootAreRefused) {
  // This file exists, so "./inside" is refused for its spelling although it would lead to a file
  // within the root.
  Put("inside.json", "x");
  // A real file beside the root: without the refusal, "../outside" could be found, so a missing
  // file cannot explain the result.
  std::ofstream(root_.path().parent_path() / "outside.json") << "secret";
  for (const char* path : {"../outside", "/etc/hostname", "", "a/../../outside", "./inside", "a//b"}) {
    SCOPED_TRACE(path);
    log_.Clear();
    EXPECT_EQ(assets::LoadTextAsset(path), std::nullopt);
    EXPECT_EQ(assets::FindAsset(path, {".json"}), std::nullopt);
    // One message from LoadTextAsset and one from FindAsset. The log is cleared for each path, so
    // the count does not add up.
    EXPECT_EQ(log_.Count(Severity::Error, "refused"), 2);
  }
  // It lies outside the temporary folder and would not be removed with it.
  fs::remove(root_.path().parent_path() / "outside.json");
}

TEST_F(AssetsTest, EachFileIsReadOnceUntilTheCacheIsCleared) {
  Put("json/string.json", "first");
  EXPECT_EQ(assets::LoadTextAsset("json/string"), "first");
  Put("json/string.json", "second");
  EXPECT_EQ(assets::LoadTextAsset("json/string"), "first");
  // The cache goes by the file found, not the name asked for; otherwise this spelling would read
  // "second".
  EXPECT_EQ(assets::LoadTextAsset("json/string.json"), "first");  // same file, other spelling
  assets::ClearAssetCache();
  EXPECT_EQ(assets::LoadTextAsset("json/string"), "second");
}

TEST_F(AssetsTest, FindAssetTriesExtensionsInOrder) {
  Put("Audio/coin.wav", "RIFF");
  Put("Audio/coin.ogg", "OggS");
  Put("Audio/bgm.ogg", "OggS");
  EXPECT_EQ(assets::FindAsset("Audio/coin", {".ogg", ".wav"}), root_.path() / "Audio/coin.ogg");
  // An extension given without its dot works as well.
  EXPECT_EQ(assets::FindAsset("Audio/coin", {"wav"}), root_.path() / "Audio/coin.wav");
  EXPECT_EQ(assets::FindAsset("Audio/bgm", {".wav", ".ogg"}), root_.path() / "Audio/bgm.ogg");
  EXPECT_EQ(assets::FindAsset("Audio/bgm.ogg", {}), root_.path() / "Audio/bgm.ogg");
  EXPECT_EQ(assets::FindAsset("Audio/none", {".wav", ".ogg"}), std::nullopt);
}

// Without a setting the root is found from where the program lies: the
// build lays out <build>/share/marble-machine as an install does, its
// assets/ the source tree's.
TEST(AssetRoot, DefaultsToEnvironmentThenTheProgramsDataFolder) {
  const char* saved = std::getenv("MARBLE_ASSET_DIR");
  // Copied at once, because the changes to the environment below may invalidate the pointer from
  // getenv.
  const std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;

  ::unsetenv("MARBLE_ASSET_DIR");
  // Resetting after each change of the variable makes the root be worked out afresh.
  assets::SetAssetRoot({});
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  // The ".." is folded away as text: /b/bin/../share becomes /b/share.
  EXPECT_EQ(assets::AssetRoot(), (exe.parent_path() / "../share/marble-machine/assets").lexically_normal());
  // Here MARBLE_ASSET_DIR is a compile-time macro, not the environment variable. The paths may be
  // spelled differently, so equivalent compares the folders they lead to.
  EXPECT_TRUE(fs::equivalent(assets::AssetRoot(), fs::path(MARBLE_ASSET_DIR)));
  EXPECT_EQ(assets::ProgramDataFolder(), assets::AssetRoot().parent_path());

  ::setenv("MARBLE_ASSET_DIR", "/opt/marble/assets", 1);
  assets::SetAssetRoot({});
  EXPECT_EQ(assets::AssetRoot(), fs::path("/opt/marble/assets"));

  // The variable is still set at this point, so this shows that an explicit root wins over it.
  assets::SetAssetRoot("/explicit");
  EXPECT_EQ(assets::AssetRoot(), fs::path("/explicit"));

  // A variable that was absent is removed again, not left empty. The root is reset afterwards so
  // that it follows the restored environment.
  old ? ::setenv("MARBLE_ASSET_DIR", old->c_str(), 1) : ::unsetenv("MARBLE_ASSET_DIR");
  assets::SetAssetRoot({});
}

}  // namespace
