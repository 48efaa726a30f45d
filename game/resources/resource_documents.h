#pragma once
// The resource server's XML documents as records: the file-host list
// (FileServerGroup), the update list (UpdateFileInfoList) and the
// pre-download list. Element names are the record and field names here
// (engine/reflect/xml_record.h); a string the document leaves out is empty.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/type_descriptor.h"

namespace game {

enum class FileHostKind : std::int32_t { Facebook = 0, GameFile = 1, DiskGameFile = 2 };
MARBLE_ENUM(FileHostKind, Facebook, GameFile, DiskGameFile)

struct FileHostInfo {
  std::string RootPath;    // URL prefix; a kind's folder is appended directly, so it ends with "/"
  std::string Name;        // written to the log when the host is chosen
  std::int32_t Order = 0;  // the lowest rank among game-file hosts wins
  FileHostKind Kind = FileHostKind::Facebook;
  std::int32_t PingValue = 0;  // carried, not used
  float Version = 0;           // carried, not used
  bool operator==(const FileHostInfo&) const = default;
};
MARBLE_RECORD(FileHostInfo, RootPath, Name, Order, Kind, PingValue, Version)

struct FileServerGroup {
  std::vector<FileHostInfo> ServerList;
};
MARBLE_RECORD(FileServerGroup, ServerList)

struct UpdateFileInfo {
  std::string FileName;  // a table's file name: "doll", "string" or "effect"
  std::int32_t VersionNum = 0;
  bool operator==(const UpdateFileInfo&) const = default;
};
MARBLE_RECORD(UpdateFileInfo, FileName, VersionNum)

struct UpdateFileInfoList {
  std::vector<UpdateFileInfo> Datas;
};
MARBLE_RECORD(UpdateFileInfoList, Datas)

struct PreDownloadItem {
  std::string File;
};
MARBLE_RECORD(PreDownloadItem, File)

struct PreDownloadList {
  std::vector<PreDownloadItem> Items;
};
MARBLE_RECORD(PreDownloadList, Items)

}  // namespace game
