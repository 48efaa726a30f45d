/*
 * Downloads queued files one at a time and keeps the updatable data tables in step with the
 * server's update list. Update drives it: each frame it takes the finished disk writes and, while
 * _currentWorkingProcess is empty, runs the front job through WorkingProcess, StartJob and EndJob.
 * A check runs from DoDownloadFileServerList through TakeHostList to CompareUpdateList, which sets
 * _pending before AddUpdateFiles queues the table jobs. A table job ends in TableFinished,
 * directly on failure or through CollectWrites once its file is written, and the one that empties
 * the waiting set triggers the write of update_info.xml. A check therefore completes only while
 * Update keeps being called.
 */
#include "game/resources/resource_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "engine/reflect/json_binder.h"
#include "engine/reflect/json_reader.h"
#include "engine/reflect/xml_record.h"
#include "engine/storage/data_folder.h"
#include "engine/text/ascii.h"
#include "game/data/data_table_manager.h"
#include "game/data/data_utility.h"
#include "game/data/table_check.h"
#include "game/resources/resource_settings.h"
#include "game/resources/storage_room.h"
#include "game/services/common_function.h"
#include "game/services/corutine_instance.h"

namespace game {
namespace {

constexpr std::string_view kLocalListFile = "update_info.xml";

// With no client running the caller still gets a transfer, one that carries an error, so the wait
// and DocumentText handle this case like a failed request.
std::shared_ptr<engine::net::HttpTransfer> Fetch(const std::string& url) {
  if (auto* client = engine::net::HttpClient::Current()) return client->Get(url);
  return engine::net::HttpTransfer::Failed(url, "no HTTP client is running");
}

// The body of a finished document transfer, or nothing (after logging why).
std::optional<std::string> DocumentText(engine::net::HttpTransfer& transfer, std::string_view what) {
  // A non-empty error text is the only sign of failure here; an empty body passes and is left to
  // the parser.
  if (!transfer.error().empty()) {
    CommonFunction::DebugError(fmt::format("{} could not be fetched from {}: {}", what, transfer.url(), transfer.error()));
    return std::nullopt;
  }
  return transfer.body();
}

// The table a server name stands for, when the server may replace it; None
// otherwise.
EnumDataTables UpdatableTable(std::string_view name) {
  // A name that stands for no declared table ends as None as well, because FindDataTable then
  // gives null.
  const EnumDataTables kind = EnumClassValue::GetEnumDataTables(name);
  const DataTableDeclaration* table = FindDataTable(kind);
  return table != nullptr && table->source == TableSource::Updatable ? kind : EnumDataTables::None;
}

// Serves only the log line in OnUpdateFileDownloaded; reads and writes pass the bare file name to
// the storage functions.
std::string LocalPathText(std::string_view name) {
  return (engine::storage::DataFolder() / std::string(name)).string();
}

}  // namespace

// What one check needs to write its local list at the end. It lives from CompareUpdateList until
// the last awaited table is finished, and a later check replaces it.
struct ResourceLoader::PendingList {
  // The list exactly as received, so a check without failures stores the server's own text instead
  // of a re-serialized one.
  std::string server_text;
  UpdateFileInfoList server;
  // Tables requested and not yet finished; the list is written when this becomes empty.
  std::set<std::string> waiting;
  // Tables that were not downloaded, not accepted or not stored; WritePendingList lowers their
  // versions.
  std::set<std::string> failed;
};

// Clears a flag or a slot when the routine that set it ends, also when the
// routine is stopped from outside (its host destroyed).
class SlotGuard {
 public:
  // The release function runs exactly once, in the destructor, and since it may run while a
  // routine frame is torn down it must not throw.
  explicit SlotGuard(std::function<void()> release) : release_(std::move(release)) {}
  SlotGuard(const SlotGuard&) = delete;
  SlotGuard& operator=(const SlotGuard&) = delete;
  ~SlotGuard() { release_(); }

