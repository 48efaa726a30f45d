// The update check against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/data/data_table_manager.h"
#include "game/resources/storage_room.h"
#include "tests/game/resources/update_fixture.h"

namespace {

using game::DataTableManager;
using game::EnumDataTables;
using game::ReadDataState;
using testing_support::ListEntry;
using testing_support::LoopbackHttpServer;
using testing_support::UpdateListXml;
using Mode = LoopbackHttpServer::Mode;

const std::vector<ListEntry> kAllAtOne = {{"doll", 1}, {"string", 1}, {"effect", 1}};

class UpdateFlow : public testing_support::UpdateFixture {
 protected:
  // The device as a finished check leaves it: list and the three tables.
  void StoreLastUpdate(const std::vector<ListEntry>& entries) {
    // The station stores documents with a newline added, so the prepared files carry one too.
    StoreLocal("update_info.xml", UpdateListXml(entries) + "\n");
    for (const char* name : {"doll", "string", "effect"})
      StoreLocal(std::string(name) + ".json", testing_support::BuiltInTable(name) + "\n");
  }
};

TEST_F(UpdateFlow, FirstCheckStoresEveryTableAndTheListInTableOrder) {
  // The list in another order: requests still go doll, string, effect.
  ServeList({{"effect", 1}, {"string", 1}, {"doll", 1}});
  // Serving the changed texts lets the checks below tell the downloaded table from the built-in
  // one, which SetUp has already loaded.
  server.Set("/files/json/string.json", testing_support::ChangedStringTable());
  testing_support::LogCapture log;
  station->DownloadUpdateInfo();
  // Stops at the first step in which doll leaves Unload. String must be Loading by then, so the
  // wanted tables are marked together and not one by one as the downloads proceed.
  RunUntil([this] { return State(EnumDataTables::DollData) != ReadDataState::Unload; });
  EXPECT_EQ(State(EnumDataTables::StringData), ReadDataState::Loading);
  Settle();

  EXPECT_TRUE(log.Contains("初次遊戲 建立update_info清單"));
  EXPECT_EQ(TableRequests(),
            (std::vector<std::string>{"/files/json/doll.json", "/files/json/string.json", "/files/json/effect.json"}));
  // False after a check that had something to download; a later check without downloads reports
  // true.
  EXPECT_FALSE(station->IsUpdateInfoReady());
  EXPECT_TRUE(station->IsFTPListLoaded());
  EXPECT_EQ(Local("update_info.xml"), UpdateListXml({{"effect", 1}, {"string", 1}, {"doll", 1}}) + "\n");
  EXPECT_EQ(Local("string.json"), testing_support::ChangedStringTable() + "\n");
  EXPECT_EQ(Local("doll.json"), testing_support::BuiltInTable("doll") + "\n");
  for (auto kind : {EnumDataTables::DollData, EnumDataTables::StringData, EnumDataTables::EffectData})
    EXPECT_EQ(State(kind), ReadDataState::HaveLoad);
  EXPECT_EQ(DataTableManager::GetTableString(4001), "更新後的得分");
  // Every data request carries a fresh time query.
  for (const auto& r : server.requests()) {
    if (r.rfind("/files/", 0) == 0) {
      EXPECT_NE(r.find("?file=-"), std::string::npos) << r;
    }
  }
}

// Later checks: what is downloaded and what is loaded from the device.
struct LaterCase {
  const char* name;
  std::vector<ListEntry> local;
  std::vector<ListEntry> served;
  std::vector<std::string> missing_files;  // deleted from the data folder before the check
  // In table order (doll, string, effect), because the names are compared with the requests in
  // order of arrival.
  std::vector<std::string> downloaded;
  // Whether the served list takes the place of the stored one; otherwise the stored one must stay
  // byte for byte.
  bool list_replaced;
  friend void PrintTo(const LaterCase& c, std::ostream* os) { *os << c.name; }
};

class LaterChecks : public UpdateFlow, public ::testing::WithParamInterface<LaterCase> {};

TEST_P(LaterChecks, DownloadOnlyWhatChangedOrIsMissing) {
  const LaterCase& c = GetParam();
  StoreLastUpdate(c.local);
  for (const auto& name : c.missing_files) std::filesystem::remove(engine::storage::DataFolder() / (name + ".json"));
  ServeList(c.served);
  // The stored copies differ from the served ones, so it shows which was loaded.
  server.Set("/files/json/string.json", testing_support::ChangedStringTable());
  const std::string listBefore = Local("update_info.xml");
  Check();

  std::vector<std::string> expected;
  for (const auto& name : c.downloaded) expected.push_back("/files/json/" + name + ".json");
  EXPECT_EQ(TableRequests(), expected);
  // Ready means that nothing had to be fetched, so it is the opposite of having downloads.
  EXPECT_EQ(station->IsUpdateInfoReady(), c.downloaded.empty());
  if (c.list_replaced) {
    EXPECT_EQ(Local("update_info.xml"), UpdateListXml(c.served) + "\n");
  } else {
    EXPECT_EQ(Local("update_info.xml"), listBefore);
  }
  const bool stringDownloaded = std::find(c.downloaded.begin(), c.downloaded.end(), "string") != c.downloaded.end();
  EXPECT_EQ(DataTableManager::GetTableString(4001), stringDownloaded ? "更新後的得分" : "每次命中後餘額總和");
  for (auto kind : {EnumDataTables::DollData, EnumDataTables::StringData, EnumDataTables::EffectData})
    EXPECT_EQ(State(kind), ReadDataState::HaveLoad) << "every table is loaded, from the device or the server";
}

// Entries are compared by position, and a larger served version asks for the entry's table. In
// AnotherOrder, position 0 has served string 1 against local doll 2 and asks for nothing, while
// position 1 has served doll 2 against local string 1 and asks for doll. Lists of 2 and 3 entries
// cannot be matched, and all three tables are fetched. A local version 5 against a served 1 counts
// as current, and the list with the 5 stays. A string entry listed twice with a larger version is
// fetched once.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaterChecks,
    ::testing::Values(
        LaterCase{"Unchanged", kAllAtOne, kAllAtOne, {}, {}, false},
        LaterCase{"OneChanged", kAllAtOne, {{"doll", 1}, {"string", 2}, {"effect", 1}}, {}, {"string"}, true},
        LaterCase{"LocalNewerIsCurrent", {{"doll", 1}, {"string", 5}, {"effect", 1}}, kAllAtOne, {}, {}, false},
        LaterCase{"FileMissing", kAllAtOne, kAllAtOne, {"effect"}, {"effect"}, true},
        LaterCase{"DifferentLengths", {{"doll", 1}, {"string", 1}}, kAllAtOne, {}, {"doll", "string", "effect"}, true},
        // Matched by position: the doll entry now faces a larger version.
        LaterCase{"AnotherOrder",
                  {{"doll", 2}, {"string", 1}, {"effect", 1}},
                  {{"string", 1}, {"doll", 2}, {"effect", 1}},
                  {},
                  {"doll"},
                  true},
        LaterCase{"NameListedTwice",
                  {{"doll", 1}, {"string", 1}, {"effect", 1}, {"string", 1}},
                  {{"doll", 1}, {"string", 2}, {"effect", 1}, {"string", 2}},
                  {},
                  {"string"},
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateFlow, AMissingFileIsLoggedByName) {
  StoreLastUpdate(kAllAtOne);
  // Versions are equal on both sides, so only the absent file can cause the download.
  std::filesystem::remove(engine::storage::DataFolder() / "effect.json");
  ServeList(kAllAtOne);
  testing_support::LogCapture log;
  Check();
  EXPECT_TRUE(log.Contains("檔案遺失..加入下載:effect"));
}

// A table download that goes wrong: the stored copy stays, the table in
// memory stays, and the next check asks for the table again.
struct FaultCase {
  const char* name;
  // Served in place of the string table, unless the connection is refused.
  LoopbackHttpServer::Response response;
  bool refused_connection = false;
  const char* says = "";  // in the warning or error that names the table's URL
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class TableFaults : public UpdateFlow, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(TableFaults, NeverReplaceTheStoredTableAndAskAgainNextTime) {
  const FaultCase& c = GetParam();
  StoreLastUpdate(kAllAtOne);
  const std::string storedBefore = Local("string.json");
  // Only string is out of date, so one table request per check is to be expected.
  ServeList({{"doll", 1}, {"string", 2}, {"effect", 1}});
  const testing_support::RefusingPort nobody;
  if (c.refused_connection) {
    // Only the host of the table files moves to the refusing port; both lists still come from the
    // working server.
    server.Set("/lanterns/filehostlist.xml", testing_support::HostListXml(nobody.url() + "/"));
  } else {
    server.Set("/files/json/string.json", c.response);
  }
  testing_support::LogCapture log;
  Check();
  // One line says why, with the address it came from.
  bool said = false;
  // The severity, the path and the reason have to meet in a single entry; found apart in several
  // they do not count.
  for (const auto& entry : log.entries())
    said = said || (entry.severity >= engine::log::Severity::Warning &&
                    entry.text.find("/json/string.json") != std::string::npos &&
                    entry.text.find(c.says) != std::string::npos);
  EXPECT_TRUE(said) << "no warning names the URL and \"" << c.says << "\"";

  EXPECT_EQ(State(EnumDataTables::StringData), ReadDataState::ReadError);
  EXPECT_EQ(Local("string.json"), storedBefore);
  EXPECT_EQ(DataTableManager::GetTableString(4001), "每次命中後餘額總和") << "the table in use stays";
  EXPECT_EQ(station->_loader->QueueCount(), 0) << "the failed job left the queue and freed the slot";

  // The server is mended: the next check fetches the table, although an older copy is on disk.
  server.Set("/lanterns/filehostlist.xml", testing_support::HostListXml(server.url() + "/files/"));
  server.Set("/files/json/string.json", testing_support::ChangedStringTable());
  // The first check did not record version 2 for string, so the served 2 is still larger than the
  // local 1.
  Check();
  // A refused connection does not reach this server, so it counts one request, against two for the
  // other faults.
  EXPECT_EQ(server.CountRequests("/files/json/string.json"), c.refused_connection ? 1 : 2);
  EXPECT_EQ(Local("string.json"), testing_support::ChangedStringTable() + "\n");
  EXPECT_EQ(DataTableManager::GetTableString(4001), "更新後的得分");
  EXPECT_EQ(Local("update_info.xml"), UpdateListXml({{"doll", 1}, {"string", 2}, {"effect", 1}}) + "\n");
  // A third check finds nothing to do.
  Check();
  EXPECT_EQ(server.CountRequests("/files/json/string.json"), c.refused_connection ? 1 : 2);
  EXPECT_TRUE(station->IsUpdateInfoReady());
}

// The words at a case's end must appear in its log entry; "onnect" fits both a capital and a small
// c. The two large bodies are 1024 * 1024 spaces in brackets, 1048578 bytes against the fixture's
// cap of 262144, once with a length announced and once without. Several later replies are
// well-formed JSON that does not fit the string table: another table's fields, a missing or null
// key, a key written as 4e3, or the same key in two records.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableFaults,
    ::testing::Values(FaultCase{"NotFound", {404, "gone"}, false, "HTTP status 404"},
                      FaultCase{"RefusedConnection", {}, true, "onnect"},
                      FaultCase{"Stalls", {200, std::string(4000, ' '), Mode::StallAfterHead, 10}, false, "stalled"},
                      FaultCase{"CutShort", {200, testing_support::ChangedStringTable(), Mode::CutShort, 500}},
                      FaultCase{"FarTooLarge", {200, "[" + std::string(1024 * 1024, ' ') + "]"}, false, "cap"},
                      FaultCase{"FarTooLargeWithoutLength",
                                {200, "[" + std::string(1024 * 1024, ' ') + "]", Mode::NoLength}, false, "cap"},
                      FaultCase{"NotJson", {200, "<html>maintenance</html>"}, false, "not valid JSON"},
                      FaultCase{"NotATable", {200, R"({"ID": 4001})"}, false, "single object"},
                      FaultCase{"WrongRecordTypes", {200, R"([{"ID": "four thousand", "Content": ["a", "b"]}])"}, false,
                                "record 0, member ID"},
                      FaultCase{"EmptyArray", {200, "[]"}, false, "empty array"},
                      // Tables of the wrong shape: they would blank the collection if kept.
                      FaultCase{"OnlyUnknownMembers", {200, R"([{"foo": 1}])"}, false, "member foo"},
                      FaultCase{"AnEmptyRecord", {200, "[{}]"}, false, "record 0, member ID: missing"},
                      FaultCase{"ANullKey", {200, R"([{"ID": null}])"}, false, "record 0, member ID: null"},
                      FaultCase{"TheDollTable", {200, testing_support::BuiltInTable("doll")}, false,
                                "is not a field of StringTableData"},
                      FaultCase{"AKeyThatReadsAsZero", {200, R"([{"ID": 4e3, "Content": ["a", "b"]}])"}, false,
                                "the number 4e3"},
                      FaultCase{"TwoRecordsOneKey",
                                {200, R"([{"ID": 1, "Content": ["a"]}, {"ID": 1, "Content": ["b"]}])"}, false,
                                "record 1: the key 1"},
                      FaultCase{"AMemberNamedTwice", {200, R"([{"ID": 1, "Content": ["a"], "ID": 2}])"}, false,
                                "named twice"}),
    [](const auto& info) { return std::string(info.param.name); });

// A price that would read as 0 (a free doll): the doll table stays as it was,
// on disk, in memory and in the local list's version.
TEST_F(UpdateFlow, ADollTableWhosePriceWouldReadAsZeroIsRefused) {
  StoreLastUpdate(kAllAtOne);
  const std::string stored = Local("doll.json");
  const std::uint32_t first = DataTableManager::GetAllDoll().front().ID;
  const std::uint32_t price = DataTableManager::GetDollData(first).Price;
  // A price of 0 could not show whether the refused table was taken over.
  ASSERT_GT(price, 0U);
  std::string served = testing_support::BuiltInTable("doll");
  const std::string from = "\"Price\": " + std::to_string(price);
  // The text has to be there, because replace at npos throws.
  ASSERT_NE(served.find(from), std::string::npos);
  // 1e2 is valid JSON for 100, so the table is refused for how the number is written, not for
  // broken syntax.
  served.replace(served.find(from), from.size(), "\"Price\": 1e2");
  ServeList({{"doll", 2}, {"string", 1}, {"effect", 1}});
  server.Set("/files/json/doll.json", served);
  Check();
  EXPECT_EQ(State(EnumDataTables::DollData), ReadDataState::ReadError);
  EXPECT_EQ(DataTableManager::GetDollData(first).Price, price);
  EXPECT_EQ(Local("doll.json"), stored);
  // The search text spans the line break and the six spaces between the two elements, so it
  // depends on the layout of the stored list.
  EXPECT_NE(Local("update_info.xml").find("<FileName>doll</FileName>\n      <VersionNum>1</VersionNum>"),
            std::string::npos)
      << "not marked current: " << Local("update_info.xml");
  Check();
  EXPECT_EQ(server.CountRequests("/files/json/doll.json"), 2) << "the next check asks again";
}

// A nearly full disk: the table that would eat into the record's reserve is
// skipped, the one in use stays, and a later check with room stores it.
TEST_F(UpdateFlow, ATableTheDiskCannotHoldBesideTheRecordIsSkippedAndFetchedAgain) {
  const std::string changed = testing_support::ChangedStringTable();
  // The largest spare is still one byte too small: the table is stored with a newline added and
  // takes changed.size() + 1 bytes beyond the reserve.
  for (const std::uintmax_t spare : {std::uintmax_t{0}, std::uintmax_t{100}, std::uintmax_t{changed.size()}}) {
    StoreLastUpdate(kAllAtOne);
    // The round before ended with the changed table in memory, so the built-in one is put back.
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::StringData, testing_support::BuiltInTable("string"));
    const std::string stored = Local("string.json");
    const std::string inUse = DataTableManager::GetTableString(4001);
    ServeList({{"doll", 1}, {"string", 2}, {"effect", 1}});
    server.Set("/files/json/string.json", changed);
    // Stands in for the real free-space query and reports the record's reserve plus the spare
    // bytes, whatever the disk holds.
    game::SetFreeSpaceProbe([spare](const std::filesystem::path&) {
      return std::optional<std::uintmax_t>(game::RecordReserveBytes() + spare);
    });
    testing_support::LogCapture log;
    Check();
    // The probe is process-wide; it is taken out before the second check, which has to see enough
    // room.
    game::SetFreeSpaceProbe({});
    EXPECT_EQ(Local("string.json"), stored) << spare;
    EXPECT_EQ(DataTableManager::GetTableString(4001), inUse) << spare;
    EXPECT_EQ(log.Count(engine::log::Severity::Warning, "the downloaded string.json is not stored"), 1) << spare;
    EXPECT_EQ(Local("update_info.xml").find("<VersionNum>2</VersionNum>"), std::string::npos)
        << "not marked current: " << Local("update_info.xml");

    // Requests add up over the rounds, so each round compares with its own starting count.
    const int before = server.CountRequests("/files/json/string.json");
    Check();
    EXPECT_EQ(server.CountRequests("/files/json/string.json"), before + 1) << spare;
    EXPECT_EQ(Local("string.json"), changed + "\n") << spare;
  }
}

// A device that kept a table of the wrong shape from before (marked current):
// the stored copy is refused at the next check and the table fetched again.
TEST_F(UpdateFlow, AStoredTableOfTheWrongShapeIsFetchedAgain) {
  const std::size_t dolls = DataTableManager::GetAllDoll().size();
  // A record with an unknown member, an empty record, a null key and an array without records:
  // valid JSON in each case, but no usable doll table.
  for (const char* kept : {R"([{"foo": 1}])", "[{}]", R"([{"ID": null}])", "[]"}) {
    StoreLastUpdate(kAllAtOne);
    // The versions agree and the file exists, so its content is the only reason left to fetch it.
    StoreLocal("doll.json", std::string(kept) + "\n");
    ServeList(kAllAtOne);
    const int before = server.CountRequests("/files/json/doll.json");
    Check();
    EXPECT_EQ(server.CountRequests("/files/json/doll.json"), before + 1) << kept;
    EXPECT_EQ(Local("doll.json"), testing_support::BuiltInTable("doll") + "\n") << kept;
    EXPECT_EQ(DataTableManager::GetAllDoll().size(), dolls) << kept;
  }
}

// A newer table that does not arrive leaves the player with the last good
// update, not the built-in table: the check had left the stored copy unloaded
// to make way for the newer one.
TEST_F(UpdateFlow, ANewerTableThatFailsLeavesTheStoredUpdateInUse) {
  // One reply fails by its status, one by JSON that breaks off, one by a transfer that is cut
  // short.
  for (const LoopbackHttpServer::Response& bad :
       {LoopbackHttpServer::Response{404, "no"}, LoopbackHttpServer::Response{200, "[{\"ID\": 4001"},
        LoopbackHttpServer::Response{200, testing_support::ChangedStringTable(), Mode::CutShort, 40}}) {
    StoreLastUpdate({{"doll", 1}, {"string", 2}, {"effect", 1}});
    // The stored copy has the changed text and the built-in table does not, so reading 4001 tells
    // them apart.
    StoreLocal("string.json", testing_support::ChangedStringTable() + "\n");
    ServeList({{"doll", 1}, {"string", 3}, {"effect", 1}});
    server.Set("/files/json/string.json", bad);
    const int asked = server.CountRequests("/files/json/string.json");
    Check();
    EXPECT_EQ(server.CountRequests("/files/json/string.json"), asked + 1) << bad.body;
    EXPECT_EQ(DataTableManager::GetTableString(4001), "更新後的得分") << bad.body;
    // The state tells of the update, not of the table in use: ReadError here although the stored
    // copy is being read.
    EXPECT_EQ(State(EnumDataTables::StringData), ReadDataState::ReadError) << "the update itself failed";
    EXPECT_EQ(Local("string.json"), testing_support::ChangedStringTable() + "\n");
  }
}

TEST_F(UpdateFlow, A404IsReportedAsNotFound) {
  StoreLastUpdate(kAllAtOne);
  ServeList({{"doll", 1}, {"string", 2}, {"effect", 1}});
  // Nothing is registered under the path any more, which the server answers with 404.
  server.Remove("/files/json/string.json");
  testing_support::LogCapture log;
  Check();
  EXPECT_TRUE(log.Contains("下載失敗 : string"));
  // The list is written even when a table fails, and the log entry names the tables left behind.
  EXPECT_TRUE(log.Contains("update_info.xml written without the tables that did not arrive (string)"));
}

// The documents themselves going wrong.
TEST_F(UpdateFlow, AnUnreadableUpdateListIsNeverStoredAndTheStoredTablesAreUsed) {
  // Broken XML, an empty body, an error status and a transfer cut short: in each case there is no
  // list to compare with.
  for (const LoopbackHttpServer::Response& bad :
       {LoopbackHttpServer::Response{200, "<UpdateFileInfoList><Datas><UpdateFileInfo><VersionNum>x"},
        LoopbackHttpServer::Response{200, ""}, LoopbackHttpServer::Response{404, "no"},
        LoopbackHttpServer::Response{200, UpdateListXml(kAllAtOne), Mode::CutShort, 40}}) {
    StoreLastUpdate(kAllAtOne);
    StoreLocal("string.json", testing_support::ChangedStringTable() + "\n");
    const std::string listBefore = Local("update_info.xml");
    server.Set("/lanterns/update_info.xml", bad);
    Check();
    EXPECT_EQ(Local("update_info.xml"), listBefore);
    // The request record covers all rounds so far, so a table request in an earlier round would
    // show here too.
    EXPECT_EQ(TableRequests(), std::vector<std::string>{});
    EXPECT_EQ(DataTableManager::GetTableString(4001), "更新後的得分") << "the stored table was loaded";
  }
}

TEST_F(UpdateFlow, AnUnreadableLocalListMeansEverythingIsFetchedAgain) {
  StoreLastUpdate(kAllAtOne);
  // Until this line the device was fully up to date, so the three requests can only come from the
  // unreadable list.
  StoreLocal("update_info.xml", "<UpdateFileInfoList><Datas>");
  ServeList(kAllAtOne);
  Check();
  EXPECT_EQ(TableRequests().size(), 3U);
  EXPECT_EQ(Local("update_info.xml"), UpdateListXml(kAllAtOne) + "\n");
}

TEST_F(UpdateFlow, AnUnreadableHostListLeavesNoHostAndTheJobsFail) {
  StoreLastUpdate(kAllAtOne);
  ServeList({{"doll", 1}, {"string", 2}, {"effect", 1}});
  server.Set("/lanterns/filehostlist.xml", "not xml at all <");
  testing_support::LogCapture log;
  Check();
  EXPECT_TRUE(log.Contains("ResourceProviderDispatcher config = null"));
  // Set although no host came out of the list: it tells that the step is over, not that a host is
  // known.
  EXPECT_TRUE(station->IsFTPListLoaded());
  EXPECT_EQ(State(EnumDataTables::StringData), ReadDataState::ReadError);
  EXPECT_EQ(Local("string.json"), testing_support::BuiltInTable("string") + "\n");
}

TEST_F(UpdateFlow, AHostListWithoutGameFileHostStopsTheCheck) {
  // Well-formed and with one host, but its kind is DiskGameFile and not GameFile. The check ends
  // there, before the update list is asked for.
  server.Set("/lanterns/filehostlist.xml",
             "<FileServerGroup><ServerList><FileHostInfo><RootPath>http://127.0.0.1:1/</RootPath>"
             "<Order>0</Order><Kind>DiskGameFile</Kind></FileHostInfo></ServerList></FileServerGroup>");
  ServeList(kAllAtOne);
  Check();
  EXPECT_FALSE(station->IsFTPListLoaded());
  EXPECT_EQ(server.CountRequests("/lanterns/update_info.xml"), 0);
  EXPECT_FALSE(engine::storage::FileExists("update_info.xml"));
}

// Names from the server never reach outside the data folder.
TEST_F(UpdateFlow, NamesThatCouldEscapeTheDataFolderAreRefusedAndLogged) {
  // A valid table outside the data folder, where "../outside" would point.
  {
    // The inner scope closes the stream, so the file is fully written before the check.
    std::ofstream out(dir.path() / "outside.json");
    out << testing_support::ChangedStringTable();
  }
  // Each is refused for its own reason: parent folder, absolute path, backslash, subfolder, 200
  // characters, only dots, a space.
  const std::vector<std::string> bad = {"../outside",          "/etc/passwd", "..\\outside", "sub/string",
                                        std::string(200, 'a'), "..",          "str ing"};
  std::vector<ListEntry> entries;
  for (const auto& name : bad) entries.push_back({name, 1});
  // The same list on both sides makes the entries current, so the station would turn to the local
  // files, where "../outside" could be read.
  StoreLocal("update_info.xml", UpdateListXml(entries) + "\n");
  ServeList(entries);
  testing_support::LogCapture log;
  Check();
  for (const auto& name : bad)
    EXPECT_TRUE(log.Contains("the update list names \"" + name + "\", which is refused")) << name;
  // Reading outside.json would have changed this text to the one in ChangedStringTable.
  EXPECT_EQ(DataTableManager::GetTableString(4001), "每次命中後餘額總和") << "nothing outside was read";
  EXPECT_EQ(TableRequests(), std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "outside.json"));
}

TEST(ServerNames, OnlyPlainNamesBecomeFileNames) {
  struct Case {
    std::string name;
    bool accepted;
  };
  // The length 5 keeps the zero byte inside the string; without it the name would end at "do" and
  // be a plain one. 64 characters are accepted and 65 refused. A trailing space and non-ASCII
  // letters are refused too.
  const std::vector<Case> cases = {{"doll", true},
                                   {"string", true},
                                   {"effect_2", true},
                                   {"v1.2-beta", true},
                                   {"", false},
                                   {".", false},
                                   {"..", false},
                                   {"../doll", false},
                                   {"/doll", false},
                                   {"a/b", false},
                                   {"a\\b", false},
                                   {std::string("do\0ll", 5), false},
                                   {std::string(64, 'a'), true},
                                   {std::string(65, 'a'), false},
                                   {"ドール", false},
                                   {"doll ", false}};
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(game::ResourceLoader::IsAcceptableServerName(c.name, &why), c.accepted) << c.name;
    // The reason is filled in exactly when the name is refused.
    EXPECT_EQ(why.empty(), c.accepted) << c.name;
  }
}

}  // namespace
