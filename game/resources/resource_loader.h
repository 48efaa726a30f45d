#pragma once
// Downloads files from the file hosts one at a time, in the order of a
// priority queue, and runs the data update check: fetch the file-host list
// and the update list from the resource server, compare the update list
// with the copy kept from the last check, load unchanged tables from the
// copies in the data folder and download the changed or missing ones, which
// are checked, stored and handed to the table manager.
//
// Its routines run on the shared routine host (CorutineInstance::Inst()).
// Destroying the loader stops them.
//
// Files are written on a writer thread and their outcomes taken by the frame
// step. The local copy of the update list ("update_info.xml" in the data
// folder) is written only once every table the check requested has arrived
// and been stored, and a
// table that failed is written with a version below the server's, so that
// the next check asks for it again even when an older copy is on disk.
// Names from the server are checked before they become file names.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/storage/write_queue.h"
#include "game/data/table_registry.h"
#include "game/resources/downloading_process.h"
#include "game/resources/priority_queue.h"
#include "game/resources/resource_documents.h"
#include "game/resources/resource_provider_dispatcher.h"

namespace game {

class ResourceLoader {
 public:
  static constexpr int MAX_PROCESS_QUEUE_NUM = 2;
  static constexpr int DEFAULT_PRIORITY = 1;
  // Longest table file name the server may give (without ".json").
  static constexpr std::size_t kMaxServerNameLength = 64;
  using Job = std::shared_ptr<DownloadingProcess>;

  ResourceLoader();
  ResourceLoader(const ResourceLoader&) = delete;
  ResourceLoader& operator=(const ResourceLoader&) = delete;
  ~ResourceLoader();

  // The frame step: starts the front job when no transfer runs.
  void Update();

  bool IsFTPListLoaded() const { return _isFTPListLoaded; }
  bool IsUpdating() const { return _isUpdating; }
  void SetIsUpdating(bool updating) { _isUpdating = updating; }
  bool IsUpdateInfoReady = false;

  void DownloadUpdateInfo();
  engine::Routine DoDownloadFileServerList();
  void AddUpdateFiles(const std::vector<std::string>& dataList);
  void OnUpdateFileDownloaded(engine::net::HttpTransfer* transfer, DownloadErrorType error, const DownloadInfo& info);
  void OnUpdateInfoDownloaded(engine::net::HttpTransfer* transfer, DownloadErrorType error, const DownloadInfo& info);

  bool AddDownload(OnLoadFinish onFinish, ResourceFileKind type, std::string_view fileName) {
    return AddDownload(std::move(onFinish), 0, type, fileName);
  }
  bool AddDownload(OnLoadFinish onFinish, std::int32_t flag, ResourceFileKind type, std::string_view fileName);
  bool IsDuplicatedRequest(const DownloadingProcess& checkProcess) const;
  static std::string RestructuringFileName(std::string_view fileName);
  void FinishProcess(const Job& process);
  Job GetNotWorkingProcess() const;
  engine::Routine WorkingProcess(Job process);

  std::vector<std::string> DataList;

  // Whether a table name from the server may become a file name in the data
  // folder (name + ".json"): a plain name of letters, digits, '_', '-' and
  // '.', not "." or "..", at most kMaxServerNameLength long. Refusals say why.
  static bool IsAcceptableServerName(std::string_view name, std::string* why);
  // The record check a table text passes before it is stored or loaded
  // (TableTextProblem, game/data/table_check.h); `why` says what it refused.
  static bool IsTableText(EnumDataTables kind, std::string_view text, std::string* why);

  // For the progress strip: the tables the running check asked for and how
  // many of them have arrived (well or badly).
  struct Progress {
    bool active = false;  // a check or its table downloads are under way
    int requested = 0;
    int finished = 0;
    float current = 0;  // the running transfer, 0 to 1
  };
  Progress GetProgress() const;
  bool IsCheckRunning() const { return _checkRunning; }
  std::int32_t QueueCount() const { return _queue.Count(); }
  const ResourceProviderDispatcher& Dispatcher() const { return _providerDispacher; }

 private:
  struct PendingList;  // the local list to write once the requested tables are in

  void RunOnHost(engine::Routine routine);
  bool StartJob(const Job& process);
  void EndJob(const Job& process);
  bool TakeHostList(engine::net::HttpTransfer& transfer);
  void CompareUpdateList(engine::net::HttpTransfer& transfer);
  void LoadStoredTables(const UpdateFileInfoList& list);
  bool LoadStoredTable(const std::string& name);
  // A table whose download failed or was refused: the stored copy, if any, in use.
  void TableFailed(EnumDataTables kind, const std::string& name, DownloadErrorType error);
  void TableFinished(const std::string& name, bool stored);
  void WritePendingList();
  // Takes the writer thread's finished writes (each frame step).
  void CollectWrites();
  // Hands a file to the writer thread; `table` is the table's name, "" for the list.
  void Post(const std::string& file, std::string text, const std::string& table);
  // Bytes handed to the writer thread and not written yet.
  std::uintmax_t PendingWriteBytes() const;

  bool _isUpdating = false;
  bool _isFTPListLoaded = false;
  ResourceProviderDispatcher _providerDispacher;
  PriorityQueue<Job> _queue;
  Job _currentWorkingProcess;
  bool _checkRunning = false;
  std::unique_ptr<PendingList> _pending;
  int _requested = 0;  // tables asked for by the current check
  int _finished = 0;
  std::vector<std::uint64_t> _routines;  // on the routine host, stopped on destruction
  // Expires with the loader: a routine frame torn down after it (the host
  // outlived it, or goes later in the scene's shutdown) leaves it alone.
  std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
  bool _warnedNoHost = false;
  // Table files and the local list are written off the main thread: a
  // durable write takes longer than a frame.
  std::unique_ptr<engine::storage::WriteQueue> _writes;
  std::map<std::uint64_t, std::string> _writeTickets;  // ticket -> table name, "" for the list
  std::map<std::uint64_t, std::size_t> _writeSizes;    // ticket -> bytes still to write
};

// The facade an owner keeps: create it, call Update every frame, start the
// update check, request downloads.
class ResourceStation {
 public:
  ResourceStation() : _loader(std::make_unique<ResourceLoader>()) {}

  void Update() { _loader->Update(); }
  void DownloadUpdateInfo() { _loader->DownloadUpdateInfo(); }
  bool AddDownload(OnLoadFinish onFinish, ResourceFileKind type, std::string_view fileName) {
    return _loader->AddDownload(std::move(onFinish), type, fileName);
  }
  bool AddDownload(OnLoadFinish onFinish, std::int32_t flag, ResourceFileKind type, std::string_view fileName) {
    return _loader->AddDownload(std::move(onFinish), flag, type, fileName);
  }
  ResourceLoader::Job GetCurrentProcess() const { return _loader->GetNotWorkingProcess(); }
  bool IsFTPListLoaded() const { return _loader->IsFTPListLoaded(); }
  bool IsUpdateInfoReady() const { return _loader->IsUpdateInfoReady; }
  bool IsNeedToUpdate() const { return false; }
  ResourceLoader::Progress GetProgress() const { return _loader->GetProgress(); }

  std::unique_ptr<ResourceLoader> _loader;
};

}  // namespace game