 private:
  std::function<void()> release_;
};

ResourceLoader::ResourceLoader() : _writes(std::make_unique<engine::storage::WriteQueue>()) {}

// Defined in this file because destroying _pending needs the complete PendingList type.
ResourceLoader::~ResourceLoader() {
  // Must come before the routines are stopped: stopping one can destroy its frame, and the
  // SlotGuard in it then finds _alive expired and leaves the loader's members alone.
  _alive.reset();
  if (CorutineInstance* host = CorutineInstance::Inst())
    for (const std::uint64_t id : _routines) host->StopRoutine(id);
}

void ResourceLoader::RunOnHost(engine::Routine routine) {
  CorutineInstance* host = CorutineInstance::Inst();
  if (host == nullptr) {
    // Update comes here every frame while a job waits, so the message is logged once and not per
    // frame.
    if (!_warnedNoHost) CommonFunction::DebugError("ResourceLoader: there is no routine host (CorutineInstance)");
    _warnedNoHost = true;
    return;
  }
  // Ids of ended routines are dropped first, which keeps the list from growing with each download
  // and leaves the destructor only routines that may still run.
  std::erase_if(_routines, [host](std::uint64_t id) { return !host->scene().routines().IsRunning(id); });
  if (const std::uint64_t id = host->Run(std::move(routine)); id != 0) _routines.push_back(id);
}

void ResourceLoader::Update() {
  // Runs even when no download is active, since tables count as finished only when their writes
  // are taken here.
  CollectWrites();
  const auto front = _queue.Front();
  // A job stays in the queue until FinishProcess removes it, so the front may be the job already
  // running; the slot test keeps it from being started a second time.
  if (front && *front && !_currentWorkingProcess) RunOnHost(WorkingProcess(*front));
}

void ResourceLoader::DownloadUpdateInfo() { RunOnHost(DoDownloadFileServerList()); }

// Works as an allow list, so whatever is not named as plain is refused. "item-01.v2" passes, "a/b"
// is refused as a folder. The length limit applies to the name before ".json" is added.
bool ResourceLoader::IsAcceptableServerName(std::string_view name, std::string* why) {
  auto refuse = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (name.empty()) return refuse("the name is empty");
  if (name.size() > kMaxServerNameLength)
    return refuse(fmt::format("the name is longer than {} characters", kMaxServerNameLength));
  if (name == "." || name == "..") return refuse("\".\" and \"..\" are not file names");
  for (const char c : name) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    // These three characters would fail the plain test anyway; testing them first only gives a
    // more exact reason.
    if (c == '/') return refuse("folders are not allowed");
    if (c == '\\') return refuse("backslashes are not allowed");
    if (c == '\0') return refuse("the name contains a NUL byte");
    if (!plain) return refuse("only letters, digits, '_', '-' and '.' are allowed");
  }
  return true;
}

bool ResourceLoader::IsTableText(EnumDataTables kind, std::string_view text, std::string* why) {
  auto problem = TableTextProblem(kind, text);
  if (problem && why) *why = std::move(*problem);
  return !problem;
}

// Queues a job and returns true, or returns false when the same file is already queued. On false
// the callback is discarded with the unused job, so the caller must not wait for it. The flag
// travels with the job to the callback; AddUpdateFiles uses it to carry the table kind.
bool ResourceLoader::AddDownload(OnLoadFinish onFinish, std::int32_t flag, ResourceFileKind type,
                                 std::string_view fileName) {
  std::string name(fileName);
  // Common files keep their case and extension and lose only leading slashes: "\\img\\A.png"
  // becomes "img/A.png", and a name made of slashes alone becomes empty.
  if (type == ResourceFileKind::Common) {
    std::replace(name.begin(), name.end(), '\\', '/');
    name.erase(0, name.find_first_not_of('/') == std::string::npos ? name.size() : name.find_first_not_of('/'));
  } else {
    name = RestructuringFileName(name);
  }
  DownloadInfo info;
  info.Type = type;
  info.OnLoaded = std::move(onFinish);
  info.FileName = std::move(name);
  info.Flag = flag;
  auto job = std::make_shared<DownloadingProcess>(std::move(info));
  // Common requests skip this test, so the same Common file can be queued more than once.
  if (type != ResourceFileKind::Common && IsDuplicatedRequest(*job)) {
    CommonFunction::DebugMsg(" IsDuplicatedRequest : " + std::string(fileName));
    return false;
  }
  _queue.Enqueue(std::move(job), DEFAULT_PRIORITY);
  return true;
}

