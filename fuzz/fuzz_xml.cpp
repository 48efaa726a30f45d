// The XML reader with the resource documents: the file-host list, the update
// list and the pre-download list, read as the update flow reads them
// (DataUtility::XMLDeserializeObject). A document that reads is written and
// read again: the second writing is the same text as the first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/type_descriptor.h"
#include "engine/reflect/xml_record.h"
#include "fuzz/fuzz_support.h"
#include "game/data/data_utility.h"

namespace fuzz_xml {

// Shaped as the resource server's documents.
enum class FileHostKind : std::int32_t { Facebook = 0, GameFile = 1, DiskGameFile = 2 };
MARBLE_ENUM(FileHostKind, Facebook, GameFile, DiskGameFile)

struct FileHostInfo {
  std::string RootPath;
  std::string Name;
  std::int32_t Order = 0;
  FileHostKind Kind = FileHostKind::Facebook;
  std::int32_t PingValue = 0;
  float Version = 0;
};
MARBLE_RECORD(FileHostInfo, RootPath, Name, Order, Kind, PingValue, Version)

struct FileServerGroup {
  std::vector<FileHostInfo> ServerList;
};
MARBLE_RECORD(FileServerGroup, ServerList)

struct UpdateFileInfo {
  std::string FileName;
  std::int32_t VersionNum = 0;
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

template <class T>
void ReadWriteRead(std::string_view text) {
  const std::optional<T> first = game::DataUtility::XMLDeserializeObject<T>(text);
  if (!first) return;
  const std::string written = engine::reflect::WriteXml(*first);
  const std::optional<T> second = game::DataUtility::XMLDeserializeObject<T>(written);
  fuzz::Check(second.has_value(), "a written document does not read back");
  fuzz::Check(engine::reflect::WriteXml(*second) == written, "a written document reads back different");
}

}  // namespace fuzz_xml

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::string_view text = fuzz::AsText(data, size);
  fuzz_xml::ReadWriteRead<fuzz_xml::FileServerGroup>(text);
  fuzz_xml::ReadWriteRead<fuzz_xml::UpdateFileInfoList>(text);
  fuzz_xml::ReadWriteRead<fuzz_xml::PreDownloadList>(text);
  return 0;
}
