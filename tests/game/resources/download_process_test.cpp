/*
 * Follows download jobs from the address they ask for to the outcome they report, then checks the
 * parts around them: the record of jobs already added, the extension rule, the server address
 * check and the choice of host. No test needs a network. Jobs are either asked only for their
 * names and addresses, or are run without a host so that the transfer fails at once. The folder
 * and extension for UI files are shared settings that outlive a test, so whoever changes them must
 * put the defaults back.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/resources/downloading_process.h"
#include "game/resources/resource_provider_dispatcher.h"
#include "game/resources/resource_settings.h"
#include "tests/support/test_support.h"

namespace {

using game::DownloadErrorType;
using game::DownloadInfo;
using game::DownloadingProcess;
using game::ResourceFileKind;

// An empty root leaves Host null, which is how the tests make a job that has no server.
DownloadingProcess Job(ResourceFileKind kind, std::string name, std::string root = "http://h/") {
  DownloadInfo info;
  info.Type = kind;
  info.FileName = std::move(name);
  if (!root.empty()) info.Host = std::make_shared<game::FileHostInfo>(game::FileHostInfo{root, "h"});
  return DownloadingProcess(info);
}

// Without a question mark find gives npos, and substr then returns the whole address.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

TEST(DownloadingProcessTest, UrlsPerKind) {
  struct Case {
    ResourceFileKind kind;
    const char* name;
    const char* url;  // without the time query
    bool query;
  };
  // All kinds but Common are lower-cased and put in a folder of their own; Common keeps its name
  // as given, right under the root. The extension is added unless the name already ends with it,
  // so "doll.json.bak" gets a second one. A folder in the name stays below the kind's folder,
  // which gives "ui/ui/main.mmpack".
  const Case cases[] = {
      {ResourceFileKind::JSONData, "Doll", "http://h/json/doll.json", true},
      {ResourceFileKind::JSONData, "doll.json", "http://h/json/doll.json", true},
      {ResourceFileKind::JSONData, "doll.json.bak", "http://h/json/doll.json.bak.json", true},
      {ResourceFileKind::XMLData, "Config", "http://h/xml/config.xml", true},
      {ResourceFileKind::UI, "UI/Main", "http://h/ui/ui/main.mmpack", false},
      {ResourceFileKind::UI, "main.mmpack", "http://h/ui/main.mmpack", false},
      {ResourceFileKind::Common, "Art/Big.PNG", "http://h/Art/Big.PNG", false},
  };
  for (const Case& c : cases) {
    DownloadingProcess job = Job(c.kind, c.name);
    const std::string first = job.URL();
    EXPECT_EQ(WithoutQuery(first), c.url) << c.name;
    // The minus sign is part of the expected query, because the time value in it is negative.
    EXPECT_EQ(first.find("?file=-") != std::string::npos, c.query) << c.name;
    // URL is called a second time here: a data address must have changed, the others must be the
    // same.
    EXPECT_EQ(job.URL() != first, c.query) << "data URLs differ on every call: " << c.name;
  }
  // The 15 characters are "json/doll.json?", so the changing time value is left out of the
  // comparison.
  EXPECT_EQ(Job(ResourceFileKind::JSONData, "doll", "").URL().substr(0, 15), "json/doll.json?")
      << "no host: an empty root";
}

TEST(DownloadingProcessTest, TheTimeQueryIsALocalDateInTicks) {
  const std::int64_t value = DownloadingProcess::LocalTimeBinary();
  EXPECT_LT(value, 0) << "the local-time mark is the top bit";
  // Masks off the two top bits, which carry the kind of time, and keeps the 62 bits of ticks, each
  // 100 nanoseconds long.
  const std::int64_t ticks = value & 0x3FFFFFFFFFFFFFFFLL;
  // 2020-01-01 and 2100-01-01 in ticks since 0001-01-01.
  EXPECT_GT(ticks, 637134336000000000LL);
  // The two bounds only prove the unit and the starting year; the value is not compared with the
  // clock.
  EXPECT_LT(ticks, 662380128000000000LL);
}

TEST(DownloadingProcessTest, NamesWithoutFoldersOrExtension) {
  // Any extension is dropped, not just the one that belongs to the kind.
  EXPECT_EQ(Job(ResourceFileKind::UI, "ui/main.txt").NoExtFileName(), "main");
  EXPECT_EQ(Job(ResourceFileKind::JSONData, "doll").NoExtFileName(), "doll");
  // The name had no extension, so the one of its kind is added.
  EXPECT_EQ(Job(ResourceFileKind::JSONData, "doll").ExtFileName(), "doll.json");
  // A backslash separates folders too, and the capital stays because Common names keep their case.
  EXPECT_EQ(Job(ResourceFileKind::Common, "A\\B.x").NoExtFileName(), "B");
  EXPECT_TRUE(Job(ResourceFileKind::UI, "x").IsAssetPack());
  EXPECT_FALSE(Job(ResourceFileKind::JSONData, "x").IsAssetPack());
}

TEST(DownloadingProcessTest, OutcomesAndTheDoneMark) {
  // Declared before the jobs, so that it outlives them.
  engine::Engine engine;  // the frame clock
  DownloadingProcess job = Job(ResourceFileKind::JSONData, "doll");
  EXPECT_EQ(job.GetErrorType(), DownloadErrorType::AccessFailed) << "no transfer before Work";
  EXPECT_FALSE(job.IsDone());
  EXPECT_FALSE(job.AlreadyWorked());
  // The flag alone makes a job count as handled and working, although no transfer has begun.
  job.SetHandlingFlag();
  EXPECT_TRUE(job.AlreadyWorked());
  EXPECT_TRUE(job.IsWorking());

  // No host and no HTTP client: the transfer fails at once and is done.
  DownloadingProcess failing = Job(ResourceFileKind::JSONData, "doll", "");
  failing.Work();
  EXPECT_TRUE(failing.IsDone());
  EXPECT_EQ(failing.GetErrorType(), DownloadErrorType::AccessFailed);

  // The outcome is read from the error text: status 404 and a file that cannot be opened mean
  // NotFound, any other text here AccessFailed.
  struct Case {
    const char* error;
    DownloadErrorType type;
  };
  for (const Case& c : {Case{"", DownloadErrorType::None},
                        Case{"HTTP status 404 from http://h/json/doll.json", DownloadErrorType::NotFound},
                        Case{"Couldn't open file /x", DownloadErrorType::NotFound},
                        Case{"HTTP status 500 from http://h/", DownloadErrorType::AccessFailed},
                        Case{"Could not resolve host: nowhere.invalid", DownloadErrorType::AccessFailed},
                        Case{"stalled: no data for 1 s", DownloadErrorType::AccessFailed}}) {
    // A transfer that was never started carries no error and stands for success; the rows with a
    // text replace it by a failed one.
    auto transfer = std::make_shared<engine::net::HttpTransfer>("http://h/");
    if (*c.error != '\0') transfer = engine::net::HttpTransfer::Failed("http://h/", c.error);
    EXPECT_EQ(DownloadingProcess::Classify(transfer.get()), c.type) << c.error;
  }
  // No transfer at all counts as a failed access, which matches the job asked before Work above.
  EXPECT_EQ(DownloadingProcess::Classify(nullptr), DownloadErrorType::AccessFailed);
}

TEST(DownloadingProcessTest, AJobWithoutCallbackLogsAndIsReleased) {
  DownloadingProcess job = Job(ResourceFileKind::JSONData, "doll", "");
  job.Work();
  // Capturing starts after Work, so the failed transfer's own messages stay out and only the
  // notice is looked at.
  testing_support::LogCapture log;
  job.NotifyCallers();
  EXPECT_EQ(log.Count(engine::log::Severity::Error, "Info.OnLoaded == null"), 1);
  // The job is finished with at this point; afterwards it holds no transfer.
  job.FreeTransfer(true);
  EXPECT_EQ(job.Transfer(), nullptr);
}

// Jobs count as the same when their full addresses are equal, time query included.
TEST(DownloadingRecorderTest, DataJobsDifferInTheirQueryOthersAreRefusedTwice) {
  game::DownloadingRecorder recorder;
  testing_support::LogCapture log;
  EXPECT_TRUE(recorder.AddItem(Job(ResourceFileKind::UI, "main")));
  // "Main" is lower-cased to the same address as "main", so it is refused.
  EXPECT_FALSE(recorder.AddItem(Job(ResourceFileKind::UI, "Main")));
  EXPECT_TRUE(log.Contains("重複紀錄下載檔案 : ui/main.mmpack"));
  EXPECT_TRUE(recorder.AddItem(Job(ResourceFileKind::JSONData, "doll")));
  // The same name passes again because each data address gets a new time value.
  EXPECT_TRUE(recorder.AddItem(Job(ResourceFileKind::JSONData, "doll")));
  // One UI job and two data jobs; the refused one was not added.
  EXPECT_EQ(recorder.ItemNum(), 3);
  recorder.Clear();
  EXPECT_EQ(recorder.ItemNum(), 0);
}

TEST(ResourceFileKindTest, ExtensionRuleAndTheUiSetting) {
  std::string name = "doll";
  // The name is changed in place, and the second call below shows that repeating it adds nothing.
  game::RetrieveFileNameWithExt(ResourceFileKind::JSONData, name);
  EXPECT_EQ(name, "doll.json");
  game::RetrieveFileNameWithExt(ResourceFileKind::JSONData, name);
  EXPECT_EQ(name, "doll.json");
  // Only the end of the name counts, not an extension in the middle.
  name = "a.json.b";
  game::RetrieveFileNameWithExt(ResourceFileKind::JSONData, name);
  EXPECT_EQ(name, "a.json.b.json");
  name = "DOLL.JSON";
  game::RetrieveFileNameWithExt(ResourceFileKind::JSONData, name);
  EXPECT_EQ(name, "DOLL.JSON.json") << "case-sensitive";
  name = "x";
  // Common has no extension of its own, so the name is left alone.
  game::RetrieveFileNameWithExt(ResourceFileKind::Common, name);
  EXPECT_EQ(name, "x");

  game::ResourceServerSettings settings;
  // Capitals in both settings, to show that the finished path is lower-cased.
  settings.ui_folder = "Packs";
  settings.ui_extension = "PAK";
  game::ApplyResourceSettings(settings);
  EXPECT_EQ(DownloadingProcess::GetRelatedPath(ResourceFileKind::UI, "main"), "packs/main.pak");
  // Puts the defaults back; the settings are not tied to this test, and later ones expect "ui" and
  // "mmpack".
  game::ApplyResourceSettings({});
  EXPECT_EQ(DownloadingProcess::GetRelatedPath(ResourceFileKind::UI, "main"), "ui/main.mmpack");
}

TEST(ServerUrlTest, OnlyHttpUrlsWithAHost) {
  struct Case {
    const char* url;
    const char* normal;  // empty: refused
  };
  // An accepted address loses its trailing slashes but keeps the case of its scheme, its path and
  // its query. The port of twenty digits must be refused rather than wrap round to a valid number.
  // In a bracketed IPv6 host the colons inside the brackets do not begin a port.
  for (const Case& c :
       {Case{"http://127.0.0.1:8000", "http://127.0.0.1:8000"}, Case{"http://127.0.0.1:8000/", "http://127.0.0.1:8000"},
        Case{"HTTPS://example.org/updates//", "HTTPS://example.org/updates"}, Case{"ftp://x", ""}, Case{"http://", ""},
        Case{"http:///x", ""}, Case{"127.0.0.1:8000", ""}, Case{"http://a b", ""}, Case{"", ""},
        // the port: 1 to 65535 in plain digits, or none
        Case{"http://h:65535/x", "http://h:65535/x"}, Case{"http://h:1", "http://h:1"}, Case{"http://h:65536", ""},
        Case{"http://h:0", ""}, Case{"http://h:99999999999999999999", ""}, Case{"http://h:", ""},
        Case{"http://h:8o", ""}, Case{"http://h:+80", ""}, Case{"http://:8000", ""},
        Case{"http://[::1]:8000/", "http://[::1]:8000"}, Case{"http://[::1]", "http://[::1]"},
        Case{"http://[::1]:70000", ""}, Case{"http://[::1", ""}, Case{"http://h:80?x=1", "http://h:80?x=1"}}) {
    // New for each address, so a reason from the row before cannot remain.
    std::string why;
    EXPECT_EQ(game::NormaliseServerUrl(c.url, &why), c.normal) << c.url;
    // A reason is given exactly when the address is refused.
    EXPECT_EQ(why.empty(), std::string(c.normal).size() > 0) << c.url;
  }
}

TEST(DispatcherTest, TheLowestGameFileHostWins) {
  using game::FileHostInfo;
  using game::FileHostKind;
  auto host = [](const char* name, int order, FileHostKind kind) {
    FileHostInfo h;
    h.RootPath = std::string("http://") + name + "/";
    h.Name = name;
    h.Order = order;
    h.Kind = kind;
    return h;
  };
  testing_support::LogCapture log;
  game::ResourceProviderDispatcher dispatcher;
  EXPECT_FALSE(dispatcher.IsConfigReady());
  // A missing list is logged and still returns true, but it does not make the dispatcher ready.
  EXPECT_TRUE(dispatcher.SetConfig(std::nullopt));
  EXPECT_TRUE(log.Contains("ResourceProviderDispatcher config = null"));
  EXPECT_FALSE(dispatcher.IsConfigReady());
  // The disk and Facebook hosts have lower orders, 0 and -1, but are not of the GameFile kind.
  // Among those that are, order 1 beats 2.
  EXPECT_TRUE(dispatcher.SetConfig(
      game::FileServerGroup{{host("two", 2, FileHostKind::GameFile), host("one", 1, FileHostKind::GameFile),
                             host("disk", 0, FileHostKind::DiskGameFile), host("fb", -1, FileHostKind::Facebook)}}));
  ASSERT_NE(dispatcher.Find_K(), nullptr);
  EXPECT_EQ(dispatcher.Find_K()->Name, "one");
  EXPECT_TRUE(log.Contains("_defaultGameFile : one"));
  // The kind, the file name and the number passed make no difference here; the chosen host is
  // returned.
  EXPECT_EQ(dispatcher.Find(game::ResourceFileKind::UI, "anything", 7), dispatcher.Find_K());

  // A second list ranked above the host chosen before has no candidate.
  EXPECT_FALSE(dispatcher.SetConfig(game::FileServerGroup{{host("three", 3, FileHostKind::GameFile)}}));
  // The refused list, whose only host has order 3, leaves the host with order 1 in place.
  EXPECT_EQ(dispatcher.Find_K()->Name, "one");
  EXPECT_TRUE(dispatcher.IsConfigReady());
}

TEST(DispatcherTest, EqualRanksAreDrawnEvenly) {
  using game::FileHostKind;
  std::map<std::string, int> seen;
  for (int i = 0; i < 3000; ++i) {
    // A new dispatcher for each draw, because one that has already chosen would keep its host in
    // mind.
    game::ResourceProviderDispatcher dispatcher;
    game::FileServerGroup group;
    for (const char* name : {"a", "b", "c"})
      group.ServerList.push_back({std::string("http://") + name + "/", name, 1, FileHostKind::GameFile});
    // Ranked behind the three equal hosts, so it must not be drawn even once.
    group.ServerList.push_back({"http://d/", "d", 3, FileHostKind::GameFile});
    testing_support::LogCapture quiet;
    dispatcher.SetConfig(group);
    ++seen[dispatcher.Find_K()->Name];
  }
  EXPECT_EQ(seen.count("d"), 0U);
  // 3000 draws over three hosts give 1000 each on average, with a standard deviation of about 26.
  // The margin of 150 is more than five times that, so a fair draw practically never fails.
  for (const char* name : {"a", "b", "c"}) EXPECT_NEAR(seen[name], 1000, 150) << name;
}

}  // namespace