// Compares kind and extension-less name. The running job is still in the queue, so a request for
// the file being downloaded counts as a duplicate too.
bool ResourceLoader::IsDuplicatedRequest(const DownloadingProcess& checkProcess) const {
  const std::string name = checkProcess.NoExtFileName();
  const ResourceFileKind kind = checkProcess.Info().Type;
  for (std::int32_t i = 0; i < _queue.Count(); ++i) {
    const auto job = _queue.Item(i);
    if (job && *job && (*job)->Info().Type == kind && (*job)->NoExtFileName() == name) return true;
  }
  return false;
}

// Gives the form in which names other than Common ones are queued and compared: forward slashes,
// no last extension, lower case. "Data\\Item.v2.JSON" splits into "Data" and "Item.v2.JSON", the
// base loses ".JSON", and the result is "data/item.v2". Dots in folder names stay, since only the
// part after the last slash is cut.
std::string ResourceLoader::RestructuringFileName(std::string_view fileName) {
  std::string path(fileName);
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
  return engine::text::AsciiLower(dir.empty() ? base : dir + "/" + base);
}

void ResourceLoader::FinishProcess(const Job& process) {
  if (!process) {
    CommonFunction::DebugError(" FinishProcess : process == null");
    return;
  }
  process->FreeTransfer(true);
  // Removing the job is what lets the next Update see its successor at the front.
  _queue.Dequeue(process);
}

// Looks only at the first MAX_PROCESS_QUEUE_NUM places and gives null when each is empty or
// already worked. The index may pass Count(), so this relies on Item giving an empty result there.
ResourceLoader::Job ResourceLoader::GetNotWorkingProcess() const {
  for (std::int32_t i = 0; i < MAX_PROCESS_QUEUE_NUM; ++i) {
    const auto job = _queue.Item(i);
    if (job && *job && !(*job)->AlreadyWorked()) return *job;
  }
  return nullptr;
}

// Takes the job by value: the routine frame outlives the call that made it and has to own its
// share.
engine::Routine ResourceLoader::WorkingProcess(Job process) {
  // Comes before the guard is made, so a routine that is refused because another job holds the
  // slot has nothing to release.
  if (!StartJob(process)) co_return;
  // Frees the slot however the routine ends: a failed start, a stalled
  // transfer ended by its timeout, or the host going away.
  const SlotGuard guard([this, alive = std::weak_ptr<const bool>(_alive), process] {
    if (alive.expired()) return;  // the loader went first (the scene is being torn down)
    // The slot is cleared only while it still holds this job, so a late teardown cannot free it
    // under another one.
    if (_currentWorkingProcess == process) _currentWorkingProcess.reset();
  });
  while (process->Transfer() && !process->IsDone()) co_await engine::WaitFrame{};
  EndJob(process);
}

bool ResourceLoader::StartJob(const Job& process) {
  if (_currentWorkingProcess) {
    CommonFunction::DebugMsg(" WorkingProcess error. 下載檔案一次只限定一個 : " +
                             (process ? process->ExtFileName() : std::string()));
    return false;
  }
  if (!process) {
    CommonFunction::DebugMsg(" process is null. ");
    return false;
  }
  _currentWorkingProcess = process;
  // The host is picked when the job starts, not when it is queued, so jobs queued before the host
  // list arrived can still get one. The job receives its own copy, independent of the dispatcher's
  // entry.
  if (!process->Info().Host) {
    if (const FileHostInfo* host = _providerDispacher.Find_K())
      process->SetFileHost(std::make_shared<FileHostInfo>(*host));
  }
  process->Work();
  // Still returns true: WorkingProcess then skips its wait and goes to EndJob, which tells the
  // callers and dequeues the job. Returning false would leave it at the front, to be tried again
  // by later frames.
  if (!process->Transfer()) CommonFunction::DebugError("ResourceLoader.WorkingProcess. the transfer did not start");
  return true;
}

