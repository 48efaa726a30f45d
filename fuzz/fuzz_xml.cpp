// The XML reader with the resource documents: the file-host list, the update
// list and the pre-download list, read as the update flow reads them
// (DataUtility::XMLDeserializeObject). A document that reads is written and
// read again: the second writing is the same text as the first.
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/xml_record.h"
#include "fuzz/fuzz_support.h"
#include "game/data/data_utility.h"
#include "game/resources/resource_documents.h"
#include "game/resources/resource_provider_dispatcher.h"

namespace fuzz_xml {

template <class T>
std::optional<T> ReadWriteRead(std::string_view text) {
  std::optional<T> first = game::DataUtility::XMLDeserializeObject<T>(text);
  if (!first) return first;
  const std::string written = engine::reflect::WriteXml(*first);
  const std::optional<T> second = game::DataUtility::XMLDeserializeObject<T>(written);
  fuzz::Check(second.has_value(), "a written document does not read back");
  fuzz::Check(engine::reflect::WriteXml(*second) == written, "a written document reads back different");
  return first;
}

}  // namespace fuzz_xml

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::string_view text = fuzz::AsText(data, size);
  // The host list goes on to the choice of the default host, as in the update flow.
  const auto group = fuzz_xml::ReadWriteRead<game::FileServerGroup>(text);
  game::ResourceProviderDispatcher dispatcher;
  dispatcher.SetConfig(group);
  fuzz_xml::ReadWriteRead<game::UpdateFileInfoList>(text);
  fuzz_xml::ReadWriteRead<game::PreDownloadList>(text);
  return 0;
}
