// The running game with a resource server set: the check starts by itself,
// the strip shows while tables download and goes when they are in, and a
// text changed on the server is what the screens show afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/storage/data_folder.h"
#include "engine/ui/label.h"
#include "game/app/game_settings.h"
#include "game/resources/resource_updater.h"
#include "game/screens/common/ui_common.h"
#include "tests/game/core/game_fixture.h"
#include "tests/game/resources/update_fixture.h"

namespace {

using testing_support::LoopbackHttpServer;

class UpdateInGame : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    std::string error;
    ASSERT_TRUE(engine::storage::InitDataFolder(dir.path() / "data", &error)) << error;
    server.Set("/lanterns/filehostlist.xml", testing_support::HostListXml(server.url() + "/files/"));
    server.Set("/lanterns/update_info.xml",
               testing_support::UpdateListXml({{"doll", 1}, {"string", 1}, {"effect", 1}}));
    for (const char* name : {"doll", "effect"})
      server.Set(std::string("/files/json/") + name + ".json", testing_support::BuiltInTable(name));
    // The string table waits for the test to let it go.
    server.Set("/files/json/string.json", LoopbackHttpServer::Response{200, testing_support::ChangedStringTable(),
                                                                       LoopbackHttpServer::Mode::StallAfterHead, 0});
    game::GameSettings settings;
    settings.resources.server = server.url();
    settings.resources.http.stall_timeout_seconds = 30;
    game::SetCurrentSettings(settings);
  }
  void TearDown() override {
    GameFixture::TearDown();
    game::SetCurrentSettings({});
    game::ApplyResourceSettings({});
  }
  void RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine_->Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(done()) << "timed out";
  }
  engine::Node& Find(const std::string& path) {
    engine::Node* node = game::UI_Common::Inst->node().parent()->Find(path);
    EXPECT_NE(node, nullptr) << path;
    return node ? *node : game::UI_Common::Inst->node();
  }
  engine::Node& Strip() { return Find("UpdateStrip/Pivot"); }
  std::string StripText() { return Find("UpdateStrip/Pivot/Label").GetComponent<engine::ui::Label>()->text(); }
  LoopbackHttpServer server;
};

TEST_F(UpdateInGame, TheStripFollowsTheDownloadsAndTheNewTextIsShown) {
  StartGame();
  ASSERT_NE(game::ResourceUpdater::Inst(), nullptr);
  RunUntil([&] { return server.CountRequests("/files/json/string.json") == 1; });
  engine_->Tick();
  EXPECT_TRUE(Strip().active_self());
  // Doll counts once it is stored (the writer thread may take a few frames); string is on its way.
  RunUntil([&] { return StripText() == "Updating data 2/3"; });
  const engine::Node& bar = Find("UpdateStrip/Pivot/Bar");
  EXPECT_NEAR(bar.local_scale().x, 1.0 / 3, 0.02);

  // Let the string table through: the server answers it in full this time.
  server.Set("/files/json/string.json", testing_support::ChangedStringTable());
  // The stalled transfer ends by its timeout only after 30 s; cancel it the
  // way a lost connection would end it, and the next check asks again.
  game::ResourceStation& station = *game::ResourceUpdater::Inst()->Station();
  station.GetCurrentProcess()->Transfer()->Dispose();
  RunUntil([&] { return !station.GetProgress().active; });
  engine_->Tick();
  EXPECT_FALSE(Strip().active_self()) << "gone when the update ends";
  EXPECT_EQ(game::DataTableManager::Instance().DataState[2], game::ReadDataState::ReadError);

  station.DownloadUpdateInfo();
  engine_->Tick();
  EXPECT_TRUE(Strip().active_self());
  RunUntil([&] { return !station.GetProgress().active && station._loader->QueueCount() == 0; });
  engine_->Tick();
  EXPECT_FALSE(Strip().active_self());
  EXPECT_EQ(server.CountRequests("/files/json/string.json"), 2);

  // A screen that sets its text now shows the downloaded one.
  game::UI_Common::Inst->ShowFloatHint(static_cast<std::uint16_t>(4001));
  const auto* label = game::UI_Common::Inst->node().Find("FloatHint/Pivot/Label")->GetComponent<engine::ui::Label>();
  EXPECT_TRUE(label->text() == "Balances Summed (updated)" || label->text() == "更新後的得分") << label->text();
}

TEST_F(UpdateInGame, WithoutAServerNothingIsFetched) {
  game::SetCurrentSettings({});
  StartGame();
  engine_->RunTicks(30);
  EXPECT_EQ(game::ResourceUpdater::Inst(), nullptr);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(Strip().active_self());
}

}  // namespace
