#pragma once
// Chooses the default game-file host from the file-host list: the lowest
// Order among GameFile hosts, drawn at random among equals. Every download
// requested without a host uses it.
#include <memory>
#include <optional>
#include <string_view>

#include "game/resources/resource_documents.h"
#include "game/resources/resource_file_kind.h"

namespace game {

class ResourceProviderDispatcher {
 public:
  // Stores the list and chooses the host. Nothing (with the info line
  // "ResourceProviderDispatcher config = null") for no list. False when the
  // list holds no candidate: the list is still stored (IsConfigReady) but
  // the host chosen before stays.
  bool SetConfig(const std::optional<FileServerGroup>& config);

  // The default host whatever is asked for; null before one is chosen.
  const FileHostInfo* Find(ResourceFileKind type, std::string_view fileName, int version) const;
  const FileHostInfo* Find_K() const { return _defaultGameFile.get(); }
  bool IsConfigReady() const { return _fileServerGroup.has_value(); }

 private:
  std::optional<FileServerGroup> _fileServerGroup;
  std::shared_ptr<const FileHostInfo> _defaultGameFile;
};

}  // namespace game
