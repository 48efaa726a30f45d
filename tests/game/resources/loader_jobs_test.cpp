// Download jobs through the station: duplicates, order, one transfer at a time.
#include <gtest/gtest.h>

#include "engine/assets/asset_pack.h"
#include "tests/game/resources/update_fixture.h"

namespace {

using game::DownloadErrorType;
using game::DownloadInfo;
using game::ResourceFileKind;
using testing_support::LoopbackHttpServer;

// Drives the station's job queue directly through AddDownload and judges it by the strings its
// callbacks leave in calls.
class LoaderJobs : public testing_support::UpdateFixture {
 protected:
  void SetUp() override {
    // The base SetUp fills the server and creates the station, so it has to run before the station
    // is used. The empty list then names no table, and Check ends with an empty queue.
    UpdateFixture::SetUp();
    // Jobs need the default host: take it from the host list.
    server.Set("/lanterns/update_info.xml", testing_support::UpdateListXml({}));
    Check();
  }
  // Builds a callback that notes "tag:error:flag:size", with "-" for a null transfer. "a:1:8:3000"
  // is job a with error value 1, flag 8 and a body of 3000 bytes. The lambda keeps this, so the
  // fixture has to outlive the jobs.
  game::OnLoadFinish Record(std::string tag) {
    return [this, tag](engine::net::HttpTransfer* t, DownloadErrorType e, const DownloadInfo& info) {
      calls.push_back(tag + ":" + std::to_string(static_cast<int>(e)) + ":" + std::to_string(info.Flag) + ":" +
                      (t ? std::to_string(t->size()) : "-"));
      // While the callback runs this job is the current one and still queued.
      EXPECT_EQ(station->GetCurrentProcess()->Info().FileName, info.FileName);
    };
  }
  std::vector<std::string> calls;
};

TEST_F(LoaderJobs, DuplicatesAreFoundByLastNameSegmentPerKind) {
  testing_support::LogCapture log;
  EXPECT_TRUE(station->AddDownload(Record("a"), ResourceFileKind::UI, "ui/main"));
  // Both names reduce to "main" once folder and letter case are dropped, and the kind is the same,
  // so the second request is refused.
  EXPECT_FALSE(station->AddDownload(Record("b"), ResourceFileKind::UI, "menu/Main"));
  EXPECT_TRUE(log.Contains(" IsDuplicatedRequest : menu/Main"));
  EXPECT_TRUE(station->AddDownload(Record("c"), ResourceFileKind::XMLData, "main")) << "another kind";
  EXPECT_TRUE(station->AddDownload(Record("d"), ResourceFileKind::Common, "x/main"));
  EXPECT_TRUE(station->AddDownload(Record("e"), ResourceFileKind::Common, "x/main")) << "Common is never refused";
  // Jobs a, c, d and e; the one in transfer still counts as queued.
  EXPECT_EQ(station->_loader->QueueCount(), 4);
  EXPECT_EQ(station->GetCurrentProcess()->Info().FileName, "ui/main");
  Settle();
  EXPECT_EQ(calls.size(), 4U) << "one callback per queued job, none for the refused one";
}

TEST_F(LoaderJobs, OneTransferAtATimeInRequestOrderEachCallbackOnce) {
  server.Set("/files/a.bin", std::string(3000, 'a'));
  server.Set("/files/B.bin", "bb");
  server.Set("/files/slow.bin",
             LoopbackHttpServer::Response{200, std::string(10, 's'), LoopbackHttpServer::Mode::StallAfterHead, 5});
  // The check in SetUp has already made requests, so the comparison below starts behind them.
  const auto before = server.requests().size();
  // The leading slash here and the backslash on the next job add nothing to the requested paths,
  // /files/slow.bin and /files/a.bin.
  EXPECT_TRUE(station->AddDownload(Record("slow"), 7, ResourceFileKind::Common, "/slow.bin"));
  EXPECT_TRUE(station->AddDownload(Record("a"), 8, ResourceFileKind::Common, "\\a.bin"));
  EXPECT_TRUE(station->AddDownload(Record("b"), ResourceFileKind::Common, "B.bin"));
  EXPECT_TRUE(station->AddDownload(Record("missing"), ResourceFileKind::Common, "nothing.bin"));
  Settle();
  const auto requests = server.requests();
  EXPECT_EQ(std::vector<std::string>(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end()),
            (std::vector<std::string>{"/files/slow.bin", "/files/a.bin", "/files/B.bin", "/files/nothing.bin"}))
      << "the stalled job ends by its timeout, then the slot is free for the next";
  // Jobs added without a flag report 0. The stalled one ends with value 3 and no body, the absent
  // file with 2, and the two that arrive with 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"slow:3:7:0", "a:1:8:3000", "b:1:0:2", "missing:2:0:0"}));
  EXPECT_EQ(station->_loader->QueueCount(), 0);
}

TEST_F(LoaderJobs, AUiArchiveCanBeReadDuringItsCallbackAndIsUnloadedAfter) {
  // The 1 is the zero-based index of the main asset, so pin.mesh is meant and not readme.txt.
  server.Set("/files/ui/main.mmpack",
             engine::assets::AssetPack::Encode({{"readme.txt", "x"}, {"pin.mesh", "mmesh 1\nv 0 0 0\n"}}, 1));
  server.Set("/files/ui/broken.mmpack", "not an archive");
  std::shared_ptr<const engine::assets::Resource> taken;
  std::string brokenWhy;
  std::shared_ptr<engine::net::HttpTransfer> kept;
  EXPECT_TRUE(station->AddDownload(
      [&](engine::net::HttpTransfer* t, DownloadErrorType e, const DownloadInfo&) {
        ASSERT_EQ(e, DownloadErrorType::None);
        ASSERT_NE(t->archive(), nullptr);
        taken = t->archive()->MainAsset();
        // Holding the transfer past its callback lets the test ask afterwards whether its archive
        // was released.
        kept = t->shared_from_this();
      },
      ResourceFileKind::UI, "Main"));
  EXPECT_TRUE(station->AddDownload(
      [&](engine::net::HttpTransfer* t, DownloadErrorType e, const DownloadInfo&) {
        EXPECT_EQ(e, DownloadErrorType::None) << "the transfer itself went well";
        EXPECT_EQ(t->archive(), nullptr);
        brokenWhy = t->archive_error();
      },
      ResourceFileKind::UI, "broken"));
  Settle();
  auto mesh = std::dynamic_pointer_cast<const engine::assets::Mesh>(taken);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertices.size(), 1U) << "what the callback took stays with it";
  EXPECT_FALSE(kept->has_archive()) << "released after the callback";
  EXPECT_NE(brokenWhy.find("not a packed-asset archive"), std::string::npos);
}

TEST_F(LoaderJobs, NamesAreNormalised) {
  EXPECT_EQ(game::ResourceLoader::RestructuringFileName("ui/Main.txt"), "ui/main");
  EXPECT_EQ(game::ResourceLoader::RestructuringFileName("Doll.json"), "doll");
  // Only the last extension goes: "c.d.e" becomes "c.d", while backslashes turn into slashes and
  // letters into lower case.
  EXPECT_EQ(game::ResourceLoader::RestructuringFileName("a\\B\\c.d.e"), "a/b/c.d");
  EXPECT_EQ(game::ResourceLoader::RestructuringFileName("plain"), "plain");
}

}  // namespace