void ResourceLoader::EndJob(const Job& process) {
  if (process->GetErrorType() == DownloadErrorType::None) {
    CommonFunction::DebugMsg(fmt::format("下載完成 : {0}  ,   大小 : {1} ", process->Info().FileName,
                                         process->Transfer() ? process->Transfer()->size() : 0));
  } else {
    CommonFunction::DebugMsg(fmt::format("下載失敗 : {0}  ,  略過處理 ", process->Info().FileName));
    const engine::net::HttpTransfer* transfer = process->Transfer().get();
    const std::string url = transfer != nullptr ? transfer->url() : process->URL();
    const std::string why = transfer == nullptr ? std::string("the transfer did not start")
                            : transfer->error().empty() ? std::string("no error was reported")
                                                        : transfer->error();
    CommonFunction::DebugWarning(fmt::format("the download of {} failed: {}", url, why));
  }
  // Callers are told before FinishProcess frees the transfer, because OnUpdateFileDownloaded reads
  // the body from it.
  process->NotifyCallers();
  FinishProcess(process);
}

void ResourceLoader::OnUpdateInfoDownloaded(engine::net::HttpTransfer* /*transfer*/, DownloadErrorType /*error*/,
                                            const DownloadInfo& /*info*/) {
  IsUpdateInfoReady = true;
}

// Walks the declared tables instead of the given names, so unknown names are ignored, a name
// listed twice gives one request, and the order is that of kDataTables. _pending must be set
// beforehand, or the requests are not tracked for the local list.
void ResourceLoader::AddUpdateFiles(const std::vector<std::string>& dataList) {
  IsUpdateInfoReady = true;
  for (const DataTableDeclaration& table : kDataTables) {
    if (table.source != TableSource::Updatable) continue;
    const std::string fileName(table.fileName);
    if (std::find(dataList.begin(), dataList.end(), fileName) == dataList.end()) continue;
    AddDownload([this](engine::net::HttpTransfer* t, DownloadErrorType e,
                       const DownloadInfo& i) { OnUpdateFileDownloaded(t, e, i); },
                static_cast<std::int32_t>(table.kind), ResourceFileKind::JSONData, fileName);
    DataTableManager::Instance().SetFileState(table.kind, ReadDataState::Loading);
    // TableFinished later strikes this entry off by the name stored in the job, which
    // RestructuringFileName has put in lower case without extension; a declared fileName has to be
    // in that form already for the two to match.
    if (_pending) _pending->waiting.insert(fileName);
    ++_requested;
  }
}

void ResourceLoader::OnUpdateFileDownloaded(engine::net::HttpTransfer* transfer, DownloadErrorType error,
                                            const DownloadInfo& info) {
  // The flag is a table kind only for JSONData jobs, so the type is tested before the cast below.
  if (info.Type != ResourceFileKind::JSONData) return;
  const auto kind = static_cast<EnumDataTables>(info.Flag);
  auto& tables = DataTableManager::Instance();
  if (error != DownloadErrorType::None || transfer == nullptr) {
    TableFailed(kind, info.FileName, error);
    return;
  }
  std::string why;
  if (!IsAcceptableServerName(info.FileName, &why)) {
    CommonFunction::DebugError(fmt::format("refused the table name \"{}\": {}", info.FileName, why));
    TableFailed(kind, info.FileName, DownloadErrorType::AccessFailed);
    return;
  }
  const std::string& body = transfer->body();
  if (!IsTableText(kind, body, &why)) {
    CommonFunction::DebugError(fmt::format(
        "the downloaded {}.json ({}) is refused: {}; it is not stored, the table in use stays, and the next check "
        "asks for it again",
        info.FileName, transfer->url(), why));
    TableFailed(kind, info.FileName, DownloadErrorType::AccessFailed);
    return;
  }
  const std::string file = info.FileName + ".json";
  // The record's next save comes first: a table the disk cannot also hold is
  // skipped, not stored, and fetched again by the next check.
  if (!HasRoomToStore(PendingWriteBytes() + body.size() + 1, &why)) {
    CommonFunction::DebugWarning(fmt::format(
        "the downloaded {} is not stored: {}; the table in use stays, and the next check asks for it again", file,
        why));
    TableFailed(kind, info.FileName, DownloadErrorType::AccessFailed);
    return;
  }
  CommonFunction::DebugMsg(LocalPathText(file));
  // In use at once; stored by the writer thread, and counted when that is done.
  tables.LoadIntoTable(kind, body);
  Post(file, body + "\n", info.FileName);
}

