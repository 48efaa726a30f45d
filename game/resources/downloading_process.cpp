/*
 * Carries one download job from its description to the requester's callback. SetHandlingFlag()
 * stamps the start time, Work() starts the transfer, IsDone() is polled until it latches a finish
 * time, NotifyCallers() reports the outcome, and FreeTransfer() comes last because the outcome is
 * read from the live transfer. The two time stamps hold the job's state, with zero meaning "not
 * yet". Paths are built from the kind's folder and extension, and the recorder uses the same paths
 * as its keys.
 */
#include "game/resources/downloading_process.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/text/ascii.h"
#include "engine/time/time.h"
#include "game/services/common_function.h"

namespace game {
namespace {

constexpr double kTolerance = 0.00001;

}  // namespace

DownloadingProcess::DownloadingProcess(DownloadInfo info) : _info(std::move(info)) {
  // Every kind but Common uses lower-case names, matching the lower-cased folders and extensions
  // of the kind table.
  if (_info.Type != ResourceFileKind::Common) _info.FileName = engine::text::AsciiLower(_info.FileName);
}

// Depends on SetHandlingFlag() for the start time, as Work() alone does not set it.
bool DownloadingProcess::IsWorking() const { return _startDownloadingTime > 0 && _finishDownloadingTime == 0; }

// The added second keeps the stamp above zero even at game time 0, where a plain Now() would read
// as "not started".
void DownloadingProcess::SetHandlingFlag() { _startDownloadingTime = engine::Time::Now() + 1.0; }

bool DownloadingProcess::CheckIsAssetPack(ResourceFileKind kind) {
  const EnumResourceConfig* config = ResourceConfigOf(kind);
  const EnumResourceConfig* ui = ResourceConfigOf(ResourceFileKind::UI);
  // Common has an empty extension too, so without the empty test a UI kind with no extension would
  // turn Common files into archives.
  return config != nullptr && ui != nullptr && !ui->Extension().empty() && config->Extension() == ui->Extension();
}

void DownloadingProcess::Work() {
  const std::string url = URL();
  CommonFunction::DebugMsg(" 下載開始  Work() : " + url);
  if (auto* client = engine::net::HttpClient::Current()) {
    _transfer = client->Get(url);
  } else {
    _transfer = engine::net::HttpTransfer::Failed(url, "no HTTP client is running");
  }
}

bool DownloadingProcess::IsDone() {
  // The latched time answers first, so the job stays done after FreeTransfer() has dropped the
  // transfer.
  if (std::abs(_finishDownloadingTime) > kTolerance) return true;
  if (!_transfer || !_transfer->IsDone()) return false;
  if (!_transfer->error().empty() || std::abs(_transfer->progress() - 1.0F) <= kTolerance) {
    _finishDownloadingTime = engine::Time::Now();
    // A job that ends on the very first tick (game time 0) still counts as done.
    if (std::abs(_finishDownloadingTime) <= kTolerance) _finishDownloadingTime = kTolerance * 2;
    return true;
  }
  return false;
}

DownloadErrorType DownloadingProcess::Classify(const engine::net::HttpTransfer* transfer) {
  if (transfer == nullptr) return DownloadErrorType::AccessFailed;
  const std::string& error = transfer->error();
  if (error.empty()) return DownloadErrorType::None;
  // The text is searched anywhere, so "HTTP 404 Not Found" gives NotFound, while a timeout message
  // falls through to AccessFailed.
  if (error.find("404") != std::string::npos || error.find("Couldn't open file") != std::string::npos)
    return DownloadErrorType::NotFound;
  return DownloadErrorType::AccessFailed;
}

DownloadErrorType DownloadingProcess::GetErrorType() {
  // Worked out afresh on each call: a transfer still running has no error text and reads as None,
  // so ask only after IsDone().
  _errorType = Classify(_transfer.get());
  return _errorType;
}

void DownloadingProcess::FreeTransfer(bool isUnloadInstance) {
  // The archive is unloaded while the transfer that owns the access to it still exists, hence
  // before Dispose() and reset().
  if (_transfer && IsAssetPack() && _transfer->IsDone() && _transfer->error().empty() && _transfer->has_archive()) {
    _transfer->UnloadArchive(isUnloadInstance);
  }
  if (_transfer && _transfer->error().empty()) _transfer->Dispose();
  _transfer.reset();
}

std::string DownloadingProcess::URL() const {
  return (_info.Host ? _info.Host->RootPath : std::string()) + RelatedPath();
}

std::int64_t DownloadingProcess::LocalTimeBinary() {
  // 0001-01-01 to 1970-01-01 in 100-ns ticks.
  constexpr std::int64_t kEpochTicks = 621355968000000000LL;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // One tick is 100 ns, so one second after 1970 adds 10,000,000. The top bit is set in unsigned
  // arithmetic and makes the result negative: 621355968000000000 becomes -8602016068854775808.
  const std::int64_t ticks =
      kEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() / 100;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | 0x8000000000000000ULL);
}

std::string DownloadingProcess::GetRelatedPath(ResourceFileKind kind, std::string fileName) {
  const EnumResourceConfig* config = ResourceConfigOf(kind);
  // Edits the by-value copy, so the caller's name keeps its form.
  RetrieveFileNameWithExt(kind, fileName);
  std::string path = (config ? config->Path() : std::string()) + fileName;
  if (kind == ResourceFileKind::XMLData || kind == ResourceFileKind::JSONData)
    path += "?file=" + std::to_string(LocalTimeBinary());
  return path;
}

std::string DownloadingProcess::ExtFileName() const {
  std::string name = _info.FileName;
  RetrieveFileNameWithExt(_info.Type, name);
  return name;
}

void DownloadingProcess::NotifyCallers() {
  if (!_info.OnLoaded) {
    CommonFunction::DebugError("Info.OnLoaded == null");
    return;
  }
  const DownloadErrorType error = GetErrorType();
  // The callback gets its own copy, so changing the job from inside it does not alter what it is
  // reading.
  const DownloadInfo copy = _info;
  _info.OnLoaded(_transfer.get(), error, copy);
}

std::string DownloadingProcess::NoExtFileName() const {
  const std::string& name = _info.FileName;
  // Both slash styles count as separators. "a/b.c/doll.v2.xml" gives "doll.v2": the directory goes
  // first, so its dots play no part, then only the last extension is cut.
  const std::size_t slash = name.find_last_of("/\\");
  std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  if (const std::size_t dot = last.rfind('.'); dot != std::string::npos) last.erase(dot);
  return last;
}

bool DownloadingRecorder::AddItem(const DownloadingProcess& item) {
  const std::string key = item.RelatedPath();
  if (std::find(_items.begin(), _items.end(), key) != _items.end()) {
    CommonFunction::DebugMsg("重複紀錄下載檔案 : " + key);
    return false;
  }
  _items.push_back(key);
  return true;
}

}  // namespace game
