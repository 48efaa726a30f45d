// The update check against a loopback HTTP server with three changed tables,
// as the game runs it (ticks of 1/60 s held to real time, one transfer at a
// time, each table checked and stored), against bare libcurl fetching the
// same five files one after another. Counters: ms of wall time per check,
// frames (ticks) per check, and the work time of one tick while transfers
// run (median and worst; the budget is 16.7 ms).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/net/http_client.h"
#include "engine/storage/data_folder.h"
#include "engine/time/time.h"
#include "game/data/data_table_manager.h"
#include "game/resources/resource_loader.h"
#include "game/resources/resource_settings.h"
#include "game/services/corutine_instance.h"
#include "tests/support/loopback_http_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::LoopbackHttpServer;

// These names go into the version lists and into the paths of the served files, so each must also
// name an asset under json/.
const char* kTables[] = {"doll", "string", "effect"};

// Gives every table the same version. The server publishes version 2 and the device's copy says 1,
// which is what makes all three count as changed.
std::string ListXml(int version) {
  std::string xml = "<UpdateFileInfoList><Datas>";
  for (const char* name : kTables)
    xml += std::string("<UpdateFileInfo><FileName>") + name + "</FileName><VersionNum>" + std::to_string(version) +
           "</VersionNum></UpdateFileInfo>";
  return xml + "</Datas></UpdateFileInfoList>";
}

struct Server {
  Server() {
    // The member is constructed before this body runs, so its address is already known and can be
    // written into the host list. The table paths set below lie under this RootPath.
    server.Set("/lanterns/filehostlist.xml",
               "<FileServerGroup><ServerList><FileHostInfo><RootPath>" + server.url() +
                   "/files/</RootPath><Name>bench</Name><Order>1</Order><Kind>GameFile</Kind></FileHostInfo>"
                   "</ServerList></FileServerGroup>");
    server.Set("/lanterns/update_info.xml", ListXml(2));
    for (const char* name : kTables)
      server.Set(std::string("/files/json/") + name + ".json",
                 *engine::assets::LoadTextAsset(std::string("json/") + name));
  }
  LoopbackHttpServer server;
};

// The name is fixed, so runs share one folder and files from an earlier run may still be there;
// the benchmark rewrites the version list before each check.
std::filesystem::path BenchFolder() {
  auto dir = std::filesystem::temp_directory_path() / "marble-bench-updates";
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_UpdateCheckThreeChangedTables(benchmark::State& state) {
  Server s;
  std::string error;
  engine::storage::InitDataFolder(BenchFolder(), &error);
  game::ResourceServerSettings settings;
  settings.server = s.server.url();
  game::ApplyResourceSettings(settings);
  engine::Engine engine;
  // The engine owns the client, so the transfers advance inside engine.Tick() in the loop below,
  // as part of the tick being measured.
  engine.OwnSystem(engine::Phase::Routines, std::make_unique<engine::net::HttpClient>());
  engine.scene().CreateNode("CorutineInstance").AddComponent<game::CorutineInstance>();
  std::vector<double> tick_us;
  std::vector<double> check_ms;
  std::vector<double> frames;
  for (auto _ : state) {
    state.PauseTiming();
    // The device as the last check left it: version 1 of every table.
    engine::storage::WriteFile("update_info.xml", ListXml(1) + "\n", &error);
    game::ResourceStation station;
    state.ResumeTiming();
    const auto start = Clock::now();
    // Deadlines are counted from the start and not from the end of each tick, so a late tick does
    // not shift the schedule: after one of 20 ms there is no sleep, and the next has about 13.3 ms
    // left.
    auto next = start;
    int ticks = 0;
    station.DownloadUpdateInfo();
    // At least one tick runs before the state is asked for. The check is over only when the
    // station reports no activity and its loader's queue is empty.
    do {
      const auto t0 = Clock::now();
      station.Update();
      engine.Tick();
      // Taken before the sleep, so this is work time alone. The samples of all iterations go into
      // one list, while check_ms and frames get one entry per check.
      tick_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      ++ticks;
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    } while (station.GetProgress().active || station._loader->QueueCount() > 0);
    // The last tick's sleep is included, so a check takes at least its ticks times 16.667 ms: 12
    // ticks make about 200 ms.
    check_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    frames.push_back(ticks);
    if (game::DataTableManager::Instance().DataState[2] != game::ReadDataState::HaveLoad)
      state.SkipWithError("the string table did not arrive");
  }
  // Sorts its own copy. With an even count it takes the upper of the two middle values, so 1, 2,
  // 3, 4 gives 3.
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["ms"] = median(check_ms);
  state.counters["frames"] = median(frames);
  state.counters["tick_us_median"] = median(tick_us);
  state.counters["tick_us_worst"] = tick_us.empty() ? 0.0 : *std::max_element(tick_us.begin(), tick_us.end());
  // The settings outlive this function but the loopback server does not, so the defaults are put
  // back for whatever runs next in the process.
  game::ApplyResourceSettings({});
}
// Real time is reported because a check mostly sleeps between ticks, which CPU time would hide.
BENCHMARK(BM_UpdateCheckThreeChangedTables)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// libcurl's write callback: returning anything but the full size makes it abort the transfer, so
// the bytes are counted into the caller's total and reported as taken.
std::size_t Discard(char*, std::size_t size, std::size_t count, void* user) {
  *static_cast<std::size_t*>(user) += size * count;
  return size * count;
}

// The peer: the same five GETs, one after another, on one blocking handle.
void BM_BareCurlFetchSameFiles(benchmark::State& state) {
  Server s;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // One handle serves all the GETs, which lets libcurl reuse an open connection where the server
  // keeps it.
  CURL* easy = curl_easy_init();
  std::size_t bytes = 0;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bytes);
  const std::string base = s.server.url();
  // The table files are spelled out here, so a change to kTables has to be repeated in this list.
  const std::vector<std::string> urls = {base + "/lanterns/filehostlist.xml", base + "/lanterns/update_info.xml",
                                         base + "/files/json/doll.json", base + "/files/json/string.json",
                                         base + "/files/json/effect.json"};
  for (auto _ : state) {
    for (const std::string& url : urls) {
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
      if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("a GET failed");
    }
  }
  // The total runs over all iterations, so the division gives the body bytes of one round of five
  // files.
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
  curl_easy_cleanup(easy);
}
BENCHMARK(BM_BareCurlFetchSameFiles)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