// Both maps are filled after the writer may already have finished. That holds because results are
// taken only by CollectWrites, as long as Post and Update run on the same thread.
void ResourceLoader::Post(const std::string& file, std::string text, const std::string& table) {
  // Read before the text is moved away.
  const std::size_t size = text.size();
  const std::uint64_t ticket = _writes->Post(file, std::move(text));
  _writeTickets[ticket] = table;
  _writeSizes[ticket] = size;
}

std::uintmax_t ResourceLoader::PendingWriteBytes() const {
  std::uintmax_t bytes = 0;
  for (const auto& [ticket, size] : _writeSizes) bytes += size;
  return bytes;
}

void ResourceLoader::CollectWrites() {
  for (const auto& result : _writes->TakeFinished()) {
    // Erased before TableFinished can run, so that the room check in WritePendingList no longer
    // counts bytes that have been dealt with.
    _writeSizes.erase(result.ticket);
    if (!result.warning.empty()) CommonFunction::DebugWarning(result.warning);
    const auto it = _writeTickets.find(result.ticket);
    if (it == _writeTickets.end()) continue;
    const std::string table = it->second;
    _writeTickets.erase(it);
    // An empty name marks update_info.xml itself, which belongs to no table and so does not reach
    // TableFinished.
    if (table.empty()) {
      if (!result.ok) CommonFunction::DebugError(fmt::format("update_info.xml could not be written: {}", result.error));
      continue;
    }
    if (!result.ok)
      CommonFunction::DebugError(
          fmt::format("{} could not be stored: {}; it is used for this run only", result.name, result.error));
    TableFinished(table, result.ok);
  }
}

void ResourceLoader::TableFailed(EnumDataTables kind, const std::string& name, DownloadErrorType error) {
  // The check left the stored copy unloaded to make way for the newer one;
  // with that one lost, the last good update is what the player keeps, not
  // the built-in table. The state still says this table's update failed.
  if (LoadStoredTable(name))
    CommonFunction::DebugMsg(fmt::format("{}.json: the copy stored by the last update stays in use", name));
  DataTableManager::Instance().LoadTableError(kind, error);
  TableFinished(name, false);
}

void ResourceLoader::TableFinished(const std::string& name, bool stored) {
  // A write left over from an earlier check can finish after the counters were reset; with both at
  // 0 the test fails, and _finished stays within _requested.
  if (_requested > _finished) ++_finished;
  // Names the current check does not wait for stop here, so such a leftover cannot trigger the
  // list.
  if (!_pending || _pending->waiting.erase(name) == 0) return;
  if (!stored) _pending->failed.insert(name);
  if (_pending->waiting.empty()) WritePendingList();
}

void ResourceLoader::WritePendingList() {
  if (!_pending) return;
  // Taken out of the member first, so the list is handled once and GetProgress no longer sees a
  // pending check.
  std::unique_ptr<PendingList> pending = std::move(_pending);
  std::string text;
  if (pending->failed.empty()) {
    CommonFunction::DebugMsg("偵測到更新  寫入update_info.xml ");
    text = pending->server_text + "\n";
  } else {
    // The failed tables get a version below the server's (or leave the list,
    // when there is none below), so the next check requests them again.
    UpdateFileInfoList list;
    std::string names;
    for (const UpdateFileInfo& entry : pending->server.Datas) {
      if (pending->failed.count(entry.FileName) == 0) {
        list.Datas.push_back(entry);
        continue;
      }
      names += (names.empty() ? "" : ", ") + entry.FileName;
      // One below INT32_MIN would overflow. Leaving the entry out makes the local list shorter
      // than the server's, and the size test in CompareUpdateList then requests all accepted
      // names.
      if (entry.VersionNum == INT32_MIN) continue;
      UpdateFileInfo older = entry;
      // With server version 7 the entry is stored as 6, and the next check finds 6 < 7 and
      // downloads the table again.
      older.VersionNum = entry.VersionNum - 1;
      list.Datas.push_back(older);
    }
    CommonFunction::DebugWarning(fmt::format(
        "update_info.xml written without the tables that did not arrive ({}); the next check asks for them again",
        names));
    text = engine::reflect::WriteXml(list) + "\n";
  }
  std::string why;
  if (!HasRoomToStore(PendingWriteBytes() + text.size(), &why)) {
    // The list kept from before still names the older versions, so the next
    // check asks for the new tables again.
    CommonFunction::DebugWarning(fmt::format("update_info.xml is not written: {}", why));
    return;
  }
  // Posted after the tables' writes, so it reaches the disk after them.
  Post(std::string(kLocalListFile), std::move(text), std::string());
}

