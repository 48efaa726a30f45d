/*
 * Lets a test run a complete update check in one process. SetUp prepares the data folder, the
 * settings, the engine with its HTTP client and routine host, the tables and the served documents,
 * and creates the station last. A test then changes what the server or the device holds and calls
 * Check, which steps station and engine in turn until no progress is active and the job queue is
 * empty. Settings and tables are process-wide, so SetUp reloads the tables and TearDown puts
 * default settings back.
 */
#pragma once
// A resource server on the loopback address and a station that checks it:
// the server holds the file-host list, the update list and the table files
// (the built-in tables unless a test changes them); the data folder is a
// fresh temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/net/http_client.h"
#include "engine/storage/data_folder.h"
#include "game/data/data_table_manager.h"
#include "game/resources/resource_loader.h"
#include "game/resources/resource_settings.h"
#include "game/services/corutine_instance.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/test_support.h"

namespace testing_support {

struct ListEntry {
  std::string name;
  int version;
};

// Entries keep their order and their duplicates, and names go in unescaped. Tests compare the
// stored list with this text byte for byte, so its spacing matters.
inline std::string UpdateListXml(const std::vector<ListEntry>& entries) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<UpdateFileInfoList xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  <Datas>\n";
  for (const auto& e : entries)
    xml += "    <UpdateFileInfo>\n      <FileName>" + e.name + "</FileName>\n      <VersionNum>" +
           std::to_string(e.version) + "</VersionNum>\n    </UpdateFileInfo>\n";
  return xml + "  </Datas>\n</UpdateFileInfoList>";
}

// The root is joined to paths such as json/doll.json, so it has to end with a slash.
inline std::string HostListXml(const std::string& root) {
  return "<?xml version=\"1.0\"?>\n<FileServerGroup>\n  <ServerList>\n    <FileHostInfo>\n      <RootPath>" + root +
         "</RootPath>\n      <Name>loopback</Name>\n      <Order>1</Order>\n      <Kind>GameFile</Kind>\n"
         "    </FileHostInfo>\n  </ServerList>\n</FileServerGroup>";
}

inline std::string BuiltInTable(const std::string& name) { return *engine::assets::LoadTextAsset("json/" + name); }

// The string table with the first record's texts changed.
inline std::string ChangedStringTable() {
  std::string text = BuiltInTable("string");
  // A text that is not in the table gives npos, and replace then throws std::out_of_range instead
  // of serving an unchanged table.
  const auto replace = [&text](const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
  };
  replace("每次命中後餘額總和", "更新後的得分");
  replace("Sum of Balances After Hits", "Balances Summed (updated)");
  return text;
}

class UpdateFixture : public ::testing::Test {
 protected:
  // The one-second stall limit ends a stalled transfer well inside RunUntil's 15 seconds, and the
  // 262144-byte cap has to hold the real tables while refusing the 1 MiB bodies of the fault
  // cases.
  static engine::net::HttpSettings QuickSettings() {
    engine::net::HttpSettings http;
    http.connect_timeout_seconds = 2;
    http.stall_timeout_seconds = 1;
    http.max_body_bytes = 256 * 1024;
    return http;
  }

  void SetUp() override {
    std::string error;
    // A subfolder, so that a test can put files beside the data folder and still inside the
    // temporary one.
    ASSERT_TRUE(engine::storage::InitDataFolder(dir.path() / "data", &error)) << error;
    game::ResourceServerSettings settings;
    settings.server = server.url();
    settings.http = QuickSettings();
    game::ApplyResourceSettings(settings);
    engine_ = std::make_unique<engine::Engine>();
    engine_->OwnSystem(engine::Phase::Routines, std::make_unique<engine::net::HttpClient>(settings.http));
    engine_->scene().CreateNode("CorutineInstance").AddComponent<game::CorutineInstance>();
    // Every test starts from the built-in tables.
    auto& tables = game::DataTableManager::Instance();
    // The manager is shared by the tests in the process; Unload makes the next check's state
    // changes visible.
    for (const auto kind :
         {game::EnumDataTables::DollData, game::EnumDataTables::StringData, game::EnumDataTables::EffectData}) {
      tables.LoadIntoTable(kind, BuiltInTable(*game::EnumClassValue::GetFileName(kind)));
      tables.SetFileState(kind, game::ReadDataState::Unload);
    }
    server.Set("/lanterns/filehostlist.xml", HostListXml(server.url() + "/files/"));
    for (const char* name : {"doll", "string", "effect"})
      server.Set(std::string("/files/json/") + name + ".json", BuiltInTable(name));
    station = std::make_unique<game::ResourceStation>();
  }

  void TearDown() override {
    station.reset();
    engine_.reset();
    game::ApplyResourceSettings({});
  }

  void ServeList(const std::vector<ListEntry>& entries) {
    server.Set("/lanterns/update_info.xml", UpdateListXml(entries));
  }
  void StoreLocal(const std::string& name, const std::string& content) {
    std::string error;
    ASSERT_TRUE(engine::storage::WriteFile(name, content, &error)) << error;
  }
  std::string Local(const std::string& name) { return engine::storage::ReadFile(name).value_or("<missing>"); }

  // Ticks (with the station's frame step) until `done` or 15 s of real time.
  void RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done() && std::chrono::steady_clock::now() < end) {
      station->Update();
      engine_->Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // The condition is evaluated once more here, so it must be free of side effects. A failure
    // leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(done()) << "timed out";
  }
  // One whole update check and the downloads it asked for.
  void Check() {
    station->DownloadUpdateInfo();
    Settle();
  }
  void Settle() {
    // Waiting on both covers a check that is between downloads as well as jobs queued outside a
    // check.
    RunUntil([this] { return !station->GetProgress().active && station->_loader->QueueCount() == 0; });
  }

  // Table requests (paths without query) in arrival order.
  std::vector<std::string> TableRequests() const {
    std::vector<std::string> out;
    for (const auto& r : server.requests())
      if (r.rfind("/files/", 0) == 0) out.push_back(r.substr(0, r.find('?')));
    return out;
  }

  static game::ReadDataState State(game::EnumDataTables kind) {
    return game::DataTableManager::Instance().DataState[static_cast<std::size_t>(kind)];
  }

  TempDir dir;
  LoopbackHttpServer server;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<game::ResourceStation> station;
};

}  // namespace testing_support
