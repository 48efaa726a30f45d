#pragma once
// One download job of the resource loader: which file of which kind from
// which host, its URL, one HTTP GET, when it has finished, how it ended, the
// requester's callback, and the release of the transfer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/reflect/type_descriptor.h"
#include "game/resources/resource_documents.h"
#include "game/resources/resource_file_kind.h"

namespace game {

enum class DownloadErrorType : std::int32_t {
  None = 1,          // finished without error text
  NotFound = 2,      // the error text holds "404" or "Couldn't open file"
  AccessFailed = 3,  // any other error, or no transfer at all
};
MARBLE_ENUM(DownloadErrorType, None, NotFound, AccessFailed)

struct DownloadInfo;
// Called once per job with its finished transfer (which may be null), the
// outcome and a copy of the job's description.
using OnLoadFinish =
    std::function<void(engine::net::HttpTransfer* transfer, DownloadErrorType error, const DownloadInfo& info)>;

struct DownloadInfo {
  bool FromInternet = false;  // carried along
  std::int32_t Priority = 0;
  std::int32_t Version = 0;
  std::shared_ptr<const FileHostInfo> Host;  // null: the loader's default host
  ResourceFileKind Type = ResourceFileKind::Common;
  OnLoadFinish OnLoaded;
  std::string FileName;   // relative to the kind's folder, normally without extension
  std::int32_t Flag = 0;  // the requester's value (the update flow: the table kind)
};

class DownloadingProcess {
 public:
  explicit DownloadingProcess(DownloadInfo info);

  std::int32_t Priority() const { return _info.Priority; }
  void SetPriority(std::int32_t priority) { _info.Priority = priority; }
  bool IsWorking() const;
  bool AlreadyWorked() const { return _startDownloadingTime > 0; }
  // Marks the job as handled: start time := frame clock + 1 s.
  void SetHandlingFlag();

  // Logs the URL and starts the GET on the current HTTP client (without one
  // the transfer is at once a failure).
  void Work();

  bool IsAssetPack() const { return CheckIsAssetPack(_info.Type); }
  static bool CheckIsAssetPack(ResourceFileKind kind);

  // True once the transfer has ended (with an error, or with all its bytes);
  // stays true for the life of the job.
  bool IsDone();
  DownloadInfo Info() const { return _info; }
  DownloadErrorType GetErrorType();
  // The outcome an error text means; no transfer is AccessFailed.
  static DownloadErrorType Classify(const engine::net::HttpTransfer* transfer);
  void SetFileHost(std::shared_ptr<const FileHostInfo> host) { _info.Host = std::move(host); }
  const std::shared_ptr<engine::net::HttpTransfer>& Transfer() const { return _transfer; }
  // Unloads an archive taken from a good transfer (with what was taken from
  // it when `isUnloadInstance`), disposes the transfer and forgets it.
  void FreeTransfer(bool isUnloadInstance);

  // The host's root path followed by the related path.
  std::string URL() const;
  std::string RelatedPath() const { return GetRelatedPath(_info.Type, _info.FileName); }
  // Folder + name with extension; data kinds add "?file=" and a time value
  // that differs on every call, so no cache answers for the server.
  static std::string GetRelatedPath(ResourceFileKind kind, std::string fileName);
  std::string ExtFileName() const;
  void NotifyCallers();
  // The last name segment without directories or extension.
  std::string NoExtFileName() const;
  void SetVersion(std::int32_t version) { _info.Version = version; }

  // The "?file=" value: now as UTC 100-ns ticks since 0001-01-01 with the top
  // bit set (a local time's mark), as a signed number.
  static std::int64_t LocalTimeBinary();

 private:
  DownloadInfo _info;
  std::shared_ptr<engine::net::HttpTransfer> _transfer;
  DownloadErrorType _errorType = DownloadErrorType::None;
  double _startDownloadingTime = 0;
  double _finishDownloadingTime = 0;
};

// The related paths already recorded for download.
class DownloadingRecorder {
 public:
  // False (with an info line) when the job's related path is recorded already.
  bool AddItem(const DownloadingProcess& item);
  std::int32_t ItemNum() const { return static_cast<std::int32_t>(_items.size()); }
  void Clear() { _items.clear(); }

 private:
  std::vector<std::string> _items;
};

}  // namespace game