// Returns true only when the stored copy was loaded; a name without an updatable table, a missing
// file and refused text all give false. The table lookup comes before the file name is built, so a
// name that stands for no updatable table never reaches the disk.
bool ResourceLoader::LoadStoredTable(const std::string& name) {
  const EnumDataTables kind = UpdatableTable(name);
  if (kind == EnumDataTables::None) return false;
  const std::string file = name + ".json";
  const auto text = engine::storage::ReadFile(file);
  if (!text) return false;
  std::string why;
  if (!IsTableText(kind, *text, &why)) {
    CommonFunction::DebugWarning(fmt::format("the stored {} is not a table of its records ({})", file, why));
    return false;
  }
  DataTableManager::Instance().LoadIntoTable(kind, *text);
  return true;
}

// The local list passes the same name checks as the server's, and an entry that fails is skipped
// without stopping the others.
void ResourceLoader::LoadStoredTables(const UpdateFileInfoList& list) {
  for (const UpdateFileInfo& entry : list.Datas) {
    std::string why;
    if (!IsAcceptableServerName(entry.FileName, &why)) continue;
    if (UpdatableTable(entry.FileName) == EnumDataTables::None) continue;
    LoadStoredTable(entry.FileName);
  }
}

ResourceLoader::Progress ResourceLoader::GetProgress() const {
  Progress p;
  // Outstanding writes count as activity, so the check still shows as active after the last table
  // is finished, until the list has been written too.
  p.active = _checkRunning || _pending != nullptr || (_finished < _requested) || _writes->outstanding() > 0;
  p.requested = _requested;
  p.finished = _finished;
  if (_currentWorkingProcess && _currentWorkingProcess->Transfer())
    p.current = _currentWorkingProcess->Transfer()->progress();
  return p;
}

// Fetches the host list first because StartJob takes each table's host from it; without a usable
// one the check ends before the update list is requested.
engine::Routine ResourceLoader::DoDownloadFileServerList() {
  // Only the waits live in the routine; the steps are plain functions.
  _checkRunning = true;
  const SlotGuard guard([this, alive = std::weak_ptr<const bool>(_alive)] {
    if (!alive.expired()) _checkRunning = false;
  });
  _requested = 0;
  _finished = 0;
  const std::string hostListUrl = GLOBALCONST::FILE_HOST_LIST_PATH();
  CommonFunction::DebugMsg("自 " + hostListUrl + " 下載FTP伺服器清單");
  std::shared_ptr<engine::net::HttpTransfer> hostList = Fetch(hostListUrl);
  const engine::WaitTransfer hostListArrived{hostList};  // named: see engine/routine/routine.h
  co_await hostListArrived;
  if (!TakeHostList(*hostList)) co_return;
  const std::string updateListUrl = GLOBALCONST::FILE_UPDATEINFO_PATH();
  CommonFunction::DebugMsg("自 " + updateListUrl + " 下載資料表清單");
  std::shared_ptr<engine::net::HttpTransfer> updateList = Fetch(updateListUrl);
  const engine::WaitTransfer updateListArrived{updateList};
  co_await updateListArrived;
  CompareUpdateList(*updateList);
}

bool ResourceLoader::TakeHostList(engine::net::HttpTransfer& transfer) {
  const std::optional<std::string> hostText = DocumentText(transfer, "the file-host list");
  // DocumentText returned its own copy of the body, so the transfer can be released before
  // parsing.
  transfer.Dispose();
  std::optional<FileServerGroup> group;
  // A failed fetch and unreadable text both leave the group empty, and SetConfig decides on
  // either.
  if (hostText) group = DataUtility::XMLDeserializeObject<FileServerGroup>(*hostText);
  if (!_providerDispacher.SetConfig(group)) {
    CommonFunction::DebugError(
        "ResourceProviderDispatcher.SetConfig: the file-host list names no game-file host; "
        "the update check stops");
    return false;
  }
  _isFTPListLoaded = true;
  CommonFunction::DebugMsg(" FTP伺服器清單下載完畢");
  return true;
}

// Decides for each listed table whether to load the stored copy or download it, and collects the
// downloads in DataList. Without a readable server list it only falls back to the stored tables;
// without a local list it requests every accepted name.
void ResourceLoader::CompareUpdateList(engine::net::HttpTransfer& transfer) {
  const std::optional<std::string> serverText = DocumentText(transfer, "the update list");
  transfer.Dispose();
  std::optional<UpdateFileInfoList> serverList;
  if (serverText) serverList = DataUtility::XMLDeserializeObject<UpdateFileInfoList>(*serverText);
  CommonFunction::DebugMsg(" 更新檔案列表下載完畢 ");
  DataList.clear();

  const std::optional<std::string> localText = engine::storage::ReadFile(kLocalListFile);
  std::optional<UpdateFileInfoList> localList;
  if (localText) localList = DataUtility::XMLDeserializeObject<UpdateFileInfoList>(*localText);

  if (!serverList) {
    // Never kept as the local list; the tables of the last good update stay in use.
    CommonFunction::DebugError(
        "the update list from the server is not readable; nothing is updated and the "
        "tables stored by the last update are used");
    if (localList) LoadStoredTables(*localList);
    IsUpdateInfoReady = false;
    return;
  }

  // Names from the server become file names only after this check.
  std::vector<std::string> names;
  for (const UpdateFileInfo& entry : serverList->Datas) {
    std::string why;
    if (!IsAcceptableServerName(entry.FileName, &why)) {
      CommonFunction::DebugWarning(
          fmt::format("the update list names \"{}\", which is refused: {}", entry.FileName, why));
      names.emplace_back();  // keeps the positions; never a table's name
      continue;
    }
    names.push_back(entry.FileName);
  }

  auto pending = std::make_unique<PendingList>();
  pending->server_text = *serverText;
  pending->server = *serverList;

  if (!localText) {
    CommonFunction::DebugMsg("初次遊戲 建立update_info清單");
    for (const std::string& name : names)
      if (!name.empty()) DataList.push_back(name);
    _pending = std::move(pending);
    AddUpdateFiles(DataList);
    // Has to follow AddUpdateFiles, which sets the flag to true.
    IsUpdateInfoReady = false;
    // When no listed name belongs to an updatable table nothing was queued, and no TableFinished
    // would come to write the list, so it is written here.
    if (_pending && _pending->waiting.empty()) WritePendingList();
    return;
  }

  if (!localList) {
    CommonFunction::DebugWarning("update_info.xml in the data folder is not readable; every table is downloaded again");
    // An empty list differs in size from a server list with entries, which leads into the branch
    // that requests all accepted names.
    localList = UpdateFileInfoList{};
  }
  // Versions are compared by position below, so the lists must be of equal length, and names needs
  // one place per server entry, refused ones included.
  if (localList->Datas.size() != serverList->Datas.size()) {
    CommonFunction::DebugWarning("資料不對 全部加入下載");
    for (const std::string& name : names)
      if (!name.empty()) DataList.push_back(name);
  } else {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      if (name.empty()) continue;
      // Local 6 against server 7 downloads the table; 7 against 7, or a higher local version, uses
      // the stored copy if there is one.
      if (localList->Datas[i].VersionNum < serverList->Datas[i].VersionNum) {
        DataList.push_back(name);
      } else if (engine::storage::FileExists(name + ".json")) {
        // A stored copy that no longer reads as its table is fetched again.
        if (!LoadStoredTable(name) && UpdatableTable(name) != EnumDataTables::None)
          DataList.push_back(name);
      } else {
        DataList.push_back(name);
        CommonFunction::DebugMsg("檔案遺失..加入下載:" + name);
      }
    }
  }
  // Set before AddUpdateFiles, which enters the requested tables in its waiting set.
  _pending = std::move(pending);
  AddUpdateFiles(DataList);
  // With nothing to download the flag keeps the true that AddUpdateFiles gave it; otherwise it is
  // lowered again.
  if (!DataList.empty()) {
    IsUpdateInfoReady = false;
    if (_pending && _pending->waiting.empty()) WritePendingList();
  } else {
    _pending.reset();  // nothing changed: the local list stays as it was
  }
}

}  // namespace game
